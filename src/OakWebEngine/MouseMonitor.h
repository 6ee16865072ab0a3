#pragma once

#include <cstdint>
#include <mutex>
#include <unordered_map>
#include <vector>

#include <QSize>

#include <platform/MessageHook.h>
#include <platform/Windows.h>

#include "MouseEventCode.h"
#include "cef/cef_browser.h"

namespace OakWebEngine {

class CClientHandler;

// One mouse report for the page: what happened and the position in the page's logical pixels.
struct MouseEvent {
    MouseEventCode code = kMouseDown;
    int x = 0;
    int y = 0;
};

// What one message gives: at most an up followed by a leave. `page` is the page's address as
// identity only (0 when the window is no page); `monitored` is false when there is no page or its
// monitoring is off.
struct MouseReport {
    std::intptr_t page = 0;
    bool monitored = false;
    int count = 0;
    MouseEvent events[2];
};

// The mouse monitor's one record for the whole process.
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

// The mouse monitor of the whole process: the registry of browsers and the handler of each page
// window, the thread message hook and its lifetime, and the page facts it reads.
//
// Threads: the registry, the tracking entries and the message state belong to the runtime's UI
// thread (browsers arrive and go there, and the hook runs there), so they take no lock. Handlers are
// created and destroyed on either thread: the handler count and the hook handle are guarded by
// `handler_count_mutex`. The page facts are written by the page on the GUI thread and read on the
// UI thread, guarded by `page_mutex`; the UI thread never touches the widget itself.
class MouseMonitor {
public:
    static MouseMonitor& Instance();

    // Any thread. The last handler to go removes the hook.
    void AddHandler();
    void RemoveHandler();

    // UI thread. Registers a new browser of `handler` and installs the hook on first use.
    void AddBrowser(CefRefPtr<CefBrowser> browser, CClientHandler* handler);
    // UI thread. Drops a closed browser's entries once no queued signal carries its pointer.
    void RemoveBrowser(int browser_id, const CClientHandler* handler);

    // GUI thread. The facts of a page whose native window is `window` (0 before it has one), in
    // logical pixels; a page that moved to another window is forgotten under the old one.
    void PublishPage(const void* page, platform::WindowHandle window, bool monitoring, QSize size);
    void ForgetPage(const void* page);

    // UI thread, from the hook procedure.
    platform::LRESULT OnHookMessage(int code, platform::WPARAM w_param, platform::LPARAM l_param);
    // UI thread, from the handler: the events one dispatched message gives its page.
    void Report(platform::WindowHandle page_window, const platform::MSG* message, MouseReport& report);

private:
    struct RegisteredBrowser {
        CefRefPtr<CefBrowser> browser;
        platform::WindowHandle page_window = 0;
        std::uint64_t order = 0;  // creation order, which decides as a walk of browser_list would
    };
    struct PageFacts {
        std::intptr_t page = 0;
        bool monitoring = false;
        QSize size;
    };

    MouseMonitor() = default;
    void FilterMessage(platform::WPARAM w_param, platform::MSG* message);
    const RegisteredBrowser* FindBrowser(platform::WindowHandle parent, platform::WindowHandle grandparent) const;

    // UI thread. Each entry of browser_list holds a reference, so a raw browser pointer in a queued
    // signal stays valid until RemoveBrowser.
    std::vector<CefRefPtr<CefBrowser>> browser_list;
    // Hash maps: every mouse message looks up its page here, however many pages there are.
    std::unordered_map<platform::WindowHandle, CClientHandler*> window_handler_map;  // by page window; not owning
    std::unordered_map<platform::WindowHandle, bool> mouse_tracking_map;  // by page window; missing is false
    std::unordered_map<platform::WindowHandle, RegisteredBrowser> host_window_browser_map;
    std::unordered_map<int, platform::WindowHandle> browser_page_window;  // by browser id
    std::uint64_t browser_order = 0;
    MouseMessageState mouse_message_state;

    std::mutex handler_count_mutex;
    int handler_count = 0;
    platform::HHOOK message_hook = nullptr;
    bool hook_installed = false;

    std::mutex page_mutex;
    std::unordered_map<platform::WindowHandle, PageFacts> page_facts;     // by page window
    std::unordered_map<const void*, platform::WindowHandle> page_window;  // by page
};

// The thread message hook procedure, installed on the runtime's UI thread.
platform::LRESULT MouseMessageHookProc(int code, platform::WPARAM w_param, platform::LPARAM l_param);

}  // namespace OakWebEngine
