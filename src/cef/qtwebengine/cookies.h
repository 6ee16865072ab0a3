#pragma once

#include <functional>
#include <vector>

#include <QList>
#include <QNetworkCookie>
#include <QObject>

#include "../browser_adapter.h"

class QWebEngineCookieStore;

namespace cefrt {

// The profile's cookies as the store reports them (Qt WebEngine lets no one read the store itself): all
// that the store loads from disk at its start, and every one added or removed since (GUI thread).
class CookieJar : public QObject {
    Q_OBJECT
public:
    explicit CookieJar(QWebEngineCookieStore* store);
    std::vector<CefCookie> Cookies() const;
    void Set(const QUrl& url, const CefCookie& cookie, std::function<void()> done);
    void Delete(const CefCookie& cookie);
    void DeleteAll();
    void SetObserver(std::function<void(const CefCookie& cookie, bool removed)> observer);

private:
    // Drops the cookie of the same name, domain and path.
    void Forget(const QNetworkCookie& cookie);
    void OnAdded(const QNetworkCookie& cookie);
    void OnRemoved(const QNetworkCookie& cookie);

    QWebEngineCookieStore* store_;
    QList<QNetworkCookie> cookies_;
    std::vector<std::pair<QNetworkCookie, std::function<void()>>> pending_sets_;
    std::function<void(const CefCookie& cookie, bool removed)> observer_;
};

}  // namespace cefrt
