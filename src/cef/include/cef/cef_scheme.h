#pragma once

#include <cstdint>
#include <map>

#include "cef/cef_base.h"
#include "cef/cef_callback.h"
#include "cef/cef_request.h"
#include "cef/cef_string.h"

class CefBrowser;
class CefFrame;

// Properties of a custom scheme (CefSchemeRegistrar::AddCustomScheme).
enum cef_scheme_options_t {
    CEF_SCHEME_OPTION_NONE = 0,
    CEF_SCHEME_OPTION_STANDARD = 1 << 0,          // scheme://host/path, with an origin of its own
    CEF_SCHEME_OPTION_LOCAL = 1 << 1,
    CEF_SCHEME_OPTION_DISPLAY_ISOLATED = 1 << 2,  // no equivalent in Qt WebEngine; logged
    CEF_SCHEME_OPTION_SECURE = 1 << 3,
    CEF_SCHEME_OPTION_CORS_ENABLED = 1 << 4,
    CEF_SCHEME_OPTION_CSP_BYPASSING = 1 << 5,
    CEF_SCHEME_OPTION_FETCH_ENABLED = 1 << 6,
};

// Handed to CefApp::OnRegisterCustomSchemes during CefInitialize, before any engine object exists.
class CefSchemeRegistrar {
public:
    virtual ~CefSchemeRegistrar() = default;
    // False for a name that is taken or not a valid scheme name.
    virtual bool AddCustomScheme(const CefString& scheme_name, int options) = 0;
};

class CefResponse : public virtual CefBaseRefCounted {
public:
    using HeaderMap = std::multimap<CefString, CefString>;
    static CefRefPtr<CefResponse> Create();

    int GetStatus() const { return status_; }
    void SetStatus(int status) { status_ = status; }
    CefString GetMimeType() const { return mime_type_; }
    void SetMimeType(const CefString& mime_type) { mime_type_ = mime_type; }
    CefString GetCharset() const { return charset_; }
    void SetCharset(const CefString& charset) { charset_ = charset; }
    CefString GetHeaderByName(const CefString& name) const;
    void SetHeaderByName(const CefString& name, const CefString& value, bool overwrite);

private:
    int status_ = 200;
    CefString mime_type_;
    CefString charset_;
    HeaderMap headers_;
    IMPLEMENT_REFCOUNTING(CefResponse);
};

// Ends a Read() that answered later; any thread. bytes_read > 0: that many bytes are in the read's
// data_out; 0: the body is complete; < 0: it failed.
class CefResourceReadCallback : public virtual CefBaseRefCounted {
public:
    virtual void Continue(int bytes_read) = 0;
};

class CefResourceSkipCallback : public virtual CefBaseRefCounted {
public:
    virtual void Continue(int64_t bytes_skipped) = 0;
};

// Answers one request of a custom scheme. Open() and GetResponseHeaders() are called on the thread
// Qt WebEngine starts requests on (the GUI thread: CEF's IO thread has no equivalent here); Skip() and
// Read() on Qt WebEngine's IO thread, one call at a time; Cancel() on either.
class CefResourceHandler : public virtual CefBaseRefCounted {
public:
    // True with handle_request set: answered at once. True with handle_request unset: call the
    // callback later. False: the request is cancelled.
    virtual bool Open(CefRefPtr<CefRequest> request, bool& handle_request, CefRefPtr<CefCallback> callback) = 0;
    // response_length -1 when the length is not known (the body is then read to its end and cannot be
    // read in ranges); a non-empty redirectUrl redirects.
    virtual void GetResponseHeaders(CefRefPtr<CefResponse> response, int64_t& response_length,
                                    CefString& redirectUrl) = 0;
    // Skips bytes at the body's start (range requests); must answer at once here.
    virtual bool Skip(int64_t bytes_to_skip, int64_t& bytes_skipped, CefRefPtr<CefResourceSkipCallback> callback) {
        (void)bytes_to_skip;
        (void)callback;
        bytes_skipped = -2;
        return false;
    }
    // True with bytes_read > 0: data. True with bytes_read 0: data_out stays valid and the callback
    // tells later. False: the body ends (bytes_read < 0: with a failure).
    virtual bool Read(void* data_out, int bytes_to_read, int& bytes_read,
                      CefRefPtr<CefResourceReadCallback> callback) = 0;
    virtual void Cancel() = 0;
};

class CefSchemeHandlerFactory : public virtual CefBaseRefCounted {
public:
    // browser and frame are always null: Qt WebEngine does not say which page a request is for. Null
    // answers the request with "not found".
    virtual CefRefPtr<CefResourceHandler> Create(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                                 const CefString& scheme_name, CefRefPtr<CefRequest> request) = 0;
};

// Any thread. domain_name empty: every host of the scheme; a factory for the host wins over it. A null
// factory removes the registration.
bool CefRegisterSchemeHandlerFactory(const CefString& scheme_name, const CefString& domain_name,
                                     CefRefPtr<CefSchemeHandlerFactory> factory);
bool CefClearSchemeHandlerFactories();
