#pragma once

/**
 * @file OakWebEngine.h
 * @brief COakWebEngine, the engine object of the process: settings, start and shutdown.
 */

#include <QMap>
#include <QObject>
#include <QString>

#include <OakWebEngine/OakWebEngineExport.h>
#include <OakWebEngine/OakWebEngineTypes.h>

namespace OakWebEngine {

class COakWebEnginePrivate;

/**
 * @class COakWebEngine OakWebEngine.h <OakWebEngine/OakWebEngine.h>
 * @brief The one engine of the process: its settings, its start and its shutdown.
 *
 * A host takes the engine with Instance(), may change its settings with the setters, and calls Init()
 * once, on the GUI thread, after its QApplication exists and before the first CWebEnginePage::Load().
 * From then on the engine runs a thread of its own, the engine's UI thread, on which it receives
 * Chromium's events; the host keeps running its Qt event loop and never pumps anything for the engine.
 * Before the QApplication goes, the host destroys its pages and calls UninitImp().
 *
 * @code
 * QApplication app(argc, argv);
 * OakWebEngine::COakWebEngine* engine = OakWebEngine::COakWebEngine::Instance();
 * engine->SetLanguage("en-US");
 * if (!engine->Init()) return 1;
 * // ... pages, app.exec(), delete the pages ...
 * engine->UninitImp();
 * @endcode
 *
 * Settings: every setter works only before Init(). Init() freezes them; a setter called later changes
 * nothing (EnableFrameworkLogPrint() logs that it was refused, SetRemoteDebugPort() returns false, the
 * others say nothing). Init() also reads the file "config" in the current working directory, which can
 * switch the remote debugging port on or off without a rebuild (see Init()); SetConfigFilePath() moves
 * that file or switches its reading off, and SetStoragePath() moves the storage out of "./cache/".
 *
 * Threads: call every function of this class on the GUI thread; only Instance() is safe to call from
 * several threads at once. The class has no signals.
 *
 * Log lines go through the log sink of libOakBase (Oak::Base::details::VrexFormatLog) with the module
 * name "OakWebEngine": level 3 for events, 4 for refused requests, 5 for failures.
 */
class OAKWEBENGINE_EXPORT COakWebEngine : public QObject {
    Q_OBJECT

public:
    /**
     * @brief Returns the engine, creating it on the first call.
     *
     * The engine is a function-local static: concurrent first calls create it once, the pointer is
     * never null and stays valid until the library is unloaded. The host does not own it and never
     * deletes it.
     * @return the process's engine.
     */
    static COakWebEngine* Instance();

    /**
     * @brief Shuts the engine down as UninitImp() does, when the library is unloaded.
     *
     * Runs during the process's static destruction; it is harmless after an earlier UninitImp() or
     * without Init(), and writes one more "Uninit succeed." line. Never delete the engine yourself.
     */
    virtual ~COakWebEngine();

    /**
     * @brief Starts the engine; call once, on the GUI thread, before the first page loads.
     *
     * In this order it reads the "config" file, freezes the settings, composes Chromium's
     * command-line switches (see SetCommands()) and starts the engine's UI thread.
     *
     * The "config" file: a file named "config" in the current working directory (or the file
     * SetConfigFilePath() names; none when it named none), whose first
     * white-space-delimited word is read, for example `Enable:1;Port:9333;` (no spaces, every item
     * ended by ";"). When it holds both an "Enable" and a "Port" item, it overrides EnableRemoteDebug()
     * ("Enable:0" is off, any other value on) and SetRemoteDebugPort() (a port outside 1024 to 65535 is
     * not taken); otherwise it changes nothing.
     *
     * The browser storage (cookies, local storage, HTTP cache) goes into "./cache/" (or the directory
     * of SetStoragePath()), relative to the current working directory at Init(), made when the first
     * page creates its browser; when another running process holds that directory, this one stores in
     * "./cache/instance-2" (3, ...) instead and logs at level 3 where. The renderer subprocess is taken
     * from the application's directory (QCoreApplication::applicationDirPath()) under the name
     * SetRenderProcessName() gave, "OakWebEngineProcess" by default. Chromium's sandbox stays on unless
     * the process runs as root.
     *
     * It also sets the environment variables QTWEBENGINE_CHROMIUM_FLAGS (the switches are appended to
     * what the variable held already) and QTWEBENGINEPROCESS_PATH, which Qt WebEngine reads.
     *
     * It does not wait for anything: no page or subprocess starts until the first Load().
     *
     * @param type the kind of engine; there is one, and the argument is not acted upon.
     * @return true when the engine started. False when it was started before (logged at level 4,
     *     "Init refused, the engine is initialised already."), when there is no QApplication or this is
     *     not its thread, or when the subprocess is missing or not executable (each logged at level 5
     *     with the reason, then "CefInitialize failed."). Success is logged at level 3 as
     *     "Init succeed.". The settings stay frozen whatever the result, so a failed start cannot be
     *     retried in the same process.
     */
    bool Init(EngineType type = EngineTypeChromium);

