/*
 * Holds a request's data for the application's handlers and asks them, before it loads, whether it
 * may go on. Handlers edit the RequestImpl in place, so the caller reads the changed URL and
 * headers from the same object afterwards. A request with a browser goes to that browser's client,
 * one without to the handler of the process-wide context. Replacing that handler makes the engine
 * update which requests it watches.
 */
#include "resource_request.h"

#include <OakBase/VrexFormatLog.h>

#include "browser_adapter.h"
#include "browser_impl.h"
#include "cef_qstring.h"
#include "runtime.h"

namespace cefrt {

// Members are initialised in the order the class declares them: original_url copies `url_` before
// url moves from it. With the two declarations swapped, original_url would be built from a
// moved-from string.
RequestImpl::RequestImpl(QString url_, QString method_, cef_resource_type_t type_, QString first_party_,
                         bool method_fixed_)
    : original_url(url_),
      url(std::move(url_)),
      method(std::move(method_)),
      type(type_),
      first_party(std::move(first_party_)),
      method_fixed(method_fixed_) {}

CefString RequestImpl::GetURL() {
    return ToCef(url);
}
// original_url keeps the first address, so a redirect by a handler shows as a difference between
// the two.
void RequestImpl::SetURL(const CefString& new_url) {
    url = FromCef(new_url);
}
CefString RequestImpl::GetMethod() {
    return ToCef(method);
}
void RequestImpl::SetMethod(const CefString& new_method) {
    // For a request of the engine, the attempt is logged and the old method stays.
    if (method_fixed) {
        CEFRT_LOG(3, "cefrt::RequestImpl::SetMethod", "Qt WebEngine cannot change a request's method; %s stays %s.",
                  url.toUtf8().constData(), method.toUtf8().constData());
        return;
    }
    method = FromCef(new_method);
}
cef_resource_type_t RequestImpl::GetResourceType() {
    return type;
}
CefString RequestImpl::GetFirstPartyForCookies() {
    return ToCef(first_party);
}

void RequestImpl::GetHeaderMap(HeaderMap& map) {
    map = headers;
}
void RequestImpl::SetHeaderMap(const HeaderMap& map) {
    headers = map;
}
CefString RequestImpl::GetHeaderByName(const CefString& name) {
    return FindHeader(headers, name);
}
void RequestImpl::SetHeaderByName(const CefString& name, const CefString& value, bool overwrite) {
    SetHeader(headers, name, value, overwrite);
}

bool BeforeResourceLoad(CefRefPtr<BrowserImpl> browser, CefRefPtr<RequestImpl> request, const QString& initiator) {
    const bool is_navigation = request->type == RT_MAIN_FRAME || request->type == RT_SUB_FRAME;
    bool disable_default_handling = false;
    CefRefPtr<CefResourceRequestHandler> handler;
    if (!browser) {
        CefRefPtr<CefRequestContextHandler> context = CefRequestContext::GetGlobalContext()->GetHandler();
        if (context)
            handler = context->GetResourceRequestHandler(nullptr, nullptr, request.get(), is_navigation, false,
                                                         ToCef(initiator), disable_default_handling);
    } else if (CefRefPtr<CefClient> client = browser->GetClient()) {
        if (CefRefPtr<CefRequestHandler> requests = client->GetRequestHandler())
            handler = requests->GetResourceRequestHandler(browser.get(), nullptr, request.get(), is_navigation, false,
                                                          ToCef(initiator), disable_default_handling);
    }
    // Without a handler the request goes ahead, and RV_CANCEL is the one answer that blocks it.
    return !handler || handler->OnBeforeResourceLoad(browser.get(), nullptr, request.get()) != RV_CANCEL;
}

bool BeforeResourceLoad(CefRefPtr<RequestImpl> request, const QString& initiator) {
    return BeforeResourceLoad(nullptr, std::move(request), initiator);
}

bool WatchesResourceRequests(CefRefPtr<BrowserImpl> browser) {
    // A missing browser, client or request handler each gives false.
    CefRefPtr<CefClient> client = browser ? browser->GetClient() : nullptr;
    CefRefPtr<CefRequestHandler> requests = client ? client->GetRequestHandler() : nullptr;
    return requests && requests->WatchesResourceRequests();
}

bool GlobalContextWatchesRequests() {
    return CefRequestContext::GetGlobalContext()->GetHandler() != nullptr;
}

void RequestContextImpl::SetHandler(CefRefPtr<CefRequestContextHandler> handler) {
    {
        // The lock ends before the refresh, which on the GUI thread runs directly: asking
        // GetHandler() from there takes the same mutex, and std::mutex cannot be locked twice by
        // one thread.
        std::lock_guard<std::mutex> lock(mutex_);
        handler_ = std::move(handler);
    }
    CefRefreshResourceRequestWatch();
}

CefRefPtr<CefRequestContextHandler> RequestContextImpl::GetHandler() {
    // The returned reference is taken under the lock, so the handler stays alive for the caller
    // even if SetHandler() replaces it meanwhile.
    std::lock_guard<std::mutex> lock(mutex_);
    return handler_;
}

}  // namespace cefrt

CefRefPtr<CefRequestContext> CefRequestContext::GetGlobalContext() {
    // Kept past static destruction: requests may still be asked about while the process exits.
    static CefRequestContext* context = [] {
        auto* made = new cefrt::RequestContextImpl();
        // This reference belongs to the static pointer and is not released. Without it, the first
        // caller to drop its CefRefPtr would delete the context.
        made->AddRef();
        return made;
    }();
    return context;
}

void CefRefreshResourceRequestWatch() {
    // Off the GUI thread the update is queued, and PostToGui() drops it while the runtime has no
    // GUI context, as before CefInitialize().
    if (cefrt::OnGuiThread()) cefrt::engine::UpdateRequestWatch();
    else cefrt::PostToGui(cefrt::engine::UpdateRequestWatch);
}

CefRefPtr<CefRequest> CefRequest::Create() {
    // The method is not fixed here, so SetMethod() can replace the initial GET.
    return new cefrt::RequestImpl(QString(), QStringLiteral("GET"), RT_SUB_RESOURCE, QString(), false);
}
