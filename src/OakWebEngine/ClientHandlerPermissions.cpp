#include "CefText.h"
#include "ClientHandler.h"
#include "PermissionCallbacks.h"
#include "cef/cef_task.h"

namespace OakWebEngine {

namespace {

int Features(uint32_t permissions) {
    int features = 0;
    if (permissions & CEF_PERMISSION_TYPE_GEOLOCATION) features |= PermissionGeolocation;
    if (permissions & CEF_PERMISSION_TYPE_NOTIFICATIONS) features |= PermissionNotifications;
    if (permissions & CEF_PERMISSION_TYPE_CAMERA_STREAM) features |= PermissionCamera;
    if (permissions & CEF_PERMISSION_TYPE_MIC_STREAM) features |= PermissionMicrophone;
    if (permissions & CEF_PERMISSION_TYPE_POINTER_LOCK) features |= PermissionPointerLock;
    return features;
}

}  // namespace

// The owner decides on the GUI thread; a request its owner never sees (the page is gone) is released
// with the queued signal, and so denied.
bool CClientHandler::OnShowPermissionPrompt(CefRefPtr<CefBrowser>, uint64_t, const CefString& requesting_origin,
                                            uint32_t requested_permissions,
                                            CefRefPtr<CefPermissionPromptCallback> callback) {
    CEF_REQUIRE_UI_THREAD();
    auto impl = std::make_shared<CCallBackPermissionRequest>(callback, ToQString(requesting_origin),
                                                             Features(requested_permissions));
    emit SignalPermissionRequest(std::make_shared<CCallBackPermissionRequestInterface>(impl));
    return true;
}

}  // namespace OakWebEngine
