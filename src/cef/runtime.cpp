#include "runtime.h"

#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>

#include <OakBase/VrexFormatLog.h>

#include "browser_adapter.h"
#include "cef/cef_cookie.h"
#include "cef/cef_handlers.h"
#include "cef/cef_task.h"
#include "cef_qstring.h"
#include "scheme_registry.h"

namespace cefrt {

Runtime& Runtime::Get() {
    static Runtime* runtime = new Runtime();  // outlives static destruction: CefShutdown may run there
    return *runtime;
}

bool OnGuiThread() {
    QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

bool RequireGuiThread(const char* function) {
    if (OnGuiThread()) return true;
    CEFRT_LOG(5, function, "Called off the GUI thread; refused.");
    return false;
}

void PostToGui(std::function<void()> task) {
    Runtime& runtime = Runtime::Get();
    std::lock_guard<std::mutex> lock(runtime.gui_mutex);
    if (!runtime.gui_context) return;
    // Every command reaches the engine through here: the check holds for all of them.
    QMetaObject::invokeMethod(runtime.gui_context, [task = std::move(task)] {
        if (RequireGuiThread("cefrt::PostToGui")) task();
    }, Qt::QueuedConnection);
}

namespace {

const char* kInit = "cef::CefInitialize";

// Chromium reads its switches from this variable; a value with white space cannot pass through it.
bool AppendSwitch(QStringList& flags, const QString& name, const QString& value) {
    static const QRegularExpression space(QStringLiteral("\\s"));
    if (name.contains(space) || value.contains(space)) {
        CEFRT_LOG(4, kInit, "Switch %s not passed: Chromium's switches cannot hold white space.",
                  name.toStdString().c_str());
        return false;
    }
    flags << (value.isEmpty() ? "--" + name : "--" + name + "=" + value);
    return true;
}

// Chromium's own logging: verbose needs --v, the other levels map to --log-level.
void AppendLogSwitches(QStringList& flags, int severity, const QString& log_file) {
    if (severity == LOGSEVERITY_DISABLE || severity == LOGSEVERITY_DEFAULT) return;
    AppendSwitch(flags, "enable-logging", "stderr");
    if (severity == LOGSEVERITY_VERBOSE) AppendSwitch(flags, "v", "1");
    else AppendSwitch(flags, "log-level", QString::number(qBound(0, severity - LOGSEVERITY_INFO, 3)));
    if (!log_file.isEmpty())
        CEFRT_LOG(3, kInit, "Chromium cannot write its log to %s here; it logs to stderr instead.",
                  log_file.toStdString().c_str());
}

class SchemeRegistrar : public CefSchemeRegistrar {
public:
    bool AddCustomScheme(const CefString& scheme_name, int options) override {
        const QString name = FromCef(scheme_name).toLower();
        if (cefrt::AddCustomScheme(name, options)) return true;
        CEFRT_LOG(4, kInit, "Scheme %s refused: not a scheme name, built in, or registered already.",
                  name.toStdString().c_str());
        return false;
    }
};

void ShutdownAtApplicationExit() {
    CefShutdown();
}

}  // namespace

void ShutdownFirstAtExit() {
    // Qt runs its post routines last added first; the engine's own (Qt Quick's, on Qt 6) are added as
    // browsers appear, and the pages must go before they run.
    qRemovePostRoutine(ShutdownAtApplicationExit);
    qAddPostRoutine(ShutdownAtApplicationExit);
}

}  // namespace cefrt

bool CefInitialize(const CefMainArgs&, const CefSettings& settings, CefRefPtr<CefApp> application, void*) {
    using namespace cefrt;
    Runtime& runtime = Runtime::Get();
    if (runtime.running) {
        CEFRT_LOG(4, kInit, "The runtime is running already.");
        return false;
    }
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()) || !OnGuiThread()) {
        CEFRT_LOG(5, kInit, "A QApplication must exist and this must be its thread.");
        return false;
    }
    const QString subprocess = FromCef(settings.browser_subprocess_path);
    const QFileInfo subprocess_info(subprocess);
    if (!subprocess_info.isFile() || !subprocess_info.isExecutable()) {
        CEFRT_LOG(5, kInit, "The subprocess %s is missing or not executable.", subprocess.toStdString().c_str());
        return false;
    }
    if (settings.windowless_rendering_enabled)
        CEFRT_LOG(4, kInit, "Windowless rendering is not available; browsers get windows.");
    if (!settings.multi_threaded_message_loop)
        CEFRT_LOG(3, kInit, "The runtime always runs its own UI thread; no message loop to pump.");

    CefRefPtr<CefCommandLine> command_line = CefCommandLine::CreateCommandLine();
    if (application && !settings.command_line_args_disabled)
        application->OnBeforeCommandLineProcessing(CefString(), command_line);

    QStringList flags;
    bool file_access_from_files = false;
    for (const auto& entry : command_line->GetSwitches()) {
        const QString name = FromCef(entry.first);
        // Qt WebEngine's settings decide it over the switch: the profile is set from it.
        if (name == "allow-file-access-from-files") file_access_from_files = true;
        if (name == "force-device-scale-factor")
            CEFRT_LOG(3, kInit, "force-device-scale-factor has no effect here: Chromium draws at Qt's screen ratio.");
        AppendSwitch(flags, name, FromCef(entry.second));
    }
    if (settings.remote_debugging_port > 0) {
        if (settings.remote_debugging_port >= 1024 && settings.remote_debugging_port <= 65535)
            AppendSwitch(flags, "remote-debugging-port", QString::number(settings.remote_debugging_port));
        else
            CEFRT_LOG(4, kInit, "Remote debugging port %d is out of range; remote debugging stays off.",
                      settings.remote_debugging_port);
    }
    const QString locale = FromCef(settings.locale);
    if (!locale.isEmpty()) AppendSwitch(flags, "lang", locale);
    AppendLogSwitches(flags, settings.log_severity, FromCef(settings.log_file));
    // Chromium will not start sandboxed as root.
    if (settings.no_sandbox || geteuid() == 0) AppendSwitch(flags, "no-sandbox", QString());

    // Qt WebEngine takes schemes only before its first object exists; it hands them to every subprocess.
    if (application) {
        SchemeRegistrar registrar;
        application->OnRegisterCustomSchemes(&registrar);
    }
    engine::RegisterSchemes(CustomSchemes());
    engine::ConfigureProcess(flags, subprocess_info.absoluteFilePath());

    runtime.ignore_certificate_errors = settings.ignore_certificate_errors != 0;
    runtime.file_access_from_files = file_access_from_files;
    runtime.locale = locale;
    runtime.user_agent = FromCef(settings.user_agent);
    runtime.accept_language = FromCef(settings.accept_language_list);
    {
        std::lock_guard<std::mutex> lock(runtime.gui_mutex);
        runtime.gui_context = new QObject();
    }

    const QString cache = FromCef(settings.cache_path);
    runtime.cache_dir = QDir(cache.isEmpty() ? QStringLiteral("./cache/") : cache).absolutePath();
    runtime.storage = std::make_unique<StorageLock>(runtime.cache_dir);
    if (runtime.storage->path() != runtime.cache_dir)
        CEFRT_LOG(3, kInit, "%s is in use by another process; this one stores in %s.",
                  runtime.cache_dir.toStdString().c_str(), runtime.storage->path().toStdString().c_str());
    // No other process uses this directory now: what is left in it, a host that did not shut down left.
    if (runtime.storage->held()) engine::RemoveLeftDownloads(runtime.storage->path());

    runtime.ui.Start();
    runtime.running = true;
    // Pages and profile must go before the QApplication does.
    ShutdownFirstAtExit();
    return true;
}

