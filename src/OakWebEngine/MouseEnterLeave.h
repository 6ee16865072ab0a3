#pragma once

#include <cstdint>
#include <unordered_map>

#include <platform/MessageHook.h>
#include <platform/Windows.h>

#include "MouseBrowserRegistry.h"

namespace OakWebEngine {

// The enter/leave synthesis's one record for the whole process.
struct MouseMessageState {
    std::uint32_t last_move_time = 0;
    std::uint32_t last_down_time = 0;
    std::uint32_t last_up_time = 0;
    std::uint32_t last_double_click_time = 0;
    std::uint32_t last_leave_time = 0;
    bool left_button_down = false;
    int down_x = 0;
    int down_y = 0;
    int leave_x = 0;
    int leave_y = 0;
};

// Which mouse messages reach their page, once each: hover and leave tracking is asked for at a page
// window's first move and again after each leave, repeated messages of one time are dropped, and a
// leave counts only from the input window, with the button up and away from where it went down.
// Runtime's UI thread only.
class MouseEnterLeave {
public:
    // Whether `message`, for `browser`'s page, goes on to the page; `grandparent` is its window's.
    bool Pass(const platform::MSG& message, const MouseBrowserRegistry::Browser& browser,
              platform::WindowHandle grandparent);
    // The pointer left the page window (a button released outside it): the next move tracks again.
    void Left(platform::WindowHandle page_window);
    // A new or closed window of this id: tracking asked for an earlier one is not its.
    void Forget(platform::WindowHandle page_window);

private:
    std::unordered_map<platform::WindowHandle, bool> tracking_;  // by page window; missing is false
    MouseMessageState state_;
};

}  // namespace OakWebEngine
