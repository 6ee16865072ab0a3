/*
 * Carries a login challenge from the GUI thread to the client's request handler on the UI thread,
 * and its answer back to the adapter. AuthDecision joins the two ways: whichever path ends the
 * question calls Answer, which lets one answer through and sends it by WithAdapter.
 */
#include "auth_prompt.h"

#include "adapter_calls.h"
#include "browser_adapter.h"
#include "cef_qstring.h"
#include "runtime.h"

namespace cefrt {

void AskAuthCredentials(CefRefPtr<BrowserImpl> browser, uint64_t challenge_id, const AuthChallenge& challenge) {
    CefRefPtr<AuthDecision> decision = new AuthDecision(browser->state(), challenge_id);
    CefRefPtr<CefClient> client = browser->GetClient();
    const bool posted = client && Runtime::Get().ui.Post([client, browser, challenge, decision] {
        CefRefPtr<CefRequestHandler> handler = client->GetRequestHandler();
        if (handler &&
            handler->GetAuthCredentials(browser.get(), ToCef(challenge.url), challenge.is_proxy, ToCef(challenge.host),
                                        challenge.port, ToCef(challenge.realm), CefString(), decision))
            return;
        decision->Cancel();
    });
    // Covers both a missing client and a refused post; in either case the task that would have
    // asked does not run.
    if (!posted) decision->Cancel();
}

AuthDecision::AuthDecision(std::shared_ptr<BrowserState> state, uint64_t challenge_id)
    : state_(std::move(state)), challenge_id_(challenge_id) {}

AuthDecision::~AuthDecision() {
    if (!answered_) Answer(false, QString(), QString());
}

void AuthDecision::Continue(const CefString& username, const CefString& password) {
    Answer(true, FromCef(username), FromCef(password));
}

void AuthDecision::Cancel() {
    Answer(false, QString(), QString());
}

void AuthDecision::Answer(bool ok, const QString& user, const QString& password) {
    // The atomic exchange picks one winner: if a handler calls Continue and then returns false,
    // the Cancel that follows stops here.
    if (answered_.exchange(true)) return;
    // Copied out because the destructor also calls Answer, and the posted lambda may run after
    // this object is gone.
    const uint64_t id = challenge_id_;
    WithAdapter(state_, [id, ok, user, password](BrowserAdapter& adapter) {
        adapter.AnswerAuthentication(id, ok, user, password);
    });
}

}  // namespace cefrt
