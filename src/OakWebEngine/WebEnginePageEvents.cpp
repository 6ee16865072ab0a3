#include <OakWebEngine/WebEnginePage.h>

#include "WebEnginePagePrivate.h"

namespace OakWebEngine {

void CWebEnginePage::ConnectEngineEvents() {
    CClientHandler* handler = d_ptr->client_handler.get();
    connect(handler, &CClientHandler::SignalRenderProcessTerminated, this, [this](void*, int status, int exit_code) {
        if (d_ptr) emit SignalRenderProcessTerminated(static_cast<RenderProcessTerminationStatus>(status), exit_code);
    });
}

}  // namespace OakWebEngine
