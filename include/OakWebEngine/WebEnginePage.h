#pragma once

/**
 * @file WebEnginePage.h
 * @brief CWebEnginePage, the widget that shows one web page.
 */

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <QPageLayout>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>

#include <OakWebEngine/AuthenticationInterface.h>
#include <OakWebEngine/DownloadInterface.h>
#include <OakWebEngine/JavaScriptFunction.h>
#include <OakWebEngine/OakWebEngineExport.h>
#include <OakWebEngine/OakWebEngineTypes.h>
#include <OakWebEngine/PermissionInterface.h>
#include <OakWebEngine/RequestInterface.h>

namespace OakWebEngine {

class CWebEnginePagePrivate;

/**
 * @class CWebEnginePage WebEnginePage.h <OakWebEngine/WebEnginePage.h>
 * @brief A widget that shows one web page, runs its functions and hears its calls and events.
 *
 * A page is constructed empty. The first Load() asks the engine for a browser, which arrives
 * asynchronously as a child window of the page, sized to it; SignalWebPageCreated() says it is
 * there, and from then on Load() navigates it, RunJavaScript() calls functions of the page's document,
 * and the page's scripts call the host through two functions that the engine defines in every frame
 * before the frame's own scripts run: `callCefFunction(name, ...args)`, which calls a host function
 * and returns a Promise of its answer (see RegisterJavaScriptFunction()), and
 * `executeCefFunction(name, ...)`, which passes text and answers nothing (see SetJavaScriptCallBack()).
 * COakWebEngine::Init() must have succeeded before the first Load().
 *
 * @code
 * auto* page = new OakWebEngine::CWebEnginePage(parent);
 * connect(page, &OakWebEngine::CWebEnginePage::SignalTitleChange, window, &QWidget::setWindowTitle);
 * page->SetJavaScriptCallBack([](const QString& name, const QStringList& params) {
 *     qInfo() << "page called" << name << params;
 *     return 0;
 * });
 * page->Load("https://example.org/");
 * @endcode
 *
 * Threads: construct, use and destroy a page on the GUI thread. Every signal of the page is emitted on
 * the GUI thread, in the order in which the engine reported the events, so receivers on the GUI thread
 * are called directly. The engine receives the events on its own UI thread and queues them to the page.
 * Two things run elsewhere: the download functions (RegisterBeforeDownload(),
 * RegisterDownloadUpdated()) are called on the engine's UI thread, and the CPU, memory and file
 * helpers use no page state and run on whichever thread calls them. The permission function
 * (RegisterPermissionRequest()) is called on the GUI thread; its handles may be answered on any.
 *
 * Frames: SignalLoadStart(), SignalLoadEnd(), SignalLoadError() and SignalAddressChange() fire for the
 * main frame and for every iframe alike, without saying which; an iframe's SignalLoadEnd() can come
 * before the main document has finished. Beside each of them comes SignalFrameLoadStart(),
 * SignalFrameLoadEnd(), SignalFrameLoadError() or SignalFrameAddressChange(), which carry the frame's
 * URL and whether it is the main frame: an address bar or an error screen follows those with
 * `is_main_frame` true. SignalLoadingStateChange(), SignalTitleChange(), SignalFaviconURLChange(),
 * GetCurrentURL() and RunJavaScript() concern the main frame only. A host that must act once the main
 * document is ready lets the page say so with a call of its own.
 *
 * Renderer: the page's document runs in a renderer process that can die (a crash, a kill). The page
 * then emits SignalRenderProcessTerminated() and shows nothing until Reload() or Load() starts a new
 * one, after which the page and both directions of the script bridge work again.
 *
 * Links and scripts that open a new window (target="_blank", window.open()) load into this page
 * instead, when the user asked for the window (a click) and its URL is one a page may put into a
 * browser's top frame; any other popup is refused: Chromium refuses windows nobody clicked for, and the
 * engine refuses data:, javascript:, about: (other than about:blank), browser pages (chrome:,
 * devtools:, view-source:) and empty targets, and file: ones from a page that is not a file itself, each with a level-4 line "A popup was refused, ..." naming the
 * page's URL as the opener. The right-click menu shows for links, selections, editable fields and
 * media, and not on the plain page.
 *
 * Treat every page and every frame as hostile: any frame, a cross-origin iframe or an advertisement
 * included, can call `executeCefFunction` and `callCefFunction` with any name and any parameters;
 * a host function can name the origins that may call it (StructJavaScriptOrigin).
 *
 * Ownership: the host owns the page (directly or as a Qt child). The page owns its browser, which it
 * closes in its destructor, and its developer tools dialog (a Qt child). Destroy every page before
 * COakWebEngine::UninitImp() and before the QApplication.
 *
 * The page writes Qt debug messages (qDebug) when it creates its browser and at every resize, with the
 * sizes and the scale factor; a host hides them with Qt's logging rules
 * (QT_LOGGING_RULES="default.debug=false") or its own message handler. Its log lines go through
 * libOakBase's log sink with the module name "OakWebEngine".
 */
class OAKWEBENGINE_EXPORT CWebEnginePage : public QWidget {
    Q_OBJECT

public:
    /**
     * @brief Constructs an empty page: no browser, no native window yet, no log line.
     * @param parent the Qt parent, which then owns the page; may be null.
     */
    explicit CWebEnginePage(QWidget* parent = nullptr);

    /**
     * @brief Closes the page's browser and destroys the page.
     *
     * From the first line on no download function and no signal reaches this page. The browser and its
     * window are closed at once, on the GUI thread; its downloads are cancelled and their partial files
     * deleted; the developer tools dialog goes with the page. Logs at level 3 "web page destoryed.url: "
     * with the main frame's URL when a browser was closed, then "web page has destoryed".
     */
    virtual ~CWebEnginePage();