void CefShutdown() {
    using namespace cefrt;
    Runtime& runtime = Runtime::Get();
    if (!runtime.running.exchange(false)) return;
    if (OnGuiThread()) {
        engine::Shutdown();
        runtime.storage.reset();
    }
    // The factories hold the application's objects; no request can reach them once the profile is gone.
    CefClearSchemeHandlerFactories();
    runtime.ui.Stop();
    QObject* context = nullptr;
    {
        std::lock_guard<std::mutex> lock(runtime.gui_mutex);
        std::swap(context, runtime.gui_context);
    }
    // Tasks still queued to it go with it.
    if (OnGuiThread()) delete context;
}

void CefEnableHighDPISupport() {
    // Qt decides the device scale (Qt::AA_EnableHighDpiScaling); nothing to switch on here.
}

bool CefPostTask(CefThreadId, std::function<void()> task) {
    return cefrt::Runtime::Get().ui.Post(std::move(task));
}

bool CefCurrentlyOn(CefThreadId) {
    return cefrt::Runtime::Get().ui.IsCurrent();
}

bool cef_time_from_timet(time_t time, cef_time_t* cef_time) {
    std::tm parts{};
    if (!cef_time || time < 0 || !gmtime_r(&time, &parts)) return false;
    cef_time->year = parts.tm_year + 1900;
    cef_time->month = parts.tm_mon + 1;
    cef_time->day_of_week = parts.tm_wday;
    cef_time->day_of_month = parts.tm_mday;
    cef_time->hour = parts.tm_hour;
    cef_time->minute = parts.tm_min;
    cef_time->second = parts.tm_sec;
    cef_time->millisecond = 0;
    return true;
}

bool cef_time_to_timet(const cef_time_t* cef_time, time_t* time) {
    if (!cef_time || !time || cef_time->year == 0) return false;
    std::tm parts{};
    parts.tm_year = cef_time->year - 1900;
    parts.tm_mon = cef_time->month - 1;
    parts.tm_mday = cef_time->day_of_month;
    parts.tm_hour = cef_time->hour;
    parts.tm_min = cef_time->minute;
    parts.tm_sec = cef_time->second;
    *time = timegm(&parts);
    return true;
}
