#pragma once

#include <cassert>
#include <functional>

#include <QPointer>
#include <QString>

#include "cef/cef_app.h"
#include "ui_thread.h"

namespace cefrt {

// Process-wide state of the runtime between CefInitialize and CefShutdown.
struct Runtime {
    static Runtime& Get();

    bool running = false;
    bool ignore_certificate_errors = false;
    QString locale;
    QString user_agent;
    QString accept_language;
    UiThread ui;
    QPointer<QObject> gui_context;       // lives on the GUI thread; queued tasks run through it
    QString cache_dir;
};

// Runs `task` later on the GUI thread; dropped when the runtime is not running.
void PostToGui(std::function<void()> task);
bool OnGuiThread();
// Puts the runtime's shutdown at application exit before every exit routine added so far; GUI thread.
void ShutdownFirstAtExit();

}  // namespace cefrt

// The runtime's own log lines, through the library's log sink.
#define CEFRT_LOG(level, function, message, ...)                                                           \
    ::Oak::Base::details::VrexFormatLog((level), "OakWebEngine", "[%s]" message "[%s(%d)]", (function),      \
                                        ##__VA_ARGS__, __FILE_NAME__, __LINE__)

// Engine objects live on the GUI thread; the adapter's entry points check it in debug builds.
#define CEFRT_REQUIRE_GUI_THREAD() assert(::cefrt::OnGuiThread())
