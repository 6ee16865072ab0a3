#pragma once

#include <memory>

#include <QString>

#include <OakWebEngine/OakWebEngineExport.h>

namespace OakWebEngine {

// What a page asks to use; one request may name several (a page asking for camera and microphone at once).
enum PermissionFeature : int {
    PermissionGeolocation = 1 << 0,
    PermissionNotifications = 1 << 1,
    PermissionCamera = 1 << 2,
    PermissionMicrophone = 1 << 3,
    PermissionPointerLock = 1 << 4,
};

class CCallBackPermissionRequest;

// The host's handle on one permission request of a page; copies share one request, and every method may be
// called from any thread, at any time. The page waits until the request is answered: the first Grant or
// Deny decides (logged at level 3); when the last copy goes unanswered, the request is denied (logged at
// level 3). An answer after the page withdrew the request (it navigated away or closed) changes nothing.
class OAKWEBENGINE_EXPORT CCallBackPermissionRequestInterface {
public:
    explicit CCallBackPermissionRequestInterface(std::shared_ptr<CCallBackPermissionRequest> impl);
    CCallBackPermissionRequestInterface(const CCallBackPermissionRequestInterface& other);
    CCallBackPermissionRequestInterface& operator=(const CCallBackPermissionRequestInterface& other);
    ~CCallBackPermissionRequestInterface();

    // The requesting page's origin, such as "https://example.com/"; empty without an implementation.
    QString GetOrigin();
    // The PermissionFeature flags asked for; 0 without an implementation.
    int GetFeatures();
    // Answer the request. False when it was answered already (logged at level 4), or without an implementation.
    bool Grant();
    bool Deny();

private:
    std::shared_ptr<CCallBackPermissionRequest> impl_;
};

}  // namespace OakWebEngine
