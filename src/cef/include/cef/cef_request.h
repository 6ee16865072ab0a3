#pragma once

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

// One request before it starts. Changing the URL redirects it; headers set are sent with it.
class CefRequest : public virtual CefBaseRefCounted {
public:
    virtual CefString GetURL() = 0;
    virtual void SetURL(const CefString& url) = 0;
    virtual CefString GetMethod() = 0;
    virtual cef_resource_type_t GetResourceType() = 0;
    // The top document's URL (the site whose cookies count as first-party).
    virtual CefString GetFirstPartyForCookies() = 0;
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
