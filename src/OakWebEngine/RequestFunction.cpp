#include "RequestFunction.h"

#include "CefText.h"

namespace OakWebEngine {

CRequestFunctionHandler::CRequestFunctionHandler(RequestFunction function, const CefString& initiator)
    : function_(std::move(function)), initiator_(initiator) {}

cef_return_value_t CRequestFunctionHandler::OnBeforeResourceLoad(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>,
                                                                 CefRefPtr<CefRequest> request) {
    CResourceRequestPrivate impl(request, ToQString(initiator_));
    CResourceRequest host_request(&impl);
    function_(host_request);
    return impl.blocked ? RV_CANCEL : RV_CONTINUE;
}

CefRefPtr<CefResourceRequestHandler> RequestFunctionHandler(const RequestFunction& function,
                                                            const CefString& initiator) {
    if (!function) return nullptr;
    return new CRequestFunctionHandler(function, initiator);
}

CefRefPtr<CefResourceRequestHandler> CEngineRequestContextHandler::GetResourceRequestHandler(
    CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>, CefRefPtr<CefRequest>, bool, bool, const CefString& request_initiator,
    bool&) {
    return RequestFunctionHandler(function_, request_initiator);
}

}  // namespace OakWebEngine
