#pragma once

#include "browser_adapter_client.h"
#include "browser_impl.h"

namespace cefrt {

// The core's half of `browser`, which hears its adapter's events: it keeps the browser's state under its
// lock and tells the browser's client through its handlers, on the UI thread. Called on the GUI thread.
CefRefPtr<BrowserAdapterClient> NewBrowserEvents(CefRefPtr<BrowserImpl> browser);

}  // namespace cefrt
