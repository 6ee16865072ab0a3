/*
 * Reaches the adapter through the shared state, testing its pointer only when the call runs, after
 * any wait in the queue.
 */
#include "adapter_calls.h"

#include "browser_adapter.h"
#include "runtime.h"

namespace cefrt {

void WithAdapter(std::shared_ptr<BrowserState> state, std::function<void(BrowserAdapter&)> fn) {
    auto call = [state, fn] {
        if (state->adapter) fn(*state->adapter);
    };
    if (OnGuiThread())
        call();
    else
        PostToGui(call);
}

}  // namespace cefrt
