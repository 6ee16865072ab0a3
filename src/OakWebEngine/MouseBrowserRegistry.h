#pragma once

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include <platform/Windows.h>

#include "cef/cef_browser.h"

namespace OakWebEngine {

class CClientHandler;

// The browsers the mouse monitor watches, by the windows its messages name, and the handler of each
// page window. Runtime's UI thread only (browsers arrive and go there, and the hook runs there).
class MouseBrowserRegistry {
public:
    struct Browser {
        CefRefPtr<CefBrowser> browser;
        platform::WindowHandle page_window = 0;
        std::uint64_t order = 0;  // creation order, which decides as a walk of the browser list would
    };

    // Registers a new browser of `handler`; answers its page window (its host window's parent).
    platform::WindowHandle Add(CefRefPtr<CefBrowser> browser, CClientHandler* handler);
    // Drops a closed browser's entries; answers its page window when `handler` was still that window's
    // (none otherwise: a newer browser has the window).
    std::optional<platform::WindowHandle> Remove(int browser_id, const CClientHandler* handler);
    // The browser whose host window is `parent` or `grandparent`; the earliest registered wins.
    const Browser* Find(platform::WindowHandle parent, platform::WindowHandle grandparent) const;
    // Null when the window has no handler.
    CClientHandler* HandlerOf(platform::WindowHandle page_window) const;

private:
    // Each entry holds a reference, so a raw browser pointer in a queued signal stays valid until Remove.
    std::vector<CefRefPtr<CefBrowser>> browsers_;
    // Hash maps: every mouse message looks up its page here, however many pages there are.
    std::unordered_map<platform::WindowHandle, CClientHandler*> handler_of_;  // by page window; not owning
    std::unordered_map<platform::WindowHandle, Browser> by_host_window_;
    std::unordered_map<int, platform::WindowHandle> page_window_of_;  // by browser id
    std::uint64_t next_order_ = 0;
};

}  // namespace OakWebEngine
