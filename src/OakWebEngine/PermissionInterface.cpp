#include <OakWebEngine/PermissionInterface.h>

#include "OakLog.h"
#include "PermissionCallbacks.h"

namespace OakWebEngine {

CCallBackPermissionRequest::CCallBackPermissionRequest(CefRefPtr<CefPermissionPromptCallback> callback,
                                                       const QString& origin, int features)
    : origin(origin), features(features), callback_(std::move(callback)) {}

CCallBackPermissionRequest::~CCallBackPermissionRequest() {
    if (answered_.exchange(true)) return;
    OAK_LOG(3, "OakWebEngine::CCallBackPermissionRequest::~CCallBackPermissionRequest",
            "Permission request released unanswered; denied.origin:%s features:%d", origin.toStdString().c_str(), features);
    callback_->Continue(CEF_PERMISSION_RESULT_DENY);
}

bool CCallBackPermissionRequest::Answer(bool grant) {
    if (answered_.exchange(true)) {
        OAK_LOG(4, "OakWebEngine::CCallBackPermissionRequest::Answer",
                "Permission request answered already; this answer is dropped.origin:%s", origin.toStdString().c_str());
        return false;
    }
    OAK_LOG(3, "OakWebEngine::CCallBackPermissionRequest::Answer", "Permission request %s.origin:%s features:%d",
            grant ? "granted" : "denied", origin.toStdString().c_str(), features);
    callback_->Continue(grant ? CEF_PERMISSION_RESULT_ACCEPT : CEF_PERMISSION_RESULT_DENY);
    return true;
}

CCallBackPermissionRequestInterface::CCallBackPermissionRequestInterface(std::shared_ptr<CCallBackPermissionRequest> impl)
    : impl_(std::move(impl)) {}
CCallBackPermissionRequestInterface::CCallBackPermissionRequestInterface(const CCallBackPermissionRequestInterface&) =
    default;
CCallBackPermissionRequestInterface& CCallBackPermissionRequestInterface::operator=(
    const CCallBackPermissionRequestInterface&) = default;
CCallBackPermissionRequestInterface::~CCallBackPermissionRequestInterface() = default;

QString CCallBackPermissionRequestInterface::GetOrigin() {
    return impl_ ? impl_->origin : QString();
}

int CCallBackPermissionRequestInterface::GetFeatures() {
    return impl_ ? impl_->features : 0;
}

bool CCallBackPermissionRequestInterface::Grant() {
    return impl_ && impl_->Answer(true);
}

bool CCallBackPermissionRequestInterface::Deny() {
    return impl_ && impl_->Answer(false);
}

}  // namespace OakWebEngine
