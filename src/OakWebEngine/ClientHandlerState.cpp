#include "ClientHandlerState.h"

namespace OakWebEngine {

std::vector<CefRefPtr<CefBrowser>> g_browser_list;
std::map<platform::WindowHandle, CClientHandler*> g_window_handler_map;
int g_handler_count = 0;
std::mutex g_handler_count_mutex;
std::map<int, platform::WindowHandle> g_browser_page_window;

}  // namespace OakWebEngine
