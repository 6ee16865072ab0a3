#include "browser_view.h"

#include "../cef_qstring.h"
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
    if (owner_) owner_->OnPopupRequested(request.requestedUrl(), disposition);
}
#else
// Qt 5 tells the target only to the page made for it, at its first navigation.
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

PopupCatcher::PopupCatcher(BrowserView* owner, int disposition, QWebEngineProfile* profile)
    : QWebEnginePage(profile, nullptr), owner_(owner), disposition_(disposition) {}

bool PopupCatcher::acceptNavigationRequest(const QUrl& url, NavigationType, bool) {
    if (!done_) {
        done_ = true;
        if (owner_) owner_->OnPopupRequested(url, disposition_);
        deleteLater();
    }
    return false;
}

#endif

void BrowserView::OnPopupRequested(const QUrl& url, int disposition) {
    CefRefPtr<FrameImpl> frame = browser_->main_frame();
    const CefString target = ToCef(url.toString());
    Notify<CefLifeSpanHandler>(&CefClient::GetLifeSpanHandler, [frame, target, disposition, url](
                                                                  CefRefPtr<CefLifeSpanHandler> h, CefRefPtr<BrowserImpl> b) {
        CefWindowInfo window_info;
        window_info.width = 800;
        window_info.height = 600;
        CefRefPtr<CefClient> client = b->GetClient();
        CefBrowserSettings settings;
        CefRefPtr<CefDictionaryValue> extra;
        bool no_javascript_access = false;
        const bool handled = h->OnBeforePopup(b.get(), frame.get(), target, CefString(),
                                              static_cast<cef_window_open_disposition_t>(disposition), true,
                                              CefPopupFeatures(), window_info, client, settings, extra,
                                              &no_javascript_access);
        if (!handled) BrowserImpl::Create(window_info, client, url, settings);
    });
}

}  // namespace cefrt
