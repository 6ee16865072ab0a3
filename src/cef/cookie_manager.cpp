/*
 * Serves CEF's cookie calls from the engine's cookies. Arguments are checked on the caller's
 * thread, the engine is used on the GUI thread through OnGui, and visitors, completion callbacks
 * and change notices are posted to the runtime's UI thread. A true result therefore means that the
 * work was accepted, not that a cookie was found or changed.
 */
#include <mutex>

#include <QUrl>

#include "browser_adapter.h"
#include "cef/cef_cookie.h"
#include "cef_qstring.h"
#include "runtime.h"

namespace cefrt {

namespace {

// Whether a request to `url` would carry the cookie (RFC 6265's domain and path match).
bool Matches(const CefCookie& cookie, const QUrl& url) {
    const QString host = url.host().toLower();
    QString domain = FromCef(cookie.domain).toLower();
    // A leading dot opens the cookie to subdomains: ".example.com" matches "example.com" and
    // "a.example.com" but not "badexample.com", because the suffix is compared together with its
    // dot. Without the dot the host must be equal.
    if (domain.startsWith('.')) {
        domain.remove(0, 1);
        if (host != domain && !host.endsWith('.' + domain)) return false;
    } else if (host != domain) {
        return false;
    }
    const QString path = url.path().isEmpty() ? QStringLiteral("/") : url.path();
    const QString prefix = cookie.path.empty() ? QStringLiteral("/") : FromCef(cookie.path);
    if (!path.startsWith(prefix)) return false;
    // A prefix counts only up to a path boundary: "/docs" covers "/docs" and "/docs/a" but not
    // "/docsearch". The size test comes first, which keeps the index inside the path.
    if (path.size() > prefix.size() && !prefix.endsWith('/') && path[prefix.size()] != '/') return false;
    return !cookie.secure || url.scheme() == QLatin1String("https");
}

// Runs `task` on the GUI thread while the runtime runs; false when it will not run.
bool OnGui(std::function<void()> task) {
    if (!Runtime::Get().running) return false;
    // On the GUI thread the task has finished when this returns; from another thread it is only
    // queued.
    if (OnGuiThread())
        task();
    else
        PostToGui(std::move(task));
    return true;
}

void Visit(std::vector<CefCookie> cookies, CefRefPtr<CefCookieVisitor> visitor) {
    // One task owns the list and makes the whole series of calls, so they come in order until the
    // visitor returns false. With an empty list the visitor is not called at all.
    Runtime::Get().ui.Post([cookies = std::move(cookies), visitor] {
        const int total = int(cookies.size());
        for (int i = 0; i < total; ++i) {
            bool delete_cookie = false;
            if (!visitor->Visit(cookies[size_t(i)], i, total, delete_cookie)) break;
        }
    });
}

class CookieManager : public CefCookieManager {
public:
    bool VisitAllCookies(CefRefPtr<CefCookieVisitor> visitor) override {
        return visitor && OnGui([visitor] { Visit(engine::Cookies(), visitor); });
    }

    bool VisitUrlCookies(const CefString& url, bool includeHttpOnly, CefRefPtr<CefCookieVisitor> visitor) override {
        const QUrl target = ToUrl(url);
        if (!visitor || !target.isValid()) return false;
        return OnGui([visitor, target, includeHttpOnly] {
            std::vector<CefCookie> matching;
            for (const CefCookie& cookie : engine::Cookies())
                if (Matches(cookie, target) && (includeHttpOnly || !cookie.httponly)) matching.push_back(cookie);
            Visit(std::move(matching), visitor);
        });
    }

    bool SetCookie(const CefString& url, const CefCookie& cookie, CefRefPtr<CefSetCookieCallback> callback) override {
        const QUrl target = ToUrl(url);
        if (!target.isValid() || target.host().isEmpty() || cookie.name.empty()) return false;
        return OnGui([target, cookie, callback] {
            std::function<void()> done;
            if (callback) done = [callback] { Runtime::Get().ui.Post([callback] { callback->OnComplete(true); }); };
            engine::SetCookie(target, cookie, std::move(done));
        });
    }

    bool DeleteCookies(const CefString& url, const CefString& cookie_name,
                       CefRefPtr<CefDeleteCookiesCallback> callback) override {
        const QUrl target = ToUrl(url);
        const QString name = FromCef(cookie_name);
        // An empty url is a valid request for all cookies; any other must name a host, so that a
        // malformed address is refused here.
        if (!url.empty() && (!target.isValid() || target.host().isEmpty())) return false;
        return OnGui([target, name, callback] {
            const std::vector<CefCookie> cookies = engine::Cookies();
            int deleted = 0;
            // Without a url everything goes and the name is not looked at. With one, an empty name
            // takes every cookie that matches the url.
            if (target.isEmpty()) {
                deleted = int(cookies.size());
                engine::DeleteAllCookies();
            } else {
                for (const CefCookie& cookie : cookies) {
                    if (!Matches(cookie, target) || (!name.isEmpty() && FromCef(cookie.name) != name)) continue;
                    engine::DeleteCookie(cookie);
                    ++deleted;
                }
            }
            if (callback) Runtime::Get().ui.Post([callback, deleted] { callback->OnComplete(deleted); });
        });
    }

    void SetChangeHandler(CefRefPtr<CefCookieChangeHandler> handler) override {
        OnGui([handler] {
            if (!handler) {
                engine::SetCookieObserver(nullptr);
                return;
            }
            // The observer holds a reference to the handler, which so lives at least as long as
            // the observer does.
            engine::SetCookieObserver([handler](const CefCookie& cookie, bool removed) {
                Runtime::Get().ui.Post([handler, cookie, removed] { handler->OnCookieChanged(cookie, removed); });
            });
        });
    }

    IMPLEMENT_REFCOUNTING(CookieManager);
};

}  // namespace

}  // namespace cefrt

CefRefPtr<CefCookieManager> CefCookieManager::GetGlobalManager(CefRefPtr<CefCompletionCallback> callback) {
    static CefCookieManager* manager = [] {
        auto* made = new cefrt::CookieManager();
        // This reference belongs to the static pointer. Without it the first caller's CefRefPtr
        // would drop the count from 1 to 0 and delete the object that later calls still return.
        made->AddRef();  // kept past static destruction, like the engine's other process-wide objects
        return made;
    }();
    if (callback) cefrt::Runtime::Get().ui.Post([callback] { callback->OnComplete(); });
    return manager;
}
