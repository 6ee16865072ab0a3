#pragma once

#include <OakBase/VrexFormatLog.h>

#include "browser_impl.h"
#include "runtime.h"

namespace cefrt {

// Posts one call on a handler of the browser's client to the UI thread; nothing when the client or the
// handler is gone. `fn(handler, browser)` runs on the UI thread.
template <class Handler, class Fn>
void NotifyClient(const CefRefPtr<BrowserImpl>& browser, CefRefPtr<Handler> (CefClient::*getter)(), Fn fn) {
    CefRefPtr<CefClient> client = browser->GetClient();
    if (!client) return;
    Runtime::Get().ui.Post([client, browser, getter, fn]() mutable {
        // Every client callback passes here: the check holds for all of them, in every build.
        if (!Runtime::Get().ui.IsCurrent()) {
            CEFRT_LOG(5, "cefrt::NotifyClient", "A client callback off the UI thread; refused.");
            return;
        }
        CefRefPtr<Handler> handler = (client.get()->*getter)();
        if (handler) fn(handler, browser);
    });
}

}  // namespace cefrt
