/*
 * Maps Qt key events to the Windows key codes and CEF flags that describe them. Both functions are
 * stateless: one looks only at the key value, the other only at the event's modifiers, so a full
 * description needs both.
 */
#include "key_events.h"

#include <QKeyEvent>

namespace cefrt {

int WindowsKeyCode(int key) {
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return 0x41 + (key - Qt::Key_A);
    // Keypad digits take this path too: a keypad 5 gives 0x35 like the main row, and only
    // EVENTFLAG_IS_KEY_PAD tells them apart.
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return 0x30 + (key - Qt::Key_0);
    // The function keys are consecutive on both sides: F5 is 0x70 + 4 = 0x74.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return 0x70 + (key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Backspace: return 0x08;
    // Qt reports Shift+Tab as Key_Backtab; the shift itself shows in the flags.
    case Qt::Key_Tab: case Qt::Key_Backtab: return 0x09;
    case Qt::Key_Clear: return 0x0C;
    case Qt::Key_Return: case Qt::Key_Enter: return 0x0D;
    case Qt::Key_Shift: return 0x10;
    case Qt::Key_Control: return 0x11;
    case Qt::Key_Alt: return 0x12;
    case Qt::Key_Pause: return 0x13;
    case Qt::Key_CapsLock: return 0x14;
    case Qt::Key_Escape: return 0x1B;
    case Qt::Key_Space: return 0x20;
    case Qt::Key_PageUp: return 0x21;
    case Qt::Key_PageDown: return 0x22;
    case Qt::Key_End: return 0x23;
    case Qt::Key_Home: return 0x24;
    case Qt::Key_Left: return 0x25;
    case Qt::Key_Up: return 0x26;
    case Qt::Key_Right: return 0x27;
    case Qt::Key_Down: return 0x28;
    case Qt::Key_Print: return 0x2C;
    case Qt::Key_Insert: return 0x2D;
    case Qt::Key_Delete: return 0x2E;
    case Qt::Key_Meta: return 0x5B;
    case Qt::Key_Menu: return 0x5D;
    case Qt::Key_Asterisk: return 0x6A;
    // Plus and Equal share 0xBB, being one physical key on a US layout.
    case Qt::Key_Plus: return 0xBB;
    case Qt::Key_Comma: return 0xBC;
    case Qt::Key_Minus: return 0xBD;
    case Qt::Key_Period: return 0xBE;
    case Qt::Key_Slash: return 0xBF;
    case Qt::Key_NumLock: return 0x90;
    case Qt::Key_ScrollLock: return 0x91;
    case Qt::Key_Semicolon: return 0xBA;
    case Qt::Key_Equal: return 0xBB;
    case Qt::Key_QuoteLeft: return 0xC0;
    case Qt::Key_BracketLeft: return 0xDB;
    case Qt::Key_Backslash: return 0xDC;
    case Qt::Key_BracketRight: return 0xDD;
    case Qt::Key_Apostrophe: return 0xDE;
    // Shifted symbols without a case of their own, such as Key_Exclam, end here as 0.
    default: return 0;
    }
}

uint32_t KeyEventFlags(const QKeyEvent* event) {
    uint32_t flags = EVENTFLAG_NONE;
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    if (modifiers & Qt::ShiftModifier) flags |= EVENTFLAG_SHIFT_DOWN;
    if (modifiers & Qt::ControlModifier) flags |= EVENTFLAG_CONTROL_DOWN;
    if (modifiers & Qt::AltModifier) flags |= EVENTFLAG_ALT_DOWN;
    if (modifiers & Qt::MetaModifier) flags |= EVENTFLAG_COMMAND_DOWN;
    if (modifiers & Qt::KeypadModifier) flags |= EVENTFLAG_IS_KEY_PAD;
    // X11 key state: Lock is Caps Lock, Mod2 is Num Lock on every common keymap.
    const quint32 state = event->nativeModifiers();
    // These bits come from the native state because Qt's modifiers have no lock keys. A state of
    // 0x12 sets both flags, 0x10 only Num Lock.
    if (state & 0x02) flags |= EVENTFLAG_CAPS_LOCK_ON;
    if (state & 0x10) flags |= EVENTFLAG_NUM_LOCK_ON;
    return flags;
}

}  // namespace cefrt
