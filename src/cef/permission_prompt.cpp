/*
 * Takes a page's permission request to the client on the UI queue and brings one answer back to
 * the browser's adapter. The request ends in a denial when there is no client, the post fails or
 * no handler takes it.
 */
#include "permission_prompt.h"

#include <OakBase/VrexFormatLog.h>

#include "adapter_calls.h"
#include "browser_adapter.h"
#include "cef_qstring.h"
#include "runtime.h"

namespace cefrt {

void AskPermission(CefRefPtr<BrowserImpl> browser, uint64_t prompt_id, const QString& origin, uint32_t permissions) {
    CefRefPtr<PermissionPrompt> prompt = new PermissionPrompt(browser->state(), prompt_id);
    CefRefPtr<CefClient> client = browser->GetClient();
    const CefString requesting_origin = ToCef(origin);
    const bool posted = client && Runtime::Get().ui.Post([client, browser, prompt_id, requesting_origin, permissions, prompt] {
        CefRefPtr<CefPermissionHandler> handler = client->GetPermissionHandler();
        // True means the handler keeps the prompt and may answer it later.
        if (handler && handler->OnShowPermissionPrompt(browser.get(), prompt_id, requesting_origin, permissions, prompt))
            return;
        CEFRT_LOG(3, "CefPermissionHandler::OnShowPermissionPrompt", "No handler took the request; denied.origin:%s",
                  requesting_origin.ToString().c_str());
        prompt->Continue(CEF_PERMISSION_RESULT_DENY);
    });
    if (!posted) prompt->Continue(CEF_PERMISSION_RESULT_DENY);
}

PermissionPrompt::PermissionPrompt(std::shared_ptr<BrowserState> state, uint64_t prompt_id)
    : state_(std::move(state)), prompt_id_(prompt_id) {}

PermissionPrompt::~PermissionPrompt() {
    if (!answered_) Continue(CEF_PERMISSION_RESULT_DENY);
}

void PermissionPrompt::Continue(cef_permission_request_result_t result) {
    // The exchange tests and sets in one step, so of two threads answering together only one gets
    // past.
    if (answered_.exchange(true)) return;
    const bool granted = result == CEF_PERMISSION_RESULT_ACCEPT;
    // Copied so that the lambda does not need this object, which may be in its destructor here.
    const uint64_t id = prompt_id_;
    WithAdapter(state_, [id, granted](BrowserAdapter& adapter) { adapter.AnswerPermission(id, granted); });
}

}  // namespace cefrt
