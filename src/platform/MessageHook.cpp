/*
 * Keeps a chain of message hooks for each thread id and runs the calling thread's chain on a
 * message. RunGetMessageHooks calls just the newest procedure; older ones see the message only if
 * each procedure passes it on through CallNextHookEx with its own handle. One mutex guards all
 * chains, and NextProc releases it before the procedure is called, so a hook may add or remove
 * hooks itself.
 */
#include <platform/MessageHook.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <vector>

#include <sys/syscall.h>
#include <unistd.h>

namespace platform {

namespace {

struct Hook {
    HHOOK handle;
    HOOKPROC proc;
};

// Handles are numbers, never pointers to records, so a stale handle cannot reach freed memory.
struct Chains {
    std::mutex mutex;
    std::map<DWORD, std::vector<Hook>> by_thread;  // newest first
    // Starts at 1 because a null handle means failure to callers and the head of the chain to
    // NextProc.
    std::uintptr_t next_handle = 1;
};

Chains& chains() {
    static Chains* instance = new Chains();
    return *instance;
}

// The procedure after `after` in the calling thread's chain (the first when `after` is null).
HOOKPROC NextProc(HHOOK after) {
    Chains& c = chains();
    std::lock_guard<std::mutex> lock(c.mutex);
    auto chain = c.by_thread.find(GetCurrentThreadId());
    if (chain == c.by_thread.end() || chain->second.empty()) return nullptr;
    const std::vector<Hook>& hooks = chain->second;
    if (!after) return hooks.front().proc;
    auto it = std::find_if(hooks.begin(), hooks.end(), [after](const Hook& h) { return h.handle == after; });
    // In a chain 3, 2, 1, handle 2 leads to 1, and 1 to null. A handle already removed, or from
    // another thread's chain, also gives null.
    if (it == hooks.end() || ++it == hooks.end()) return nullptr;
    return it->proc;
}

}  // namespace

DWORD GetCurrentThreadId() {
    return static_cast<DWORD>(syscall(SYS_gettid));
}

HHOOK SetWindowsHookEx(int id_hook, HOOKPROC proc, void*, DWORD thread_id) {
    if (id_hook != WH_GETMESSAGE || !proc || thread_id == 0) return nullptr;
    Chains& c = chains();
    std::lock_guard<std::mutex> lock(c.mutex);
    HHOOK handle = reinterpret_cast<HHOOK>(c.next_handle++);
    std::vector<Hook>& hooks = c.by_thread[thread_id];
    hooks.insert(hooks.begin(), Hook{handle, proc});
    return handle;
}

LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM w_param, LPARAM l_param) {
    // Null must not reach NextProc, which would return the newest hook and start the chain over.
    HOOKPROC next = hook ? NextProc(hook) : nullptr;
    return next ? next(code, w_param, l_param) : 0;
}

bool UnhookWindowsHookEx(HHOOK hook) {
    Chains& c = chains();
    std::lock_guard<std::mutex> lock(c.mutex);
    // A handle does not tell its thread, so every chain is searched.
    for (auto& chain : c.by_thread) {
        std::vector<Hook>& hooks = chain.second;
        auto it = std::find_if(hooks.begin(), hooks.end(), [hook](const Hook& h) { return h.handle == hook; });
        if (it != hooks.end()) {
            hooks.erase(it);
            return true;
        }
    }
    return false;
}

LRESULT RunGetMessageHooks(WPARAM remove, MSG& message) {
    HOOKPROC first = NextProc(nullptr);
    return first ? first(HC_ACTION, remove, reinterpret_cast<LPARAM>(&message)) : 0;
}

}  // namespace platform
