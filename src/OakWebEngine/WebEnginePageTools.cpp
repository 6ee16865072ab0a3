#include <OakWebEngine/WebEnginePage.h>

#include "OakLog.h"
#include "WebEnginePagePrivate.h"

namespace OakWebEngine {

namespace {

constexpr double kMinZoomFactor = 0.25;
constexpr double kMaxZoomFactor = 5.0;

}  // namespace

bool CWebEnginePage::SetZoomFactor(double zoom_factor) {
    if (!d_ptr) return false;
    if (!(zoom_factor >= kMinZoomFactor && zoom_factor <= kMaxZoomFactor)) {
        OAK_LOG(4, "OakWebEngine::CWebEnginePage::SetZoomFactor",
                "SetZoomFactor failed, zoom factor %g is outside 0.25 to 5.", zoom_factor);
        return false;
    }
    OAK_LOG(2, "OakWebEngine::CWebEnginePage::SetZoomFactor", "zoom factor: %g", zoom_factor);
    d_ptr->zoom_factor = zoom_factor;
    if (d_ptr->cef_browser) d_ptr->cef_browser->GetHost()->SetZoomFactor(zoom_factor);
    return true;
}

double CWebEnginePage::GetZoomFactor() {
    if (!d_ptr) return 1.0;
    return d_ptr->cef_browser ? d_ptr->cef_browser->GetHost()->GetZoomFactor() : d_ptr->zoom_factor;
}

bool CWebEnginePage::FindText(const QString& text, bool forward, bool case_sensitive) {
    if (!d_ptr || !d_ptr->cef_browser) {
        OAK_LOG(4, "OakWebEngine::CWebEnginePage::FindText", "FindText failed, cef browser is NULL.");
        return false;
    }
    if (text.isEmpty()) {
        OAK_LOG(4, "OakWebEngine::CWebEnginePage::FindText", "FindText failed, the text is empty.");
        return false;
    }
    d_ptr->cef_browser->GetHost()->Find(CefString(text.toStdU16String()), forward, case_sensitive, true);
    return true;
}

bool CWebEnginePage::StopFinding(bool clear_selection) {
    if (!d_ptr || !d_ptr->cef_browser) return false;
    d_ptr->cef_browser->GetHost()->StopFinding(clear_selection);
    return true;
}

void CWebEnginePage::OnZoomFactorChange(double zoom_factor) {
    if (!d_ptr) return;
    d_ptr->zoom_factor = zoom_factor;
    emit SignalZoomFactorChange(zoom_factor);
}

void CWebEnginePage::OnFindResult(int active_match, int match_count) {
    if (d_ptr) emit SignalFindResult(active_match, match_count);
}

}  // namespace OakWebEngine
