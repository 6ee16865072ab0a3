/*
 * Reads, writes, deletes and watches cookies in CEF's global cookie manager. Each request goes
 * straight to the manager, and its bool result tells only whether the request was accepted.
 * Outcomes arrive later in small reference-counted callback objects, which convert CefCookie to
 * StructCookie and post the caller's function to the GUI thread through OnGuiThread. Callers
 * therefore get their callbacks from the Qt event loop, after the call that asked for them.
 */
#include <OakWebEngine/OakWebEngine.h>

#include <atomic>

#include <QCoreApplication>
#include <QUrl>

#include "CefText.h"
#include "cef/cef_cookie.h"

namespace OakWebEngine {

namespace {

// Runs `task` on the GUI thread, later.
void OnGuiThread(std::function<void()> task) {
    // Without an application object there is no loop to post to, and the task is dropped.
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, std::move(task), Qt::QueuedConnection);
}

StructCookie FromCefCookie(const CefCookie& cookie) {
    StructCookie result;
    result.name = ToQString(cookie.name);
    result.value = ToQString(cookie.value);
    result.domain = ToQString(cookie.domain);
    result.path = ToQString(cookie.path);
    result.secure = cookie.secure != 0;
    result.http_only = cookie.httponly != 0;
    time_t expires = 0;
    // A session cookie, or a date that cannot be converted, leaves expires invalid, which
    // ToCefCookie reads as no expiry.
    if (cookie.has_expires && cef_time_to_timet(&cookie.expires, &expires))
        result.expires = QDateTime::fromSecsSinceEpoch(expires, Qt::UTC);
    return result;
}

CefCookie ToCefCookie(const StructCookie& cookie) {
    CefCookie result;
    result.name = ToCef(cookie.name);
    result.value = ToCef(cookie.value);
    result.domain = ToCef(cookie.domain);
    result.path = ToCef(cookie.path.isEmpty() ? QStringLiteral("/") : cookie.path);
    result.secure = cookie.secure;
    result.httponly = cookie.http_only;
    // Set only if the date is valid and converts; otherwise the cookie is written as a session
    // cookie.
    result.has_expires = cookie.expires.isValid() &&
                         cef_time_from_timet(cookie.expires.toSecsSinceEpoch(), &result.expires);
    return result;
}

// Collects the visited cookies; the runtime releases it after the last, or at once when there are none.
class CCookieCollector : public CefCookieVisitor {
public:
    explicit CCookieCollector(std::function<void(const QVector<StructCookie>&)> callback)
        : callback_(std::move(callback)) {}
    ~CCookieCollector() override {
        // Destruction is the sign that the visit is over, so a visit without cookies still reports
        // an empty list. The lambda takes copies because the members are gone by the time it runs.
        if (armed_) OnGuiThread([callback = callback_, cookies = cookies_] { callback(cookies); });
    }
    // The visit was refused: nothing to tell.
    void Disarm() { armed_ = false; }
    bool Visit(const CefCookie& cookie, int, int, bool&) override {
        cookies_.push_back(FromCefCookie(cookie));
        // True asks for the next cookie; the unnamed last parameter stays untouched, so nothing is
        // deleted.
        return true;
    }

private:
    const std::function<void(const QVector<StructCookie>&)> callback_;
    QVector<StructCookie> cookies_;
    // Atomic because Disarm runs on the caller's thread while the last release may come from a CEF
    // thread.
    std::atomic<bool> armed_{true};

    IMPLEMENT_REFCOUNTING(CCookieCollector);
};

class CCookieSetDone : public CefSetCookieCallback {
public:
    explicit CCookieSetDone(std::function<void()> done) : done_(std::move(done)) {}
    void OnComplete(bool success) override {
        // A failed write is not reported: done is simply not called.
        if (success) OnGuiThread(done_);
    }

private:
    const std::function<void()> done_;

    IMPLEMENT_REFCOUNTING(CCookieSetDone);
};

class CCookieChangeForwarder : public CefCookieChangeHandler {
public:
    explicit CCookieChangeForwarder(std::function<void(const StructCookie&, bool)> func) : func_(std::move(func)) {}
    void OnCookieChanged(const CefCookie& cookie, bool removed) override {
        // Converted now, since the reference is good only during this call.
        OnGuiThread([func = func_, changed = FromCefCookie(cookie), removed] { func(changed, removed); });
    }

private:
    const std::function<void(const StructCookie&, bool)> func_;

    IMPLEMENT_REFCOUNTING(CCookieChangeForwarder);
};

CefRefPtr<CefCookieManager> Cookies() {
    return CefCookieManager::GetGlobalManager(nullptr);
}

}  // namespace

bool COakWebEngine::GetCookies(const QString& url, std::function<void(const QVector<StructCookie>& cookies)> callback) {
    // Calling an empty std::function throws, so one that does nothing stands in for it.
    if (!callback) callback = [](const QVector<StructCookie>&) {};
    // Held until the call returns, so a refused visit is known before the collector can go.
    CefRefPtr<CCookieCollector> collector = new CCookieCollector(std::move(callback));
    const bool visiting = url.isEmpty() ? Cookies()->VisitAllCookies(collector.get())
                                        : Cookies()->VisitUrlCookies(ToCef(url), true, collector.get());
    if (!visiting) collector->Disarm();
    return visiting;
}

bool COakWebEngine::SetCookie(const QString& url, const StructCookie& cookie, std::function<void()> done) {
    return Cookies()->SetCookie(ToCef(url), ToCefCookie(cookie),
                                done ? new CCookieSetDone(std::move(done)) : nullptr);
}

bool COakWebEngine::DeleteCookie(const QString& url, const QString& name) {
    // Both checks are needed because CEF reads an empty argument as a wildcard: no URL would
    // delete the cookies of all sites, and no name those of the whole host.
    return !QUrl(url).host().isEmpty() && !name.isEmpty() &&
           Cookies()->DeleteCookies(ToCef(url), ToCef(name), nullptr);
}

bool COakWebEngine::DeleteSiteCookies(const QString& url) {
    // The empty name selects the host's cookies whatever they are called; CEF leaves domain
    // cookies alone in this form.
    return !QUrl(url).host().isEmpty() && Cookies()->DeleteCookies(ToCef(url), CefString(), nullptr);
}

bool COakWebEngine::DeleteAllCookies() {
    return Cookies()->DeleteCookies(CefString(), CefString(), nullptr);
}

void COakWebEngine::RegisterCookieChanged(std::function<void(const StructCookie& cookie, bool removed)> func) {
    Cookies()->SetChangeHandler(func ? new CCookieChangeForwarder(std::move(func)) : nullptr);
}

}  // namespace OakWebEngine
