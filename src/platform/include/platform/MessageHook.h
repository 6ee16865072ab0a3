#pragma once

#include <cstdint>

#include <platform/Windows.h>

namespace platform {

typedef std::uintptr_t WPARAM;
typedef std::intptr_t LPARAM;
typedef std::intptr_t LRESULT;
typedef std::uint32_t DWORD;
typedef struct HookHandle* HHOOK;
typedef LRESULT (*HOOKPROC)(int code, WPARAM w_param, LPARAM l_param);

struct POINT {
    long x = 0;
    long y = 0;
};

// A retrieved message, as Windows' MSG: target window, number, parameters, time (ms), cursor in screen pixels.
struct MSG {
    WindowHandle hwnd = 0;
    unsigned int message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    DWORD time = 0;
    POINT pt;
};

enum : int { WH_GETMESSAGE = 3, HC_ACTION = 0 };
enum : WPARAM { PM_NOREMOVE = 0, PM_REMOVE = 1 };

enum : unsigned int {
    WM_MOUSEMOVE = 0x0200,
    WM_LBUTTONDOWN = 0x0201,
    WM_LBUTTONUP = 0x0202,
    WM_LBUTTONDBLCLK = 0x0203,
    WM_RBUTTONDOWN = 0x0204,
    WM_RBUTTONUP = 0x0205,
    WM_RBUTTONDBLCLK = 0x0206,
    WM_MBUTTONDOWN = 0x0207,
    WM_MBUTTONUP = 0x0208,
    WM_MBUTTONDBLCLK = 0x0209,
    WM_MOUSEWHEEL = 0x020A,
    WM_MOUSEHOVER = 0x02A1,
    WM_MOUSELEAVE = 0x02A3,
};

// The kernel's id of the calling thread.
DWORD GetCurrentThreadId();

// Adds `proc` to the front of the thread's chain; only WH_GETMESSAGE is known. Null on failure.
HHOOK SetWindowsHookEx(int id_hook, HOOKPROC proc, void* module, DWORD thread_id);
// From inside a hook procedure: calls the next hook of the calling thread's chain; 0 past the last.
LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM w_param, LPARAM l_param);
// Any thread; false for an unknown hook.
bool UnhookWindowsHookEx(HHOOK hook);

// What retrieving a message does: the calling thread's WH_GETMESSAGE chain sees it, newest hook first.
// `remove` is PM_REMOVE or PM_NOREMOVE (a peek).
LRESULT RunGetMessageHooks(WPARAM remove, MSG& message);

}  // namespace platform
