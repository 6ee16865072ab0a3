#include <QRect>

#include <platform/MouseTracking.h>

#include "ClientHandler.h"
#include "ClientHandlerState.h"
#include "OakLog.h"
#include "PageWindows.h"

namespace OakWebEngine {

namespace {

using platform::MSG;
using platform::WindowHandle;

// The browser whose host window is the message window's parent or grandparent; the earliest
// registered wins, as a walk of g_browser_list in order would give.
const RegisteredBrowser* FindBrowser(WindowHandle parent, WindowHandle grandparent) {
    const RegisteredBrowser* found = nullptr;
    for (WindowHandle window : {parent, grandparent}) {
        if (!window) continue;
        auto it = g_host_window_browser_map.find(window);
        if (it != g_host_window_browser_map.end() && (!found || it->second.order < found->order)) found = &it->second;
    }
    return found;
}

void Dispatch(platform::WPARAM w_param, MSG* message, WindowHandle page_window) {
    auto it = g_window_handler_map.find(page_window);
    if (it != g_window_handler_map.end() && it->second)
        it->second->HandleMessageEvent(0, w_param, reinterpret_cast<platform::LPARAM>(message), page_window);
}

void FilterMessage(platform::WPARAM w_param, MSG* message) {
    const WindowHandle parent = platform::GetParent(message->hwnd);
    const WindowHandle grandparent = parent ? platform::GetParent(parent) : 0;
    const RegisteredBrowser* browser = FindBrowser(parent, grandparent);
    if (!browser) return;
    const WindowHandle page_window = browser->page_window;
    MouseMessageState& state = g_mouse_message_state;
    switch (message->message) {
    case platform::WM_MOUSEMOVE: {
        bool& tracking = g_mouse_tracking_map[page_window];
        if (!tracking) {
            platform::TRACKMOUSEEVENT track;
            track.cbSize = 16;
            track.dwFlags = platform::TME_HOVER | platform::TME_LEAVE;
            track.hwndTrack = message->hwnd;
            track.dwHoverTime = 10;
            platform::TrackMouseEvent(&track);
            tracking = true;
        }
        if (message->time == state.last_move_time) return;
        state.last_move_time = message->time;
        break;
    }
    case platform::WM_LBUTTONDOWN:
        if (message->time == state.last_down_time) return;
        state.down_x = int(message->pt.x);
        state.down_y = int(message->pt.y);
        state.last_down_time = message->time;
        state.left_button_down = true;
        break;
    case platform::WM_LBUTTONUP:
        if (message->time == state.last_up_time) return;
        state.last_up_time = message->time;
        state.left_button_down = false;
        break;
    case platform::WM_LBUTTONDBLCLK:
        if (message->time == state.last_double_click_time) return;
        state.last_double_click_time = message->time;
        break;
    case platform::WM_MOUSEWHEEL:
    case platform::WM_MOUSEHOVER:
        break;
    case platform::WM_MOUSELEAVE: {
        state.leave_x = int(message->pt.x);
        state.leave_y = int(message->pt.y);
        const WindowHandle host_window = browser->browser->GetHost()->GetWindowHandle();
        const bool near_press = state.leave_x >= state.down_x - 5 && state.leave_x <= state.down_x + 5 &&
                                state.leave_y >= state.down_y - 5 && state.leave_y <= state.down_y + 5;
        if (message->time == state.last_leave_time || grandparent != host_window || state.left_button_down ||
            near_press)
            return;
        state.last_leave_time = message->time;
        g_mouse_tracking_map[page_window] = false;
        break;
    }
    default:
        return;
    }
    Dispatch(w_param, message, page_window);
}

}  // namespace

platform::LRESULT MouseMessageHookProc(int code, platform::WPARAM w_param, platform::LPARAM l_param) {
    auto* message = reinterpret_cast<MSG*>(l_param);
    if (code == platform::HC_ACTION && message) FilterMessage(w_param, message);
    platform::HHOOK hook;
    {
        std::lock_guard<std::mutex> lock(g_handler_count_mutex);
        hook = g_message_hook;
    }
    return platform::CallNextHookEx(hook, code, w_param, l_param);
}

void CClientHandler::HandleMessageEvent(int, platform::WPARAM, platform::LPARAM l_param, platform::WindowHandle page_window) {
    PageWindowState page;
    if (!FindPageWindow(page_window, page) || !page.monitoring) {
        OAK_LOG(5, "OakWebEngine::CClientHandler::HandleMessageEvent", "handle mouse message failed,widget:%lld",
                static_cast<long long>(page.page));
        return;
    }
    const auto* message = reinterpret_cast<const MSG*>(l_param);
    if (!message) return;
    QRect window;
    // A window without area has no coordinates to scale into.
    if (!platform::GetWindowRect(page_window, window) || window.width() == 0 || window.height() == 0) return;
    const int x = page.width * (int(message->pt.x) - window.left()) / window.width();
    const int y = page.height * (int(message->pt.y) - window.top()) / window.height();
    const bool inside = QRect(window.left(), window.top(), window.width(), window.height())
                            .contains(int(message->pt.x), int(message->pt.y));
    switch (message->message) {
    case platform::WM_LBUTTONDOWN: emit SignalMouseEvent(0, 0, x, y); break;
    case platform::WM_LBUTTONUP:
        emit SignalMouseEvent(1, 0, x, y);
        if (!inside) {
            g_mouse_tracking_map[page_window] = false;
            emit SignalMouseEvent(4, 0, x, y);
        }
        break;
    case platform::WM_MOUSEMOVE: emit SignalMouseEvent(2, 0, x, y); break;
    case platform::WM_MOUSEHOVER: emit SignalMouseEvent(3, 0, x, y); break;
    case platform::WM_MOUSELEAVE: emit SignalMouseEvent(4, 0, x, y); break;
    case platform::WM_LBUTTONDBLCLK: emit SignalMouseEvent(5, 0, x, y); break;
    case platform::WM_MOUSEWHEEL: emit SignalMouseEvent(6, 0, x, y); break;
    default: break;
    }
}

}  // namespace OakWebEngine
