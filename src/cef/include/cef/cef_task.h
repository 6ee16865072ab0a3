#pragma once

#include <cassert>
#include <functional>

enum CefThreadId {
    TID_UI = 0,
};

// Runs the task on the runtime's UI thread; false when the runtime is not running.
bool CefPostTask(CefThreadId thread, std::function<void()> task);
// Whether the calling thread is `thread`.
bool CefCurrentlyOn(CefThreadId thread);

// Client callbacks run on the UI thread; checked in debug builds, as CEF's samples do.
#define CEF_REQUIRE_UI_THREAD() assert(CefCurrentlyOn(TID_UI))
