#pragma once

#include "cef/cef_handlers.h"

class QKeyEvent;

namespace cefrt {

enum : unsigned int { WM_KEYDOWN = 0x0100, WM_KEYUP = 0x0101, WM_CHAR = 0x0102 };

// The Windows virtual-key code of a Qt key; 0 when it has none.
int WindowsKeyCode(int qt_key);
// Modifier and lock-state flags of a Qt key event, as CEF reports them.
uint32_t KeyEventFlags(const QKeyEvent* event);

}  // namespace cefrt
