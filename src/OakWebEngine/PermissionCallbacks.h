#pragma once

#include <atomic>
#include <memory>

#include <QMetaType>
#include <QString>

#include <OakWebEngine/PermissionInterface.h>

#include "cef/cef_handlers.h"

namespace OakWebEngine {

// One permission request: CEF's prompt callback, the origin and the features asked for.
class CCallBackPermissionRequest {
public:
    CCallBackPermissionRequest(CefRefPtr<CefPermissionPromptCallback> callback, const QString& origin, int features);
    // Unanswered, the request is denied.
    ~CCallBackPermissionRequest();
    // The first answer counts; any later one is refused.
    bool Answer(bool grant);

    const QString origin;
    const int features;

private:
    CefRefPtr<CefPermissionPromptCallback> callback_;
    std::atomic<bool> answered_{false};
};

}  // namespace OakWebEngine

// The handle crosses from the UI thread to the GUI thread inside a queued signal.
Q_DECLARE_METATYPE(std::shared_ptr<OakWebEngine::CCallBackPermissionRequestInterface>)
