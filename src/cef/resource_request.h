#pragma once

#include <mutex>

#include <QString>

#include "cef/cef_request.h"
#include "header_map.h"

namespace cefrt {

class BrowserImpl;

// One request as the engine describes it, and what the handlers made of it (GUI thread). A request
// about to start keeps its method (`method_fixed`); one that CefRequest::Create() made is filled in.
class RequestImpl : public CefRequest {
public:
    RequestImpl(QString url, QString method, cef_resource_type_t type, QString first_party, bool method_fixed = true);

    CefString GetURL() override;
    void SetURL(const CefString& url) override;
    CefString GetMethod() override;
    void SetMethod(const CefString& method) override;
    cef_resource_type_t GetResourceType() override;
    CefString GetFirstPartyForCookies() override;
    void GetHeaderMap(HeaderMap& headers) override;
    void SetHeaderMap(const HeaderMap& headers) override;
    CefString GetHeaderByName(const CefString& name) override;
    void SetHeaderByName(const CefString& name, const CefString& value, bool overwrite) override;

    const QString original_url;
    QString url;
    QString method;
    const cef_resource_type_t type;
    const QString first_party;
    const bool method_fixed;
    HeaderMap headers;

    IMPLEMENT_REFCOUNTING(RequestImpl);
};

// Asks the global context's resource request handler (`browser` null) or that of `browser`'s client;
// false: the request is to be blocked. GUI thread.
bool BeforeResourceLoad(CefRefPtr<BrowserImpl> browser, CefRefPtr<RequestImpl> request, const QString& initiator);
// The global context's alone.
bool BeforeResourceLoad(CefRefPtr<RequestImpl> request, const QString& initiator);
// Whether `browser`'s client watches its requests; GUI thread.
bool WatchesResourceRequests(CefRefPtr<BrowserImpl> browser);
// Whether the global context has a handler; any thread.
bool GlobalContextWatchesRequests();

class RequestContextImpl : public CefRequestContext {
public:
    void SetHandler(CefRefPtr<CefRequestContextHandler> handler) override;
    CefRefPtr<CefRequestContextHandler> GetHandler() override;

private:
    std::mutex mutex_;
    CefRefPtr<CefRequestContextHandler> handler_;

    IMPLEMENT_REFCOUNTING(RequestContextImpl);
};

}  // namespace cefrt
