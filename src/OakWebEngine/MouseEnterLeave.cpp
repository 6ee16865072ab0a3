#include "MouseEnterLeave.h"

#include <platform/MouseTracking.h>

namespace OakWebEngine {

using platform::WindowHandle;

bool MouseEnterLeave::Pass(const platform::MSG& message, const MouseBrowserRegistry::Browser& browser,
                           WindowHandle grandparent) {
    const WindowHandle page_window = browser.page_window;
    switch (message.message) {
    case platform::WM_MOUSEMOVE: {
        bool& tracking = tracking_[page_window];
        if (!tracking) {
            platform::TRACKMOUSEEVENT track;
            track.cbSize = 16;
            track.dwFlags = platform::TME_HOVER | platform::TME_LEAVE;
            track.hwndTrack = message.hwnd;
            track.dwHoverTime = 10;
            platform::TrackMouseEvent(&track);
            tracking = true;
        }
        if (message.time == state_.last_move_time) return false;
        state_.last_move_time = message.time;
        return true;
    }
    case platform::WM_LBUTTONDOWN:
        if (message.time == state_.last_down_time) return false;
        state_.down_x = int(message.pt.x);
        state_.down_y = int(message.pt.y);
        state_.last_down_time = message.time;
        state_.left_button_down = true;
        return true;
    case platform::WM_LBUTTONUP:
        if (message.time == state_.last_up_time) return false;
        state_.last_up_time = message.time;
        state_.left_button_down = false;
        return true;
    case platform::WM_LBUTTONDBLCLK:
        if (message.time == state_.last_double_click_time) return false;
        state_.last_double_click_time = message.time;
        return true;
    case platform::WM_MOUSEWHEEL:
    case platform::WM_MOUSEHOVER:
        return true;
    case platform::WM_MOUSELEAVE: {
        state_.leave_x = int(message.pt.x);
        state_.leave_y = int(message.pt.y);
        const WindowHandle host_window = browser.browser->GetHost()->GetWindowHandle();
        const bool near_press = state_.leave_x >= state_.down_x - 5 && state_.leave_x <= state_.down_x + 5 &&
                                state_.leave_y >= state_.down_y - 5 && state_.leave_y <= state_.down_y + 5;
        if (message.time == state_.last_leave_time || grandparent != host_window || state_.left_button_down ||
            near_press)
            return false;
        state_.last_leave_time = message.time;
        tracking_[page_window] = false;
        return true;
    }
    default:
        return false;
    }
}

void MouseEnterLeave::Left(WindowHandle page_window) {
    tracking_[page_window] = false;
}

void MouseEnterLeave::Forget(WindowHandle page_window) {
    tracking_.erase(page_window);
}

}  // namespace OakWebEngine