    /**
     * @brief Loads a URL into the page's main frame; the first call creates the browser.
     *
     * The URL is taken as it is (QUrl's parsing, not QUrl::fromUserInput()): give it with its scheme,
     * such as "https://...", "file:///...", "qrc:/..." or "data:text/html,...". Loading is asynchronous:
     * true means that the request was handed over, and SignalLoadStart(), then SignalLoadEnd() or
     * SignalLoadError() report the outcome.
     *
     * The first accepted call gives the page a native window and asks for the browser, with the URL
     * as its first page (logged at level 3, "create web browser successed.url= ..."); until
     * SignalWebPageCreated() every further Load() is refused. Later calls navigate the existing browser
     * (level 3, "Load web browser successed,url= ...").
     *
     * An empty URL (QString(""), not a null one) is accepted and loads nothing: the first call creates
     * the browser on an empty document (SignalWebPageCreated() follows, and RunJavaScript() runs in that
     * document), a later call leaves the page as it is. No load signal follows either.
     *
     * @param url the URL to load.
     * @return false, with a level-4 line "Load web browser refused, url has no scheme.url= ...", for a
     *     URL without a scheme such as "page.html", "/abs/page.html" or "example.org" (give
     *     "file:///abs/page.html" or "https://example.org", or read typed text with
     *     QUrl::fromUserInput()); false, with a level-3 log line naming the reason, for a null URL
     *     ("url is null"), while
     *     the browser is being created ("browser is creating") or when the browser has no main frame;
     *     false with a level-4 line "Refused, the engine is shut down." after COakWebEngine::UninitImp(),
     *     as for every call that reaches the browser; false with a level-5 line "create web browser
     *     failed.url= ..." when the engine refuses to create a browser (COakWebEngine::Init() has not
     *     succeeded), after which a later Load() may try again.
     */
    bool Load(const QString& url);

    /**
     * @brief Reloads the main frame's document, using the cache as a normal reload does.
     *
     * Asynchronous; the reload is reported by the load signals. Logs "Reload Start" at level 3 on every
     * call and "Reloading" when it goes ahead.
     * @return true when the reload was requested; false before SignalWebPageCreated().
     */
    bool Reload();

    /**
     * @brief Answers a history question or steps through the history, as PageCommandType says.
     *
     * The answers reflect the history as of the last SignalLoadingStateChange(); the steps are
     * asynchronous and are reported by the load signals.
     * @param type the command.
     * @return for PageCommandCanGoBack and PageCommandCanGoForward, the answer; for PageCommandGoBack
     *     and PageCommandGoForward, true when a step was requested and false when there was no entry
     *     to step to. False before SignalWebPageCreated() and for any other value.
     */
    bool DoCommand(PageCommandType type);

    /**
     * @brief Gives the main frame's current URL.
     *
     * That is the URL of the document the main frame shows, the one of the last main-frame address
     * change: a navigation counts once its document is there, and one that ends without a document
     * (stopped, answered 204 No Content, turned into a download, kept from leaving by the page's
     * leave-page question) leaves it as it was. Empty until the
     * first document is there; never an iframe's.
     * @param[out] url receives the URL; unchanged when the call returns false.
     * @return false before SignalWebPageCreated().
     */
    bool GetCurrentURL(QString& url);

    /**
     * @brief Switches the mouse signals of this page on or off; on by default.
     *
     * Takes effect for the next pointer event. The mouse signals need an X11 display: without one
     * (QT_QPA_PLATFORM=offscreen) none of them is emitted.
     * @param enable false stops SignalMouseDownEvent() and the other mouse signals.
     */
    void EnableMouseEventMonitor(bool enable);

    /**
     * @brief Tells whether the mouse signals are on (EnableMouseEventMonitor()).
     * @return true when they are on.
     */
    bool GetEnbaleMouseEventMonitor();

    /**
     * @brief Calls a function of the main frame's document with string parameters.
     *
     * Runs `func('param0','param1',...)` in the main frame's document, asynchronously and without a
     * result; every parameter arrives as a JavaScript string exactly as given (quotes, backslashes and
     * line breaks are escaped). `func` is inserted as it is, so it may name a method ("app.show"), and
     * must never be text that came from a page or a user. Only the main frame's functions can be
     * called; a page that wants an iframe reached relays the call itself (window.postMessage).
     *
     * The call runs in whatever document is current when it arrives: during a navigation that can be
     * the old document, or the new one before its scripts have defined `func`, in which case the page
     * reports a ReferenceError through SignalConsoleMessage(). Call page functions once the page has
     * told the host, with `executeCefFunction`, that it is ready; SignalLoadEnd() is not enough
     * (see the class description on frames).
     *
     * Logs the function name and the first parameter at level 2; a call without parameters is logged
     * at level 4 and still made.
     * @param func name of the function, as the page's scripts can reach it.
     * @param params the parameters, each passed as a string.
     * @note Before SignalWebPageCreated() nothing is run, and a level-4 line says "RunJavaScript failed,
     *     cef browser is NULL.".
     */
    void RunJavaScript(const QString& func, const QStringList& params);

    /**
     * @brief Calls a function of the main frame's document, as RunJavaScript() does, and hands its
     *     return value to `callback`.
     *
     * The call text, the escaping of the parameters and the log lines are those of RunJavaScript().
     * `callback` runs once, on the GUI thread, with the value converted as Qt converts a script's
     * value: a string as a QString, exact to the UTF-16 unit (a lone surrogate included); a number as
     * an int when it is integral and in the 32-bit range, otherwise as a double; a Date as its
     * milliseconds since 1970 (UTC), a number like any other; a boolean as a bool; an array as a
     * QVariantList; an object as a QVariantMap of its own enumerable properties. undefined and null, at
     * the top or inside arrays and objects, arrive as a valid null QVariant (QVariant::fromValue(nullptr));
     * so do values Qt cannot carry (functions, symbols, NaN, Infinity, an invalid Date) and an object
     * that contains itself where it recurs. An object's property with such a value is kept, as null.
     * A value that nests arrays and objects more than 100 levels deep, or whose text (as JSON) is longer
     * than 33554432 characters, is refused, on both Qt majors: no value comes, with the reason (see
     * below), and the page's renderer and the GUI thread are spared the work.
     * When the function returns a Promise (or another object with a `then` method, such as the result
     * of an async function), the value it settles with is delivered, however long it takes.
     *
     * Unlike RunJavaScript(), a call made while the main frame is loading waits for that load to end
     * and then runs in the document it loaded, so it is never lost: right after the first Load(),
     * before SignalWebPageCreated(), or right after a later Load(). A call into a loaded document runs
     * at once.
     *
     * `callback` gets an invalid QVariant when no value comes, and a level-4 line "RunJavaScript failed,
     * function name: NAME, REASON." says why: the function threw or its Promise was rejected (REASON is
     * "exception: " and the exception's text, on one line and cut after 300 characters), the value was
     * too deep ("the value is nested deeper than 100 levels") or too large ("the value is larger than
     * the 33554432 characters that come back (LENGTH)"), a page that replaced the engine's helpers
     * answered in a form they never give, the page navigated to another document, its
     * renderer process ended (see SignalRenderProcessTerminated(); until Reload() or Load() a call fails
     * at once), its browser closed or the page was destroyed before answering.
     * Without a browser, and none coming (no Load() yet), the line is "RunJavaScript failed, cef
     * browser is NULL.". A failure always reaches `callback` later from the event loop, never inside a
     * call of the library, and possibly after the page is gone: `callback` must not assume the page
     * still exists.
     *
     * The value is whatever the page's scripts return: any page can define `func` as it likes, so treat
     * the value as untrusted input. An answer can come only from the document the call ran in; a later
     * document (one a javascript: URL made in its place included) or another frame cannot answer it.
     * @param func name of the function, as for RunJavaScript().
     * @param params the parameters, each passed as a string.
     * @param callback receives the value, or an invalid QVariant; may be empty.
     */
    void RunJavaScript(const QString& func, const QStringList& params,
                       const std::function<void(const QVariant&)>& callback);

