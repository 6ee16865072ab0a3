#pragma once

#include <bitset>

#include "cef/cef_handlers.h"

namespace OakWebEngine {

// Which key messages the key policy reports: none that carries a modifier flag, and none that ends a
// keystroke begun with one (shift+Escape may release Shift first, leaving Escape's release without flags).
// One per handler, used on the UI thread only.
class KeyStrokes {
public:
    bool Reported(const CefKeyEvent& event);

private:
    std::bitset<256> pressed_with_modifiers_;  // by virtual-key code
};

}  // namespace OakWebEngine
