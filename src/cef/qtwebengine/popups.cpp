#include <QWebEngineScript>

#include "browser_view.h"
#include "web_page.h"

namespace cefrt {

#if QT_VERSION_MAJOR >= 6
// Qt 6 names the target and where it should open.
void OakWebPage::OnNewWindowRequested(QWebEngineNewWindowRequest& request) {
    int disposition = WOD_NEW_FOREGROUND_TAB;
    switch (request.destination()) {
    case QWebEngineNewWindowRequest::InNewTab: disposition = WOD_NEW_FOREGROUND_TAB; break;
    case QWebEngineNewWindowRequest::InNewBackgroundTab: disposition = WOD_NEW_BACKGROUND_TAB; break;
    case QWebEngineNewWindowRequest::InNewDialog: disposition = WOD_NEW_POPUP; break;
    case QWebEngineNewWindowRequest::InNewWindow: disposition = WOD_NEW_WINDOW; break;
    }
    if (owner_) owner_->client()->PopupRequested(request.requestedUrl(), disposition, request.isUserInitiated());
}
#else
// Qt 5 tells the target only to the page made for it, at its first navigation; it never tells the
// gesture, but Chromium has refused every window the user did not ask for.
QWebEnginePage* OakWebPage::createWindow(WebWindowType type) {
    int disposition = WOD_NEW_FOREGROUND_TAB;
    switch (type) {
    case WebBrowserTab: disposition = WOD_NEW_FOREGROUND_TAB; break;
    case WebBrowserBackgroundTab: disposition = WOD_NEW_BACKGROUND_TAB; break;
    case WebDialog: disposition = WOD_NEW_POPUP; break;
    case WebBrowserWindow: disposition = WOD_NEW_WINDOW; break;
    }
    auto* catcher = new PopupCatcher(owner_, disposition, this);
    // The renderer that opened the window sent the window's first navigation before it answers this: a
    // window without one (an empty URL, about:blank, or one Chromium refused to navigate) goes then.
    // A script the opener wrote into it may have run meanwhile, in the opener's own origin.
    QPointer<PopupCatcher> pending(catcher);
    runJavaScript(QStringLiteral("0"), QWebEngineScript::ApplicationWorld, [pending](const QVariant&) {
        if (pending) pending->Navigated(QUrl());
    });
    return catcher;
}

PopupCatcher::PopupCatcher(BrowserView* owner, int disposition, QWebEnginePage* opener)
    : QWebEnginePage(opener->profile(), opener), owner_(owner), disposition_(disposition) {}

bool PopupCatcher::acceptNavigationRequest(const QUrl& url, NavigationType, bool) {
    Navigated(url);
    return false;
}

void PopupCatcher::Navigated(const QUrl& url) {
    if (done_) return;
    done_ = true;
    if (owner_) owner_->client()->PopupRequested(url, disposition_, true);
    deleteLater();
}

#endif

}  // namespace cefrt