    /**
     * @brief Calls a function of the main frame's document with values as its arguments, and hands its
     *     return value, or why none came, to `callback`.
     *
     * As RunJavaScript() with a callback, but each argument crosses as a JSON value, exactly as
     * CJavaScriptAnswer::Resolve() gives an answer: a number as a number (integers exact up to 2^53), a
     * QString exactly (lone surrogates included), a bool, a null QVariant as null, a QVariantList or
     * QStringList as an array, a QVariantMap or QVariantHash as an object, the Qt JSON types as their
     * JSON. The call waits for a load under way, and the value comes back as for RunJavaScript(). Logs
     * the function's name and the number of arguments at level 2, never their values.
     *
     * `callback` runs once, on the GUI thread, later from the event loop: with true and the value, or
     * with false, an invalid QVariant and the reason, the same reason a level-4 line gives: an argument
     * JSON cannot carry ("Argument N holds a value of type T, which JSON cannot carry."), one nested
     * more than 100 arrays and objects deep, arguments longer than the bridge carries, no browser ("the
     * page has no browser: call Load() first"), a function that threw (the reason begins "exception: "),
     * a value refused on its way back, or a page gone before it answered. A failed argument runs nothing.
     * @param func name of the function, as for RunJavaScript(); the host's own text, never a page's.
     * @param args the arguments, each a JSON value.
     * @param callback receives whether a value came, the value and the reason it did not; may be empty.
     */
    void RunJavaScriptWithValues(const QString& func, const QVariantList& args,
                                 const std::function<void(bool ok, const QVariant& value, const QString& error)>& callback = {});

    /**
     * @brief Sets the one function that receives the page's calls of `executeCefFunction`.
     *
     * In every frame of the page, iframes included, the engine defines `executeCefFunction(name, ...)`
     * before the frame's own scripts run. Each call reaches `callback` on the GUI thread, in the order
     * of the calls, with the first argument as `name` and the others as `params`, converted to text:
     * a string as it is; a boolean as "1" or "0"; an integral number from -2147483648 to 2147483647 in
     * decimal ("42"); any other number with six significant digits ("2.5", "2.14748e+09", "nan",
     * "inf"), so pass exact or large numbers as strings; null, undefined, arrays and objects as "". A
     * first argument that is not a string gives the name "".
     *
     * Calls made while the page is still loading, even before its scripts could reach the host, are
     * queued in the page and delivered in order, never dropped. A call that arrives while no callback
     * is set is dropped. The return value of `callback` is not used.
     *
     * Each call is logged at level 3 with its function name; a call of `executeCefFunction()` without
     * any argument is refused with a level-5 line.
     * @param callback receives the function name and the parameters; an empty function removes the
     *     earlier one. Replaces the function set before.
     * @warning Any frame can call with any name and parameters: check both before acting on them.
     */
    void SetJavaScriptCallBack(const std::function<int(const QString&, const QStringList&)>& callback);

    /**
     * @brief Sets the one function that receives the page's calls of `executeCefFunction`, as the
     *     overload above does, for a function that returns nothing.
     *
     * Takes any callable with the parameters `(const QString& name, const QStringList& params)` that
     * returns void, a lambda or a std::function; it replaces the function set by either overload. An
     * empty std::function (or a null function pointer) removes the earlier one.
     * @param callback receives the function name and the parameters.
     */
    template <class Callback,
              class = std::enable_if_t<std::is_void<std::invoke_result_t<Callback&, const QString&, const QStringList&>>::value>>
    void SetJavaScriptCallBack(Callback callback) {
        if constexpr (std::is_constructible<bool, Callback&>::value) {
            if (!static_cast<bool>(callback)) {
                SetJavaScriptCallBack(std::function<int(const QString&, const QStringList&)>());
                return;
            }
        }
        SetJavaScriptCallBack(std::function<int(const QString&, const QStringList&)>(
            [callback = std::move(callback)](const QString& name, const QStringList& params) mutable {
                callback(name, params);
                return 0;
            }));
    }

    /**
     * @brief Sets a second function for the page's calls of `executeCefFunction`, one that is also told
     *     which frame called.
     *
     * Receives the same calls as the function of SetJavaScriptCallBack(), with the same name and
     * parameters, on the GUI thread and in order, and in addition the address of the document that made
     * the call and whether that document is the main frame's. The address is the engine's record of the
     * frame (the main frame's current URL, that of the document there, as GetCurrentURL() gives it,
     * never that of a navigation still under way; for an iframe, the address of the document that called, as
     * checked against the frame's origin), never a value the page passes; compare its scheme, host and
     * port (QUrl) rather than its text to decide whether to trust a call. Both functions may be set:
     * each call then reaches the function of SetJavaScriptCallBack() first and this one after it. The
     * return value of `callback` is not used, and setting it logs nothing beyond the call's own line.
     * @param callback receives the function name, the parameters, the calling frame's URL and true for
     *     the main frame; an empty function removes the earlier one. Replaces the function set before.
     * @warning A frame can still call with any name and parameters; a page can navigate its iframes, and
     *     a call made just as the main frame navigates can carry the new document's address.
     */
    void SetJavaScriptCallBackWithFrame(
        const std::function<int(const QString& func, const QStringList& params, const QString& frame_url,
                                bool is_main_frame)>& callback);

