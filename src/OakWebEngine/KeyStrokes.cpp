#include "KeyStrokes.h"

namespace OakWebEngine {

bool KeyStrokes::Reported(const CefKeyEvent& event) {
    const bool modified = event.modifiers != EVENTFLAG_NONE;
    const int code = event.windows_key_code;
    if (code < 0 || code >= static_cast<int>(pressed_with_modifiers_.size())) return !modified;
    switch (event.type) {
    case KEYEVENT_RAWKEYDOWN:
    case KEYEVENT_KEYDOWN:
        pressed_with_modifiers_[code] = modified;
        break;
    case KEYEVENT_KEYUP:
        if (pressed_with_modifiers_[code]) {
            pressed_with_modifiers_[code] = false;
            return false;
        }
        break;
    case KEYEVENT_CHAR:
        break;
    }
    return !modified;
}

}  // namespace OakWebEngine
