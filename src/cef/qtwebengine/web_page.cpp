/*
 * Passes what Qt WebEngine reports about a page and its view on to the owning BrowserView:
 * certificate errors, console messages, main-frame navigations and context menus. The owner is
 * held by a QPointer and may go first, so handlers check it before use. Certificate errors arrive
 * as a signal on Qt 6 and through a virtual method on Qt 5.
 */
#include "web_page.h"

#include <QContextMenuEvent>
#include <QWebEngineCertificateError>

#include "../runtime.h"
#include "browser_view.h"
#include "certificate_errors.h"
#include "load_events.h"
#include "page_input.h"

namespace cefrt {

OakWebPage::OakWebPage(BrowserView* owner, QWebEngineProfile* profile, QObject* parent)
    : QWebEnginePage(profile, parent), owner_(owner) {
#if QT_VERSION_MAJOR >= 6
    connect(this, &QWebEnginePage::certificateError, this, [this](QWebEngineCertificateError error) {
        // The runtime-wide setting wins over everything else. An error that cannot be overridden,
        // or one with no owner to ask, is rejected at once.
        if (Runtime::Get().ignore_certificate_errors)
            error.acceptCertificate();
        else if (!error.isOverridable() || !owner_)
            error.rejectCertificate();
        else
            owner_->certificates().OnError(error);
    });
    connect(this, &QWebEnginePage::newWindowRequested, this, &OakWebPage::OnNewWindowRequested);
#endif
}

#if QT_VERSION_MAJOR < 6
bool OakWebPage::certificateError(const QWebEngineCertificateError& error) {
    if (Runtime::Get().ignore_certificate_errors) return true;
    if (!error.isOverridable() || !owner_) return false;
    // The copy shares the error: deferred, it holds the load until it is answered.
    owner_->certificates().OnError(error);
    return true;
}
#endif

void OakWebPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message, int line,
                                          const QString& source) {
    // Levels other than warning and error are reported as info.
    int severity = LOGSEVERITY_INFO;
    if (level == WarningMessageLevel) severity = LOGSEVERITY_WARNING;
    if (level == ErrorMessageLevel) severity = LOGSEVERITY_ERROR;
    if (owner_) owner_->client()->ConsoleMessage(severity, message, source, line);
}

bool OakWebPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool is_main_frame) {
    // Recorded before the decision, so a refused request is remembered too; only accepted
    // main-frame ones reach loads().
    if (is_main_frame) last_main_request_ = url;
    else last_subframe_request_ = url;
    const bool accepted = QWebEnginePage::acceptNavigationRequest(url, type, is_main_frame);
    if (accepted && is_main_frame && owner_) owner_->loads().OnMainFrameNavigation(url, type == NavigationTypeRedirect);
    return accepted;
}

OakWebView::OakWebView(BrowserView* owner, QWidget* parent) : QWebEngineView(parent), owner_(owner) {}

void OakWebView::contextMenuEvent(QContextMenuEvent* event) {
    // The base class is not called, so Qt's own menu does not appear. An event the input handler
    // does not take is accepted here, which keeps it from going on to the parent widget.
    if (!owner_ || !owner_->input().OnContextMenu(event)) event->accept();
}

}  // namespace cefrt
