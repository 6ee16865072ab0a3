/*
 * Turns engine callbacks into the page's Qt signals, with little more than a filter in between.
 * The load and title callbacks need d_ptr, the address and favicon callbacks need a browser as
 * well, and the console, mouse and key callbacks test neither. The void* arguments are not used.
 */
#include <OakWebEngine/WebEnginePage.h>

#include "MouseEventCode.h"
#include "OakLog.h"
#include "WebEnginePagePrivate.h"

namespace OakWebEngine {

namespace {

// The Windows virtual-key code of Escape, as key presses are reported.
constexpr int kEscapeKeyCode = 0x1B;

}  // namespace

void CWebEnginePage::OnConsoleMessage(int level, const QString& message, const QString& source) {
    // Tested before the cast, so listeners receive only levels between the two named ends; for
    // others a log line is written without the message.
    if (level >= ConsoleLevelVerbose && level <= ConsoleLevelError) {
        emit SignalConsoleMessage(static_cast<ConsoleMessageLevel>(level), message, source);
        return;
    }
    OAK_LOG(3, "OakWebEngine::CWebEnginePage::OnConsoleMessage", "Receive console message,level not defined.");
}

// Every kind of event carries the same three values, so the event type decides only which signal
// is emitted. A type without a case is dropped silently.
void CWebEnginePage::OnMouseEvent(int event_type, int mouse_type, int x_pos, int y_pos) {
    const MouseEventData data{mouse_type, x_pos, y_pos};
    switch (event_type) {
    case kMouseDown: emit SignalMouseDownEvent(data); break;
    case kMouseUp: emit SignalMouseUpEvent(data); break;
    case kMouseMove: emit SignalMouseMoveEvent(data); break;
    case kMouseEnter: emit SignalMouseEnterEvent(data); break;
    case kMouseLeave: emit SignalMouseLeaveEvent(data); break;
    case kMouseDoubleClick: emit SignalMouseDoubleClickEvent(data); break;
    case kMouseWheel: emit SignalMouseWheelEvent(data); break;
    default: break;
    }
}

void CWebEnginePage::OnKeyPressEvent(int key) {
    // Listeners get Qt's key constant in place of the reported code 0x1B; other keys are not
    // passed on.
    if (key == kEscapeKeyCode) emit SignalKeyPressEvent(Qt::Key_Escape);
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
    // A change that arrives before the browser is stored is dropped here, not kept for later.
    if (d_ptr && d_ptr->cef_browser) emit SignalAddressChange(qstr_url);
}

void CWebEnginePage::OnFaviconURLChange(void*, QVariant icons) {
    if (d_ptr && d_ptr->cef_browser) emit SignalFaviconURLChange(icons);
}

}  // namespace OakWebEngine
