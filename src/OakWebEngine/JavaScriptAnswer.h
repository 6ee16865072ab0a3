#pragma once

#include <atomic>

#include <QString>
#include <QVariant>

#include <OakWebEngine/JavaScriptFunction.h>

#include "cef/cef_browser.h"

namespace OakWebEngine {

// Settles the page's call `call` of `browser`: `ok` with the answer's JSON text, or rejected with `text`
// as the Error's message. Any thread.
void SendScriptAnswer(CefRefPtr<CefBrowser> browser, const QString& call, bool ok, const QString& text);

// One call of a host function, answered once; released unanswered, it rejects.
class CJavaScriptAnswerImpl {
public:
    CJavaScriptAnswerImpl(CefRefPtr<CefBrowser> browser, QString call, QString function_name);
    ~CJavaScriptAnswerImpl();
    CJavaScriptAnswerImpl(const CJavaScriptAnswerImpl&) = delete;
    CJavaScriptAnswerImpl& operator=(const CJavaScriptAnswerImpl&) = delete;

    bool Resolve(const QVariant& value);
    bool Reject(const QString& message);

private:
    const CefRefPtr<CefBrowser> browser_;
    const QString call_;
    const QString function_name_;
    std::atomic<bool> answered_{false};
};

}  // namespace OakWebEngine
