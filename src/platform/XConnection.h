#pragma once

#include <mutex>

#include <X11/Xlib.h>

namespace platform {

// The platform layer's own X connection, opened on first use and kept: Qt's is not safe to use from
// other threads, and opening one per query costs the caller about a millisecond.
struct XConnection {
    std::mutex mutex;  // held for every use of `display`
    Display* display = nullptr;
    bool tried = false;

    // The open connection, or null when Qt is not on X or the server refused one.
    Display* get();
};

XConnection& OwnXConnection();

// An X error handler that drops the error: a window may already have gone with its parent.
int IgnoreXErrors(Display*, XErrorEvent*);

}  // namespace platform
