#include "ClientHandlerState.h"

namespace OakWebEngine {

std::vector<CefRefPtr<CefBrowser>> g_browser_list;
std::map<platform::WindowHandle, CClientHandler*> g_window_handler_map;
std::map<platform::WindowHandle, bool> g_mouse_tracking_map;
platform::HHOOK g_message_hook = nullptr;
bool g_hook_installed = false;
int g_handler_count = 0;
std::mutex g_handler_count_mutex;
std::map<int, platform::WindowHandle> g_browser_page_window;
MouseMessageState g_mouse_message_state;
std::unordered_map<platform::WindowHandle, RegisteredBrowser> g_host_window_browser_map;
std::uint64_t g_browser_order = 0;

}  // namespace OakWebEngine
