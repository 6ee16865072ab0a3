#include "web_page.h"

#include <QContextMenuEvent>

#include "browser_view.h"
#include "../runtime.h"

namespace cefrt {

OakWebPage::OakWebPage(BrowserView* owner, QWebEngineProfile* profile, QObject* parent)
    : QWebEnginePage(profile, parent), owner_(owner) {}

bool OakWebPage::certificateError(const QWebEngineCertificateError&) {
    return Runtime::Get().ignore_certificate_errors;
}

void OakWebPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message, int line,
                                          const QString& source) {
    int severity = LOGSEVERITY_INFO;
    if (level == WarningMessageLevel) severity = LOGSEVERITY_WARNING;
    if (level == ErrorMessageLevel) severity = LOGSEVERITY_ERROR;
    if (owner_) owner_->OnConsoleMessage(severity, message, line, source);
}

QWebEnginePage* OakWebPage::createWindow(WebWindowType type) {
    int disposition = WOD_NEW_FOREGROUND_TAB;
    switch (type) {
    case WebBrowserTab: disposition = WOD_NEW_FOREGROUND_TAB; break;
    case WebBrowserBackgroundTab: disposition = WOD_NEW_BACKGROUND_TAB; break;
    case WebDialog: disposition = WOD_NEW_POPUP; break;
    case WebBrowserWindow: disposition = WOD_NEW_WINDOW; break;
    }
    return new PopupCatcher(owner_, disposition, profile());
}

bool OakWebPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool is_main_frame) {
    if (is_main_frame) last_main_request_ = url;
    else last_subframe_request_ = url;
    return QWebEnginePage::acceptNavigationRequest(url, type, is_main_frame);
}

OakWebView::OakWebView(BrowserView* owner, QWidget* parent) : QWebEngineView(parent), owner_(owner) {}

void OakWebView::contextMenuEvent(QContextMenuEvent* event) {
    if (!owner_ || !owner_->OnContextMenu(event)) event->accept();
}

}  // namespace cefrt
