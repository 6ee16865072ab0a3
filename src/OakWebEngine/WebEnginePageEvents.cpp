/*
 * Connects the client handler's signals to the page: load, address and render-process signals go
 * out again under the same names, and permission requests go to OnPermissionRequest. The
 * forwarding lambdas test d_ptr first, so they emit nothing once the private state is gone. The
 * connecting method itself needs d_ptr and its handler in place, and should run once, since a
 * second run would deliver these signals twice.
 */
#include <OakWebEngine/WebEnginePage.h>

#include "WebEnginePagePrivate.h"

namespace OakWebEngine {

void CWebEnginePage::ConnectEngineEvents() {
    CClientHandler* handler = d_ptr->client_handler.get();
    // Passing the page as context object makes Qt drop the connection when the page is destroyed.
    connect(handler, &CClientHandler::SignalRenderProcessTerminated, this, [this](int status, int exit_code) {
        if (d_ptr) emit SignalRenderProcessTerminated(static_cast<RenderProcessTerminationStatus>(status), exit_code);
    });
    connect(handler, &CClientHandler::SignalFrameLoadStart, this, [this](const QString& url, bool is_main) {
        if (d_ptr) emit SignalFrameLoadStart(url, is_main);
    });
    connect(handler, &CClientHandler::SignalFrameLoadEnd, this, [this](const QString& url, bool is_main) {
        if (d_ptr) emit SignalFrameLoadEnd(url, is_main);
    });
    connect(handler, &CClientHandler::SignalFrameLoadError, this,
            [this](int code, std::string text, std::string failed_url, bool is_main) {
                if (d_ptr) emit SignalFrameLoadError(code, text, failed_url, is_main);
            });
    // As SignalAddressChange, once the browser is known.
    connect(handler, &CClientHandler::SignalFrameAddressChange, this, [this](const QString& url, bool is_main) {
        if (d_ptr && d_ptr->cef_browser) emit SignalFrameAddressChange(url, is_main);
    });
    connect(handler, &CClientHandler::SignalPermissionRequest, this, &CWebEnginePage::OnPermissionRequest);
    ConnectNetworkEvents();
    ConnectJavaScriptFunctions();
}

}  // namespace OakWebEngine
