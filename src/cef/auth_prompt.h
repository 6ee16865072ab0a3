#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include <QString>

#include "browser_adapter_client.h"
#include "browser_impl.h"

namespace cefrt {

// Asks the browser's client for the credentials of challenge `challenge_id` (GUI thread); a client without a
// request handler, or one that does not take it, cancels it. The answer comes back through
// BrowserAdapter::AnswerAuthentication.
void AskAuthCredentials(CefRefPtr<BrowserImpl> browser, uint64_t challenge_id, const AuthChallenge& challenge);

// The callback of one challenge: any thread, the first answer counts; released unanswered, it cancels.
class AuthDecision : public CefAuthCallback {
public:
    AuthDecision(std::shared_ptr<BrowserState> state, uint64_t challenge_id);
    ~AuthDecision() override;
    void Continue(const CefString& username, const CefString& password) override;
    void Cancel() override;

private:
    void Answer(bool ok, const QString& user, const QString& password);

    std::shared_ptr<BrowserState> state_;
    const uint64_t challenge_id_;
    std::atomic<bool> answered_{false};

    IMPLEMENT_REFCOUNTING(AuthDecision);
};

}  // namespace cefrt
