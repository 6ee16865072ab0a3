#include "CefText.h"
#include "ClientHandler.h"
#include "JavaScriptAnswer.h"
#include "ScriptJson.h"
#include "cef/cef_task.h"

namespace OakWebEngine {

// Read here, on the UI thread, so the GUI thread only runs the host's function.
void CClientHandler::OnTypedCall(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                 CefRefPtr<CefListValue> args) {
    CEF_REQUIRE_UI_THREAD();
    if (!frame || args->GetSize() != 2) return;
    const QString call = ToQString(args->GetString(0));
    QString func_name;
    QVariantList values;
    QString reason;
    if (!ReadScriptCall(ToQString(args->GetString(1)), &func_name, &values, &reason)) {
        SendScriptAnswer(browser, call, false, reason);
        return;
    }
    emit SignalJSTypedCall(call, func_name, values, ToQString(frame->GetURL()), frame->IsMain());
}

}  // namespace OakWebEngine
