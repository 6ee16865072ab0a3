#pragma once

/**
 * @file RequestInterface.h
 * @brief The request that a host's request function sees before it starts, and the kinds of request.
 *
 * Request functions are registered with COakWebEngine::RegisterBeforeResourceLoad() (every request) and
 * CWebEnginePage::RegisterBeforeResourceLoad() (one page's requests).
 */

#include <QString>

#include <OakWebEngine/OakWebEngineExport.h>

namespace OakWebEngine {

/**
 * @brief What a request loads.
 */
enum ResourceType : int {
    ResourceMainFrame = 0,                    ///< The page's own document: a navigation of the main frame.
    ResourceSubFrame = 1,                     ///< The document of an iframe.
    ResourceStylesheet = 2,                   ///< A style sheet.
    ResourceScript = 3,                       ///< A script.
    ResourceImage = 4,                        ///< An image.
    ResourceFont = 5,                         ///< A font.
    ResourceSubResource = 6,                  ///< Anything else a document loads (a web socket included).
    ResourceObject = 7,                       ///< The content of an object or embed element.
    ResourceMedia = 8,                        ///< Audio or video.
    ResourceWorker = 9,                       ///< A dedicated worker's script.
    ResourceSharedWorker = 10,                ///< A shared worker's script.
    ResourcePrefetch = 11,                    ///< A prefetch the document asked for.
    ResourceFavicon = 12,                     ///< The page's icon.
    ResourceXhr = 13,                         ///< fetch() or XMLHttpRequest.
    ResourcePing = 14,                        ///< A ping of a link (`<a ping>`) or navigator.sendBeacon().
    ResourceServiceWorker = 15,               ///< A service worker's script.
    ResourceCspReport = 16,                   ///< A Content Security Policy report.
    ResourcePluginResource = 17,              ///< Something a plug-in asked for.
    ResourceNavigationPreloadMainFrame = 19,  ///< A service worker's preload of a main-frame navigation.
    ResourceNavigationPreloadSubFrame = 20,   ///< A service worker's preload of an iframe navigation.
};

class CResourceRequestPrivate;

/**
 * @class CResourceRequest RequestInterface.h <OakWebEngine/RequestInterface.h>
 * @brief One request of a page, before it starts: what it is, and what the host makes of it.
 *
 * The engine makes one for each request and passes it to the host's request function, which reads it
 * and may block it, redirect it or set headers, before returning; the request goes ahead as the function
 * left it. The object exists only during that call: do not keep it. Every value comes from the engine,
 * except that a page chooses the URLs it asks for: treat them as the page's words.
 */
class OAKWEBENGINE_EXPORT CResourceRequest {
public:
    /**
     * @brief Wraps the engine's request; made by the engine, not by hosts.
     * @param impl the request.
     */
    explicit CResourceRequest(CResourceRequestPrivate* impl);

    /**
     * @brief The URL the request loads; after Redirect(), the new one.
     * @return the URL.
     */
    QString GetURL() const;

    /**
     * @brief The HTTP method, such as "GET" or "POST".
     * @return the method.
     */
    QString GetMethod() const;

    /**
     * @brief What the request loads.
     * @return the kind; a web socket and kinds the engine does not name are ResourceSubResource.
     */
    ResourceType GetResourceType() const;

    /**
     * @brief The origin of the document that made the request, such as "https://example.com/".
     *
     * The engine names the requesting frame's origin, not its full address, and not which frame it is.
     * @return the origin; empty for a navigation that the host (CWebEnginePage::Load()) or the user
     *     started.
     */
    QString GetFrameOrigin() const;

    /**
     * @brief The URL of the main frame's document the request belongs to; for a main-frame navigation,
     *     the URL it goes to.
     * @return the URL; empty for a request of no page (a service worker's own).
     */
    QString GetFirstPartyURL() const;

    /**
     * @brief Whether the request goes to the host of the main frame's document (GetFirstPartyURL()).
     *
     * Hosts are compared whole and without letter case: "cdn.example.com" is not first-party to
     * "example.com".
     * @return true for the same host, and for a main-frame navigation.
     */
    bool IsFirstParty() const;

    /**
     * @brief Blocks the request: it is not sent, and the page sees a network error.
     *
     * A blocked document (a navigation) fails with -20 "net::ERR_BLOCKED_BY_CLIENT" through
     * CWebEnginePage::SignalLoadError(); a blocked subresource fails in the page as a network error does
     * (an image's error event, a rejected fetch()). The engine's function blocking a request keeps it
     * from the page's function.
     */
    void Block();

    /**
     * @brief Tells whether Block() was called for this request.
     * @return true when it will be blocked.
     */
    bool IsBlocked() const;

    /**
     * @brief Sends the request to another URL instead, as a server's redirect would.
     *
     * The page sees a redirect: a document's address becomes the new URL. Chromium applies its own rules
     * for redirects, as it does to a server's (a web page is not redirected to a "file:" URL).
     * @param url an absolute URL.
     * @return false for an URL that is not valid or not absolute; the request then keeps its URL.
     */
    bool Redirect(const QString& url);

    /**
     * @brief Sets an HTTP request header, replacing the one of the same name that the engine would send.
     *
     * @param name the header's name, a token such as "X-Client" (letters, digits and the marks RFC 9110
     *     allows in tokens).
     * @param value the header's value; no line breaks or NUL characters.
     * @return false for a name that is not a token or a value that may not be sent; nothing is set then.
     */
    bool SetHeader(const QString& name, const QString& value);

private:
    CResourceRequestPrivate* d_ptr;
};

}  // namespace OakWebEngine
