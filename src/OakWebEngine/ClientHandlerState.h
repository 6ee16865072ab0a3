#pragma once

#include <map>
#include <mutex>
#include <vector>

#include <platform/Windows.h>

#include "cef/cef_browser.h"

namespace OakWebEngine {

class CClientHandler;

// Process-wide state of every handler. The lists and maps belong to the runtime's UI thread;
// the count is guarded by g_handler_count_mutex.
extern std::vector<CefRefPtr<CefBrowser>> g_browser_list;
extern std::map<platform::WindowHandle, CClientHandler*> g_window_handler_map;
extern int g_handler_count;
extern std::mutex g_handler_count_mutex;

// Page window of each registered browser, by browser id, so a closed browser's entries can go.
extern std::map<int, platform::WindowHandle> g_browser_page_window;

}  // namespace OakWebEngine
