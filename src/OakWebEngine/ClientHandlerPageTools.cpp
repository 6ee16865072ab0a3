#include "ClientHandler.h"
#include "cef/cef_task.h"

namespace OakWebEngine {

void CClientHandler::OnZoomFactorChange(CefRefPtr<CefBrowser>, double zoom_factor) {
    CEF_REQUIRE_UI_THREAD();
    emit SignalZoomFactorChange(zoom_factor);
}

void CClientHandler::OnFindResult(CefRefPtr<CefBrowser>, int, int count, const CefRect&, int active_match_ordinal,
                                  bool final_update) {
    CEF_REQUIRE_UI_THREAD();
    if (final_update) emit SignalFindResult(active_match_ordinal, count);
}

}  // namespace OakWebEngine
