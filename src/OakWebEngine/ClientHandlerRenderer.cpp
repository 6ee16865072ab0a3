#include "ClientHandler.h"
#include "OakLog.h"
#include "cef/cef_task.h"

namespace OakWebEngine {

void CClientHandler::OnRenderProcessTerminated(CefRefPtr<CefBrowser> browser, TerminationStatus status, int error_code) {
    CEF_REQUIRE_UI_THREAD();
    CefRefPtr<CefFrame> main_frame = browser->GetMainFrame();
    const std::string url = main_frame ? main_frame->GetURL().ToString() : std::string();
    OAK_LOG(4, "OakWebEngine::CClientHandler::OnRenderProcessTerminated",
            "Renderer process terminated, status: %d, exit code: %d.url:%s", static_cast<int>(status), error_code,
            url.c_str());
    emit SignalRenderProcessTerminated(static_cast<int>(status), error_code);
}

}  // namespace OakWebEngine
