#pragma once

/**
 * @file AppScheme.h
 * @brief The host's own URL schemes: their options, a request to one, and the handle that answers it.
 *
 * Included by OakWebEngine.h; see COakWebEngine::RegisterScheme(), COakWebEngine::MapFolderToHost()
 * and COakWebEngine::SetSchemeHandler().
 */

#include <functional>
#include <memory>

#include <QByteArray>
#include <QMap>
#include <QString>

#include <OakWebEngine/OakWebEngineExport.h>

namespace OakWebEngine {

/**
 * @brief Properties of a scheme registered with COakWebEngine::RegisterScheme(); combine with |.
 */
enum SchemeOption : int {
    SchemeStandard = 0x1,      ///< URLs are scheme://host/path and each host is an origin of its own (localStorage, CORS).
    SchemeSecure = 0x2,        ///< Pages are a secure context, as on https.
    SchemeCorsEnabled = 0x4,   ///< Other origins may read its resources when CORS allows.
    SchemeFetchEnabled = 0x8,  ///< Pages may fetch() its URLs.
    SchemeLocal = 0x10,        ///< Treated like file:// where Chromium tells local from remote.
    SchemeCspBypassing = 0x20, ///< Its resources load whatever a page's Content-Security-Policy says.
    /// Standard, secure, CORS and fetch: what an application's own pages need.
    SchemeDefault = SchemeStandard | SchemeSecure | SchemeCorsEnabled | SchemeFetchEnabled,
};

/**
 * @brief One request to a host's scheme, as COakWebEngine::SetSchemeHandler()'s function gets it.
 *
 * The request's body is not included: Qt WebEngine does not hand it to a scheme handler.
 */
struct StructSchemeRequest {
    QString qstr_method;                ///< "GET", "POST", ...
    QString qstr_url;                   ///< The full URL, percent-encoded, for example "app://data/items?id=2".
    QMap<QString, QString> map_headers; ///< The request's headers, by name in lower case ("range", "x-token").
};

class CSchemeReplyPrivate;

/**
 * @class CSchemeReply AppScheme.h <OakWebEngine/AppScheme.h>
 * @brief The host's handle on the answer to one request; copies share one answer.
 *
 * Answer once, at once or later, from any thread: Reply() with a whole body, Redirect(), or
 * BeginReply(), Write() as often as needed and EndReply() for a body streamed piece by piece (a large
 * one, or one made on a worker thread); the GUI thread never waits for the host's thread. Later
 * answers change nothing. When the last copy goes without an answer, the request fails; a streamed
 * body that is not ended then ends where it is.
 *
 * What reaches the page: a status below 300 gives the body with its MIME type; 404 and 410 give
 * "not found" (the page sees ERR_FILE_NOT_FOUND, a fetch() rejects), 401 and 403 "access denied"
 * (ERR_ACCESS_DENIED), any other status of 400 or more a failed request (ERR_FAILED). Qt WebEngine
 * passes no other status and no headers to the page. A whole body can be read in ranges (media
 * seeking); a streamed one cannot.
 */
class OAKWEBENGINE_EXPORT CSchemeReply {
public:
    /**
     * @brief Wraps the engine's answer object; made by the engine, not by hosts.
     * @param impl the answer.
     */
    explicit CSchemeReply(std::shared_ptr<CSchemeReplyPrivate> impl);

    /**
     * @brief Answers with a whole body.
     * @param status an HTTP status, 200 for a body.
     * @param qstr_content_type the MIME type, optionally with a charset: "application/json; charset=utf-8".
     * @param body the body.
     */
    void Reply(int status, const QString& qstr_content_type, const QByteArray& body) const;

    /**
     * @brief Answers with a redirect to another URL (of any scheme the page may load).
     * @param qstr_url the target, absolute or relative to the request's URL.
     */
    void Redirect(const QString& qstr_url) const;

    /**
     * @brief Starts a streamed answer with status 200; the body follows with Write().
     * @param qstr_content_type the MIME type, optionally with a charset.
     */
    void BeginReply(const QString& qstr_content_type) const;

    /**
     * @brief Adds to a streamed body; ignored before BeginReply() and after EndReply(). The data waits
     * in memory until the page reads it.
     * @param data the next bytes.
     */
    void Write(const QByteArray& data) const;

    /**
     * @brief Ends a streamed body.
     */
    void EndReply() const;

private:
    std::shared_ptr<CSchemeReplyPrivate> d_ptr;
};

/**
 * @brief A host function that answers requests to a scheme's host (COakWebEngine::SetSchemeHandler()).
 *
 * Called on the GUI thread for each request; it may answer before it returns or keep the reply and
 * answer later from any thread.
 */
using SchemeHandlerFunction = std::function<void(const StructSchemeRequest& request, CSchemeReply reply)>;

}  // namespace OakWebEngine
