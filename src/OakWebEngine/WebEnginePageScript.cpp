/*
 * Runs JavaScript calls in the page's main frame and hands calls from scripts to the host's
 * callbacks. Outgoing calls are first built as text, with parameters either quoted as strings or
 * written by WriteScriptJson. A call without a result is dropped with a log line when there is no
 * browser; a call with a result is queued while the browser is being created, and otherwise
 * reports its failure through CScriptResult. Incoming calls go to one of two callbacks, with or
 * without details of the calling frame, and both are held in the private state.
 */
#include <OakWebEngine/WebEnginePage.h>

#include "OakLog.h"
#include "PageCallGuard.h"
#include "ScriptJson.h"
#include "ScriptResult.h"
#include "cefrt/script_bounds.h"
#include "WebEnginePagePrivate.h"

namespace OakWebEngine {

// Only the parameters are quoted and escaped; the function name goes in as written, so it must
// already be a valid JavaScript expression to call. The name f with the parameters it's and b
// gives f('it\'s','b'), and an empty list gives f().
QString ScriptCallText(const QString& func, const QStringList& params) {
    QString script = func + "(";
    for (int i = 0; i < params.size(); ++i) {
        if (i > 0) script += ",";
        QString escaped = params[i];
        // Backslashes go first, because the later replacements add backslashes of their own. In
        // the other order a quote would become \' and then \\', which ends the literal too early.
        escaped.replace("\\", "\\\\");
        escaped.replace("'", "\\'");
        // Line terminators would end the string literal and lose the call.
        escaped.replace("\n", "\\n");
        escaped.replace("\r", "\\r");
        escaped.replace(QChar(0x2028), "\\u2028");
        escaped.replace(QChar(0x2029), "\\u2029");
        // A raw NUL makes the script a syntax error; "\0" before a digit would read as an octal escape.
        escaped.replace(QChar(0), "\\u0000");
        script += "'" + escaped + "'";
    }
    script += ")";
    return script;
}

void LogScriptCall(const QString& func, const QStringList& params) {
    // The empty list needs its own branch, since params[0] below requires at least one element. Of
    // several parameters just the first is logged.
    if (params.isEmpty())
        OAK_LOG(4, "OakWebEngine::CWebEnginePage::RunJavaScript", "execute JaveScript,function name: %s.,param is null ",
                func.toStdString().c_str());
    else
        OAK_LOG(2, "OakWebEngine::CWebEnginePage::RunJavaScript", "execute JaveScript,function name: %s.,param[0]: %s",
                func.toStdString().c_str(), params[0].toStdString().c_str());
}

namespace {

// Runs the call `text` in the main frame's document, or in the first document of a browser on its way;
// `log_call` writes the call's line once it is made.
void EvaluateScriptCall(CWebEnginePagePrivate* d_ptr, const QString& text, CefRefPtr<CScriptResult> answer,
                        const std::function<void()>& log_call) {
    if (!d_ptr) {
        OAK_LOG(4, "OakWebEngine::CWebEnginePage::RunJavaScript", "RunJavaScript failed, CWebEnginePagePrivate is NULL.");
        answer->Fail("the page has no state");
        return;
    }
    const CefString script(text.toStdU16String());
    if (!d_ptr->cef_browser) {
        // is_creating separates a browser that is still coming from one nobody asked for. Only the
        // first can ever run a queued call, so the second fails at once.
        if (!d_ptr->is_creating.load()) {
            OAK_LOG(4, "OakWebEngine::CWebEnginePage::RunJavaScript", "RunJavaScript failed, cef browser is NULL.");
            answer->Fail("the page has no browser: call Load() first");
            return;
        }
        // The browser is on its way: the call runs in its first document.
        log_call();
        // The queue entry holds a counted reference to the answer, which keeps it alive after this
        // function and its caller have returned.
        d_ptr->early_script_calls.push_back({script, answer});
        return;
    }
    CefRefPtr<CefFrame> main_frame = d_ptr->cef_browser->GetMainFrame();
    log_call();
    if (!main_frame) {
        OAK_LOG(4, "OakWebEngine::CWebEnginePage::RunJavaScript", "RunJavaScript failed, the browser has no main frame.");
        answer->Fail("the browser has no main frame");
        return;
    }
    main_frame->EvaluateJavaScript(script, answer.get());
}

}  // namespace

void CWebEnginePage::RunJavaScript(const QString& func, const QStringList& params) {
    if (!BrowserCallAllowed(this, "OakWebEngine::CWebEnginePage::RunJavaScript")) return;
    if (!d_ptr) {
        OAK_LOG(4, "OakWebEngine::CWebEnginePage::RunJavaScript", "RunJavaScript failed, CWebEnginePagePrivate is NULL.");
        return;
    }
    // No queue here, unlike the overloads with a result: a call made while the browser is still
    // being created is dropped as well.
    if (!d_ptr->cef_browser) {
        OAK_LOG(4, "OakWebEngine::CWebEnginePage::RunJavaScript", "RunJavaScript failed, cef browser is NULL.");
        return;
    }
    const QString script = ScriptCallText(func, params);
    CefRefPtr<CefFrame> main_frame = d_ptr->cef_browser->GetMainFrame();
    LogScriptCall(func, params);
    if (!main_frame) {
        OAK_LOG(4, "OakWebEngine::CWebEnginePage::RunJavaScript", "RunJavaScript failed, the browser has no main frame.");
        return;
    }
    main_frame->ExecuteJavaScript(CefString(script.toStdU16String()), main_frame->GetURL(), 0);
}

void CWebEnginePage::RunJavaScript(const QString& func, const QStringList& params,
                                   const std::function<void(const QVariant&)>& callback) {
    // Created before the guard, so that a refused call also has an answer to fail and the caller
    // gets a reason.
    CefRefPtr<CScriptResult> answer = new CScriptResult(func, callback);
    if (!BrowserCallAllowed(this, "OakWebEngine::CWebEnginePage::RunJavaScript")) {
        answer->Fail(BrowserCallRefusal());
        return;
    }
    EvaluateScriptCall(d_ptr, ScriptCallText(func, params), answer, [func, params] { LogScriptCall(func, params); });
}

// Builds the whole script before anything is sent, so one argument that can't be written stops the
// entire call. Argument texts A and B for the function f give f(A,B). The callback has a success
// flag and an error text beside the value, where the overload above passes on a value alone.
void CWebEnginePage::RunJavaScriptWithValues(const QString& func, const QVariantList& args,
                                             const std::function<void(bool, const QVariant&, const QString&)>& callback) {
    CefRefPtr<CScriptResult> answer = new CScriptResult(func, CScriptResult::Answer(callback));
    if (!BrowserCallAllowed(this, "OakWebEngine::CWebEnginePage::RunJavaScriptWithValues")) {
        answer->Fail(BrowserCallRefusal());
        return;
    }
    QString script = func + "(", reason;
    // The loop ends at the first reason, so the caller hears about the earliest bad argument,
    // counted from 1: a failure at i = 2 is named Argument 3.
    for (int i = 0; i < args.size() && reason.isEmpty(); ++i) {
        QString text;
        if (WriteScriptJson(args[i], &text, &reason, QStringLiteral("Argument %1").arg(i + 1)))
            script += (i > 0 ? "," : "") + text;
    }
    // Measured on the whole text, function name included, in UTF-16 units as QString counts them.
    // An earlier reason is kept, since a script cut short by a bad argument says nothing about the
    // size.
    if (reason.isEmpty() && script.size() > cefrt::ScriptTextSizeLimit())
        reason = QStringLiteral("The arguments are larger than the bridge carries (%1 characters; at most %2).")
                     .arg(script.size())
                     .arg(cefrt::ScriptTextSizeLimit());
    if (!reason.isEmpty()) {
        OAK_LOG(4, "OakWebEngine::CWebEnginePage::RunJavaScriptWithValues",
                "RunJavaScript failed, function name: %s, %s", func.toStdString().c_str(), reason.toStdString().c_str());
        answer->Fail(reason);
        return;
    }
    // Logs the number of arguments and not their values.
    EvaluateScriptCall(d_ptr, script + ")", answer, [func, count = int(args.size())] {
        OAK_LOG(2, "OakWebEngine::CWebEnginePage::RunJavaScriptWithValues",
                "execute JavaScript with values, function name: %s, %d arguments", func.toStdString().c_str(), count);
    });
}

void CWebEnginePage::SetJavaScriptCallBack(const std::function<int(const QString&, const QStringList&)>& callback) {
    if (!PageCallAllowed(this, "OakWebEngine::CWebEnginePage::SetJavaScriptCallBack")) return;
    if (!d_ptr) return;
    std::function<int(const QString&, const QStringList&)> copy = callback;
    // The swap leaves the old callback in the copy, which is destroyed on return, when the new one
    // is already set. An empty callback switches the calls off.
    d_ptr->js_callback.swap(copy);
}

void CWebEnginePage::OnJSCallClientFunction(const QString& func_name, const QStringList& param_list) {
    if (!d_ptr || !d_ptr->js_callback) return;
    // A copy runs: the callback may replace itself or delete the page before it returns.
    const std::function<int(const QString&, const QStringList&)> callback = d_ptr->js_callback;
    // The callback's int result is not used, so it has no effect on the calling script.
    callback(func_name, param_list);
}

void CWebEnginePage::SetJavaScriptCallBackWithFrame(
    const std::function<int(const QString&, const QStringList&, const QString&, bool)>& callback) {
    if (!PageCallAllowed(this, "OakWebEngine::CWebEnginePage::SetJavaScriptCallBackWithFrame")) return;
    if (!d_ptr) return;
    std::function<int(const QString&, const QStringList&, const QString&, bool)> copy = callback;
    d_ptr->js_frame_callback.swap(copy);
    // Tells the handler whether anyone listens for calls with frame details; setting an empty
    // callback turns this off again. It has to follow the swap, because it reads the member just
    // replaced.
    d_ptr->client_handler->SetFrameCallsHeard(bool(d_ptr->js_frame_callback));
}

void CWebEnginePage::OnJSCallFromFrame(const QString& func_name, const QStringList& param_list,
                                       const QString& frame_url, bool is_main_frame) {
    if (!d_ptr || !d_ptr->js_frame_callback) return;
    // A copy runs: the callback may replace itself or delete the page before it returns.
    const std::function<int(const QString&, const QStringList&, const QString&, bool)> callback =
        d_ptr->js_frame_callback;
    callback(func_name, param_list, frame_url, is_main_frame);
}

}  // namespace OakWebEngine
