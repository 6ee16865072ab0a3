#include "browser_view.h"

#include "../cef_qstring.h"
#include "web_page.h"

namespace cefrt {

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
