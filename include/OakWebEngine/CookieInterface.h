#pragma once

/**
 * @file CookieInterface.h
 * @brief StructCookie, one cookie of the engine's store, as COakWebEngine's cookie functions read and write it.
 */

#include <QDateTime>
#include <QString>

namespace OakWebEngine {

/**
 * @brief One cookie: what a server's Set-Cookie header or document.cookie sets, and what a request sends.
 */
struct StructCookie {
    QString name;   ///< The cookie's name.
    QString value;  ///< Its value, as the server gave it.
    /// The host it belongs to: a leading dot (".example.com") means the domain and all its subdomains,
    /// none ("example.com") that host alone. Empty when setting: the URL's host alone.
    QString domain;
    QString path;            ///< The path prefix it is sent for; empty when setting means "/".
    bool secure = false;     ///< Sent over HTTPS only.
    bool http_only = false;  ///< Hidden from the page's scripts (document.cookie).
    QDateTime expires;       ///< When it expires; invalid for a session cookie, which ends with the process.
};

}  // namespace OakWebEngine