    /**
     * @brief Does nothing; kept beside UninitImp(), which does the shutdown.
     */
    void Uninit();

    /**
     * @brief Shuts the engine down; call on the GUI thread after destroying every page.
     *
     * Closes every browser that is still open (a page left alive shows and loads nothing afterwards),
     * releases the browser storage, then stops the engine's UI thread once it has run the callbacks
     * already queued to it; the GUI thread blocks until then, so no such callback may wait for the GUI
     * thread. Logs "Uninit succeed." at level 3, on every call. Harmless without Init() and when called
     * again. The engine cannot be started again in the same process.
     *
     * A host that does not call it gets the same shutdown when its QApplication is destroyed.
     */
    void UninitImp();

    /**
     * @brief Sets the Chromium command-line switches of the browser process, replacing earlier ones.
     *
     * Each entry is a switch name without its leading dashes, mapped to its value, for example
     * {"ignore-gpu-blocklist", ""} or {"proxy-server", "127.0.0.1:3128"}; an empty value gives the bare
     * switch. The map replaces the whole earlier one, the entry of SetRenderProcessLimit() included.
     *
     * At Init() a few built-in switches are added, each replacing a host entry of the same name:
     * "disable-pdf-extension", "high-dpi-support", "disable-desktop-notifications", "process-per-site",
     * "ignore-certificate-errors" when IgnoreCertificatErrors(true) was called, and
     * "force-device-scale-factor" when Qt::AA_EnableHighDpiScaling is not set (which has no effect
     * here: Chromium draws at Qt's device pixel ratio, and Init() logs so at level 3), all with the
     * value "1". A switch whose name or value contains white space cannot be passed to Chromium; Init()
     * leaves it out and logs it at level 4. Switches on the host's own command line are not read.
     *
     * Ignored after Init().
     * @param commands switch names (without dashes) to values.
     */
    void SetCommands(const QMap<QString, QString>& commands);

    /**
     * @brief Limits the number of renderer processes (Chromium's "renderer-process-limit" switch).
     *
     * Adds or replaces that one entry of the switch map; a later SetCommands() replaces the whole map
     * and drops it. No range check. Ignored after Init().
     * @param limit the highest number of renderer processes, as Chromium reads the switch.
     */
    void SetRenderProcessLimit(int limit);

    /**
     * @brief Sets the file name of the renderer subprocess, looked for in the application's directory.
     *
     * Default "OakWebEngineProcess". Init() fails when no executable file of that name lies in
     * QCoreApplication::applicationDirPath(). The CPU and memory figures of CWebEnginePage look for
     * processes named "OakWebEngineProcess" only, so under another name they find none. Ignored after
     * Init().
     * @param name a file name without directory.
     */
    void SetRenderProcessName(const QString& name);

    /**
     * @brief Sets the directory of Chromium's log file "WebEngineLog.log"; default "./".
     *
     * Chromium cannot write a log file on this platform: its log (see EnableFrameworkLogPrint()) goes
     * to standard error instead, and when that log is on Init() says so in a level-3 line naming the
     * file it could not write. Ignored after Init().
     * @param path a directory.
     */
    void SetFrameworkLogPath(const QString& path);

