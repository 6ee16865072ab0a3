#pragma once

#include <functional>
#include <memory>

#include "browser_impl.h"

namespace cefrt {

class BrowserAdapter;

// Runs `fn` with the browser's adapter on the GUI thread: at once when called there, else posted; nothing
// once the browser has closed. For the client's answers, which may come from any thread.
void WithAdapter(std::shared_ptr<BrowserState> state, std::function<void(BrowserAdapter&)> fn);

}  // namespace cefrt
