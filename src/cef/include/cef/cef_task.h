#pragma once

#include <functional>

enum CefThreadId {
    TID_UI = 0,
};

// Runs the task on the runtime's UI thread; false when the runtime is not running.
bool CefPostTask(CefThreadId thread, std::function<void()> task);
