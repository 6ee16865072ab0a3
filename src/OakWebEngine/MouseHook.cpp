/*
 * Counts client handlers and keeps one hook handle for them: Install sets the hook if none is in
 * place, and the RemoveHandler that brings the count to zero takes it out.
 */
#include "MouseHook.h"

namespace OakWebEngine {

void MouseHook::AddHandler() {
    std::lock_guard<std::mutex> lock(mutex_);
    ++handler_count_;
}

void MouseHook::RemoveHandler() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (--handler_count_ == 0 && installed_) {
        platform::UnhookWindowsHookEx(hook_);
        hook_ = nullptr;
        installed_ = false;
    }
}

void MouseHook::Install(platform::HOOKPROC procedure) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (installed_) return;
    hook_ = platform::SetWindowsHookEx(platform::WH_GETMESSAGE, procedure, nullptr, platform::GetCurrentThreadId());
    // A failed call leaves this false, so the next Install tries again.
    installed_ = hook_ != nullptr;
}

platform::LRESULT MouseHook::CallNext(int code, platform::WPARAM w_param, platform::LPARAM l_param) {
    platform::HHOOK hook;
    {
        // Copied out so that the lock is not held while the other hooks run.
        std::lock_guard<std::mutex> lock(mutex_);
        hook = hook_;
    }
    return platform::CallNextHookEx(hook, code, w_param, l_param);
}

}  // namespace OakWebEngine
