#pragma once

#include <functional>

namespace OakWebEngine {

// Host code runs with no lock of ours held. A forwarder that is called under a lock hands the host's
// call to the scope its caller opened on the same thread; the caller runs it once the lock is released.
class HostCallScope {
public:
    HostCallScope();
    ~HostCallScope();
    HostCallScope(const HostCallScope&) = delete;
    HostCallScope& operator=(const HostCallScope&) = delete;

    // Runs the call handed to this scope, if any; outside every lock.
    void Run();

    // Runs `call` when the scope open on this thread runs, or now when none is open.
    static void Hand(std::function<void()> call);

private:
    std::function<void()> call_;
    HostCallScope* const outer_;
};

}  // namespace OakWebEngine
