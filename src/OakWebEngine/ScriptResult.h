#pragma once

#include <functional>

#include <QString>
#include <QVariant>

#include "cef/cef_browser.h"

namespace OakWebEngine {

// The answer of one RunJavaScript call with a result: hands the value to the host's callback once, on the
// GUI thread. A failure (logged at level 4 with its reason) arrives queued, never inside a library call;
// a call released unanswered fails too.
class CScriptResult : public CefEvaluateCallback {
public:
    CScriptResult(const QString& func, std::function<void(const QVariant&)> callback);
    ~CScriptResult() override;

    void OnEvaluated(CefRefPtr<CefValue> result, const CefString& error) override;
    // The call could not be made (its reason is logged already).
    void Fail();

private:
    const QString func_;
    std::function<void(const QVariant&)> callback_;
    bool answered_ = false;

    IMPLEMENT_REFCOUNTING(CScriptResult);
};

}  // namespace OakWebEngine
