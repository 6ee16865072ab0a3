#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include <QString>

#include "browser_impl.h"

namespace cefrt {

// Asks the browser's client about a page's permission request (GUI thread); a client without a permission
// handler, or one that does not take the request, denies it at once (level-3 line). The answer comes back
// through BrowserAdapter::AnswerPermission.
void AskPermission(CefRefPtr<BrowserImpl> browser, uint64_t prompt_id, const QString& origin, uint32_t permissions);

// The callback of one request: any thread, the first answer counts; released unanswered, it denies.
class PermissionPrompt : public CefPermissionPromptCallback {
public:
    PermissionPrompt(std::shared_ptr<BrowserState> state, uint64_t prompt_id);
    ~PermissionPrompt() override;
    void Continue(cef_permission_request_result_t result) override;

private:
    std::shared_ptr<BrowserState> state_;
    const uint64_t prompt_id_;
    std::atomic<bool> answered_{false};

    IMPLEMENT_REFCOUNTING(PermissionPrompt);
};

}  // namespace cefrt
