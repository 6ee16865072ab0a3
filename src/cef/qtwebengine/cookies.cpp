#include "cookies.h"

#include <QDateTime>
#include <QWebEngineCookieStore>

#include "../runtime.h"

namespace cefrt {

namespace {

CookieRecord Record(const QNetworkCookie& cookie) {
    CookieRecord record;
    record.name = QString::fromUtf8(cookie.name());
    record.value = QString::fromUtf8(cookie.value());
    record.domain = cookie.domain();
    record.path = cookie.path();
    record.secure = cookie.isSecure();
    record.http_only = cookie.isHttpOnly();
    if (!cookie.isSessionCookie()) record.expires = cookie.expirationDate().toSecsSinceEpoch();
    return record;
}

QNetworkCookie Cookie(const CookieRecord& record) {
    QNetworkCookie cookie(record.name.toUtf8(), record.value.toUtf8());
    cookie.setDomain(record.domain);
    cookie.setPath(record.path);
    cookie.setSecure(record.secure);
    cookie.setHttpOnly(record.http_only);
    if (record.expires > 0) cookie.setExpirationDate(QDateTime::fromSecsSinceEpoch(record.expires, Qt::UTC));
    return cookie;
}

}  // namespace

CookieJar::CookieJar(QWebEngineCookieStore* store) : QObject(store), store_(store) {
    connect(store, &QWebEngineCookieStore::cookieAdded, this, &CookieJar::OnAdded);
    connect(store, &QWebEngineCookieStore::cookieRemoved, this, &CookieJar::OnRemoved);
    store->loadAllCookies();
}

std::vector<CookieRecord> CookieJar::Cookies() const {
    std::vector<CookieRecord> records;
    for (const QNetworkCookie& cookie : cookies_) records.push_back(Record(cookie));
    return records;
}

void CookieJar::Set(const QUrl& url, const CookieRecord& record, std::function<void()> done) {
    QNetworkCookie cookie = Cookie(record);
    store_->setCookie(cookie, url);
    // The store names a host-only cookie by its host.
    if (cookie.domain().isEmpty()) cookie.setDomain(url.host());
    if (done) pending_sets_.emplace_back(cookie, std::move(done));
}

void CookieJar::Delete(const CookieRecord& record) {
    store_->deleteCookie(Cookie(record));
}

void CookieJar::DeleteAll() {
    store_->deleteAllCookies();
}

void CookieJar::SetObserver(std::function<void(const CookieRecord& cookie, bool removed)> observer) {
    observer_ = std::move(observer);
}

void CookieJar::Forget(const QNetworkCookie& cookie) {
    for (auto it = cookies_.begin(); it != cookies_.end();) {
        if (it->hasSameIdentifier(cookie)) it = cookies_.erase(it);
        else ++it;
    }
}

void CookieJar::OnAdded(const QNetworkCookie& cookie) {
    Forget(cookie);
    cookies_.append(cookie);
    if (observer_) observer_(Record(cookie), false);
    for (auto it = pending_sets_.begin(); it != pending_sets_.end();) {
        if (it->first.name() != cookie.name() || it->first.domain() != cookie.domain()) {
            ++it;
            continue;
        }
        std::function<void()> done = std::move(it->second);
        it = pending_sets_.erase(it);
        done();
    }
}

void CookieJar::OnRemoved(const QNetworkCookie& cookie) {
    Forget(cookie);
    if (observer_) observer_(Record(cookie), true);
}

}  // namespace cefrt
