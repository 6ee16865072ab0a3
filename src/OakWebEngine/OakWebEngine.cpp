/*
 * Collects the engine's settings and starts and stops CEF with them. The setters write into the
 * private object until Init sets is_inited; after that they change nothing, because Init has
 * already copied the values into CefSettings and the command-line switches. Init also reads the
 * debug port file, whose values override those from the setters, and registers the scheme hosts
 * once CEF runs. Shutdown happens in UninitImp, which the destructor calls. Most calls first pass
 * EngineCallAllowed, which keeps them on the application's thread.
 */
#include <OakWebEngine/OakWebEngine.h>

#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include "CefText.h"
#include "ClientApp.h"
#include "DebugPortConfig.h"
#include "DisplayScale.h"
#include "EngineState.h"
#include "OakLog.h"
#include "OakWebEnginePrivate.h"
#include "PageCallGuard.h"
#include "cef/cef_app.h"

#include <platform/QtMajor.h>

namespace OakWebEngine {

COakWebEngine::COakWebEngine(QObject* parent) : QObject(parent), d_ptr(new COakWebEnginePrivate) {}

COakWebEngine::~COakWebEngine() {
    // Must come before the delete, since UninitImp still reads is_inited through d_ptr.
    UninitImp();
    delete d_ptr;
    d_ptr = nullptr;
}

COakWebEngine* COakWebEngine::Instance() {
    // Built on the first call and destroyed at process exit, where the destructor shuts CEF down.
    static COakWebEngine engine;
    return &engine;
}

COakWebEnginePrivate* COakWebEngine::d_func() { return d_ptr; }
const COakWebEnginePrivate* COakWebEngine::d_func() const { return d_ptr; }

bool COakWebEngine::Init(EngineType) {
    if (!EngineCallAllowed("OakWebEngine::COakWebEngine::Init")) return false;
    COakWebEnginePrivate* d = d_func();
    if (d->is_inited) {
        // One framework per process: a second start is refused.
        OAK_LOG(4, "OakWebEngine::COakWebEngine::Init", " Init refused, the engine is initialised already.");
        return false;
    }

    // An empty path skips the file, and an empty token leaves the debug settings as the setters
    // made them.
    const std::string token = d->qstr_config_file_path.isEmpty()
                                  ? std::string()
                                  : ReadDebugPortConfigToken(QFile::encodeName(d->qstr_config_file_path).toStdString());
    if (!token.empty()) {
        bool enable = true;
        int port = 8080;
        if (ParseDebugPortConfig(token, enable, port)) {
            d->enable_remote_debug = enable;
            // A port out of range is dropped while the enable flag still counts: with port 80 in
            // the file, the port stays at the earlier value, 8080 by default.
            if (port >= 1024 && port <= 65535) d->remote_debug_port = port;
        }
    }

    // Set before CefInitialize and not taken back if that fails, so from here the setters are
    // closed and a second Init is refused even after a failed start.
    d->is_inited = true;
    if (d->enable_high_dpi) CefEnableHighDPISupport();

    CefSettings settings;
    // Chromium's sandbox stays on; it refuses to start sandboxed as root only.
    settings.no_sandbox = geteuid() == 0 ? 1 : 0;
    // CEF runs its own UI thread, which leaves the calling thread to Qt's event loop; browser
    // callbacks therefore arrive on a thread other than the GUI thread.
    settings.multi_threaded_message_loop = 1;
    settings.ignore_certificate_errors = d->ignore_cert_errors;
    settings.cache_path = ToCef(d->qstr_storage_path);
    settings.log_file = ToCef(d->qstr_framework_log_path + "/" + "WebEngineLog.log");
    settings.locale = ToCef(d->qstr_language);
    settings.user_agent = ToCef(d->qstr_user_agent);
    settings.accept_language_list = ToCef(d->qstr_accept_language);
    settings.log_severity = d->framework_log_severity;
    // A port given to SetRemoteDebugPort has no effect here unless debugging is also enabled, by
    // the setter or by the file.
    if (d->enable_remote_debug) settings.remote_debugging_port = d->remote_debug_port;
    settings.browser_subprocess_path = ToCef(QCoreApplication::applicationDirPath() + "/" + d->qstr_render_process_name);

    CefMainArgs main_args;
    CefRefPtr<CClientApp> app = new CClientApp();

    // Works on a copy, so the switches added below stay out of the stored settings. An insert
    // replaces an equal key: a caller's "process-per-site" with the value "0" ends up as "1".
    QMap<QString, QString> commands = d->map_commands;
    if (d->ignore_cert_errors == 1) commands.insert("ignore-certificate-errors", "1");
    if (d->enable_file_access_from_files) commands.insert("allow-file-access-from-files", "");
    commands.insert("disable-pdf-extension", "1");
    commands.insert("high-dpi-support", "1");
    commands.insert("disable-desktop-notifications", "1");
    // With Qt's scaling off, the page is held at factor 1 too, so that both sides count pixels
    // alike.
    if (!platform::HighDpiScalingEnabled()) commands.insert("force-device-scale-factor", "1");
    commands.insert("process-per-site", "1");
    // Filled before CefInitialize, which calls back into the app for switches and custom schemes
    // while it runs.
    app->map_commands = commands;
    app->list_schemes = d->list_schemes;

    const bool started = CefInitialize(main_args, settings, app.get(), nullptr);
    if (!started)
        OAK_LOG(5, "OakWebEngine::COakWebEngine::Init", " CefInitialize failed.");
    else
        OAK_LOG(3, "OakWebEngine::COakWebEngine::Init", " Init succeed.");
    // CEF accepts scheme handler factories only after it has been initialised.
    if (started) RegisterSchemeHosts();
    app = nullptr;
    return started;
}

void COakWebEngine::Uninit() {
    // All shutdown work lies in UninitImp() and the destructor.
}

void COakWebEngine::UninitImp() {
    if (!EngineCallAllowed("OakWebEngine::COakWebEngine::UninitImp")) return;
    // CEF wants its shutdown on the thread that initialised it; the guard above holds both calls
    // to the application's thread.
    CefShutdown();
    // is_inited itself stays true, so the engine cannot be started again after a shutdown.
    if (d_func()->is_inited) MarkEngineShutDown();
    OAK_LOG(3, "OakWebEngine::COakWebEngine::UninitImp", " Uninit succeed.");
}

// Replaces the whole map, including a limit stored by SetRenderProcessLimit, so that setter has to
// be called after this one.
void COakWebEngine::SetCommands(const QMap<QString, QString>& commands) {
    if (!EngineCallAllowed("OakWebEngine::COakWebEngine::SetCommands")) return;
    if (d_func()->is_inited) return;
    // "--name" and "-name" are Chromium's spellings of the switch "name"; stored bare, a built-in switch
    // still replaces them.
    QMap<QString, QString> bare;
    // The map is walked in key order and '-' sorts before letters, so when both "--lang" and
    // "lang" are given, the bare one comes last and its value wins.
    for (auto it = commands.constBegin(); it != commands.constEnd(); ++it) {
        QString name = it.key();
        while (name.startsWith('-')) name.remove(0, 1);
        // A key of dashes alone, such as "--", or an empty key ends here; the other switches are
        // still taken.
        if (name.isEmpty()) {
            OAK_LOG(4, "OakWebEngine::COakWebEngine::SetCommands", "Switch refused, it has no name.value:%s",
                    it.value().toStdString().c_str());
            continue;
        }
        bare.insert(name, it.value());
    }
    d_func()->map_commands = bare;
}

void COakWebEngine::SetRenderProcessLimit(int limit) {
    if (!EngineCallAllowed("OakWebEngine::COakWebEngine::SetRenderProcessLimit")) return;
    if (d_func()->is_inited) return;
    d_func()->map_commands.insert("renderer-process-limit", QString::number(limit));
}

void COakWebEngine::SetRenderProcessName(const QString& name) {
    if (!EngineCallAllowed("OakWebEngine::COakWebEngine::SetRenderProcessName")) return;
    if (d_func()->is_inited) return;
    d_func()->qstr_render_process_name = name;
}

void COakWebEngine::SetFrameworkLogPath(const QString& path) {
    if (!EngineCallAllowed("OakWebEngine::COakWebEngine::SetFrameworkLogPath")) return;
    if (d_func()->is_inited) return;
    d_func()->qstr_framework_log_path = path;
}

void COakWebEngine::SetLanguage(const QString& language) {
    if (!EngineCallAllowed("OakWebEngine::COakWebEngine::SetLanguage")) return;
    if (d_func()->is_inited) return;
    d_func()->qstr_language = language;
}

bool COakWebEngine::SetRemoteDebugPort(int port) {
    if (!EngineCallAllowed("OakWebEngine::COakWebEngine::SetRemoteDebugPort")) return false;
    if (d_func()->is_inited) return false;
    // Both ends, 1024 and 65535, are accepted. A refused port leaves the earlier one in place.
    if (port < 1024 || port > 65535) return false;
    d_func()->remote_debug_port = port;
    return true;
}

void COakWebEngine::EnableRemoteDebug(bool enable) {
    if (!EngineCallAllowed("OakWebEngine::COakWebEngine::EnableRemoteDebug")) return;
    if (d_func()->is_inited) return;
    d_func()->enable_remote_debug = enable;
}

void COakWebEngine::IgnoreCertificatErrors(bool ignore) {
    if (!EngineCallAllowed("OakWebEngine::COakWebEngine::IgnoreCertificatErrors")) return;
    if (d_func()->is_inited) return;
    // Init uses this number twice, as a CEF setting and, when it is 1, as a switch.
    d_func()->ignore_cert_errors = ignore ? 1 : 0;
}

void COakWebEngine::EnableHighDPISupport(bool enable) {
    if (!EngineCallAllowed("OakWebEngine::COakWebEngine::EnableHighDPISupport")) return;
    if (d_func()->is_inited) return;
    d_func()->enable_high_dpi = enable;
}

void COakWebEngine::EnableFrameworkLogPrint(bool enable, ConsoleMessageLevel level) {
    if (!EngineCallAllowed("OakWebEngine::COakWebEngine::EnableFrameworkLogPrint")) return;
    COakWebEnginePrivate* d = d_func();
    if (d->is_inited) {
        OAK_LOG(4, "OakWebEngine::COakWebEngine::EnableFrameworkLogPrint",
                "Setting refused, the engine is initialised already.");
        return;
    }
    if (!enable) {
        d->framework_log_severity = 99;
        return;
    }
    // These are CEF's severity numbers: a higher one writes less, and 99 writes nothing. A level
    // not listed keeps the severity set before.
    switch (level) {
    case ConsoleLevelDisable: d->framework_log_severity = 99; break;
    case ConsoleLevelVerbose: d->framework_log_severity = 1; break;
    case ConsoleLevelInfo: d->framework_log_severity = 2; break;
    case ConsoleLevelWarning: d->framework_log_severity = 3; break;
    case ConsoleLevelError: d->framework_log_severity = 4; break;
    default: break;
    }
}

void COakWebEngine::SetStoragePath(const QString& path) {
    if (d_func()->is_inited) return;
    // An empty path brings back the default folder, which is relative to the working directory.
    d_func()->qstr_storage_path = path.isEmpty() ? QStringLiteral("./cache/") : path;
}

void COakWebEngine::SetConfigFilePath(const QString& path) {
    if (d_func()->is_inited) return;
    // Unlike the storage path, an empty value is kept, and makes Init read no file.
    d_func()->qstr_config_file_path = path;
}

void COakWebEngine::EnableFileAccessFromFiles(bool enable) {
    if (!EngineCallAllowed("OakWebEngine::COakWebEngine::EnableFileAccessFromFiles")) return;
    if (d_func()->is_inited) return;
    d_func()->enable_file_access_from_files = enable;
}

bool COakWebEngine::isEnableHighDPI() {
    // Asks about the displays and does not read enable_high_dpi, so the answer is independent of
    // EnableHighDPISupport.
    return AnyDisplayAboveFullHd();
}

}  // namespace OakWebEngine