    /**
     * @brief Sets the page's zoom factor, as Ctrl+plus and Ctrl+minus do in a browser.
     *
     * The page lays itself out for the zoomed size: at 2, a 800-pixel-wide page shows a 400 CSS-pixel
     * wide viewport (window.innerWidth) at twice the size. The factor stays with this page across
     * navigations, to other sites too, until it is set again. Asynchronous: SignalZoomFactorChange()
     * follows once the page shows the new factor. Before SignalWebPageCreated() the factor is kept and
     * becomes the browser's first one. Logs the factor at level 2.
     * @param zoom_factor 1 is 100 %; from 0.25 to 5, inclusive.
     * @return false for a factor outside 0.25 to 5 (or not a number), with a level-4 line "SetZoomFactor
     *     failed, zoom factor F is outside 0.25 to 5."; the factor is then unchanged.
     */
    bool SetZoomFactor(double zoom_factor);

    /**
     * @brief Registers a host function that this page's frames call by name with `callCefFunction`,
     *     and that answers at once.
     *
     * In every frame of the page, iframes included, the engine defines `callCefFunction(name, ...args)`
     * beside `executeCefFunction`, before the frame's own scripts run. It returns a Promise. The
     * arguments cross as JSON.stringify() gives them, exactly: a number as a double QVariant (integers
     * exact up to 2^53), a string as a QString exactly (lone surrogates included), a boolean as a bool,
     * null as a null QVariant (QVariant::fromValue(nullptr)), an array as a QVariantList and an object
     * as a QVariantMap; undefined, functions and NaN become null as JSON.stringify() makes them, and a
     * Date its ISO text. `function` runs on the GUI thread, in the order of the calls, with the
     * arguments and the call's facts (StructJavaScriptCall: the calling frame's address and whether it
     * is the main frame, from the engine's record of the frame). The QVariant it returns settles the
     * Promise (see CJavaScriptAnswer::Resolve() for how it crosses); an exception it throws rejects it
     * with an Error whose message is the exception's what().
     *
     * A name registered here is looked up before one registered with
     * COakWebEngine::RegisterJavaScriptFunction(). The Promise is rejected, with the reason as the
     * Error's message, and no host code runs: at once in the page when the first argument is not a
     * string, the arguments hold a cycle or a BigInt, or their JSON is longer than the bridge carries
     * (2^30 characters, 2^25 on Qt 5); after the round trip when the arguments nest more than 100 arrays
     * and objects, when no function has the name ("No host function is named NAME."), and
     * when `origins` does not allow the calling frame ("The host function NAME may not be called from
     * this frame.", with a level-4 line naming the frame's address). Calls are not logged otherwise.
     * Calls follow the flow bounds of `executeCefFunction`: a page that calls much faster than the host
     * answers has its calls rejected beyond them. An iframe's calls and answers are relayed by the top
     * document's window: a top document can see its iframes' calls and hand them answers of its own,
     * as it can for `executeCefFunction`; no other frame can.
     * @param name the name pages call; replaces the function registered before under it.
     * @param function the function; an empty one removes the name.
     * @param origins the origins allowed to call; empty allows every frame of every origin.
     * @return false for an empty name, or when called off the GUI thread (logged at level 4).
     * @warning Without `origins`, any frame, an advertisement's included, can call with any arguments.
     */
    bool RegisterJavaScriptFunction(const QString& name, JavaScriptFunction function,
                                    const QVector<StructJavaScriptOrigin>& origins = {});

    /**
     * @brief Registers a host function that this page's frames call with `callCefFunction`, and that
     *     answers later through the handle it gets.
     *
     * As RegisterJavaScriptFunction(), but `function` gets a CJavaScriptAnswer with the call and returns
     * nothing; the Promise waits until the handle is answered, from any thread, or released unanswered,
     * which rejects it. Both kinds share one set of names: registering one replaces the other.
     * @param name the name pages call.
     * @param function the function; an empty one removes the name.
     * @param origins the origins allowed to call; empty allows every frame of every origin.
     * @return false for an empty name, or when called off the GUI thread.
     */
    bool RegisterJavaScriptAsyncFunction(const QString& name, JavaScriptAsyncFunction function,
                                         const QVector<StructJavaScriptOrigin>& origins = {});

    /**
     * @brief Gives the page's zoom factor.
     * @return the factor last set, or the one the user zoomed to with Ctrl+wheel once
     *     SignalZoomFactorChange() has told it; 1 for a new page.
     */
    double GetZoomFactor();

    /**
     * @brief Finds text in the page, as a browser's find bar does, and selects the match it moves to.
     *
     * The first call with a text selects its first match after the current selection; each further call
     * with the same text moves to the next match (`forward`) or the previous one, wrapping around; a new
     * text starts over. The page's iframes are searched too. Asynchronous: SignalFindResult() gives the
     * number of matches and the position of the selected one. Nothing is logged for a search; while the
     * page has no renderer (SignalRenderProcessTerminated()) a level-4 line says there is nothing to
     * search and SignalFindResult() reports 0 of 0.
     * @param text the text to find; matched anywhere within words.
     * @param forward true for the next match, false for the previous one.
     * @param case_sensitive true to match letter case exactly; false treats "Apple" and "apple" alike.
     * @return false before SignalWebPageCreated() ("FindText failed, cef browser is NULL.") or for an
     *     empty text ("FindText failed, the text is empty."), each with a level-4 line; nothing is
     *     searched then.
     */
    bool FindText(const QString& text, bool forward, bool case_sensitive);

    /**
     * @brief Ends finding: the page no longer highlights the matches; SignalFindResult() reports 0 of 0.
     * @param clear_selection true also deselects the match that was selected last; false leaves it
     *     selected, as a browser does when its find bar closes.
     * @return false before SignalWebPageCreated().
     */
    bool StopFinding(bool clear_selection);

