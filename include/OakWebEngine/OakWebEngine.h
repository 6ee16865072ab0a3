#pragma once

/**
 * @file OakWebEngine.h
 * @brief COakWebEngine, the engine object of the process: settings, start and shutdown.
 */

#include <functional>

#include <QMap>
#include <QObject>
#include <QString>
#include <QVector>

#include <OakWebEngine/CookieInterface.h>
#include <OakWebEngine/AppScheme.h>
#include <OakWebEngine/JavaScriptFunction.h>
#include <OakWebEngine/OakWebEngineExport.h>
#include <OakWebEngine/OakWebEngineTypes.h>
#include <OakWebEngine/RequestInterface.h>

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
 * several threads at once. Once the QApplication exists, Init(), UninitImp() and the setters called
 * from another thread are refused: they log "Refused, called from another thread than the GUI
 * thread." at level 4 and change nothing (Init() and SetRemoteDebugPort() return false). The class has
 * no signals.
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
     * Callbacks of CWebEnginePage::RunJavaScript() and CWebEnginePage::PrintToPdf() that are still
     * waiting get their answer during UninitImp() (a script call fails with an invalid QVariant),
     * queued to the event loop, not called inside it: they run at the next processing of events after
     * it returns
     * (QCoreApplication::processEvents(), or exec() going on). A host that destroys its QApplication
     * right after UninitImp() without processing events never receives them.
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
     * @brief Sets the User-Agent header and navigator.userAgent of every page; empty (the default)
     *     keeps Chromium's own.
     *
     * Ignored after Init().
     * @param user_agent the whole header value, for example "MyApp/1.0 (X11; Linux x86_64)".
     */
    void SetUserAgent(const QString& user_agent);

    /**
     * @brief Sets the Accept-Language header of every request, beside SetLanguage().
     *
     * Without it the header follows SetLanguage(); with both, this one is sent and SetLanguage() still
     * gives Chromium's own texts their language. Empty (the default) keeps that. Ignored after Init().
     * @param languages a header value, for example "de-DE,de;q=0.9,en;q=0.8".
     */
    void SetAcceptLanguage(const QString& languages);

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
     * @brief Sets the function that sees every request of every page before it starts, replacing any
     *     earlier one.
     *
     * Each request a page makes (its documents, iframes, scripts, images, fetch() calls) and each request
     * of no page (a service worker's) reaches `func` before it is sent, with its URL, method, kind, the
     * requesting frame's origin and whether it is first-party; `func` may let it go, CResourceRequest::Block()
     * it, CResourceRequest::Redirect() it or CResourceRequest::SetHeader() on it, and the request goes
     * ahead as `func` left it when it returns. A page's own function (CWebEnginePage::
     * RegisterBeforeResourceLoad()) is called after this one, unless this one blocked the request.
     *
     * Threads: `func` is called on the GUI thread, where Qt WebEngine asks about requests, and the request
     * waits until it returns: keep it short, and never wait in it for anything, since the page's other
     * requests and the GUI wait too. It must not delete a page.
     * May be called before or after Init(), on the GUI thread.
     * @param func the request function; an empty function removes the earlier one.
     */
    void RegisterBeforeResourceLoad(std::function<void(CResourceRequest&)> func);

    /**
     * @brief Sets the function that decides, for each invalid TLS certificate, whether a page may load
     *     from that server anyway, replacing any earlier one.
     *
     * Without a function (the default) every such load fails, with SignalLoadError() and an error code
     * from -200 to -219 on the page. With one, `func` gets the URL being loaded, Chromium's error code
     * and the certificate's subject (its common name, else its organisation), and returns true to load
     * anyway or false to refuse. The engine asks only about errors that Chromium lets a user override: a
     * site that requires valid certificates (HSTS) and pinned keys fail without asking. Each decision is
     * logged at level 3 ("Certificate error -202 accepted by the host.url:..."). With
     * IgnoreCertificatErrors(true) no certificate is ever refused and the function is not called.
     *
     * Common codes: -200 the name does not match (ERR_CERT_COMMON_NAME_INVALID), -201 expired or not yet
     * valid (ERR_CERT_DATE_INVALID), -202 not signed by a trusted authority, self-signed certificates
     * included (ERR_CERT_AUTHORITY_INVALID), -207 invalid (ERR_CERT_INVALID).
     *
     * Threads: `func` runs on the engine's UI thread, not the GUI thread, while the load waits: it must
     * not touch widgets and must not wait for the GUI thread. May be called before or after Init(), on
     * any thread.
     * @param func the certificate function; an empty function removes the earlier one.
     * @warning Accept only what you can check (a subject and server your application knows): an accepted
     *     certificate lets whoever holds it read and change what the page exchanges with that server.
     */
    void RegisterCertificateError(std::function<bool(const QString& url, int error_code, const QString& subject)> func);

    /**
     * @brief Reads the cookies of the engine's store: all of them, or those a request to `url` would send.
     *
     * The store is the one every page shares (kept in the cache directory, see Init()). Asynchronous:
     * `callback` runs once, on the GUI thread, with the cookies; HTTP-only cookies are included. Qt
     * WebEngine opens the store with the first request a page makes: until then the answer is empty;
     * from then on it holds every cookie set since, and those kept on disk from earlier runs once the
     * store has loaded them (a moment after it opens).
     * @param url an "http:" or "https:" URL whose cookies to read (matched by domain, path and, for a
     *     secure cookie, the scheme), or empty for every cookie.
     * @param callback receives the cookies, in no particular order.
     * @return false before Init() or after UninitImp(), and for a URL that is not valid; `callback` is
     *     then not called.
     */
    bool GetCookies(const QString& url, std::function<void(const QVector<StructCookie>& cookies)> callback);

    /**
     * @brief Sets a cookie, as a response from `url` with a Set-Cookie header would.
     *
     * Asynchronous: `done` runs on the GUI thread once the store holds the cookie, after which every
     * request that matches it carries it. Before a page's first request has opened the store (see
     * GetCookies()), the cookie waits for it, and so does `done`. The store refuses what a server could not set from
     * `url` (a domain that is not the URL's host or a parent of it, a secure cookie from "http:"); `done` is then never
     * called.
     * @param url the URL the cookie comes from, such as "https://example.com/".
     * @param cookie the cookie; its name must not be empty.
     * @param done told when the cookie is in the store; may be empty.
     * @return false before Init() or after UninitImp(), for a URL without a host and for an empty name.
     */
    bool SetCookie(const QString& url, const StructCookie& cookie, std::function<void()> done = nullptr);

    /**
     * @brief Deletes the cookies named `name` that a request to `url` would send.
     *
     * Asynchronous, as the other cookie calls; RegisterCookieChanged() hears each removal.
     * @param url the URL, such as "https://example.com/".
     * @param name the cookie's name.
     * @return false before Init() or after UninitImp(), for a URL without a host and for an empty name.
     */
    bool DeleteCookie(const QString& url, const QString& name);

    /**
     * @brief Deletes every cookie that a request to `url` would send (the site's own and its parent
     *     domains' that match).
     * @param url the site, such as "https://example.com/".
     * @return false before Init() or after UninitImp(), and for a URL without a host.
     */
    bool DeleteSiteCookies(const QString& url);

    /**
     * @brief Deletes every cookie of the store.
     * @return false before Init() or after UninitImp().
     */
    bool DeleteAllCookies();

    /**
     * @brief Sets the function told of each change of the cookie store, replacing any earlier one.
     *
     * `func` runs on the GUI thread for every cookie the store adds (a server's Set-Cookie, a page's
     * document.cookie, SetCookie()) or removes (deleted, replaced or expired); a changed cookie comes as a
     * removal and an addition. The cookies loaded from disk when the store opens come as additions too.
     * @param func receives the cookie and whether it was removed; an empty function removes the earlier one.
     * @note Call after Init(); before it, the call is ignored.
     */
    void RegisterCookieChanged(std::function<void(const StructCookie& cookie, bool removed)> func);

    /**
     * @brief Registers a URL scheme of the host's own, for example "app"; call before Init().
     *
     * The scheme's pages are served by the host, through MapFolderToHost() or SetSchemeHandler(),
     * without a web server and without file://. With the default options each host of the scheme is an
     * origin of its own ("app://ui"), a secure context, and its pages keep localStorage and
     * IndexedDB across starts (in the engine's storage directory), fetch() and XMLHttpRequest its URLs
     * and run their scripts. The registration reaches Chromium's subprocesses too. A URL of the scheme
     * for a host that nothing serves fails as "not found". Only the scheme's own pages and the host's own
     * loads reach it: a web page or a file page that links, embeds or fetches one of its URLs is refused
     * ("access denied"), since Qt WebEngine would let any page read the answers.
     *
     * fetch() of the scheme's URLs is carried by XMLHttpRequest (Qt WebEngine refuses fetch() on a
     * custom scheme): the Response has the right status, headers and body, but an empty url; fetch()
     * from workers is not available.
     *
     * @param qstr_scheme lower-case letters, digits, "+", "-" and "."; not a scheme Chromium or Qt
     *     knows (http, https, file, data, qrc, ...).
     * @param options SchemeOption values combined; SchemeStandard is needed for an origin.
     * @return false after Init() (logged at level 4), for an invalid, built-in or repeated name.
     */
    bool RegisterScheme(const QString& qstr_scheme, int options = SchemeDefault);

    /**
     * @brief Serves a folder, or a Qt resource prefix, as one host of a registered scheme.
     *
     * MapFolderToHost("app", "ui", "/opt/host/web") serves /opt/host/web/index.html as
     * app://ui/index.html (and as app://ui/, since a folder's URL gives its index.html). A path starting
     * with ":" or "qrc:" names a Qt resource prefix (":/web"). The MIME type comes from the file's name;
     * text types are served as UTF-8. Media and other large files can be read in ranges, so audio and
     * video seek. A missing file fails as "not found" (the page sees ERR_FILE_NOT_FOUND, a fetch()
     * rejects); nothing outside the folder is served, however the URL is written (".." and "%2e%2e"
     * segments, encoded slashes or backslashes, links that lead out of the folder: "access denied",
     * ERR_ACCESS_DENIED).
     *
     * Before or after Init(), on the GUI thread; a later call for the same host replaces the earlier
     * one, and SetSchemeHandler() for the same host replaces it too.
     * @param qstr_scheme a scheme given to RegisterScheme().
     * @param qstr_host the host name, for example "ui"; empty serves every host that has no mapping of its own.
     * @param qstr_folder the folder or resource prefix.
     * @return false for a scheme that RegisterScheme() did not register (logged at level 4).
     */
    bool MapFolderToHost(const QString& qstr_scheme, const QString& qstr_host, const QString& qstr_folder);

    /**
     * @brief Answers one host of a registered scheme with a host function.
     *
     * The function gets each request's method, URL and headers on the GUI thread, and answers it
     * through its CSchemeReply at once or later, from any thread, with a whole or a streamed body (see
     * CSchemeReply for what reaches the page).
     *
     * Before or after Init(), on the GUI thread; it replaces an earlier mapping of the same host.
     * @param qstr_scheme a scheme given to RegisterScheme().
     * @param qstr_host the host name; empty answers every host that has no mapping of its own.
     * @param handler the function; an empty one removes the host's mapping.
     * @return false for a scheme that RegisterScheme() did not register (logged at level 4).
     */
    bool SetSchemeHandler(const QString& qstr_scheme, const QString& qstr_host, SchemeHandlerFunction handler);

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

    /**
     * @brief Lets pages loaded from file:// read other local files; default off.
     *
     * Off, as in Chromium, a file page is a document of its own origin: it cannot read a sibling, any
     * other file or a directory listing by XMLHttpRequest, fetch() or a frame. On Qt 5 it still loads
     * other files as scripts, style sheets, images and frames, and its file frames have opaque origins
     * (their calls name them "about:opaque-origin"); Qt 6 loads no other file for it at all, its own
     * scripts, style sheets, images and frames included. Serve an application's own pages with
     * RegisterScheme() and MapFolderToHost() instead of file://.
     * On, a file page reads every file the user can read, and can send it to any server (an image's or
     * a script's URL), so a page saved from the web, a mail attachment or a file a download left can
     * take the user's files: set it only for file pages the application ships itself, and never load
     * other file pages then. It is Chromium's switch "allow-file-access-from-files", which SetCommands()
     * can set as well. Ignored after Init().
     * @param enable true to let file pages read other files.
     */
    void EnableFileAccessFromFiles(bool enable);

    /**
     * @brief Registers a host function that every page's frames call with `callCefFunction`, and that
     *     answers at once.
     *
     * As CWebEnginePage::RegisterJavaScriptFunction(), for every page, those made later included; a
     * page's own function of the same name is found first. May be called before or after Init().
     * @param name the name pages call; replaces the function registered before under it.
     * @param function the function; an empty one removes the name.
     * @param origins the origins allowed to call; empty allows every frame of every origin.
     * @return false for an empty name, or when called off the GUI thread (logged at level 4).
     */
    bool RegisterJavaScriptFunction(const QString& name, JavaScriptFunction function,
                                    const QVector<StructJavaScriptOrigin>& origins = {});

    /**
     * @brief Registers a host function that every page's frames call with `callCefFunction`, and that
     *     answers later through the handle it gets.
     *
     * As CWebEnginePage::RegisterJavaScriptAsyncFunction(), for every page.
     * @param name the name pages call.
     * @param function the function; an empty one removes the name.
     * @param origins the origins allowed to call; empty allows every frame of every origin.
     * @return false for an empty name, or when called off the GUI thread.
     */
    bool RegisterJavaScriptAsyncFunction(const QString& name, JavaScriptAsyncFunction function,
                                         const QVector<StructJavaScriptOrigin>& origins = {});

private:
    explicit COakWebEngine(QObject* parent = nullptr);
    bool isEnableHighDPI();
    void RegisterSchemeHosts();

    COakWebEnginePrivate* d_func();
    const COakWebEnginePrivate* d_func() const;

    COakWebEnginePrivate* d_ptr;
};

}  // namespace OakWebEngine
