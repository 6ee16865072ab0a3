#include "JavaScriptAnswer.h"

#include <utility>

#include "OakLog.h"
#include "ScriptJson.h"

namespace OakWebEngine {

void SendScriptAnswer(CefRefPtr<CefBrowser> browser, const QString& call, bool ok, const QString& text) {
    CefRefPtr<CefFrame> main_frame = browser ? browser->GetMainFrame() : nullptr;
    if (!main_frame) return;
    // Through the main frame: its bridge knows which of its frames made the call.
    CefRefPtr<CefProcessMessage> message = CefProcessMessage::Create("callCefFunctionAnswer");
    CefRefPtr<CefListValue> args = message->GetArgumentList();
    args->SetString(0, CefString(call.toStdU16String()));
    args->SetBool(1, ok);
    args->SetString(2, CefString(text.toStdU16String()));
    main_frame->SendProcessMessage(PID_RENDERER, message);
}

CJavaScriptAnswerImpl::CJavaScriptAnswerImpl(CefRefPtr<CefBrowser> browser, QString call, QString function_name)
    : browser_(std::move(browser)), call_(std::move(call)), function_name_(std::move(function_name)) {}

CJavaScriptAnswerImpl::~CJavaScriptAnswerImpl() {
    Reject(QStringLiteral("The host released the call of %1 unanswered.").arg(function_name_));
}

bool CJavaScriptAnswerImpl::Resolve(const QVariant& value) {
    if (answered_.exchange(true)) return false;
    QString text;
    QString reason;
    if (WriteScriptJson(value, &text, &reason)) {
        SendScriptAnswer(browser_, call_, true, text);
        return true;
    }
    OAK_LOG(4, "OakWebEngine::CJavaScriptAnswer::Resolve", "The answer of %s is refused: %s",
            function_name_.toStdString().c_str(), reason.toStdString().c_str());
    SendScriptAnswer(browser_, call_, false, reason);
    return true;
}

bool CJavaScriptAnswerImpl::Reject(const QString& message) {
    if (answered_.exchange(true)) return false;
    SendScriptAnswer(browser_, call_, false, message);
    return true;
}

CJavaScriptAnswer::CJavaScriptAnswer(std::shared_ptr<CJavaScriptAnswerImpl> impl) : impl_(std::move(impl)) {}
CJavaScriptAnswer::CJavaScriptAnswer(const CJavaScriptAnswer&) = default;
CJavaScriptAnswer& CJavaScriptAnswer::operator=(const CJavaScriptAnswer&) = default;
CJavaScriptAnswer::~CJavaScriptAnswer() = default;

bool CJavaScriptAnswer::Resolve(const QVariant& value) {
    return impl_ && impl_->Resolve(value);
}

bool CJavaScriptAnswer::Reject(const QString& message) {
    return impl_ && impl_->Reject(message);
}

}  // namespace OakWebEngine
