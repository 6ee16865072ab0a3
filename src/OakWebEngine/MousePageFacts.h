#pragma once

#include <cstdint>
#include <mutex>
#include <unordered_map>

#include <QSize>

#include <platform/Windows.h>

namespace OakWebEngine {

// What the mouse monitor knows of the page in one page window.
struct MousePage {
    std::intptr_t page = 0;  // the page's address, as identity only; 0: no page
    bool monitoring = false;
    QSize size;  // logical pixels
};

// The facts of each page by its native window: written by the page on the GUI thread, read on the
// runtime's UI thread, which never touches the widget itself. Guarded by one lock.
class MousePageFacts {
public:
    // GUI thread. `window` is the page's native window (0 before it has one); a page that moved to
    // another window is forgotten under the old one.
    void Publish(const void* page, platform::WindowHandle window, bool monitoring, QSize size);
    void Forget(const void* page);
    // UI thread. No page (0) when none is published under `window`.
    MousePage Find(platform::WindowHandle window);

private:
    std::mutex mutex_;
    std::unordered_map<platform::WindowHandle, MousePage> by_window_;
    std::unordered_map<const void*, platform::WindowHandle> window_of_;
};

}  // namespace OakWebEngine
