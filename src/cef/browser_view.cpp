/*
 * Runs one Qt WebEngine page for a browser and turns its signals, bridge messages and key events
 * into CEF handler calls. Qt objects are touched on the GUI thread, and handlers are called from
 * the runtime's UI queue, so what they need is copied into the posted closure first. State that
 * other threads query is written under the BrowserState mutex before the matching notification is
 * queued. A sequence number ties a load's finish to its start, so the late end of an older load is
 * recognised. The order is construct, NotifyCreated, Start; Close and the loss of the host widget
 * both end in Finish, which takes effect once.
 */
#include "browser_view.h"

#include <future>

#include <QContextMenuEvent>
#include <QFile>
#include <QKeyEvent>
#include <QMenu>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebChannel>
#include <QWebEngineContextMenuData>
#include <QWebEngineHistory>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineUrlScheme>

#include <OakBase/VrexFormatLog.h>
#include <platform/Windows.h>

#include "context_menu.h"
#include "input_messages.h"
#include "key_events.h"
#include "net_errors.h"
#include "page_scripts.h"
#include "runtime.h"
#include "web_page.h"

namespace cefrt {

namespace {

// The fixed list comes first because schemeByName knows only schemes that the application
// registered, and returns one with an empty name for others. QUrl gives schemes in lower case, so
// a plain comparison is enough.
bool IsKnownScheme(const QString& scheme) {
    static const QStringList builtin = {"http", "https", "file", "data", "about", "blob", "qrc", "chrome",
                                        "devtools", "view-source", "ftp", "filesystem", "javascript",
                                        "ws", "wss", "chrome-error"};
    if (builtin.contains(scheme)) return true;
    return !QWebEngineUrlScheme::schemeByName(scheme.toUtf8()).name().isEmpty();
}

CefString ToCef(const QString& text) {
    return CefString(text.toStdU16String());
}

// A page-side argument, tagged by the page script, as a process-message value.
void AppendArgument(CefRefPtr<CefListValue> list, size_t index, const QVariant& tagged) {
    // An argument is a pair of tag and value: ["i", 7] becomes the integer 7. QList::value gives
    // an empty QVariant for a missing element, so a malformed pair or an unknown tag ends up as
    // null instead of failing.
    const QVariantList pair = tagged.toList();
    const QString tag = pair.value(0).toString();
    const QVariant value = pair.value(1);
    if (tag == "b") list->SetBool(index, value.toBool());
    else if (tag == "i") list->SetInt(index, value.toInt());
    else if (tag == "d") list->SetDouble(index, value.toDouble());
    else if (tag == "D") {
        // Doubles that are not finite come as text, since the web channel carries JSON, which has
        // no number for them. "NaN" gives NaN, a leading minus gives negative infinity, and other
        // text gives positive infinity.
        const QString text = value.toString();
        list->SetDouble(index, text == "NaN" ? qQNaN() : (text.startsWith('-') ? -qInf() : qInf()));
    } else if (tag == "s") list->SetString(index, ToCef(value.toString()));
    else list->SetNull(index);
}

}  // namespace

// Posts one handler call to the UI thread. The closure holds references to client and browser, so
// both last until it runs, even if this view is deleted first. The client's getter is also called
// there, and a null handler drops the event. Since fn runs after the caller has returned, it must
// capture by value.
template <class Handler, class Fn>
void BrowserView::Notify(CefRefPtr<Handler> (CefClient::*getter)(), Fn fn) {
    CefRefPtr<BrowserImpl> browser = browser_;
    CefRefPtr<CefClient> client = browser->GetClient();
    if (!client) return;
    Runtime::Get().ui.Post([client, browser, getter, fn]() mutable {
        CefRefPtr<Handler> handler = (client.get()->*getter)();
        if (handler) fn(handler, browser);
    });
}

BrowserView::BrowserView(CefRefPtr<BrowserImpl> browser, QWidget* parent, const QRect& geometry,
                         const CefBrowserSettings& settings, OakWebPage* inspected)
    : browser_(browser), inspected_(inspected) {
    Runtime& runtime = Runtime::Get();
    runtime.views.insert(this);

    host_ = new QWidget(parent);
    // Gives the host a window handle of its own, which is what GetWindowHandle reports to other
    // threads.
    host_->setAttribute(Qt::WA_NativeWindow);
    host_->setGeometry(geometry);
    auto* layout = new QVBoxLayout(host_);
    layout->setContentsMargins(0, 0, 0, 0);
    view_ = new OakWebView(this, InputMessages::Frame(host_));
    // The render widget cannot have a native window of its own (Qt Quick refuses): it draws in the
    // view's, which is therefore the input window. Made native before it shows: later costs a reload
    // of its surfaces in the middle of the first load.
    view_->setAttribute(Qt::WA_NativeWindow);
    // Parented to the view, so it is destroyed with the widgets: Close deletes only the host and
    // must not delete the page again.
    page_ = new OakWebPage(this, runtime.Profile(), view_);
    if (!settings.sans_serif_font_family.empty())
        page_->settings()->setFontFamily(QWebEngineSettings::SansSerifFont,
                                         QString::fromStdU16String(settings.sans_serif_font_family.ToString16()));
    view_->setPage(page_);
    view_->parentWidget()->layout()->addWidget(view_);

    // A view that shows developer tools is tied to the page it inspects and gets no channel or
    // bridge script. Process messages and subframe events therefore come from ordinary views only.
    if (inspected_) {
        inspected_->setDevToolsPage(page_);
    } else {
        channel_ = new QWebChannel(page_);
        bridge_ = new PageBridge(this);
        channel_->registerObject(QStringLiteral("oakBridge"), bridge_);
        page_->setWebChannel(channel_);
        // Inserted before the first load, because a script added to the collection does not run in
        // a document that is already there.
        page_->scripts().insert(BridgeScript());
        connect(bridge_, &PageBridge::received, this, &BrowserView::OnBridgeMessage);
    }

    connect(page_, &QWebEnginePage::loadStarted, this, &BrowserView::OnLoadStarted);
    connect(page_, &QWebEnginePage::loadFinished, this, &BrowserView::OnLoadFinished);
    connect(page_, &QWebEnginePage::urlChanged, this, &BrowserView::OnUrlChanged);
    connect(page_, &QWebEnginePage::titleChanged, this, &BrowserView::OnTitleChanged);
    connect(host_, &QObject::destroyed, this, [this] {
        // The parent window went first: the view and page went with it.
        view_ = nullptr;
        page_ = nullptr;
        Finish();
    });

    host_->installEventFilter(this);
    view_->installEventFilter(this);

    {
        // Published under the lock, as other threads may ask for the window handle as soon as they
        // can see the browser.
        std::lock_guard<std::mutex> lock(browser_->state()->mutex);
        browser_->state()->host_window = host_->winId();
        browser_->state()->view = this;
    }
    platform::FlushWindowSystem();
}

// Finish erases the view as well; this covers one that is deleted without having been closed.
BrowserView::~BrowserView() {
    Runtime::Get().views.erase(this);
}

// Kept apart from the constructor, and to be called before Start, so that OnAfterCreated is queued
// ahead of the first load's events.
void BrowserView::NotifyCreated() {
    Notify<CefLifeSpanHandler>(&CefClient::GetLifeSpanHandler,
                               [](CefRefPtr<CefLifeSpanHandler> h, CefRefPtr<BrowserImpl> b) { h->OnAfterCreated(b.get()); });
}

void BrowserView::Start(const QUrl& url) {
    if (host_) host_->show();
    Load(url);
}

void BrowserView::Load(const QUrl& url) {
    // An empty URL loads nothing. ShowDevTools relies on this: it starts the tools with an empty
    // URL, which shows the window and leaves the content to the inspected page.
    if (!page_ || url.isEmpty()) return;
    // Set before the page reports anything, so GetURL gives the new address at once. The request
    // is also remembered for FinishLoad, which names it if the load fails.
    browser_->main_frame()->SetURL(CefString(url.toString().toStdU16String()));
    page_->set_last_main_request(url);
    page_->load(url);
}

void BrowserView::Close() {
    if (closed_) return;
    // The tools go first, while the page they inspect still exists.
    if (devtools_) devtools_->Close();
    if (inspected_) inspected_->setDevToolsPage(nullptr);
    // The members are cleared before the delete, because destroying widgets can send events back
    // into this object, and its null checks then stop them from touching half-destroyed ones.
    QWidget* host = host_;
    host_ = nullptr;
    view_ = nullptr;
    page_ = nullptr;
    if (host) {
        // Otherwise the destroyed handler would run Finish from inside the delete, before the
        // widgets are fully gone.
        host->disconnect(this);
        delete host;  // the view and its page go with it
    }
    Finish();
}

// The guard makes OnBeforeClose go out once, whichever way the view ends. The state says closed
// before that call is queued, so a handler that queries the browser already sees it closed.
void BrowserView::Finish() {
    if (closed_) return;
    closed_ = true;
    {
        std::lock_guard<std::mutex> lock(browser_->state()->mutex);
        browser_->state()->closed = true;
        browser_->state()->is_loading = false;
        browser_->state()->view = nullptr;
    }
    Runtime::Get().views.erase(this);
    Notify<CefLifeSpanHandler>(&CefClient::GetLifeSpanHandler,
                               [](CefRefPtr<CefLifeSpanHandler> h, CefRefPtr<BrowserImpl> b) { h->OnBeforeClose(b.get()); });
    // Deferred because Finish can be running inside the host's destroyed signal or a call on this
    // very object.
    deleteLater();
}

void BrowserView::GoBack() {
    if (page_) page_->triggerAction(QWebEnginePage::Back);
}

void BrowserView::GoForward() {
    if (page_) page_->triggerAction(QWebEnginePage::Forward);
}

void BrowserView::Reload() {
    if (page_) page_->triggerAction(QWebEnginePage::Reload);
}

void BrowserView::RunScript(const QString& code) {
    if (page_) page_->runJavaScript(code);
}

void BrowserView::SendToPage(const QString& name, const QVariantList& args) {
    // The web channel forwards signals of a registered object to the page, so emitting one is all
    // the sending there is.
    if (bridge_) emit bridge_->message(name, args);
}

void BrowserView::ShowDevTools(CefRefPtr<BrowserImpl> tools, QWidget* parent, const QRect& geometry,
                               const CefBrowserSettings& settings) {
    if (!page_) return;
    // A page has one tools view at a time. Asking again brings the present one forward, and the
    // browser, parent and geometry passed in go unused.
    if (devtools_) {
        // Close clears host_ at once while the object itself goes later, so tools that are just
        // closing can still be found here without a window.
        if (devtools_->host_) {
            devtools_->host_->window()->raise();
            devtools_->host_->setFocus();
        }
        return;
    }
    devtools_ = new BrowserView(tools, parent, geometry, settings, page_);
    devtools_->NotifyCreated();
    devtools_->Start(QUrl());
}

void BrowserView::CloseDevTools() {
    if (devtools_) devtools_->Close();
}

bool BrowserView::HasDevTools() const {
    return !devtools_.isNull();
}

void BrowserView::OnLoadStarted() {
    // Makes the finish of earlier loads stale; FinishLoad compares its number with this one.
    ++load_sequence_;
    browser_->ClearSubFrames();
    // Queued before OnLoadStart, so the client hears that loading has begun and then which frame
    // is loading.
    UpdateHistoryState(true);
    CefRefPtr<FrameImpl> frame = browser_->main_frame();
    Notify<CefLoadHandler>(&CefClient::GetLoadHandler, [frame](CefRefPtr<CefLoadHandler> h, CefRefPtr<BrowserImpl> b) {
        h->OnLoadStart(b.get(), frame.get(), 0);
    });
}

void BrowserView::OnLoadFinished(bool ok) {
    if (!page_) return;
    // Taken now because the probe below answers later. If load 3 fails and load 4 starts before
    // the answer, FinishLoad gets 3, sees 4 and treats the older load as aborted.
    const int sequence = load_sequence_;
    if (ok) {
        FinishLoad(QString(), sequence);
        return;
    }
    // Qt gives no error code: the error page that Chromium shows names it.
    QPointer<BrowserView> self(this);
    // The view may be deleted before the page answers, hence the guarded pointer. An empty answer
    // means that no error page was found, and is passed on as "-".
    page_->runJavaScript(ErrorNameProbe(), [self, sequence](const QVariant& name) {
        if (self) self->FinishLoad(name.toString().isEmpty() ? QStringLiteral("-") : name.toString(), sequence);
    });
}

// error_name: empty for a successful load, "-" for a failure without an error page.
void BrowserView::FinishLoad(const QString& error_name, int sequence) {
    if (!page_) return;
    CefRefPtr<FrameImpl> frame = browser_->main_frame();
    const QUrl requested = page_->last_main_request().isEmpty() ? page_->requestedUrl() : page_->last_main_request();
    // The order of these tests matters. A stale number wins over what the probe read, then an
    // unknown scheme wins over "-", and a "-" still left becomes empty and is reported as a normal
    // end. For example, "-" for foo:bar gives ERR_UNKNOWN_URL_SCHEME if foo is not registered,
    // while "-" for an https address gives OnLoadEnd.
    QString name = error_name;
    // No error page shows for an unknown scheme; the one still in the DOM is an older load's.
    if (sequence != load_sequence_) name = QStringLiteral("ERR_ABORTED");
    else if (!name.isEmpty() && !IsKnownScheme(requested.scheme())) name = QStringLiteral("ERR_UNKNOWN_URL_SCHEME");
    else if (name == "-") name = QString();

    if (name.isEmpty()) {
        Notify<CefLoadHandler>(&CefClient::GetLoadHandler, [frame](CefRefPtr<CefLoadHandler> h, CefRefPtr<BrowserImpl> b) {
            h->OnLoadEnd(b.get(), frame.get(), 0);
        });
        ReportIcons();
    } else {
        const int code = NetErrorCode(name);
        const CefString text = ToCef("net::" + name);
        const CefString failed = ToCef(requested.toString());
        Notify<CefLoadHandler>(&CefClient::GetLoadHandler,
                               [frame, code, text, failed](CefRefPtr<CefLoadHandler> h, CefRefPtr<BrowserImpl> b) {
                                   h->OnLoadError(b.get(), frame.get(), static_cast<cef_errorcode_t>(code), text, failed);
                               });
    }
    // A stale finish must not clear the loading flag, because the newer load is still running.
    if (sequence == load_sequence_) UpdateHistoryState(false);
}

// The page is asked asynchronously, so the icons are reported after OnLoadEnd. An empty list is
// reported too.
void BrowserView::ReportIcons() {
    QPointer<BrowserView> self(this);
    page_->runJavaScript(IconUrlsProbe(), [self](const QVariant& result) {
        if (!self) return;
        std::vector<CefString> urls;
        for (const QVariant& url : result.toList()) urls.push_back(ToCef(url.toString()));
        self->Notify<CefDisplayHandler>(&CefClient::GetDisplayHandler,
                                        [urls](CefRefPtr<CefDisplayHandler> h, CefRefPtr<BrowserImpl> b) {
                                            h->OnFaviconURLChange(b.get(), urls);
                                        });
    });
}

// Needs a live page_, which callers must make sure of. The history is read before locking, so the
// mutex is held only for the three writes.
void BrowserView::UpdateHistoryState(bool is_loading) {
    const bool back = page_->history()->canGoBack();
    const bool forward = page_->history()->canGoForward();
    {
        std::lock_guard<std::mutex> lock(browser_->state()->mutex);
        browser_->state()->is_loading = is_loading;
        browser_->state()->can_go_back = back;
        browser_->state()->can_go_forward = forward;
    }
    Notify<CefLoadHandler>(&CefClient::GetLoadHandler,
                           [is_loading, back, forward](CefRefPtr<CefLoadHandler> h, CefRefPtr<BrowserImpl> b) {
                               h->OnLoadingStateChange(b.get(), is_loading, back, forward);
                           });
}

// The frame is updated here, not on the UI thread, so GetURL may already be ahead of the handler.
// The text is captured separately, so each OnAddressChange carries its own address even when
// several are queued.
void BrowserView::OnUrlChanged(const QUrl& url) {
    CefRefPtr<FrameImpl> frame = browser_->main_frame();
    const CefString text = ToCef(url.toString());
    frame->SetURL(text);
    Notify<CefDisplayHandler>(&CefClient::GetDisplayHandler, [frame, text](CefRefPtr<CefDisplayHandler> h, CefRefPtr<BrowserImpl> b) {
        h->OnAddressChange(b.get(), frame.get(), text);
    });
}

void BrowserView::OnTitleChanged(const QString& title) {
    const CefString text = ToCef(title);
    Notify<CefDisplayHandler>(&CefClient::GetDisplayHandler, [text](CefRefPtr<CefDisplayHandler> h, CefRefPtr<BrowserImpl> b) {
        h->OnTitleChange(b.get(), text);
    });
}

// The level is cast as it is, so the caller must already pass it in CEF's severity numbering.
void BrowserView::OnConsoleMessage(int level, const QString& message, int line, const QString& source) {
    const CefString text = ToCef(message);
    const CefString from = ToCef(source);
    Notify<CefDisplayHandler>(&CefClient::GetDisplayHandler,
                              [level, text, from, line](CefRefPtr<CefDisplayHandler> h, CefRefPtr<BrowserImpl> b) {
                                  h->OnConsoleMessage(b.get(), static_cast<cef_log_severity_t>(level), text, from, line);
                              });
}

// Sorts what the page script sends. "call" and "pid" become process messages from the renderer;
// "frame" carries the load events of a subframe, which is created the first time its key is seen.
// The main frame's URL is not taken from the message, because OnUrlChanged keeps it.
void BrowserView::OnBridgeMessage(const QVariantMap& message) {
    const QString kind = message.value("kind").toString();
    CefRefPtr<FrameImpl> frame = message.value("top").toBool()
                                     ? browser_->main_frame()
                                     : browser_->SubFrame(message.value("key").toString());
    if (!frame->IsMain()) {
        frame->SetURL(ToCef(message.value("url").toString()));
        frame->SetName(ToCef(message.value("name").toString()));
    }

    if (kind == "call" || kind == "pid") {
        CefRefPtr<CefProcessMessage> process_message =
            CefProcessMessage::Create(kind == "call" ? "executeCefFunction" : "GetMainProcessID");
        const QVariantList args = message.value("args").toList();
        // Positions are kept, so args of [["i", 7], ["s", "x"]] give 7 at index 0 and "x" at index
        // 1.
        for (int i = 0; i < args.size(); ++i) AppendArgument(process_message->GetArgumentList(), size_t(i), args[i]);
        CefRefPtr<CefClient> client = browser_->GetClient();
        CefRefPtr<BrowserImpl> browser = browser_;
        // Posted directly and not through Notify, since the client itself receives process
        // messages and there is no handler to fetch.
        if (client) {
            Runtime::Get().ui.Post([client, browser, frame, process_message] {
                client->OnProcessMessageReceived(browser.get(), frame.get(), PID_RENDERER, process_message);
            });
        }
        return;
    }
    // The main frame's load events come from the page's own signals; passing these on as well
    // would report them twice.
    if (kind != "frame" || frame->IsMain()) return;

    const QString event = message.value("event").toString();
    if (event == "start") {
        const CefString url = frame->GetURL();
        Notify<CefDisplayHandler>(&CefClient::GetDisplayHandler, [frame, url](CefRefPtr<CefDisplayHandler> h, CefRefPtr<BrowserImpl> b) {
            h->OnAddressChange(b.get(), frame.get(), url);
        });
        Notify<CefLoadHandler>(&CefClient::GetLoadHandler, [frame](CefRefPtr<CefLoadHandler> h, CefRefPtr<BrowserImpl> b) {
            h->OnLoadStart(b.get(), frame.get(), 0);
        });
    } else if (event == "end") {
        Notify<CefLoadHandler>(&CefClient::GetLoadHandler, [frame](CefRefPtr<CefLoadHandler> h, CefRefPtr<BrowserImpl> b) {
            h->OnLoadEnd(b.get(), frame.get(), 0);
        });
    } else if (event == "error") {
        const QString name = message.value("error").toString();
        QString failed = message.value("failedUrl").toString();
        // When the message does not name the failed address, the page's last subframe request
        // stands in for it. The page may already be gone, in which case the address stays empty.
        if (failed.isEmpty() && page_) failed = page_->last_subframe_request().toString();
        const int code = NetErrorCode(name);
        const CefString text = ToCef("net::" + name);
        const CefString failed_url = ToCef(failed);
        Notify<CefLoadHandler>(&CefClient::GetLoadHandler,
                               [frame, code, text, failed_url](CefRefPtr<CefLoadHandler> h, CefRefPtr<BrowserImpl> b) {
                                   h->OnLoadError(b.get(), frame.get(), static_cast<cef_errorcode_t>(code), text, failed_url);
                               });
    }
}

// The whole decision runs on the UI thread without making the page wait, because Create moves the
// window's making to the GUI thread itself.
void BrowserView::OnPopupRequested(const QUrl& url, int disposition) {
    CefRefPtr<FrameImpl> frame = browser_->main_frame();
    const CefString target = ToCef(url.toString());
    Notify<CefLifeSpanHandler>(&CefClient::GetLifeSpanHandler, [frame, target, disposition, url](
                                                                  CefRefPtr<CefLifeSpanHandler> h, CefRefPtr<BrowserImpl> b) {
        CefWindowInfo window_info;
        window_info.width = 800;
        window_info.height = 600;
        // The popup starts with the opener's client and a size of 800 by 600. OnBeforePopup takes
        // these by reference, so its changes are what Create sees; returning true cancels the
        // popup.
        CefRefPtr<CefClient> client = b->GetClient();
        CefBrowserSettings settings;
        CefRefPtr<CefDictionaryValue> extra;
        bool no_javascript_access = false;
        const bool handled = h->OnBeforePopup(b.get(), frame.get(), target, CefString(),
                                              static_cast<cef_window_open_disposition_t>(disposition), true,
                                              CefPopupFeatures(), window_info, client, settings, extra,
                                              &no_javascript_access);
        if (!handled) BrowserImpl::Create(window_info, client, url, settings);
    });
}

bool BrowserView::OnContextMenu(QContextMenuEvent* event) {
    if (!page_) return false;
    QMenu* menu = page_->createStandardContextMenu();
    QList<QAction*> actions;
    QList<QString> labels;
    // Separators are skipped in both lists, so one index names the same entry in each. Back,
    // separator, Reload gives 0 for Back and 1 for Reload, and the model reports what is left by
    // these numbers.
    for (QAction* action : menu->actions()) {
        if (action->isSeparator()) continue;
        actions.append(action);
        labels.append(action->text());
    }
    const QWebEngineContextMenuData data = page_->contextMenuData();
    // The flags add up: selected text in an input field gives both SELECTION and EDITABLE. PAGE is
    // set only when nothing more specific applies.
    int flags = CM_TYPEFLAG_NONE;
    if (!data.linkUrl().isEmpty()) flags |= CM_TYPEFLAG_LINK;
    if (data.mediaType() != QWebEngineContextMenuData::MediaTypeNone) flags |= CM_TYPEFLAG_MEDIA;
    if (!data.selectedText().isEmpty()) flags |= CM_TYPEFLAG_SELECTION;
    if (data.isContentEditable()) flags |= CM_TYPEFLAG_EDITABLE;
    if (flags == CM_TYPEFLAG_NONE) flags = CM_TYPEFLAG_PAGE;

    CefRefPtr<ContextMenuParamsImpl> params = new ContextMenuParamsImpl(
        data.position().x(), data.position().y(), flags, data.linkUrl().toString(), data.selectedText(),
        data.isContentEditable());
    CefRefPtr<MenuModelImpl> model = new MenuModelImpl(labels);
    CefRefPtr<FrameImpl> frame = browser_->main_frame();
    CefRefPtr<CefClient> client = browser_->GetClient();
    CefRefPtr<BrowserImpl> browser = browser_;
    // The handler decides on the UI thread; the menu can only be shown here, so wait for it.
    auto decided = std::make_shared<std::promise<void>>();
    std::future<void> done = decided->get_future();
    const bool posted = client && Runtime::Get().ui.Post([client, browser, frame, params, model, decided] {
        if (CefRefPtr<CefContextMenuHandler> handler = client->GetContextMenuHandler())
            handler->OnBeforeContextMenu(browser.get(), frame.get(), params.get(), model.get());
        decided->set_value();
    });
    // The wait is bounded so that a slow handler, or one that itself waits for the GUI thread,
    // cannot block it for good. After two seconds the menu follows the model as it then stands. If
    // nothing was posted there is nothing to wait for.
    if (posted) done.wait_for(std::chrono::seconds(2));

    const QList<int> remaining = model->Remaining();
    for (int i = 0; i < actions.size(); ++i)
        if (!remaining.contains(i)) menu->removeAction(actions[i]);
    // A handler that removes every entry wants no menu. The event still counts as handled.
    if (remaining.isEmpty()) {
        delete menu;
        return true;
    }
    // popup returns at once, so the menu has to delete itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
    return true;
}

void BrowserView::OnKeyEvent(QKeyEvent* event, unsigned int message) {
    CefKeyEvent key;
    key.modifiers = KeyEventFlags(event);
    key.windows_key_code = WindowsKeyCode(event->key());
    key.native_key_code = int(event->nativeScanCode());
    const QString text = event->text();
    // Only the first UTF-16 unit of the text is used, and 0 stands for a key without text.
    key.character = text.isEmpty() ? 0 : text.at(0).unicode();
    key.unmodified_character = key.character;
    CefNativeKeyMessage native;
    native.message = message;
    // As in Windows messages, wParam holds the character for WM_CHAR and the virtual key code for
    // key-down and key-up. Typing "a" sends its key code first, then 97.
    if (message == WM_CHAR) {
        key.type = KEYEVENT_CHAR;
        native.wParam = key.character;
    } else {
        key.type = message == WM_KEYUP ? KEYEVENT_KEYUP : KEYEVENT_RAWKEYDOWN;
        native.wParam = uintptr_t(key.windows_key_code);
    }
    // Drops keys that have no Windows code and characters that are zero, as such a message would
    // tell the client nothing.
    if (native.wParam == 0) return;
    // The handler is given the address of the closure's own copy, so the pointer is good only
    // during the call.
    Notify<CefKeyboardHandler>(&CefClient::GetKeyboardHandler, [key, native](CefRefPtr<CefKeyboardHandler> h, CefRefPtr<BrowserImpl> b) {
        h->OnKeyEvent(b.get(), key, &native);
    });
}

// Follows the Windows order, key-down and then character. A key without text, such as an arrow,
// sends only the first.
void BrowserView::OnKeyPress(QKeyEvent* event) {
    OnKeyEvent(event, WM_KEYDOWN);
    if (!event->text().isEmpty()) OnKeyEvent(event, WM_CHAR);
}

bool BrowserView::eventFilter(QObject* watched, QEvent* event) {
    // Spontaneous events come straight from the window system; those passed on inside the
    // application are not spontaneous, and only they are reported here. The filter just watches:
    // the base class returns false, so each event goes on to its target.
    if (watched == host_ && !event->spontaneous()) {
        // Keys the page did not handle come back to the view's parent.
        if (event->type() == QEvent::KeyPress) OnKeyPress(static_cast<QKeyEvent*>(event));
        else if (event->type() == QEvent::KeyRelease) OnKeyEvent(static_cast<QKeyEvent*>(event), WM_KEYUP);
    } else if (watched == view_ && event->type() == QEvent::ChildAdded) {
        // The view sets its focus proxy just after adding the render widget.
        QTimer::singleShot(0, this, &BrowserView::WatchFocusProxy);
    } else if (watched == focus_proxy_ && event->type() == QEvent::ShortcutOverride) {
        // Escape's key-down never comes back from the page; only its release does.
        auto* key = static_cast<QKeyEvent*>(event);
        // Auto-repeat is left out, so holding Escape down reports one key-down.
        if (key->key() == Qt::Key_Escape && !key->isAutoRepeat()) OnKeyPress(key);
    }
    return QObject::eventFilter(watched, event);
}

// Runs from a timer, so the view may have been closed meanwhile. An unchanged proxy is left alone,
// while a new render widget takes the filter over from the old one, so key events are not watched
// on both.
void BrowserView::WatchFocusProxy() {
    QWidget* proxy = view_ ? view_->focusProxy() : nullptr;
    if (!proxy || proxy == focus_proxy_) return;
    if (focus_proxy_) focus_proxy_->removeEventFilter(this);
    focus_proxy_ = proxy;
    proxy->installEventFilter(this);
    InputMessages::Watch(proxy);
}

}  // namespace cefrt
