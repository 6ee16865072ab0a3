/*
 * Turns mouse messages caught by a thread hook into events in a page's logical pixels.
 * OnHookMessage passes a message to FilterMessage, which finds the browser from the parents of the
 * message's window, lets enter_leave_ accept or drop it, and hands it to the client handler.
 * Report then answers what that message means for the page, using the facts last published for its
 * window. The hook covers the thread that calls AddBrowser, so that call belongs on the UI thread.
 */
#include "MouseMonitor.h"

#include <QRect>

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
    hook_.AddHandler();
}

void MouseMonitor::RemoveHandler() {
    hook_.RemoveHandler();
}

void MouseMonitor::AddBrowser(CefRefPtr<CefBrowser> browser, CClientHandler* handler) {
    // X reuses window ids: tracking requested for an earlier window of this id is not this one's.
    enter_leave_.Forget(browsers_.Add(browser, handler));
    hook_.Install(MouseMessageHookProc);
}

void MouseMonitor::RemoveBrowser(int browser_id, const CClientHandler* handler) {
    // Remove gives a window only in some cases; without one there is no tracking to forget.
    if (const auto page_window = browsers_.Remove(browser_id, handler)) enter_leave_.Forget(*page_window);
}

void MouseMonitor::PublishPage(const void* page, WindowHandle window, bool monitoring, QSize size) {
    pages_.Publish(page, window, monitoring, size);
}

void MouseMonitor::ForgetPage(const void* page) {
    pages_.Forget(page);
}

platform::LRESULT MouseMonitor::OnHookMessage(int code, platform::WPARAM w_param, platform::LPARAM l_param) {
    auto* message = reinterpret_cast<MSG*>(l_param);
    if (code == platform::HC_ACTION && message) FilterMessage(w_param, message);
    // The chain goes on for every message, also for those the filter dropped or the handler took.
    return hook_.CallNext(code, w_param, l_param);
}

void MouseMonitor::FilterMessage(platform::WPARAM w_param, MSG* message) {
    const WindowHandle parent = platform::GetParent(message->hwnd);
    // A missing parent gives 0 here, and the lookup still runs with what is known.
    const WindowHandle grandparent = parent ? platform::GetParent(parent) : 0;
    const MouseBrowserRegistry::Browser* browser = browsers_.Find(parent, grandparent);
    if (!browser || !enter_leave_.Pass(*message, *browser, grandparent)) return;
    if (CClientHandler* handler = browsers_.HandlerOf(browser->page_window))
        handler->HandleMessageEvent(0, w_param, reinterpret_cast<platform::LPARAM>(message), browser->page_window);
}

void MouseMonitor::Report(WindowHandle page_window, const MSG* message, MouseReport& report) {
    const MousePage page = pages_.Find(page_window);
    report.page = page.page;
    report.monitored = page.page != 0 && page.monitoring;
    if (!report.monitored || !message) return;
    QRect window;
    // A window without area has no coordinates to scale into.
    if (!platform::GetWindowRect(page_window, window) || window.width() == 0 || window.height() == 0) return;
    // Scales from screen to page: with a page 800 wide in a window at left 100 and 1600 wide, a
    // pointer at 900 gives 800 * (900 - 100) / 1600 = 400. Multiplying first keeps the integer
    // division from cutting the ratio to 0.
    const int x = page.size.width() * (int(message->pt.x) - window.left()) / window.width();
    const int y = page.size.height() * (int(message->pt.y) - window.top()) / window.height();
    auto add = [&report, x, y](MouseEventCode code) { report.events[report.count++] = MouseEvent{code, x, y}; };
    switch (message->message) {
    case platform::WM_LBUTTONDOWN: add(kMouseDown); break;
    case platform::WM_LBUTTONUP:
        add(kMouseUp);
        // A release after dragging out of the window counts as a leave too. This is the one case
        // that adds two events, which is all that report.events can hold.
        if (!QRect(window.left(), window.top(), window.width(), window.height())
                 .contains(int(message->pt.x), int(message->pt.y))) {
            enter_leave_.Left(page_window);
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
