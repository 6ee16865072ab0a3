#include "WebDevToolDialog.h"

#include <QCloseEvent>
#include <QResizeEvent>

#include <platform/Pixels.h>
#include <platform/Windows.h>

namespace OakWebEngine {

namespace {

// Native windows are placed in screen pixels; the dialog's rectangle is in logical ones.
CefRect ScreenRect(const QWidget* widget) {
    const QRect area = platform::ToScreenPixels(widget, widget->rect());
    return CefRect(area.x(), area.y(), area.width(), area.height());
}

}  // namespace

CWebDevToolDialog::CWebDevToolDialog(QWidget* parent) : QDialog(parent), dev_tools_client(new CClientHandler()) {
    setWindowTitle(tr("Developer Tools"));
    setWindowFlag(Qt::WindowMinMaxButtonsHint, true);
    connect(dev_tools_client.get(), &CClientHandler::SignalBrowserCreated, this, &CWebDevToolDialog::OnSetCefBrowser);
    connect(dev_tools_client.get(), &CClientHandler::SignalRenderProcessTerminated, this,
            &CWebDevToolDialog::RestartDevToolsBrowser);
}

CWebDevToolDialog::~CWebDevToolDialog() {
    dev_tools_browser = nullptr;
    dev_tools_client = nullptr;
    inspected_browser = nullptr;
}

void CWebDevToolDialog::SetInspectedBrowser(CefRefPtr<CefBrowser> browser) {
    inspected_browser = browser;
}

void CWebDevToolDialog::CreateDevToolsBrowser() {
    if (!inspected_browser) return;
    CefWindowInfo window_info;
    window_info.SetAsChild(static_cast<CefWindowHandle>(winId()), ScreenRect(this));
    CefBrowserSettings settings;
    settings.sans_serif_font_family = CefString(u"SimHei");
    inspected_browser->GetHost()->ShowDevTools(window_info, dev_tools_client.get(), settings, CefPoint(0, 0));
}

void CWebDevToolDialog::OnSetCefBrowser(void* ptr_cefBroser) {
    dev_tools_browser = static_cast<CefBrowser*>(ptr_cefBroser);
}

// Reloading tools whose renderer ended leaves them blank on Qt 5: fresh tools replace them, in the same
// dialog. The inspected page is not concerned.
void CWebDevToolDialog::RestartDevToolsBrowser(int status) {
    // A renderer that cannot start would fail again at once.
    if (!inspected_browser || !isVisible() || status == TS_LAUNCH_FAILED) return;
    inspected_browser->GetHost()->CloseDevTools();
    CreateDevToolsBrowser();
}

void CWebDevToolDialog::resizeEvent(QResizeEvent* event) {
    if (dev_tools_browser) {
        const CefRect area = ScreenRect(this);
        platform::MoveWindow(dev_tools_browser->GetHost()->GetWindowHandle(), area.x, area.y, area.width, area.height,
                             true);
    }
    QDialog::resizeEvent(event);
}

void CWebDevToolDialog::closeEvent(QCloseEvent* event) {
    if (inspected_browser) inspected_browser->GetHost()->CloseDevTools();
    QDialog::closeEvent(event);
}

}  // namespace OakWebEngine
