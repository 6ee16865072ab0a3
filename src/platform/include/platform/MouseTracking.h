#pragma once

#include <functional>

#include <platform/MessageHook.h>

namespace platform {

enum : DWORD { TME_HOVER = 0x1, TME_LEAVE = 0x2 };

struct TRACKMOUSEEVENT {
    DWORD cbSize = 0;
    DWORD dwFlags = 0;
    WindowHandle hwndTrack = 0;
    DWORD dwHoverTime = 0;
};

// Any thread. Hover: one WM_MOUSEHOVER once the pointer has rested within a 4-pixel square over the
// window for dwHoverTime ms. Leave: one WM_MOUSELEAVE when the pointer leaves the window, at once
// when it is not over the window now. Each request ends with the message it produced.
bool TrackMouseEvent(TRACKMOUSEEVENT* event);

// The window system's side, fed from the windows' own input: the pointer moved over `window`
// (`inside` false while a grab reports it outside), or left it. Positions are screen pixels.
void NotePointerMove(WindowHandle window, POINT screen, DWORD time, bool inside);
void NotePointerLeave(WindowHandle window, POINT screen);

// Where hover and leave messages go: the queue of the thread that owns the tracked windows.
// Called on any thread.
void SetTrackingMessageSink(std::function<void(const MSG&)> sink);

}  // namespace platform
