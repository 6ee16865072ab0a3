#pragma once

#include <QRect>

class QWidget;

namespace platform {

// An X11 window id, as QWidget::winId() gives it.
typedef unsigned long WindowHandle;

// Whether Qt shows the application's windows on the X server that DISPLAY names: the xcb platform or,
// before the application exists, no other platform named in QT_QPA_PLATFORM. When it does not, that
// server's windows and screens are not the application's, and every X query here fails. Any thread.
bool QtOnX11();
// Sends the GUI thread's pending window-system requests, so other connections see new windows.
void FlushWindowSystem();
// Waits until the X server has handled every window-system request the GUI thread has made so far. The
// queries below ask on a connection of their own, and the server serves connections in no set order: a
// window Qt has just made or destroyed is in or out of their answers only after this. GUI thread only.
void SyncWindowSystem();
// The parent window in the X server's tree; 0 when there is none or no X display.
WindowHandle GetParent(WindowHandle window);
// The window's rectangle in screen pixels, as the server has it; false without X or for a window the
// server does not have (see SyncWindowSystem for one that Qt has just destroyed).
bool GetWindowRect(WindowHandle window, QRect& rect);
// Moves and resizes a window of this process (a stand-in moves its widget), in screen pixels. GUI thread only.
bool MoveWindow(WindowHandle window, int x, int y, int width, int height, bool repaint);

// An X window that stands for a widget without a native window of its own: a native window costs every
// new page several milliseconds of drawing. It is never mapped, so it draws nothing and takes no input,
// but it sits in the X tree where the widget is, so the queries above answer for it as for a native
// window. GUI thread only; without X its handle is 0.
class StandInWindow {
public:
    // A child of `parent`, for `widget`, at `rect` (as for SetGeometry); the owner keeps its place up with
    // SetGeometry.
    StandInWindow(WindowHandle parent, QWidget* widget, const QRect& rect);
    ~StandInWindow();
    StandInWindow(const StandInWindow&) = delete;
    StandInWindow& operator=(const StandInWindow&) = delete;

    WindowHandle handle() const { return handle_; }
    // The widget's rectangle in the parent window, in the widget's logical pixels.
    void SetGeometry(const QRect& rect);

private:
    WindowHandle handle_ = 0;
    QWidget* widget_;
    QRect geometry_;
};

}  // namespace platform
