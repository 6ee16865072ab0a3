#include <unistd.h>

#include "CefText.h"
#include "ClientHandler.h"
#include "OakLog.h"
#include "cef/cef_task.h"

namespace OakWebEngine {

bool CClientHandler::OnProcessMessageReceived(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, CefProcessId,
                                              CefRefPtr<CefProcessMessage> message) {
    CEF_REQUIRE_UI_THREAD();
    const std::string name = message->GetName().ToString();
    if (name == "GetMainProcessID") {
        CefRefPtr<CefFrame> main_frame = browser->GetMainFrame();
        if (!main_frame) {
            OAK_LOG_MODULE(5, "OakWebEngineProcess", "OakWebEngine::CClientHandler::OnProcessMessageReceived",
                           "Renderer process, main_frame is null");
            return false;
        }
        CefRefPtr<CefProcessMessage> reply = CefProcessMessage::Create("GetMainProcessID");
        reply->GetArgumentList()->SetInt(0, static_cast<int>(getpid()));
        main_frame->SendProcessMessage(PID_RENDERER, reply);
        return true;
    }
    if (name == "executeCefFunction") {
        CefRefPtr<CefListValue> args = message->GetArgumentList();
        if (args->GetSize() == 0) {
            OAK_LOG(5, "OakWebEngine::CClientHandler::OnProcessMessageReceived",
                    "excute <executeCefFunction>,no parameter find.");
            return false;
        }
        const QString func_name = ToQString(args->GetString(0));
        QStringList param_list;
        for (size_t i = 1; i < args->GetSize(); ++i) {
            QString text;
            CefValueToString(&text, args->GetValue(i));
            param_list.append(text);
        }
        if (param_list.isEmpty())
            OAK_LOG(3, "OakWebEngine::CClientHandler::OnProcessMessageReceived",
                    "excute <executeCefFunction>,called function name:%s,param is null ",
                    func_name.toStdString().c_str());
        else
            OAK_LOG(3, "OakWebEngine::CClientHandler::OnProcessMessageReceived",
                    "excute <executeCefFunction>,called function name:%s", func_name.toStdString().c_str());
        emit SignalJSCallClientFunction(func_name, param_list);
        if (frame && frame_calls_heard_.load(std::memory_order_relaxed))
            emit SignalJSCallFromFrame(func_name, param_list, ToQString(frame->GetURL()), frame->IsMain());
        return true;
    }
    if (name == "callCefFunction") {
        OnTypedCall(browser, frame, message->GetArgumentList());
        return true;
    }
    return true;
}

void CClientHandler::CefValueToString(QString* out, CefRefPtr<CefValue> value) {
    if (!out || !value) return;
    switch (value->GetType()) {
    case VTYPE_BOOL: *out = QString::number(value->GetBool() ? 1 : 0, 10); break;
    case VTYPE_INT: *out = QString::number(value->GetInt(), 10); break;
    case VTYPE_DOUBLE: *out = QString::number(value->GetDouble(), 'g', 6); break;
    case VTYPE_STRING: *out = ToQString(value->GetString()); break;
    default: break;
    }
}

}  // namespace OakWebEngine
