#pragma once

/**
 * @file AuthenticationInterface.h
 * @brief The handle through which a host answers a server's or a proxy's request for credentials.
 *
 * It reaches the host through the function registered with CWebEnginePage::RegisterAuthenticationRequest(),
 * on the GUI thread.
 */

#include <memory>

#include <QString>

#include <OakWebEngine/OakWebEngineExport.h>

namespace OakWebEngine {

class CCallBackAuthenticationRequest;

/**
 * @class CCallBackAuthenticationRequestInterface AuthenticationInterface.h <OakWebEngine/AuthenticationInterface.h>
 * @brief The host's handle on one request for credentials (HTTP authentication, or a proxy's); copies share
 *     one request.
 *
 * The engine makes one when a server answers a page's request with "401 Unauthorized" (or a proxy with
 * "407") and passes it, in a std::shared_ptr, to the function that CWebEnginePage::RegisterAuthenticationRequest()
 * registered. The first Continue() or Cancel() decides, logged at level 3. A host may answer after its
 * function has returned, from any thread, for example once its user has typed a password: the page's
 * request waits until then, and so does the engine's work for every page, while the host's own events
 * keep running (the engine takes the answer inside a nested event loop; see
 * CWebEnginePage::RegisterAuthenticationRequest()). When the last copy is released unanswered, the
 * request is cancelled.
 *
 * Copies may be made, used and released on any thread. A handle constructed from an empty pointer answers
 * empty values and refuses Continue() and Cancel(); the engine never hands out such a handle.
 */
class OAKWEBENGINE_EXPORT CCallBackAuthenticationRequestInterface {
public:
    /**
     * @brief Wraps the engine's request object; made by the engine, not by hosts.
     * @param impl the request; an empty pointer gives a handle that answers defaults.
     */
    explicit CCallBackAuthenticationRequestInterface(std::shared_ptr<CCallBackAuthenticationRequest> impl);

    /**
     * @brief Makes a handle that shares the other's request.
     * @param other the handle to share with.
     */
    CCallBackAuthenticationRequestInterface(const CCallBackAuthenticationRequestInterface& other);

    /**
     * @brief Shares the other handle's request, releasing this one's share.
     * @param other the handle to share with.
     * @return this handle.
     */
    CCallBackAuthenticationRequestInterface& operator=(const CCallBackAuthenticationRequestInterface& other);

    /**
     * @brief Releases this handle's share; the last release of an unanswered request cancels it.
     */
    ~CCallBackAuthenticationRequestInterface();

    /**
     * @brief The URL of the request that needs the credentials.
     * @return the URL; empty for a handle without a request.
     */
    QString GetURL();

    /**
     * @brief Whether a proxy asks (407), rather than the server of GetURL() (401).
     * @return true for a proxy.
     */
    bool IsProxy();

    /**
     * @brief The host that asks: the server's host name, or the proxy's.
     * @return the host; empty for a handle without a request.
     */
    QString GetHost();

    /**
     * @brief The port of the server that asks (the URL's, 80 or 443 when it names none); for a proxy,
     *     the port of GetURL().
     * @return the port; 0 for a handle without a request.
     */
    int GetPort();

    /**
     * @brief The realm the server names in its challenge, such as "Staff area"; the server's words.
     * @return the realm; empty when the server named none.
     */
    QString GetRealm();

    /**
     * @brief Answers with credentials; the request is sent again with them.
     *
     * When the server refuses them, the host's function is called again with a new handle.
     * @param user the user name.
     * @param password the password.
     * @return true when this answer decided the request; false when it had been answered already (logged
     *     at level 4, and the earlier answer stands), or for a handle without a request.
     */
    bool Continue(const QString& user, const QString& password);

    /**
     * @brief Sends no credentials: the page shows the server's refusal (its 401 or 407 page).
     * @return true when this answer decided the request; false when it had been answered already (logged
     *     at level 4), or for a handle without a request.
     */
    bool Cancel();

private:
    std::shared_ptr<CCallBackAuthenticationRequest> impl_;
};

}  // namespace OakWebEngine
