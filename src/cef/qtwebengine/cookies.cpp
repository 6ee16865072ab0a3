#include "cookies.h"

#include <QDateTime>
#include <QWebEngineCookieStore>

#include "../cef_qstring.h"
#include "../runtime.h"

namespace cefrt {

namespace {

CefCookie Record(const QNetworkCookie& cookie) {
    CefCookie record;
    record.name = ToCef(QString::fromUtf8(cookie.name()));
    record.value = ToCef(QString::fromUtf8(cookie.value()));
    record.domain = ToCef(cookie.domain());
    record.path = ToCef(cookie.path());
    record.secure = cookie.isSecure();
    record.httponly = cookie.isHttpOnly();
    record.has_expires = !cookie.isSessionCookie() &&
                         cef_time_from_timet(cookie.expirationDate().toSecsSinceEpoch(), &record.expires);
    return record;
}

QNetworkCookie Cookie(const CefCookie& record) {
    QNetworkCookie cookie(FromCef(record.name).toUtf8(), FromCef(record.value).toUtf8());
    cookie.setDomain(FromCef(record.domain));
    cookie.setPath(FromCef(record.path));
    cookie.setSecure(record.secure != 0);
    cookie.setHttpOnly(record.httponly != 0);
    time_t expires = 0;
    if (record.has_expires && cef_time_to_timet(&record.expires, &expires))
        cookie.setExpirationDate(QDateTime::fromSecsSinceEpoch(expires, Qt::UTC));
    return cookie;
}

}  // namespace

CookieJar::CookieJar(QWebEngineCookieStore* store) : QObject(store), store_(store) {
    connect(store, &QWebEngineCookieStore::cookieAdded, this, &CookieJar::OnAdded);
    connect(store, &QWebEngineCookieStore::cookieRemoved, this, &CookieJar::OnRemoved);
    store->loadAllCookies();
}

std::vector<CefCookie> CookieJar::Cookies() const {
    std::vector<CefCookie> records;
    for (const QNetworkCookie& cookie : cookies_) records.push_back(Record(cookie));
    return records;
}

void CookieJar::Set(const QUrl& url, const CefCookie& record, std::function<void()> done) {
    QNetworkCookie cookie = Cookie(record);
    store_->setCookie(cookie, url);
    // The store names a host-only cookie by its host.
    if (cookie.domain().isEmpty()) cookie.setDomain(url.host());
    if (done) pending_sets_.emplace_back(cookie, std::move(done));
}

void CookieJar::Delete(const CefCookie& record) {
    store_->deleteCookie(Cookie(record));
}

void CookieJar::DeleteAll() {
    store_->deleteAllCookies();
}

void CookieJar::SetObserver(std::function<void(const CefCookie& cookie, bool removed)> observer) {
    observer_ = std::move(observer);
}

void CookieJar::Forget(const QNetworkCookie& cookie) {
    for (auto it = cookies_.begin(); it != cookies_.end();) {
        if (it->hasSameIdentifier(cookie))
            it = cookies_.erase(it);
        else
            ++it;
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
