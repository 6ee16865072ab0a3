/*
 * Lets the host take part in resource loading and authentication. The resource function is handed
 * on to the client handler, while the authentication function stays in the private state and is
 * looked up at each request, so a new registration counts from the next request on.
 */
#include <OakWebEngine/WebEnginePage.h>

#include "AuthenticationCallbacks.h"
#include "OakLog.h"
#include "PageCallGuard.h"
#include "WebEnginePagePrivate.h"

namespace OakWebEngine {

void CWebEnginePage::RegisterBeforeResourceLoad(std::function<void(CResourceRequest&)> func) {
    if (!PageCallAllowed(this, "OakWebEngine::CWebEnginePage::RegisterBeforeResourceLoad") || !d_ptr) return;
    d_ptr->client_handler->SetRequestFunction(std::move(func));
}

void CWebEnginePage::RegisterAuthenticationRequest(
    std::function<void(std::shared_ptr<CCallBackAuthenticationRequestInterface>)> func) {
    if (!PageCallAllowed(this, "OakWebEngine::CWebEnginePage::RegisterAuthenticationRequest") || !d_ptr) return;
    // The old function moves into the parameter and is destroyed when the call ends, with the new
    // one already in place.
    d_ptr->authentication_callback.swap(func);
}

void CWebEnginePage::ConnectNetworkEvents() {
    connect(d_ptr->client_handler.get(), &CClientHandler::SignalAuthenticationRequest, this,
            [this](std::shared_ptr<CCallBackAuthenticationRequestInterface> handle) {
                if (!d_ptr) return;
                // A copy: the function may replace itself or delete the page while it runs.
                const auto hook = d_ptr->authentication_callback;
                if (hook) {
                    // Once a function has the handle, the answer is left to it.
                    hook(handle);
                    return;
                }
                OAK_LOG(3, "OakWebEngine::CWebEnginePage::ConnectNetworkEvents",
                        "No host function for authentication requests; cancelling.url:%s",
                        handle->GetURL().toUtf8().constData());
                handle->Cancel();
            });
}

}  // namespace OakWebEngine
