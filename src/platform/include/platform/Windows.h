#pragma once

#include <QRect>

namespace platform {

// An X11 window id, as QWidget::winId() gives it.
typedef unsigned long WindowHandle;

// Whether Qt shows the application's windows on the X server that DISPLAY names: the xcb platform or,
// before the application exists, no other platform named in QT_QPA_PLATFORM. When it does not, that
// server's windows and screens are not the application's, and every X query here fails. Any thread.
bool QtOnX11();
// Sends the GUI thread's pending window-system requests, so other connections see new windows.
void FlushWindowSystem();
// The parent window in the X server's tree; 0 when there is none or no X display.
WindowHandle GetParent(WindowHandle window);
// The window's rectangle in screen pixels; false without X or for an unknown window.
bool GetWindowRect(WindowHandle window, QRect& rect);
// Moves and resizes a window of this process, in screen pixels. GUI thread only.
bool MoveWindow(WindowHandle window, int x, int y, int width, int height, bool repaint);

}  // namespace platform
