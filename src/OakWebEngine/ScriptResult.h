#pragma once

#include <functional>

#include <QString>
#include <QVariant>

#include "cef/cef_browser.h"

namespace OakWebEngine {

// The answer of one RunJavaScript call with a result: hands the value, or the failure's reason, to the
// host's callback once, on the GUI thread. A failure (logged at level 4 with its reason) arrives queued,
// never inside a library call; a call released unanswered fails too.
class CScriptResult : public CefEvaluateCallback {
public:
    using Answer = std::function<void(bool ok, const QVariant& value, const QString& error)>;
    CScriptResult(const QString& func, Answer callback);
    // A callback that hears an invalid QVariant for a failure.
    CScriptResult(const QString& func, const std::function<void(const QVariant&)>& callback);
    ~CScriptResult() override;

    void OnEvaluated(CefRefPtr<CefValue> result, const CefString& error) override;
    // The call could not be made, for `reason` (logged already).
    void Fail(const QString& reason);

private:
    const QString func_;
    Answer callback_;
    bool answered_ = false;

    IMPLEMENT_REFCOUNTING(CScriptResult);
};

}  // namespace OakWebEngine
