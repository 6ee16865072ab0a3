#pragma once

#include <atomic>
#include <functional>
#include <vector>

#include <QString>
#include <QStringList>

#include <platform/Windows.h>

#include "ClientHandler.h"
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
    std::vector<EarlyScriptCall> early_script_calls;
    bool enable_mouse_event_monitor = true;
    // The native window under which the mouse monitor's copy of the page is kept.
    platform::WindowHandle published_window = 0;
    CWebDevToolDialog* dev_tool_dialog = nullptr;
};

}  // namespace OakWebEngine
