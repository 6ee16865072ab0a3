/*
 * Passes each permission request to the function the host registered, or denies it when there is
 * none. Registering an empty function therefore brings the denial back.
 */
#include <OakWebEngine/WebEnginePage.h>

#include "OakLog.h"
#include "PageCallGuard.h"
#include "WebEnginePagePrivate.h"

namespace OakWebEngine {

void CWebEnginePage::RegisterPermissionRequest(
    std::function<void(std::shared_ptr<CCallBackPermissionRequestInterface>)> func) {
    if (!PageCallAllowed(this, "OakWebEngine::CWebEnginePage::RegisterPermissionRequest") || !d_ptr) return;
    d_ptr->permission_callback.swap(func);
}

void CWebEnginePage::OnPermissionRequest(std::shared_ptr<CCallBackPermissionRequestInterface> handle) {
    if (!d_ptr) return;
    // A copy: the hook may replace itself or delete the page while it runs.
    const std::function<void(std::shared_ptr<CCallBackPermissionRequestInterface>)> hook = d_ptr->permission_callback;
    if (!hook) {
        OAK_LOG(3, "OakWebEngine::CWebEnginePage::OnPermissionRequest",
                "No host hook for permission requests; denying.origin:%s", handle->GetOrigin().toStdString().c_str());
        handle->Deny();
        return;
    }
    // The handle is shared, so the hook may keep it beyond this call; nothing here answers the
    // request in its place.
    hook(handle);
}

}  // namespace OakWebEngine
