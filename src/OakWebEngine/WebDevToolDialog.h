#pragma once

#include <QDialog>

#include "ClientHandler.h"
#include "cef/cef_browser.h"

class QCloseEvent;
class QResizeEvent;

namespace OakWebEngine {

// Shows Chromium's developer tools for one page's browser; the page keeps one and reuses it.
class CWebDevToolDialog : public QDialog {
    Q_OBJECT

public:
    explicit CWebDevToolDialog(QWidget* parent);
    ~CWebDevToolDialog() override;

    void SetInspectedBrowser(CefRefPtr<CefBrowser> browser);
    // Asks for the tools as a child window filling the dialog; the tools' browser arrives later.
    void CreateDevToolsBrowser();

public slots:
    void OnSetCefBrowser(void* ptr_cefBroser);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // The tools' own renderer ended: new tools in the same dialog.
    void RestartDevToolsBrowser(int status);

    CefRefPtr<CefBrowser> inspected_browser;
    CefRefPtr<CClientHandler> dev_tools_client;
    CefRefPtr<CefBrowser> dev_tools_browser;
};

}  // namespace OakWebEngine