    /**
     * @brief Writes the main frame's document as a PDF file, as printing it would lay it out.
     *
     * Asynchronous: `callback` runs once, on the GUI thread, when the file is complete (true) or when it
     * could not be made (false): the page could not be printed, or the file could not be written (a
     * missing directory, a directory in the way, no permission). The file is written whole or not at
     * all: no partial file is ever left at `path`, and a file already there is replaced only by a
     * complete PDF. Failures are logged at level 5 with the reason. Requests made one after the other
     * are printed one after the other. A request under way when the page is destroyed still completes,
     * even one made just before, in the same event-loop turn ("print and close"); requests waiting
     * behind it get false. `callback` may thus run after the page is gone. The page is printed as it is at that moment, with
     * its print styles applied and its iframes included; a page still loading prints what it has so
     * far. Logs the path at level 3.
     * @param path where to write the file, in the file system's encoding; relative paths are relative to
     *     the working directory.
     * @param layout paper size, orientation and margins; an invalid layout means A4 portrait without
     *     margins.
     * @param callback receives whether the file was written, and `path`; may be empty.
     * @note Before SignalWebPageCreated() ("PrintToPdf failed, cef browser is NULL."), for an empty
     *     path ("PrintToPdf failed, the path is empty.") and while the page has no renderer
     *     (SignalRenderProcessTerminated(); "The page's renderer is gone; nothing printed to ...")
     *     nothing is printed: a level-4 line says so, and `callback` gets false later from the event loop.
     */
    void PrintToPdf(const QString& path,
                    const QPageLayout& layout = QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()),
                    const std::function<void(bool ok, const QString& path)>& callback = nullptr);

    /**
     * @brief Sets the function that decides, for each download, whether and where it is saved.
     *
     * When the page starts a download (a link with a download attribute, a response with
     * "Content-Disposition: attachment", a type the page cannot show), `func` is called once with a
     * decision handle, on the engine's UI thread, not the GUI thread: it must not touch widgets (post
     * to the GUI thread with QMetaObject::invokeMethod()) and must not wait for the GUI thread. It runs
     * with no lock of the engine's held, so the page can be destroyed meanwhile: the destructor does
     * not wait for a call under way, which may end after it; `func` must not use the page unless the
     * host knows it still exists.
     *
     * The host calls CCallBackBeforeDownloadInterface::StartDownload() with the file's path, at once
     * or later from a copy of the shared pointer it kept, from any thread. When the last copy of the
     * handle is released without StartDownload(), the download is cancelled. With no function
     * registered, no download ever starts. The engine logs "CefDownloadHandler OnBeforeDownload" at
     * level 3 before each call.
     *
     * While the host decides, the engine already receives the file into a private directory inside
     * its cache directory, held back as far as the source allows; the file is moved to the chosen path
     * once it is complete.
     * @param func the decision function; an empty function removes the earlier one.
     * @note Register before the first Load() and leave the function in place while downloads can occur.
     */
    void RegisterBeforeDownload(std::function<void(std::shared_ptr<CCallBackBeforeDownloadInterface>)> func);

    /**
     * @brief Sets the function that receives the progress reports of this page's downloads.
     *
     * Called on the engine's UI thread (not the GUI thread), with no lock held, as the function of
     * RegisterBeforeDownload() is, with a new handle for each report: one
     * when StartDownload() was called, one as data arrives, one on each pause and resume, and a last one
     * in which CCallBackDownloadUpdatedInterface::IsInProgress() is false: with IsComplete() true once
     * the file is at its path, false when the download was cancelled or failed. A failure is logged
     * at level 5 with its reason ("The download of URL failed: REASON."): the connection ended before
     * every declared byte had arrived, the file could not be written at its path (a full disk: nothing
     * is left there), or the connection broke a sixth time. No report comes before the decision; when
     * the whole file had arrived while the host decided, the last report is the only one.
     *
     * A connection that breaks is resumed at once, from the byte where it broke when the server allows
     * it (an ETag or Last-Modified and range requests), otherwise from the start, up to five times;
     * the download keeps its decision and path. The last report of a download that cannot be resumed
     * follows the end of its sixth connection, with no timer in between. A server that stops sending
     * but keeps the connection open leaves the download in progress at speed 0 until it is cancelled.
     * @param func the progress function; an empty function removes the earlier one.
     * @note Register before the first Load() and leave the function in place while downloads can occur.
     */
    void RegisterDownloadUpdated(std::function<void(std::shared_ptr<CCallBackDownloadUpdatedInterface>)> func);

    /**
     * @brief Sets the function that decides the page's permission requests, replacing any earlier one.
     *
     * A page that asks for the location (navigator.geolocation), notifications
     * (Notification.requestPermission()), the camera or the microphone (getUserMedia()), or to lock the
     * mouse pointer waits until the request is answered. The function is called on the GUI thread with
     * a handle naming the origin and the features asked for; the host answers with
     * CCallBackPermissionRequestInterface::Grant() or Deny(), at once or later (after asking its user),
     * from any thread. A handle released unanswered denies. Without a function every request is denied
     * at once, logged at level 3 ("No host hook for permission requests; denying.origin:..."). Screen
     * capture is never offered to the function: it is denied (level 3). The function may replace
     * itself or delete the page.
     * @param func the permission function; an empty function removes the earlier one.
     * @note Refused with a level-4 line when called on another thread than the page's.
     */
    void RegisterPermissionRequest(std::function<void(std::shared_ptr<CCallBackPermissionRequestInterface>)> func);

    /**
     * @brief Sets the function that sees each request of this page before it starts, replacing any
     *     earlier one.
     *
     * As COakWebEngine::RegisterBeforeResourceLoad(), for this page's requests only (its documents,
     * iframes and subresources; a service worker's requests belong to no page), and called after the
     * engine's function, unless that one blocked the request. Called on the GUI thread while the request
     * waits: keep it short, never wait in it, and do not delete the page in it.
     * @param func the request function; an empty function removes the earlier one.
     * @note Refused with a level-4 line when called on another thread than the page's.
     */
    void RegisterBeforeResourceLoad(std::function<void(CResourceRequest&)> func);

