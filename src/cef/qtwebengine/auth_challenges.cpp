#include "auth_challenges.h"

#include <QAuthenticator>
#include <QEventLoop>

#include "browser_view.h"
#include "web_page.h"

namespace cefrt {

// One challenge the page's signal waits for, in a nested event loop.
struct AuthChallenges::Wait {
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

AuthChallenges::AuthChallenges(BrowserView& browser) : browser_(browser) {
    OakWebPage* page = browser.page();
    QObject::connect(page, &QWebEnginePage::authenticationRequired, &browser,
                     [this](const QUrl& url, QAuthenticator* authenticator) { Authenticate(url, authenticator, QString()); });
    QObject::connect(page, &QWebEnginePage::proxyAuthenticationRequired, &browser,
                     [this](const QUrl& url, QAuthenticator* authenticator, const QString& proxy_host) {
                         Authenticate(url, authenticator, proxy_host);
                     });
}

// Qt WebEngine reads the credentials when its signal returns: the signal waits here for the client's answer,
// running the events meanwhile. An authenticator left untouched would send empty credentials, again at each
// refusal; a null one cancels the challenge.
void AuthChallenges::Authenticate(const QUrl& url, QAuthenticator* authenticator, const QString& proxy_host) {
    static uint64_t next_challenge_id = 1;
    const uint64_t id = next_challenge_id++;
    auto wait = std::make_shared<Wait>();
    waits_[id] = wait;
    AuthChallenge challenge;
    challenge.url = url.toString();
    challenge.is_proxy = !proxy_host.isEmpty();
    challenge.host = challenge.is_proxy ? proxy_host : url.host();
    challenge.port = url.port(url.scheme() == QLatin1String("https") ? 443 : 80);
    challenge.realm = authenticator->realm();
    browser_.client()->AuthenticationRequired(id, challenge);
    if (!wait->answered) {
        QEventLoop loop;
        wait->loop = &loop;
        loop.exec();
        wait->loop = nullptr;
    }
    // The browser may be gone by now; the page and the authenticator are not (see CancelAll()).
    if (wait->ok) {
        authenticator->setUser(wait->user);
        authenticator->setPassword(wait->password);
    } else {
        *authenticator = QAuthenticator();
    }
}

void AuthChallenges::Answer(uint64_t challenge_id, bool ok, const QString& user, const QString& password) {
    auto it = waits_.find(challenge_id);
    if (it == waits_.end()) return;
    std::shared_ptr<Wait> wait = it->second;
    waits_.erase(it);
    wait->user = user;
    wait->password = password;
    wait->End(ok);
}

void AuthChallenges::CancelAll(const std::shared_ptr<void>& page_keeper) {
    for (auto& entry : waits_) {
        entry.second->page_keeper = page_keeper;
        entry.second->End(false);
    }
    waits_.clear();
}

}  // namespace cefrt