    /**
     * @brief Sets Chromium's locale, for example "de" or "en-US".
     *
     * Becomes the language of Chromium's own texts (error pages, form controls) and the page's
     * Accept-Language header. Empty (the default) leaves Chromium's choice. Ignored after Init().
     * @param language a language tag.
     */
    void SetLanguage(const QString& language);

    /**
     * @brief Sets the port of remote debugging; it listens only when EnableRemoteDebug(true) is set.
     *
     * Default 8080. Chromium binds the port on the loopback interface only; http://127.0.0.1:PORT/json
     * lists the pages, for Chromium's developer tools or another debugger. The "config" file read by
     * Init() can override the port.
     * @param port a port from 1024 to 65535.
     * @return true when the port was taken; false for a port outside 1024 to 65535 and after Init(),
     *     and the previous port stays.
     */
    bool SetRemoteDebugPort(int port);

    /**
     * @brief Switches remote debugging on or off; default off.
     *
     * The "config" file read by Init() can override it. Ignored after Init().
     * @param enable true to listen on the port of SetRemoteDebugPort().
     */
    void EnableRemoteDebug(bool enable);

    /**
     * @brief Makes every page accept invalid TLS certificates; default off.
     *
     * With it set, a page loads from a server whose certificate is expired, self-signed or for another
     * name as if it were valid; a page can no longer tell a real server from an impostor, so set it
     * for test set-ups only. Off, such a load ends with CWebEnginePage::SignalLoadError(). Ignored
     * after Init().
     * @param ignore true to accept invalid certificates.
     */
    void IgnoreCertificatErrors(bool ignore);

    /**
     * @brief Kept for hosts that switch Chromium's own high-DPI handling; it changes nothing here.
     *
     * On this platform Qt decides the device pixel ratio: set Qt::AA_EnableHighDpiScaling before the
     * QApplication is created to get scaled pages. Default true. Ignored after Init().
     * @param enable the setting; has no effect.
     */
    void EnableHighDPISupport(bool enable);

    /**
     * @brief Switches Chromium's own log on, at a lowest severity, or off; default off.
     *
     * Chromium's log goes to the process's standard error (not through the log sink). With enable
     * true, level ConsoleLevelVerbose to ConsoleLevelError sets the lowest severity written and
     * ConsoleLevelDisable switches the log off; any other value leaves the setting unchanged. With
     * enable false the log is off. After Init() nothing changes and a level-4 line says "Setting
     * refused, the engine is initialised already.".
     * @param enable false switches the log off whatever the level.
     * @param level the lowest severity written.
     */
    void EnableFrameworkLogPrint(bool enable, ConsoleMessageLevel level);

    /**
     * @brief Sets the directory of the browser storage; default "./cache/".
     *
     * The storage is everything the engine keeps between runs: cookies, local storage, the HTTP cache,
     * and the directory in which downloads are received before they move to their path. A desktop
     * application keeps it where it keeps its data, for example
     * `QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + "/web"`. A relative path is
     * taken relative to the current working directory at Init(); the directory is made when the first
     * page creates its browser. A second running process with the same path stores in
     * "PATH/instance-2" (3, ...), as with the default. An empty path restores the default. Ignored
     * after Init().
     * @param path a directory.
     */
    void SetStoragePath(const QString& path);

    /**
     * @brief Sets the "config" file that Init() reads; default "config" in the working directory.
     *
     * The file's format and effect are those described at Init(). An empty path makes Init() read no
     * file at all, so only EnableRemoteDebug() and SetRemoteDebugPort() decide. A relative path is
     * taken relative to the current working directory at Init(). Ignored after Init().
     * @param path the file's path, or an empty string for none.
     */
    void SetConfigFilePath(const QString& path);

private:
    explicit COakWebEngine(QObject* parent = nullptr);
    bool isEnableHighDPI();

    COakWebEnginePrivate* d_func();
    const COakWebEnginePrivate* d_func() const;

    COakWebEnginePrivate* d_ptr;
};

}  // namespace OakWebEngine