    /**
     * @brief Sets the function that answers this page's requests for credentials (HTTP and proxy
     *     authentication), replacing any earlier one.
     *
     * When a server answers one of the page's requests with "401 Unauthorized", or a proxy with "407",
     * `func` is called on the GUI thread with a handle naming the URL, the host, the port and the realm;
     * the host answers with CCallBackAuthenticationRequestInterface::Continue() (user and password) or
     * Cancel(), at once or later, from any thread. A handle released unanswered cancels. Without a
     * function every request is cancelled at once: the page shows the server's refusal (its 401 page), and
     * no credentials are sent.
     *
     * Qt WebEngine takes the answer only before its own signal returns, so until the answer comes the GUI
     * thread runs a nested event loop inside that signal: the host's own events, timers and dialogs run
     * as usual (so a dialog, a timer or another thread can answer), but the engine's work does not: no
     * page loads, changes what it shows or reports an event until the answer comes, and code of the host
     * further down the call stack resumes only then. Answer promptly. A page destroyed while it waits
     * ends its request cancelled and goes once the wait has returned.
     * @param func the authentication function; an empty function removes the earlier one.
     * @note Refused with a level-4 line when called on another thread than the page's.
     */
    void RegisterAuthenticationRequest(
        std::function<void(std::shared_ptr<CCallBackAuthenticationRequestInterface>)> func);

    /**
     * @brief Opens Chromium's developer tools for this page in a dialog of its own.
     *
     * The first call creates the dialog, a non-modal QDialog titled "Developer Tools" and owned by the
     * page; later calls reuse it. Each call sizes it to 800 x 600 and shows it, and the tools load
     * into it asynchronously (a few hundred milliseconds). Closing the dialog closes the tools; the next
     * call opens them again. Downloads started from the tools do not start. When the tools' own
     * renderer process ends while the dialog shows, fresh tools replace them in the same dialog; the
     * page hears nothing of it (SignalRenderProcessTerminated() is about the page's renderer only).
     * Does nothing before SignalWebPageCreated().
     */
    void OpenDeveloperDebugTool();

    /**
     * @brief Measures the CPU share of the engine's subprocesses; blocks about 50 ms per subprocess.
     *
     * Finds the processes whose executable is named "OakWebEngineProcess" among this host's own
     * descendants (another application's processes of that name are not counted; with another name
     * given to SetRenderProcessName(), none is found), samples each for 50 ms one after the other, and
     * adds their shares. The engine runs a few such processes (two zygotes and the renderers), so a
     * call typically blocks for 150 to 300 ms: call it on a worker thread. It uses no page state and
     * may be called from any thread.
     * @param[out] cpu the sum of the processes' shares, in percent of the whole machine (all processors
     *     together are 100), each rounded to the nearest whole percent. Unchanged when no such process
     *     runs, so set it before the call.
     */
    void GetOakWebEngineProcessCpuInfo(int& cpu);

    /**
     * @brief Reads the memory of the engine's subprocesses and the machine's physical memory.
     *
     * Reads /proc at once, without sampling. Counts the processes GetOakWebEngineProcessCpuInfo()
     * counts, this host's own "OakWebEngineProcess" descendants; a process this user may not inspect
     * adds nothing. May be called from any thread.
     * @param[out] used the processes' private memory, resident and swapped, in KiB (1024 bytes).
     * @param[out] total the machine's physical memory in KiB.
     * @note Both outputs stay unchanged when no such process runs, so set them before the call.
     */
    void GetOakWebEngineProcessMemInfo(int& used, int& total);

    /**
     * @brief Measures the machine's CPU load; blocks for 500 ms.
     *
     * Samples the machine's processor times over 500 ms: call it on a worker thread. May be called from
     * any thread.
     * @param[out] cpu the busy share of all processors in percent, 0 to 100, rounded up to the next whole
     *     percent.
     * @return always true.
     */
    bool GetSystemCpuInfo(int& cpu);

    /**
     * @brief Reads the machine's memory use, at once. May be called from any thread.
     * @param[out] used physical memory in use (total minus available), in KiB.
     * @param[out] total physical memory, in KiB.
     * @return always true.
     */
    bool GetSystemMemInfo(int& used, int& total);

    /**
     * @brief Reads a whole file written by WriteFile(), without its newline padding.
     *
     * When the file is missing or empty, reads the file with the same directory and base name and the
     * extension ".data" instead (for "dir/settings.json", "dir/settings.data"); a path without a
     * directory separator has no such fallback. Trailing newlines are dropped, unless the file holds
     * nothing but newlines. Blocks for the read; uses no page state; nothing is logged.
     * @param[out] out receives the bytes; unchanged when the call returns false.
     * @param path the file's path, in the file system's encoding (UTF-8).
     * @return false when neither the file nor its ".data" sibling is a non-empty, readable file.
     */
    bool ReadFile(std::string& out, const std::string& path);

    /**
     * @brief Writes a whole file in the library's padded format, past the file system's cache.
     *
     * The file holds `data` without its trailing newlines, then newline bytes up to a multiple of 512
     * bytes (or of the larger unit the file system's direct I/O needs). The file never shrinks: what it
     * held beyond the new text becomes newlines. It is written with O_DIRECT where the file system
     * allows it, else written and flushed with fdatasync, and opened exclusively: a second writer of
     * the same file fails while a write is in progress. A file that did not exist is created even when
     * the call then fails. Blocks for the write; uses no page state; nothing is logged.
     * @param path the file's path, in the file system's encoding (UTF-8).
     * @param data the bytes to write.
     * @return false when the file cannot be opened or measured, when there is nothing to write (an
     *     empty `data` and an empty file), or when the write fails.
     */
    bool WriteFile(const std::string& path, const std::string& data);

    /**
     * @brief Writes one line from web content to the log sink, under the module "LogFromWeb".
     *
     * The line is "web request print log===" followed by `text`, at level 3; `text` is an argument of
     * the line, never its format, so "%" prints as it is. May be called from any thread.
     * @param text the text to log.
     * @return always true.
     */
    bool WriteLocalLog(const std::string& text);

signals:
    /**
     * @brief The browser exists: emitted once, after the first Load(), before the first load starts.
     *
     * Its window has the page's size by then. From now on Load(), Reload(), RunJavaScript(),
     * DoCommand(), GetCurrentURL() and OpenDeveloperDebugTool() act on it.
     */
    void SignalWebPageCreated();

    /**
     * @brief A script of the page wrote to the console, or threw an exception nobody caught.
     *
     * console.log(), console.info() and console.debug() arrive as ConsoleLevelInfo, console.warn() as
     * ConsoleLevelWarning, console.error() and uncaught exceptions as ConsoleLevelError;
     * ConsoleLevelVerbose and ConsoleLevelDisable never arrive.
     * @param level the message's severity.
     * @param message the text as the console shows it.
     * @param source URL of the script (or of the document, for an inline script); the line number is not
     *     carried.
     */
    void SignalConsoleMessage(ConsoleMessageLevel level, const QString& message, const QString& source);

