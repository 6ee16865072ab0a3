#pragma once

#include <mutex>

#include <platform/MessageHook.h>

namespace OakWebEngine {

// The mouse monitor's thread message hook and its lifetime: installed on the runtime's UI thread with
// the first browser, removed when the last client handler goes. Handlers come and go on either thread:
// the count and the hook handle are guarded by one lock.
class MouseHook {
public:
    // Any thread. The last handler to go removes the hook.
    void AddHandler();
    void RemoveHandler();
    // UI thread. Installs `procedure` for the calling thread, unless the hook is in place.
    void Install(platform::HOOKPROC procedure);
    // UI thread, from the hook procedure: the rest of the thread's chain.
    platform::LRESULT CallNext(int code, platform::WPARAM w_param, platform::LPARAM l_param);

private:
    std::mutex mutex_;
    int handler_count_ = 0;
    platform::HHOOK hook_ = nullptr;
    bool installed_ = false;
};

}  // namespace OakWebEngine
