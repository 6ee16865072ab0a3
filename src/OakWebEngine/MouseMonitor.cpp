#include "MouseMonitor.h"

#include <algorithm>

#include <QRect>

#include <platform/MouseTracking.h>

#include "ClientHandler.h"

namespace OakWebEngine {

using platform::MSG;
using platform::WindowHandle;

MouseMonitor& MouseMonitor::Instance() {
    // Never destroyed: handlers may still go while the process exits.
    static MouseMonitor* instance = new MouseMonitor();
    return *instance;
}

void MouseMonitor::AddHandler() {
    std::lock_guard<std::mutex> lock(handler_count_mutex);
    ++handler_count;
}

void MouseMonitor::RemoveHandler() {
    std::lock_guard<std::mutex> lock(handler_count_mutex);
    if (--handler_count == 0 && hook_installed) {
        platform::UnhookWindowsHookEx(message_hook);
        message_hook = nullptr;
        hook_installed = false;
    }
}

void MouseMonitor::AddBrowser(CefRefPtr<CefBrowser> browser, CClientHandler* handler) {
    browser_list.push_back(browser);
    const WindowHandle host_window = browser->GetHost()->GetWindowHandle();
    const WindowHandle page_window = platform::GetParent(host_window);
    window_handler_map[page_window] = handler;
    // X reuses window ids: tracking requested for an earlier window of this id is not this one's.
    mouse_tracking_map.erase(page_window);
    browser_page_window[browser->GetIdentifier()] = page_window;
    host_window_browser_map.emplace(host_window, RegisteredBrowser{browser, page_window, browser_order++});
    std::lock_guard<std::mutex> lock(handler_count_mutex);
    if (!hook_installed) {
        message_hook = platform::SetWindowsHookEx(platform::WH_GETMESSAGE, MouseMessageHookProc, nullptr,
                                                  platform::GetCurrentThreadId());
        hook_installed = message_hook != nullptr;
    }
}

void MouseMonitor::RemoveBrowser(int browser_id, const CClientHandler* handler) {
    auto page = browser_page_window.find(browser_id);
    if (page != browser_page_window.end()) {
        auto entry = window_handler_map.find(page->second);
        if (entry != window_handler_map.end() && entry->second == handler) {
            window_handler_map.erase(entry);
            mouse_tracking_map.erase(page->second);
        }
        browser_page_window.erase(page);
    }
    for (auto it = host_window_browser_map.begin(); it != host_window_browser_map.end();) {
        if (it->second.browser->GetIdentifier() == browser_id) it = host_window_browser_map.erase(it);
        else ++it;
    }
    browser_list.erase(std::remove_if(browser_list.begin(), browser_list.end(),
                                      [browser_id](const CefRefPtr<CefBrowser>& browser) {
                                          return browser->GetIdentifier() == browser_id;
                                      }),
                       browser_list.end());
}

void MouseMonitor::PublishPage(const void* page, WindowHandle window, bool monitoring, QSize size) {
    std::lock_guard<std::mutex> lock(page_mutex);
    WindowHandle& published = page_window[page];
    if (published && published != window) page_facts.erase(published);
    published = window;
    if (window) page_facts[window] = PageFacts{reinterpret_cast<std::intptr_t>(page), monitoring, size};
}

void MouseMonitor::ForgetPage(const void* page) {
    std::lock_guard<std::mutex> lock(page_mutex);
    auto it = page_window.find(page);
    if (it == page_window.end()) return;
    page_facts.erase(it->second);
    page_window.erase(it);
}

platform::LRESULT MouseMonitor::OnHookMessage(int code, platform::WPARAM w_param, platform::LPARAM l_param) {
    auto* message = reinterpret_cast<MSG*>(l_param);
    if (code == platform::HC_ACTION && message) FilterMessage(w_param, message);
    platform::HHOOK hook;
    {
        std::lock_guard<std::mutex> lock(handler_count_mutex);
        hook = message_hook;
    }
    return platform::CallNextHookEx(hook, code, w_param, l_param);
}

// The browser whose host window is the message window's parent or grandparent; the earliest
// registered wins, as a walk of browser_list in order would give.
const MouseMonitor::RegisteredBrowser* MouseMonitor::FindBrowser(WindowHandle parent, WindowHandle grandparent) const {
    const RegisteredBrowser* found = nullptr;
    for (WindowHandle window : {parent, grandparent}) {
        if (!window) continue;
        auto it = host_window_browser_map.find(window);
        if (it != host_window_browser_map.end() && (!found || it->second.order < found->order)) found = &it->second;
    }
    return found;
}

void MouseMonitor::FilterMessage(platform::WPARAM w_param, MSG* message) {
    const WindowHandle parent = platform::GetParent(message->hwnd);
    const WindowHandle grandparent = parent ? platform::GetParent(parent) : 0;
    const RegisteredBrowser* browser = FindBrowser(parent, grandparent);
    if (!browser) return;
    const WindowHandle page_window = browser->page_window;
    MouseMessageState& state = mouse_message_state;
    switch (message->message) {
    case platform::WM_MOUSEMOVE: {
        bool& tracking = mouse_tracking_map[page_window];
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
        mouse_tracking_map[page_window] = false;
        break;
    }
    default:
        return;
    }
    auto handler = window_handler_map.find(page_window);
    if (handler != window_handler_map.end() && handler->second)
        handler->second->HandleMessageEvent(0, w_param, reinterpret_cast<platform::LPARAM>(message), page_window);
}

void MouseMonitor::Report(WindowHandle page_window, const MSG* message, MouseReport& report) {
    PageFacts page;
    {
        std::lock_guard<std::mutex> lock(page_mutex);
        auto it = page_facts.find(page_window);
        if (it != page_facts.end()) page = it->second;
    }
    report.page = page.page;
    report.monitored = page.page != 0 && page.monitoring;
    if (!report.monitored || !message) return;
    QRect window;
    // A window without area has no coordinates to scale into.
    if (!platform::GetWindowRect(page_window, window) || window.width() == 0 || window.height() == 0) return;
    const int x = page.size.width() * (int(message->pt.x) - window.left()) / window.width();
    const int y = page.size.height() * (int(message->pt.y) - window.top()) / window.height();
    auto add = [&report, x, y](MouseEventCode code) { report.events[report.count++] = MouseEvent{code, x, y}; };
    switch (message->message) {
    case platform::WM_LBUTTONDOWN: add(kMouseDown); break;
    case platform::WM_LBUTTONUP:
        add(kMouseUp);
        if (!QRect(window.left(), window.top(), window.width(), window.height())
                 .contains(int(message->pt.x), int(message->pt.y))) {
            mouse_tracking_map[page_window] = false;
            add(kMouseLeave);
        }
        break;
    case platform::WM_MOUSEMOVE: add(kMouseMove); break;
    case platform::WM_MOUSEHOVER: add(kMouseEnter); break;
    case platform::WM_MOUSELEAVE: add(kMouseLeave); break;
    case platform::WM_LBUTTONDBLCLK: add(kMouseDoubleClick); break;
    case platform::WM_MOUSEWHEEL: add(kMouseWheel); break;
    default: break;
    }
}

platform::LRESULT MouseMessageHookProc(int code, platform::WPARAM w_param, platform::LPARAM l_param) {
    return MouseMonitor::Instance().OnHookMessage(code, w_param, l_param);
}

}  // namespace OakWebEngine
