#pragma once

#include <cstdint>

#include <QSize>

#include <platform/MessageHook.h>
#include <platform/Windows.h>

#include "MouseBrowserRegistry.h"
#include "MouseEnterLeave.h"
#include "MouseEventCode.h"
#include "MouseHook.h"
#include "MousePageFacts.h"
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

// The mouse monitor of the whole process: the registry of browsers and the handler of each page window
// (MouseBrowserRegistry), the thread message hook and its lifetime (MouseHook), the page facts it
// reads (MousePageFacts), and which messages reach a page (MouseEnterLeave).
//
// Threads: the registry and the enter/leave synthesis belong to the runtime's UI thread (browsers
// arrive and go there, and the hook runs there), so they take no lock. Handlers are created and
// destroyed on either thread, and the page facts are written on the GUI thread: those guard themselves.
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
    MouseMonitor() = default;
    void FilterMessage(platform::WPARAM w_param, platform::MSG* message);

    MouseBrowserRegistry browsers_;
    MouseEnterLeave enter_leave_;
    MouseHook hook_;
    MousePageFacts pages_;
};

// The thread message hook procedure, installed on the runtime's UI thread.
platform::LRESULT MouseMessageHookProc(int code, platform::WPARAM w_param, platform::LPARAM l_param);

}  // namespace OakWebEngine
