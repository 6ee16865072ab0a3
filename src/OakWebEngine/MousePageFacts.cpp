/*
 * Two maps under one lock, window to facts and page to window, let a page be replaced or forgotten
 * by its address alone while readers search by window.
 */
#include "MousePageFacts.h"

namespace OakWebEngine {

void MousePageFacts::Publish(const void* page, platform::WindowHandle window, bool monitoring, QSize size) {
    std::lock_guard<std::mutex> lock(mutex_);
    platform::WindowHandle& published = window_of_[page];
    if (published && published != window) by_window_.erase(published);
    published = window;
    if (window) by_window_[window] = MousePage{reinterpret_cast<std::intptr_t>(page), monitoring, size};
}

void MousePageFacts::Forget(const void* page) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = window_of_.find(page);
    if (it == window_of_.end()) return;
    // A page without a window is kept under 0, which by_window_ never holds, so this erases
    // nothing.
    by_window_.erase(it->second);
    window_of_.erase(it);
}

MousePage MousePageFacts::Find(platform::WindowHandle window) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = by_window_.find(window);
    return it == by_window_.end() ? MousePage() : it->second;
}

}  // namespace OakWebEngine
