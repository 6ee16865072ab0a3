#include "MouseBrowserRegistry.h"

#include <algorithm>

namespace OakWebEngine {

using platform::WindowHandle;

WindowHandle MouseBrowserRegistry::Add(CefRefPtr<CefBrowser> browser, CClientHandler* handler) {
    browsers_.push_back(browser);
    const WindowHandle host_window = browser->GetHost()->GetWindowHandle();
    const WindowHandle page_window = platform::GetParent(host_window);
    handler_of_[page_window] = handler;
    page_window_of_[browser->GetIdentifier()] = page_window;
    by_host_window_.emplace(host_window, Browser{browser, page_window, next_order_++});
    return page_window;
}

std::optional<WindowHandle> MouseBrowserRegistry::Remove(int browser_id, const CClientHandler* handler) {
    std::optional<WindowHandle> released;
    auto page = page_window_of_.find(browser_id);
    if (page != page_window_of_.end()) {
        auto entry = handler_of_.find(page->second);
        if (entry != handler_of_.end() && entry->second == handler) {
            handler_of_.erase(entry);
            released = page->second;
        }
        page_window_of_.erase(page);
    }
    for (auto it = by_host_window_.begin(); it != by_host_window_.end();) {
        if (it->second.browser->GetIdentifier() == browser_id) it = by_host_window_.erase(it);
        else ++it;
    }
    browsers_.erase(std::remove_if(browsers_.begin(), browsers_.end(),
                                   [browser_id](const CefRefPtr<CefBrowser>& browser) {
                                       return browser->GetIdentifier() == browser_id;
                                   }),
                    browsers_.end());
    return released;
}

const MouseBrowserRegistry::Browser* MouseBrowserRegistry::Find(WindowHandle parent, WindowHandle grandparent) const {
    const Browser* found = nullptr;
    for (WindowHandle window : {parent, grandparent}) {
        if (!window) continue;
        auto it = by_host_window_.find(window);
        if (it != by_host_window_.end() && (!found || it->second.order < found->order)) found = &it->second;
    }
    return found;
}

CClientHandler* MouseBrowserRegistry::HandlerOf(WindowHandle page_window) const {
    auto it = handler_of_.find(page_window);
    return it == handler_of_.end() ? nullptr : it->second;
}

}  // namespace OakWebEngine
