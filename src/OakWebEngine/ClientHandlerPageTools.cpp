#include "ClientHandler.h"

namespace OakWebEngine {

void CClientHandler::OnZoomFactorChange(CefRefPtr<CefBrowser>, double zoom_factor) {
    emit SignalZoomFactorChange(zoom_factor);
}

void CClientHandler::OnFindResult(CefRefPtr<CefBrowser>, int, int count, const CefRect&, int active_match_ordinal,
                                  bool final_update) {
    if (final_update) emit SignalFindResult(active_match_ordinal, count);
}

}  // namespace OakWebEngine
