#pragma once

#include <atomic>
#include <functional>
#include <mutex>

#include <QString>
#include <QStringList>

#include "ClientHandler.h"
#include "cef/cef_browser.h"

namespace OakWebEngine {

class CWebDevToolDialog;

class CWebEnginePagePrivate {
public:
    std::atomic<bool> is_creating{false};
    CefRefPtr<CefBrowser> cef_browser;
    CefRefPtr<CClientHandler> client_handler{new CClientHandler()};
    std::function<int(const QString&, const QStringList&)> js_callback;
    bool enable_mouse_event_monitor = true;
    CWebDevToolDialog* dev_tool_dialog = nullptr;
    // Guards the page's two host download functions: the engine's thread calls them while the host
    // may register others.
    std::mutex download_function_mutex;
};

}  // namespace OakWebEngine
