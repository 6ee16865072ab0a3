#include <QAuthenticator>
#include <QEventLoop>
#include <QTimer>

#include "../runtime.h"
#include "browser_view.h"
#include "web_page.h"

namespace cefrt {

// One challenge the page's signal waits for, in a nested event loop.
struct BrowserView::AuthWait {
    QEventLoop* loop = nullptr;
    bool answered = false;
    bool ok = false;
    QString user;
    QString password;
    // Set when the browser closed meanwhile: holds its page until the signal has returned.
    std::shared_ptr<void> page_keeper;

    void End(bool with_credentials) {
        answered = true;
        ok = with_credentials;
        if (loop) loop->quit();
    }
};

void BrowserView::ConnectAuthEvents() {
    connect(page_, &QWebEnginePage::authenticationRequired, this,
            [this](const QUrl& url, QAuthenticator* authenticator) { Authenticate(url, authenticator, QString()); });
    connect(page_, &QWebEnginePage::proxyAuthenticationRequired, this,
            [this](const QUrl& url, QAuthenticator* authenticator, const QString& proxy_host) {
                Authenticate(url, authenticator, proxy_host);
            });
}

// Qt WebEngine reads the credentials when its signal returns: the signal waits here for the client's answer,
// running the events meanwhile. An authenticator left untouched would send empty credentials, again at each
// refusal; a null one cancels the challenge.
void BrowserView::Authenticate(const QUrl& url, QAuthenticator* authenticator, const QString& proxy_host) {
    static uint64_t next_challenge_id = 1;
    const uint64_t id = next_challenge_id++;
    auto wait = std::make_shared<AuthWait>();
    auth_waits_[id] = wait;
    AuthChallenge challenge;
    challenge.url = url.toString();
    challenge.is_proxy = !proxy_host.isEmpty();
    challenge.host = challenge.is_proxy ? proxy_host : url.host();
    challenge.port = url.port(url.scheme() == QLatin1String("https") ? 443 : 80);
    challenge.realm = authenticator->realm();
    client_->AuthenticationRequired(id, challenge);
    if (!wait->answered) {
        QEventLoop loop;
        wait->loop = &loop;
        loop.exec();
        wait->loop = nullptr;
    }
    // This view may be gone by now; the page and the authenticator are not (see Close()).
    if (wait->ok) {
        authenticator->setUser(wait->user);
        authenticator->setPassword(wait->password);
    } else {
        *authenticator = QAuthenticator();
    }
}

void BrowserView::AnswerAuthentication(uint64_t challenge_id, bool ok, const QString& user, const QString& password) {
    CEFRT_REQUIRE_GUI_THREAD();
    auto it = auth_waits_.find(challenge_id);
    if (it == auth_waits_.end()) return;
    std::shared_ptr<AuthWait> wait = it->second;
    auth_waits_.erase(it);
    wait->user = user;
    wait->password = password;
    wait->End(ok);
}

QWidget* BrowserView::EndAuthWaits(QWidget* host) {
    if (auth_waits_.empty() || !host) return host;
    // The page is inside its signal: it goes once the last wait has returned from it, telling nobody.
    host->hide();
    host->setParent(nullptr);
    host->disconnect(this);
    host->removeEventFilter(this);
    page_->disconnect(this);
    page_->setUrlRequestInterceptor(nullptr);
    view_->removeEventFilter(this);
    if (focus_proxy_) focus_proxy_->removeEventFilter(this);
    QPointer<QWidget> orphan = host;
    std::shared_ptr<void> keeper(nullptr, [orphan](void*) { QTimer::singleShot(0, [orphan] { delete orphan; }); });
    for (auto& entry : auth_waits_) {
        entry.second->page_keeper = keeper;
        entry.second->End(false);
    }
    auth_waits_.clear();
    return nullptr;
}

}  // namespace cefrt
