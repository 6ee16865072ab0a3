#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

#include <QString>
#include <QStringList>

#include "ClientHandler.h"
#include "JavaScriptFunctions.h"
#include "cef/cef_browser.h"

namespace OakWebEngine {

class CWebDevToolDialog;

// The call text func('first','second') that RunJavaScript runs: each parameter a JavaScript string literal.
QString ScriptCallText(const QString& func, const QStringList& params);
// RunJavaScript's log line for a call it makes.
void LogScriptCall(const QString& func, const QStringList& params);

// A call with a result made while the browser was being created; it runs once the browser exists.
struct EarlyScriptCall {
    CefString script;
    CefRefPtr<CefEvaluateCallback> callback;
};

class CWebEnginePagePrivate {
public:
    std::atomic<bool> is_creating{false};
    CefRefPtr<CefBrowser> cef_browser;
    CefRefPtr<CClientHandler> client_handler{new CClientHandler()};
    std::function<int(const QString&, const QStringList&)> js_callback;
    std::function<int(const QString&, const QStringList&, const QString&, bool)> js_frame_callback;
    CJavaScriptFunctions js_functions;
    std::vector<EarlyScriptCall> early_script_calls;
    std::function<void(std::shared_ptr<CCallBackPermissionRequestInterface>)> permission_callback;
    std::function<void(std::shared_ptr<CCallBackAuthenticationRequestInterface>)> authentication_callback;
    bool enable_mouse_event_monitor = true;
    // Set before the browser exists, it is the browser's first zoom factor.
    double zoom_factor = 1.0;
    CWebDevToolDialog* dev_tool_dialog = nullptr;
    // Guards the page's two host download functions: the engine's thread calls them while the host
    // may register others.
    std::mutex download_function_mutex;
};

}  // namespace OakWebEngine
