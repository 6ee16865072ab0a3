#pragma once

#include <QRect>

namespace platform {

// An X11 window id, as QWidget::winId() gives it.
typedef unsigned long WindowHandle;

// Sends the GUI thread's pending window-system requests, so other connections see new windows.
void FlushWindowSystem();
// The parent window in the X server's tree; 0 when there is none or no X display.
WindowHandle GetParent(WindowHandle window);
// The window's rectangle in screen pixels; false without X or for an unknown window.
bool GetWindowRect(WindowHandle window, QRect& rect);
// Moves and resizes a window of this process, in screen pixels. GUI thread only.
bool MoveWindow(WindowHandle window, int x, int y, int width, int height, bool repaint);

}  // namespace platform