    /**
     * @brief The left mouse button went down over the page.
     *
     * Like every mouse signal: needs an X11 display and EnableMouseEventMonitor() on; arrives while the
     * page also receives the event (the page is not prevented from handling it).
     * @param data where the pointer was.
     */
    void SignalMouseDownEvent(const MouseEventData& data);

    /**
     * @brief The left mouse button went up after a press over the page.
     *
     * When the pointer is outside the page at that moment, SignalMouseLeaveEvent() follows.
     * @param data where the pointer was.
     */
    void SignalMouseUpEvent(const MouseEventData& data);

    /**
     * @brief The pointer moved over the page; once per pointer motion the display reports.
     * @param data where the pointer is.
     */
    void SignalMouseMoveEvent(const MouseEventData& data);

    /**
     * @brief The pointer came to rest over the page: emitted once it has stayed within a few pixels
     * for 10 ms after moving in, and again after each SignalMouseLeaveEvent().
     * @param data where the pointer is.
     */
    void SignalMouseEnterEvent(const MouseEventData& data);

    /**
     * @brief The pointer left the page.
     *
     * Not emitted while the left button is held, nor when the pointer leaves within 5 pixels of where
     * the button was last pressed.
     * @param data where the pointer left.
     */
    void SignalMouseLeaveEvent(const MouseEventData& data);

    /**
     * @brief The left mouse button was double-clicked over the page.
     * @param data where the pointer was.
     */
    void SignalMouseDoubleClickEvent(const MouseEventData& data);

    /**
     * @brief The vertical wheel turned over the page; once per wheel event. The direction is not
     * carried.
     * @param data where the pointer was.
     */
    void SignalMouseWheelEvent(const MouseEventData& data);

    /**
     * @brief Escape was pressed, without modifier keys, while the page had the keyboard focus.
     *
     * Only Escape is reported. It arrives even when the page handles Escape itself, and one press can
     * give it up to three times (the key's down, character and up messages each count).
     * @param key always Qt::Key_Escape.
     */
    void SignalKeyPressEvent(Qt::Key key);

    /**
     * @brief A frame started loading a document: the main frame or any iframe.
     *
     * For the main frame, when its navigation starts; for an iframe, when its new document starts to
     * run. Each main-frame start is followed by exactly one SignalLoadEnd() or SignalLoadError(), in
     * order, before the next main-frame start. A frame that may not run scripts (a sandboxed iframe without "allow-scripts") reports no
     * load signals.
     */
    void SignalLoadStart();

    /**
     * @brief A frame finished loading its document: the main frame or any iframe.
     *
     * For the main frame, when its load succeeded; an HTTP error page with a body (a 404 page) counts
     * as loaded. For an iframe, at its window's load event. Since every frame reports, an iframe's
     * signal can come before the main document has finished, and several arrive for one page: to
     * act on the main document, wait for a call from the page itself (SetJavaScriptCallBack()).
     * A failed load ends with SignalLoadError() instead.
     */
    void SignalLoadEnd();

    /**
     * @brief The main frame started or stopped loading, and the history changed.
     *
     * Emitted with `is_loading` true when a main-frame navigation starts and false when it ends,
     * successfully or not; the two history flags suit back and forward buttons.
     * @param is_loading whether the main frame is loading.
     * @param can_goback whether DoCommand(PageCommandGoBack) can step back.
     * @param can_goforward whether DoCommand(PageCommandGoForward) can step forward.
     */
    void SignalLoadingStateChange(bool is_loading, bool can_goback, bool can_goforward);

    /**
     * @brief A frame's load failed: the main frame or any iframe; emitted instead of SignalLoadEnd().
     *
     * The frame shows Chromium's error page, or, when the load brought no document, keeps the one it
     * had. A load that a newer navigation interrupts (for the main frame: a Load(), or the page's own)
     * fails with -3 (ERR_ABORTED), before the newer one starts; so does a main-frame load that ends
     * without a document (stopped, answered 204 No Content, turned into a download). A main-frame load
     * whose renderer process ended fails with -2 (ERR_FAILED), after SignalRenderProcessTerminated().
     * @param error_code Chromium's network error code, negative: for example -102 (connection refused),
     *     -105 (name not resolved), -6 (file not found), -3 (aborted), -302 (unknown URL scheme).
     * @param error_text the error's name, such as "net::ERR_CONNECTION_REFUSED" (UTF-8).
     * @param failed_url the URL that failed (UTF-8).
     */
    void SignalLoadError(int error_code, std::string error_text, std::string failed_url);

    /**
     * @brief The main frame's document title changed.
     * @param qstr_title the new title.
     */
    void SignalTitleChange(const QString& qstr_title);

    /**
     * @brief A frame's address changed: the main frame's, or an iframe's when it starts a document.
     *
     * For the main frame at each committed navigation, including a changed fragment and
     * history.pushState(); for an iframe with the iframe's URL, so an address bar that follows this
     * signal can show an iframe's address. GetCurrentURL() gives the main frame's alone.
     * @param qstr_url the new URL.
     */
    void SignalAddressChange(const QString& qstr_url);

    /**
     * @brief The main document's icons are known: emitted after each successful main-frame load.
     *
     * The QVariant holds a QVector<QString> with the absolute URLs of the document's icon links
     * (`<link rel="icon">`, "apple-touch-icon" and "apple-touch-icon-precomposed"), in document order;
     * the vector is empty when the document names none (a browser would then try "/favicon.ico").
     * Links that scripts add later are not reported. Read it with
     * `value<QVector<QString>>()` on the argument, on both Qt majors. The QVariant's typeName() is
     * "QVector<QString>" on Qt 5 and "QStringList" on Qt 6, where QVector<QString> and QStringList are
     * one type (so toStringList() reads it there too).
     */
    void SignalFaviconURLChange(QVariant);

    /**
     * @brief The page's zoom factor changed: through SetZoomFactor(), or because the user zoomed with
     * Ctrl and the mouse wheel (noticed a fraction of a second later).
     *
     * Not emitted when a factor is set that the page has already.
     * @param zoom_factor the new factor; 1 is 100 %.
     */
    void SignalZoomFactorChange(double zoom_factor);

