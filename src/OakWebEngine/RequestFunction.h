#pragma once

#include <functional>

#include <QString>

#include <OakWebEngine/RequestInterface.h>

#include "cef/cef_request.h"

namespace OakWebEngine {

using RequestFunction = std::function<void(CResourceRequest&)>;

// What CResourceRequest reads and changes: the runtime's request and the requesting frame's origin.
class CResourceRequestPrivate {
public:
    CResourceRequestPrivate(CefRefPtr<CefRequest> request, const QString& initiator)
        : request(std::move(request)), initiator(initiator) {}

    CefRefPtr<CefRequest> request;
    const QString initiator;
    bool blocked = false;
};

// Runs one host request function on one request (GUI thread).
class CRequestFunctionHandler : public CefResourceRequestHandler {
public:
    CRequestFunctionHandler(RequestFunction function, const CefString& initiator);
    cef_return_value_t OnBeforeResourceLoad(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                            CefRefPtr<CefRequest> request) override;

private:
    const RequestFunction function_;
    const CefString initiator_;

    IMPLEMENT_REFCOUNTING(CRequestFunctionHandler);
};

// The handler of a request-function slot: none while the slot is empty.
CefRefPtr<CefResourceRequestHandler> RequestFunctionHandler(const RequestFunction& function,
                                                            const CefString& initiator);

// The engine's request function, for the requests of every page and of none.
class CEngineRequestContextHandler : public CefRequestContextHandler {
public:
    explicit CEngineRequestContextHandler(RequestFunction function) : function_(std::move(function)) {}
    CefRefPtr<CefResourceRequestHandler> GetResourceRequestHandler(CefRefPtr<CefBrowser> browser,
                                                                   CefRefPtr<CefFrame> frame,
                                                                   CefRefPtr<CefRequest> request, bool is_navigation,
                                                                   bool is_download, const CefString& request_initiator,
                                                                   bool& disable_default_handling) override;

private:
    const RequestFunction function_;

    IMPLEMENT_REFCOUNTING(CEngineRequestContextHandler);
};

}  // namespace OakWebEngine
