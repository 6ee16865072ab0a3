#include <OakWebEngine/WebEnginePage.h>

#include "OakLog.h"
#include "WebEnginePagePrivate.h"

namespace OakWebEngine {

void CWebEnginePage::OnConsoleMessage(int level, const QString& message, const QString& source) {
    if (level >= ConsoleLevelVerbose && level <= ConsoleLevelError) {
        emit SignalConsoleMessage(static_cast<ConsoleMessageLevel>(level), message, source);
        return;
    }
    OAK_LOG(3, "OakWebEngine::CWebEnginePage::OnConsoleMessage", "Receive console message,level not defined.");
}

void CWebEnginePage::OnMouseEvent(int event_type, int mouse_type, int x_pos, int y_pos) {
    const MouseEventData data{mouse_type, x_pos, y_pos};
    switch (event_type) {
    case 0: emit SignalMouseDownEvent(data); break;
    case 1: emit SignalMouseUpEvent(data); break;
    case 2: emit SignalMouseMoveEvent(data); break;
    case 3: emit SignalMouseEnterEvent(data); break;
    case 4: emit SignalMouseLeaveEvent(data); break;
    case 5: emit SignalMouseDoubleClickEvent(data); break;
    case 6: emit SignalMouseWheelEvent(data); break;
    default: break;
    }
}

void CWebEnginePage::OnKeyPressEvent(int key) {
    if (key == 27) emit SignalKeyPressEvent(Qt::Key_Escape);
}

void CWebEnginePage::OnLoadStart(void*) {
    if (d_ptr) emit SignalLoadStart();
}

void CWebEnginePage::OnLoadEnd(void*) {
    if (d_ptr) emit SignalLoadEnd();
}

void CWebEnginePage::OnLoadingStateChange(void*, bool is_loading, bool can_goback, bool can_goforward) {
    if (d_ptr) emit SignalLoadingStateChange(is_loading, can_goback, can_goforward);
}

void CWebEnginePage::OnLoadError(void*, int error_code, std::string error_text, std::string failed_url) {
    if (d_ptr) emit SignalLoadError(error_code, error_text, failed_url);
}

void CWebEnginePage::OnTitleChange(const QString& qstr_title) {
    if (d_ptr) emit SignalTitleChange(qstr_title);
}

void CWebEnginePage::OnAddressChange(void*, const QString& qstr_url) {
    if (d_ptr && d_ptr->cef_browser) emit SignalAddressChange(qstr_url);
}

void CWebEnginePage::OnFaviconURLChange(void*, QVariant icons) {
    if (d_ptr && d_ptr->cef_browser) emit SignalFaviconURLChange(icons);
}

}  // namespace OakWebEngine
