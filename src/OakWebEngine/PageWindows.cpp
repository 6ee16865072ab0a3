/*
 * Keeps a copied state for each page window in one process-wide map, with a lock around each
 * access so that threads can share it.
 */
#include "PageWindows.h"

#include <mutex>
#include <unordered_map>

namespace OakWebEngine {

namespace {

std::mutex g_page_windows_mutex;
std::unordered_map<platform::WindowHandle, PageWindowState> g_page_windows;

}  // namespace

void PublishPageWindow(platform::WindowHandle window, const PageWindowState& state) {
    std::lock_guard<std::mutex> lock(g_page_windows_mutex);
    // Adds the window or overwrites its earlier state.
    g_page_windows[window] = state;
}

void ForgetPageWindow(platform::WindowHandle window) {
    std::lock_guard<std::mutex> lock(g_page_windows_mutex);
    g_page_windows.erase(window);
}

bool FindPageWindow(platform::WindowHandle window, PageWindowState& state) {
    std::lock_guard<std::mutex> lock(g_page_windows_mutex);
    auto it = g_page_windows.find(window);
    // The caller's state is left unchanged here.
    if (it == g_page_windows.end()) return false;
    state = it->second;
    return true;
}

}  // namespace OakWebEngine
