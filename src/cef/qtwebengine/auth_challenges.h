#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include <QString>

class QAuthenticator;
class QUrl;

namespace cefrt {

class BrowserView;

// Authentication challenges of the page, answered by the client while the page's signal waits (GUI thread).
class AuthChallenges {
public:
    // Hears the page of `browser`, in the browser's name: its connections go when it lets the page go.
    explicit AuthChallenges(BrowserView& browser);

    // The client's credentials for the challenge `challenge_id` (not `ok`: cancelled); nothing when it ended.
    void Answer(uint64_t challenge_id, bool ok, const QString& user, const QString& password);
    bool Waiting() const { return !waits_.empty(); }
    // Ends every wait as cancelled; each holds `page_keeper` until its signal has returned.
    void CancelAll(const std::shared_ptr<void>& page_keeper);

private:
    struct Wait;
    void Authenticate(const QUrl& url, QAuthenticator* authenticator, const QString& proxy_host);

    BrowserView& browser_;
    std::map<uint64_t, std::shared_ptr<Wait>> waits_;
};

}  // namespace cefrt
