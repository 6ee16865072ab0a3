#pragma once

/**
 * @file PermissionInterface.h
 * @brief The handle through which a host answers a page's permission request, and the features it names.
 *
 * It reaches the host through the function registered with CWebEnginePage::RegisterPermissionRequest(),
 * on the GUI thread.
 */

#include <memory>

#include <QString>

#include <OakWebEngine/OakWebEngineExport.h>

namespace OakWebEngine {

/**
 * @brief What a page asks to use, as flags: one request may name several (camera and microphone at once).
 */
enum PermissionFeature : int {
    PermissionGeolocation = 1 << 0,    ///< The location: navigator.geolocation.
    PermissionNotifications = 1 << 1,  ///< Notifications: Notification.requestPermission().
    PermissionCamera = 1 << 2,         ///< The camera: getUserMedia() with video.
    PermissionMicrophone = 1 << 3,     ///< The microphone: getUserMedia() with audio.
    PermissionPointerLock = 1 << 4,    ///< Locking the mouse pointer: requestPointerLock().
};

class CCallBackPermissionRequest;

/**
 * @class CCallBackPermissionRequestInterface PermissionInterface.h <OakWebEngine/PermissionInterface.h>
 * @brief The host's handle on one permission request of a page; copies share one request.
 *
 * The engine makes one for each request and passes it, in a std::shared_ptr, to the function that
 * CWebEnginePage::RegisterPermissionRequest() registered. The page waits until the request is
 * answered: the first Grant() or Deny() decides, logged at level 3 ("Permission request granted.origin:
 * ... features: ..." or "denied"). A host that keeps a copy can answer after its function has returned,
 * for example once its user has chosen, from any thread. When the last copy is released unanswered, the
 * request is denied (level 3, "Permission request released unanswered; denied..."). An answer that
 * comes after the page withdrew the request (it navigated away or closed) changes nothing.
 *
 * Copies may be made, used and released on any thread. A handle constructed from an empty pointer
 * answers an empty origin and no features, and refuses Grant() and Deny(); the engine never hands out
 * such a handle.
 */
class OAKWEBENGINE_EXPORT CCallBackPermissionRequestInterface {
public:
    /**
     * @brief Wraps the engine's request object; made by the engine, not by hosts.
     * @param impl the request; an empty pointer gives a handle that answers defaults.
     */
    explicit CCallBackPermissionRequestInterface(std::shared_ptr<CCallBackPermissionRequest> impl);

    /**
     * @brief Makes a handle that shares the other's request.
     * @param other the handle to share with.
     */
    CCallBackPermissionRequestInterface(const CCallBackPermissionRequestInterface& other);

    /**
     * @brief Shares the other handle's request, releasing this one's share.
     * @param other the handle to share with.
     * @return this handle.
     */
    CCallBackPermissionRequestInterface& operator=(const CCallBackPermissionRequestInterface& other);

    /**
     * @brief Releases this handle's share; the last release of an unanswered request denies it.
     */
    ~CCallBackPermissionRequestInterface();

    /**
     * @brief The origin of the document that asks, such as "https://example.com/".
     * @return the origin; empty for a handle without a request.
     */
    QString GetOrigin();

    /**
     * @brief What the page asks for.
     * @return PermissionFeature flags; 0 for a handle without a request.
     */
    int GetFeatures();

    /**
     * @brief Lets the page use what it asked for.
     * @return true when this answer decided the request; false when it had been answered already
     *     (logged at level 4, and the earlier answer stands), or for a handle without a request.
     */
    bool Grant();

    /**
     * @brief Refuses the page what it asked for.
     * @return true when this answer decided the request; false when it had been answered already
     *     (logged at level 4, and the earlier answer stands), or for a handle without a request.
     */
    bool Deny();

private:
    std::shared_ptr<CCallBackPermissionRequest> impl_;
};

}  // namespace OakWebEngine
