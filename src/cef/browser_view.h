#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QUrl>
#include <QVariantMap>
#include <QWidget>

#include "browser_impl.h"

class QWebChannel;
class QWidget;
class QKeyEvent;
class QContextMenuEvent;

namespace cefrt {

class OakWebView;
class OakWebPage;

// The receiving end of the page scripts' channel (see scripts/bridge.js).
class PageBridge : public QObject {
    Q_OBJECT
public:
    explicit PageBridge(QObject* parent) : QObject(parent) {}
public slots:
    void post(const QVariantMap& message) { emit received(message); }
signals:
    void received(const QVariantMap& message);
    // Host to page: a process message for the page's script side.
    void message(const QString& name, const QVariantList& args);
};

// The GUI-thread half of one browser: its host window, the Qt WebEngine view and page.
class BrowserView : public QObject {
    Q_OBJECT
public:
    // With `inspected`, the view shows the developer tools of that page.
    BrowserView(CefRefPtr<BrowserImpl> browser, QWidget* parent, const QRect& geometry,
                const CefBrowserSettings& settings, OakWebPage* inspected = nullptr);
    ~BrowserView() override;

    // Tells the client about the new browser; call before the first load.
    void NotifyCreated();
    // Shows the window and starts its first navigation.
    void Start(const QUrl& url);
    void Load(const QUrl& url);
    // Destroys the host window with the view and page; the client hears OnBeforeClose.
    void Close();
    void GoBack();
    void GoForward();
    void Reload();
    void RunScript(const QString& code);
    void SendToPage(const QString& name, const QVariantList& args);
    void ShowDevTools(CefRefPtr<BrowserImpl> tools, QWidget* parent, const QRect& geometry,
                      const CefBrowserSettings& settings);
    void CloseDevTools();
    bool HasDevTools() const;

    OakWebPage* page() const { return page_; }
    CefRefPtr<BrowserImpl> browser() const { return browser_; }
    QWidget* host() const { return host_; }

    // Called by the view and page classes.
    void OnConsoleMessage(int level, const QString& message, int line, const QString& source);
    void OnPopupRequested(const QUrl& url, int disposition);
    bool OnContextMenu(QContextMenuEvent* event);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Finish();
    void OnLoadStarted();
    void OnLoadFinished(bool ok);
    void FinishLoad(const QString& error_name, int sequence);
    void OnUrlChanged(const QUrl& url);
    void OnTitleChanged(const QString& title);
    void OnBridgeMessage(const QVariantMap& message);
    void ReportIcons();
    void UpdateHistoryState(bool is_loading);
    void OnKeyPress(QKeyEvent* event);
    void OnKeyEvent(QKeyEvent* event, unsigned int message);
    void WatchFocusProxy();
    // Posts a callback on one of the client's handlers to the UI thread, with this browser.
    template <class Handler, class Fn>
    void Notify(CefRefPtr<Handler> (CefClient::*getter)(), Fn fn);

    CefRefPtr<BrowserImpl> browser_;
    QPointer<OakWebPage> inspected_;
    QPointer<QWidget> host_;
    OakWebView* view_ = nullptr;
    OakWebPage* page_ = nullptr;
    QWebChannel* channel_ = nullptr;
    PageBridge* bridge_ = nullptr;
    QPointer<QWidget> focus_proxy_;
    int load_sequence_ = 0;
    bool closed_ = false;
    QPointer<BrowserView> devtools_;
};

}  // namespace cefrt
