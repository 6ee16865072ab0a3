#include "ClientHandler.h"

namespace OakWebEngine {

CefRefPtr<CefResourceRequestHandler> CClientHandler::GetResourceRequestHandler(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>,
                                                                               CefRefPtr<CefRequest>, bool, bool,
                                                                               const CefString& request_initiator, bool&) {
    return RequestFunctionHandler(request_function, request_initiator);
}

}  // namespace OakWebEngine
