#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <unordered_map>
#include <vector>

#include <platform/MessageHook.h>
#include <platform/Windows.h>

#include "cef/cef_browser.h"

namespace OakWebEngine {

class CClientHandler;

// Process-wide state of every handler. The lists and maps belong to the runtime's UI thread;
// the count is guarded by g_handler_count_mutex.
extern std::vector<CefRefPtr<CefBrowser>> g_browser_list;
extern std::map<platform::WindowHandle, CClientHandler*> g_window_handler_map;
extern std::map<platform::WindowHandle, bool> g_mouse_tracking_map;
// Guarded by g_handler_count_mutex, as the count is.
extern platform::HHOOK g_message_hook;
extern bool g_hook_installed;
extern int g_handler_count;
extern std::mutex g_handler_count_mutex;

// The mouse monitor's one record for the whole process (UI thread only).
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
extern MouseMessageState g_mouse_message_state;

// g_browser_list indexed by host window, so the mouse monitor finds a message's browser without
// walking the list; `order` is the position in creation order, which decides as the walk does.
struct RegisteredBrowser {
    CefRefPtr<CefBrowser> browser;
    platform::WindowHandle page_window = 0;
    std::uint64_t order = 0;
};
extern std::unordered_map<platform::WindowHandle, RegisteredBrowser> g_host_window_browser_map;
extern std::uint64_t g_browser_order;

// Page window of each registered browser, by browser id, so a closed browser's entries can go.
extern std::map<int, platform::WindowHandle> g_browser_page_window;

}  // namespace OakWebEngine
