#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

#include <QObject>
#include <QString>

#include "cef/cef_app.h"
#include "cefrt/log_line.h"
#include "storage_lock.h"
#include "ui_thread.h"

namespace cefrt {

// Process-wide state of the runtime between CefInitialize and CefShutdown.
struct Runtime {
    static Runtime& Get();

    std::atomic<bool> running{false};  // read on any thread (browsers may be created from any)
    bool ignore_certificate_errors = false;
    bool file_access_from_files = false;  // file pages may read other files ("allow-file-access-from-files")
    QString locale;
    QString user_agent;
    QString accept_language;
    UiThread ui;
    // Lives on the GUI thread; queued tasks run through it. Any thread posts while CefShutdown deletes it.
    std::mutex gui_mutex;
    QObject* gui_context = nullptr;
    QString cache_dir;
    std::unique_ptr<StorageLock> storage;  // the cache directory this process stores in, from start to shutdown
};

// Runs `task` later on the GUI thread; dropped when the runtime is not running.
void PostToGui(std::function<void()> task);
bool OnGuiThread();
// Puts the runtime's shutdown at application exit before every exit routine added so far; GUI thread.
void ShutdownFirstAtExit();

}  // namespace cefrt

// The runtime's own log lines, through the library's log sink.
#define CEFRT_LOG(level, function, message, ...) \
    CEFRT_LOG_MODULE(level, "OakWebEngine", function, message, ##__VA_ARGS__)

namespace cefrt {
// Whether this is the GUI thread; otherwise a level-5 line names `function`. Cheap: kept in release builds.
bool RequireGuiThread(const char* function);
}  // namespace cefrt

// Engine objects live on the GUI thread: an entry point called elsewhere logs and refuses (returns the
// value given, if any) instead of breaking them.
#define CEFRT_REQUIRE_GUI_THREAD(...)                                        \
    do {                                                                     \
        if (!::cefrt::RequireGuiThread(__func__)) return __VA_ARGS__;        \
    } while (0)
