#pragma once

#include "cef/cef_base.h"
#include "cef/cef_handlers.h"
#include "cef/cef_string.h"

struct CefCookie {
    CefString name;
    CefString value;
    CefString domain;  // a leading dot: the domain and its subdomains; else the host alone
    CefString path;
    int secure = 0;
    int httponly = 0;
    int has_expires = 0;  // 0: a session cookie
    cef_time_t expires;
};

class CefCompletionCallback : public virtual CefBaseRefCounted {
public:
    virtual void OnComplete() = 0;
};

// Seconds since 1970-01-01 UTC as a time in UTC; false for a time before 1970.
bool cef_time_from_timet(time_t time, cef_time_t* cef_time);

class CefCookieVisitor : public virtual CefBaseRefCounted {
public:
    // One cookie of `total`, from `count` 0; UI thread. False stops the visit. `deleteCookie` is not acted on.
    virtual bool Visit(const CefCookie& cookie, int count, int total, bool& deleteCookie) = 0;
};

class CefSetCookieCallback : public virtual CefBaseRefCounted {
public:
    // UI thread; `success` false when the store refused the cookie.
    virtual void OnComplete(bool success) = 0;
};

class CefDeleteCookiesCallback : public virtual CefBaseRefCounted {
public:
    // UI thread, with the number of cookies deleted.
    virtual void OnComplete(int num_deleted) = 0;
};

// Beyond CEF's API, which has no cookie observer: told of each cookie the store adds or removes
// (a changed cookie is removed and added again); UI thread.
class CefCookieChangeHandler : public virtual CefBaseRefCounted {
public:
    virtual void OnCookieChanged(const CefCookie& cookie, bool removed) = 0;
};

// The profile's cookies; every call from any thread, answered on the UI thread. The store is the engine's:
// the calls work from CefInitialize until CefShutdown, and the profile is made by the first of them (or the
// first browser). Visits see the cookies added since then, and those stored on disk once the store has
// loaded them (shortly after it is made).
class CefCookieManager : public virtual CefBaseRefCounted {
public:
    static CefRefPtr<CefCookieManager> GetGlobalManager(CefRefPtr<CefCompletionCallback> callback);

    virtual bool VisitAllCookies(CefRefPtr<CefCookieVisitor> visitor) = 0;
    // The cookies a request to `url` would send (domain, path, secure), HTTP-only ones when asked.
    virtual bool VisitUrlCookies(const CefString& url, bool includeHttpOnly, CefRefPtr<CefCookieVisitor> visitor) = 0;
    virtual bool SetCookie(const CefString& url, const CefCookie& cookie, CefRefPtr<CefSetCookieCallback> callback) = 0;
    // Empty `url`: every cookie; a `url` without `cookie_name`: every cookie of its host; both: that one.
    virtual bool DeleteCookies(const CefString& url, const CefString& cookie_name,
                               CefRefPtr<CefDeleteCookiesCallback> callback) = 0;
    virtual void SetChangeHandler(CefRefPtr<CefCookieChangeHandler> handler) = 0;
};