    /**
     * @brief The outcome of a FindText() or StopFinding() call, once the whole page has been searched.
     *
     * @param active_match the position of the selected match among all matches, from 1; 0 when
     *     nothing matched, and after StopFinding().
     * @param match_count the number of matches in the page, its iframes included; 0 when nothing
     *     matched, and after StopFinding().
     */
    void SignalFindResult(int active_match, int match_count);

    /**
     * @brief The page's renderer process ended; the page shows and runs nothing until a new one starts.
     *
     * Logged at level 4 ("Renderer process terminated, status: ..., exit code: ....url:..."). A load in
     * progress then ends with SignalLoadError() -2 ("net::ERR_FAILED") and SignalLoadingStateChange()
     * false. Until Reload() or Load() gives the page a new renderer, RunJavaScript() runs nothing and
     * logs a level-4 line ("The page's renderer is gone; the script is not run. ..."). When no renderer
     * can be started at all, every load ends with SignalLoadError() after this signal with
     * RenderProcessLaunchFailed. Not registered as a Qt meta-type, as the other enums are not.
     * @param status why it ended.
     * @param exit_code the process's exit code, or the number of the signal that ended it (9 for SIGKILL).
     */
    void SignalRenderProcessTerminated(RenderProcessTerminationStatus status, int exit_code);

    /**
     * @brief A frame started loading a document, with the frame's URL and whether it is the main frame.
     *
     * Emitted right after each SignalLoadStart(), for the same event.
     * @param frame_url the URL the frame loads (UTF-16, as given by the engine); for the main frame the
     *     navigation's, which is not yet a document's: GetCurrentURL() and SignalAddressChange() change
     *     only once the document is there.
     * @param is_main_frame true for the main frame, false for an iframe.
     */
    void SignalFrameLoadStart(const QString& frame_url, bool is_main_frame);

    /**
     * @brief A frame finished loading its document; emitted right after each SignalLoadEnd().
     * @param frame_url the frame's URL; for the main frame, its document's, as GetCurrentURL() gives it.
     * @param is_main_frame true for the main frame, false for an iframe.
     */
    void SignalFrameLoadEnd(const QString& frame_url, bool is_main_frame);

    /**
     * @brief A frame's load failed; emitted right after each SignalLoadError(), with the same values.
     *
     * A failing advertisement iframe gives `is_main_frame` false: the main document may still be fine.
     * @param error_code Chromium's network error code, negative.
     * @param error_text the error's name, such as "net::ERR_CONNECTION_REFUSED" (UTF-8).
     * @param failed_url the URL that failed (UTF-8).
     * @param is_main_frame true for the main frame, false for an iframe.
     */
    void SignalFrameLoadError(int error_code, std::string error_text, std::string failed_url, bool is_main_frame);

    /**
     * @brief A frame's address changed; emitted right after each SignalAddressChange().
     *
     * An address bar shows the URLs with `is_main_frame` true.
     * @param frame_url the frame's new URL.
     * @param is_main_frame true for the main frame, false for an iframe.
     */
    void SignalFrameAddressChange(const QString& frame_url, bool is_main_frame);

protected:
    /**
     * @brief Paints the widget as QWidget does; the browser's window paints the page itself.
     * @param event the paint event.
     */
    void paintEvent(QPaintEvent* event) override;

    /**
     * @brief Keeps the browser's window the size of the page, at the display's scale.
     *
     * The browser's window is resized to the page's size times a scale factor. The factor is 1
     * unless Qt::AA_EnableHighDpiScaling was set before the QApplication: then it is the device pixel
     * ratio of the Qt screen whose size times that ratio matches the physical resolution of the monitor
     * the page is on (read from X11 RandR; without X, or when no screen matches, it stays 1). It is
     * computed at each resize and when the browser arrives, not when the page moves to another monitor.
     * Writes Qt debug messages with the factor.
     * @param event the resize event; may be null.
     */
    void resizeEvent(QResizeEvent* event) override;

private:
    bool CreateWebPage(const QString& url);
    // Connects the client's signals that have no slot of their own (WebEnginePageEvents.cpp).
    void ConnectEngineEvents();
    // Connects the client's network signals (WebEnginePageNetwork.cpp).
    void ConnectNetworkEvents();
    // Connects the client's typed calls to the page's and the engine's functions (WebEnginePageTypedCalls.cpp).
    void ConnectJavaScriptFunctions();
    bool isEnableHighDPI();
    void GetAllProcessIds(std::vector<unsigned long long>& ids);
    void GetProcessIdByProcessName(char* name, std::vector<unsigned long long>& ids);
    void OnBeforeDownload(void* ptr, std::shared_ptr<CCallBackBeforeDownloadInterface> handle);
    void OnDownloadUpdated(void* ptr, std::shared_ptr<CCallBackDownloadUpdatedInterface> handle);
    void OnPermissionRequest(std::shared_ptr<CCallBackPermissionRequestInterface> handle);

    CWebEnginePagePrivate* d_func();
    const CWebEnginePagePrivate* d_func() const;

private slots:
    void OnBrowserCreated(void* ptr_cefBroser);
    void OnJSCallClientFunction(const QString& func_name, const QStringList& param_list);
    void OnJSCallFromFrame(const QString& func_name, const QStringList& param_list, const QString& frame_url,
                           bool is_main_frame);
    void OnConsoleMessage(int level, const QString& message, const QString& source);
    void OnMouseEvent(int event_type, int mouse_type, int x_pos, int y_pos);
    void OnKeyPressEvent(int key);
    void OnLoadStart(void* ptr_cefBroser);
    void OnLoadEnd(void* ptr_cefBroser);
    void OnLoadingStateChange(void* ptr_cefBrowser, bool is_loading, bool can_goback, bool can_goforward);
    void OnLoadError(void* ptr_cefBrowser, int error_code, std::string error_text, std::string failed_url);
    void OnTitleChange(const QString& qstr_title);
    void OnAddressChange(void* ptr_cefBrowser, const QString& qstr_url);
    void OnFaviconURLChange(void* ptr_cefBrowser, QVariant);
    void OnZoomFactorChange(double zoom_factor);
    void OnFindResult(int active_match, int match_count);

private:
    CWebEnginePagePrivate* d_ptr;
    std::function<void(std::shared_ptr<CCallBackBeforeDownloadInterface>)> host_before_download_callback;
    std::function<void(std::shared_ptr<CCallBackDownloadUpdatedInterface>)> host_download_updated_callback;
};

}  // namespace OakWebEngine
