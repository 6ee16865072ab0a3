#include "resource_request.h"

#include "cef_qstring.h"

namespace cefrt {

RequestImpl::RequestImpl(QString url_, QString method_, cef_resource_type_t type_, QString first_party_)
    : original_url(url_),
      url(std::move(url_)),
      method(std::move(method_)),
      type(type_),
      first_party(std::move(first_party_)) {}

CefString RequestImpl::GetURL() {
    return ToCef(url);
}
void RequestImpl::SetURL(const CefString& new_url) {
    url = FromCef(new_url);
}
CefString RequestImpl::GetMethod() {
    return ToCef(method);
}
cef_resource_type_t RequestImpl::GetResourceType() {
    return type;
}
CefString RequestImpl::GetFirstPartyForCookies() {
    return ToCef(first_party);
}

void RequestImpl::SetHeaderByName(const CefString& name, const CefString& value, bool overwrite) {
    const QByteArray key = FromCef(name).toUtf8();
    for (auto& header : headers) {
        if (header.first.compare(key, Qt::CaseInsensitive) != 0) continue;
        if (overwrite) header.second = FromCef(value).toUtf8();
        return;
    }
    headers.emplace_back(key, FromCef(value).toUtf8());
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
    return !handler || handler->OnBeforeResourceLoad(browser.get(), nullptr, request.get()) != RV_CANCEL;
}

void RequestContextImpl::SetHandler(CefRefPtr<CefRequestContextHandler> handler) {
    std::lock_guard<std::mutex> lock(mutex_);
    handler_ = std::move(handler);
}

CefRefPtr<CefRequestContextHandler> RequestContextImpl::GetHandler() {
    std::lock_guard<std::mutex> lock(mutex_);
    return handler_;
}

}  // namespace cefrt

CefRefPtr<CefRequestContext> CefRequestContext::GetGlobalContext() {
    // Kept past static destruction: requests may still be asked about while the process exits.
    static CefRequestContext* context = [] {
        auto* made = new cefrt::RequestContextImpl();
        made->AddRef();
        return made;
    }();
    return context;
}
