#pragma once

#include <functional>
#include <memory>
#include <set>

#include <QPointer>
#include <QString>

#include "cef/cef_app.h"
#include "storage_lock.h"
#include "ui_thread.h"

class QWebEngineProfile;

namespace cefrt {

class BrowserView;

// Process-wide state of the runtime between CefInitialize and CefShutdown.
struct Runtime {
    static Runtime& Get();

    bool running = false;
    bool ignore_certificate_errors = false;
    QString locale;
    UiThread ui;
    QPointer<QObject> gui_context;       // lives on the GUI thread; queued tasks run through it
    QString cache_dir;
    // The one profile, made on first use (GUI thread); pages must go before it.
    QWebEngineProfile* Profile();
    QWebEngineProfile* profile = nullptr;
    std::unique_ptr<StorageLock> storage_lock;
    std::set<BrowserView*> views;        // GUI thread only
};

// Runs `task` later on the GUI thread; dropped when the runtime is not running.
void PostToGui(std::function<void()> task);
bool OnGuiThread();

}  // namespace cefrt

// The runtime's own log lines, through the library's log sink.
#define CEFRT_LOG(level, function, message, ...)                                                           \
    ::Oak::Base::details::VrexFormatLog((level), "OakWebEngine", "[%s]" message "[%s(%d)]", (function),      \
                                        ##__VA_ARGS__, __FILE_NAME__, __LINE__)
