#pragma once

#include <map>

#include "cef/cef_base.h"
#include "cef/cef_browser.h"
#include "cef/cef_string.h"

// What a request loads; the values are Chromium's.
enum cef_resource_type_t {
    RT_MAIN_FRAME = 0,
    RT_SUB_FRAME,
    RT_STYLESHEET,
    RT_SCRIPT,
    RT_IMAGE,
    RT_FONT_RESOURCE,
    RT_SUB_RESOURCE,
    RT_OBJECT,
    RT_MEDIA,
    RT_WORKER,
    RT_SHARED_WORKER,
    RT_PREFETCH,
    RT_FAVICON,
    RT_XHR,
    RT_PING,
    RT_SERVICE_WORKER,
    RT_CSP_REPORT,
    RT_PLUGIN_RESOURCE,
    RT_NAVIGATION_PRELOAD_MAIN_FRAME = 19,
    RT_NAVIGATION_PRELOAD_SUB_FRAME,
};

enum cef_return_value_t {
    RV_CANCEL = 0,
    RV_CONTINUE,
};

// One request: before it starts, where changing the URL redirects it and headers set are sent with it;
// or as a custom scheme's handler is given it (Create()).
class CefRequest : public virtual CefBaseRefCounted {
public:
    using HeaderMap = std::multimap<CefString, CefString>;
    // An empty GET request of no page, for the runtime to fill in.
    static CefRefPtr<CefRequest> Create();

    virtual CefString GetURL() = 0;
    virtual void SetURL(const CefString& url) = 0;
    virtual CefString GetMethod() = 0;
    // Before a request starts Qt WebEngine cannot change its method: that is logged and refused.
    virtual void SetMethod(const CefString& method) = 0;
    virtual cef_resource_type_t GetResourceType() = 0;
    // The top document's URL (the site whose cookies count as first-party).
    virtual CefString GetFirstPartyForCookies() = 0;
    // Before a request starts, only the headers set on it are known: Qt WebEngine does not show the others.
    virtual void GetHeaderMap(HeaderMap& headers) = 0;
    virtual void SetHeaderMap(const HeaderMap& headers) = 0;
    // The first value of the header `name` (ASCII case ignored), or empty.
    virtual CefString GetHeaderByName(const CefString& name) = 0;
    virtual void SetHeaderByName(const CefString& name, const CefString& value, bool overwrite) = 0;
};

class CefResourceRequestHandler : public virtual CefBaseRefCounted {
public:
    // Called where Qt WebEngine asks, on the GUI thread, and answered at once (CEF: IO thread, and
    // RV_CONTINUE_ASYNC with a callback, which Qt WebEngine cannot wait for). RV_CANCEL fails the request
    // with ERR_BLOCKED_BY_CLIENT.
    virtual cef_return_value_t OnBeforeResourceLoad(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>, CefRefPtr<CefRequest>) {
        return RV_CONTINUE;
    }
};

// Beyond CEF's API: asks every browser again whether its client watches its requests
// (CefRequestHandler::WatchesResourceRequests); any thread, at once on the GUI thread, else posted there.
// CefRequestContext::SetHandler does the same for the global context.
void CefRefreshResourceRequestWatch();

// Requests of every browser, and of none (service workers).
class CefRequestContextHandler : public virtual CefBaseRefCounted {
public:
    virtual CefRefPtr<CefResourceRequestHandler> GetResourceRequestHandler(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>,
                                                                           CefRefPtr<CefRequest>,
                                                                           bool /*is_navigation*/, bool /*is_download*/,
                                                                           const CefString& /*request_initiator*/,
                                                                           bool& /*disable_default_handling*/) {
        return nullptr;
    }
};
