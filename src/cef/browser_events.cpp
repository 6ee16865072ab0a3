/*
 * Turns one browser's engine events, heard on the GUI thread, into shared state, client callbacks
 * or both. What other threads may query is written first, under the mutex of BrowserState or into
 * a FrameImpl; then Notify hands the client's callback to the UI thread. Event values are
 * converted and captured by copy, since the callback may run after the event's arguments are gone.
 * Questions that need an answer go to the prompt helpers, while ProcessMessage and
 * BeforeContextMenu post their own tasks because they must know when the client has finished.
 */
#include "browser_events.h"

#include <chrono>
#include <future>
#include <memory>
#include <vector>

#include "auth_prompt.h"
#include "certificate_prompt.h"
#include "cef_qstring.h"
#include "client_calls.h"
#include "net_errors.h"
#include "permission_prompt.h"
#include "runtime.h"

namespace cefrt {

namespace {

// One method per event: an event the engine adds is one declaration in browser_adapter_client.h and one
// method here.
class BrowserEvents : public BrowserAdapterClient {
public:
    explicit BrowserEvents(CefRefPtr<BrowserImpl> browser);

    void Attached(BrowserAdapter* adapter, CefWindowHandle host_window) override;
    void AfterCreated() override;
    void Closed() override;
    void DevToolsChanged(bool open) override;

    void SubFramesGone() override;
    void LoadStart(const QUrl& url) override;
    void LoadEnd() override;
    void LoadError(const QString& error_name, const QUrl& failed_url) override;
    void LoadingStateChange(bool is_loading, bool can_go_back, bool can_go_forward) override;
    void UrlCommitted(const QUrl& url) override;
    void AddressChange(const QUrl& url) override;
    void TitleChange(const QString& title) override;
    void FaviconUrlChange(const QStringList& urls) override;
    void ConsoleMessage(int level, const QString& message, const QString& source, int line) override;
    void ZoomFactorChange(double zoom_factor) override;
    void FindResult(int request_id, int count, int active_match) override;

    void SubFrameReported(const QString& key, const QString& url, const QString& name) override;
    void SubFrameLoadStart(const QString& key) override;
    void SubFrameLoadEnd(const QString& key) override;
    void SubFrameLoadError(const QString& key, const QString& error_name, const QString& failed_url) override;
    bool ProcessMessage(const QString& key, const QString& url, CefRefPtr<CefProcessMessage> message,
                        std::function<void()> taken) override;

    void KeyEvent(const CefKeyEvent& event, const CefNativeKeyMessage& native) override;
    void BeforeContextMenu(CefRefPtr<ContextMenuParamsImpl> params, CefRefPtr<MenuModelImpl> model) override;
    void PopupRequested(const QUrl& url, int disposition, bool user_gesture) override;
    void RenderProcessTerminated(cef_termination_status_t status, int exit_code) override;

    void PermissionRequested(uint64_t prompt_id, const QString& origin, uint32_t permissions) override;
    void CertificateError(uint64_t error_id, int error_code, const QString& url, const QString& subject) override;
    void AuthenticationRequired(uint64_t challenge_id, const AuthChallenge& challenge) override;
    bool BeforeResourceLoad(CefRefPtr<RequestImpl> request, const QString& initiator) override;
    bool WatchesRequests() override;
    void BeforeDownload(CefRefPtr<CefDownloadItem> item, const CefString& suggested_name,
                        CefRefPtr<CefBeforeDownloadCallback> callback) override;
    void DownloadUpdated(CefRefPtr<CefDownloadItem> item, CefRefPtr<CefDownloadItemCallback> callback) override;

private:
    // Tells the browser's client through one of its handlers, on the UI thread.
    template <class Handler, class Fn>
    void Notify(CefRefPtr<Handler> (CefClient::*getter)(), Fn fn);
    // The main frame for an empty key.
    CefRefPtr<FrameImpl> Frame(const QString& key);
    void FrameLoadError(CefRefPtr<FrameImpl> frame, const QString& error_name, const QString& failed_url);

    // Set once and used without a null test throughout, so the constructor must be given a
    // browser.
    const CefRefPtr<BrowserImpl> browser_;
    // The factor last queued for the client. It starts at 1.0, so a first report of 1.0 updates
    // the state but tells the client nothing. Only ZoomFactorChange uses it, on the GUI thread, so
    // it needs no lock.
    double told_zoom_factor_ = 1.0;

    IMPLEMENT_REFCOUNTING(BrowserEvents);
};

BrowserEvents::BrowserEvents(CefRefPtr<BrowserImpl> browser) : browser_(std::move(browser)) {}

// `fn` receives the handler and then the browser, so the lambdas below capture just the values of
// their event and not `this`.
template <class Handler, class Fn>
void BrowserEvents::Notify(CefRefPtr<Handler> (CefClient::*getter)(), Fn fn) {
    NotifyClient(browser_, getter, fn);
}

// ProcessMessage calls through the result at once, so both branches have to yield a frame.
CefRefPtr<FrameImpl> BrowserEvents::Frame(const QString& key) {
    return key.isEmpty() ? browser_->main_frame() : browser_->SubFrame(key);
}

void BrowserEvents::Attached(BrowserAdapter* adapter, CefWindowHandle host_window) {
    const std::shared_ptr<BrowserState>& state = browser_->state();
    // The lock is for readers on other threads. WithAdapter reads the adapter without it, which
    // works because its reads and the writes here and in Closed all happen on the GUI thread.
    std::lock_guard<std::mutex> lock(state->mutex);
    state->host_window = host_window;
    state->adapter = adapter;
}

void BrowserEvents::AfterCreated() {
    Notify<CefLifeSpanHandler>(&CefClient::GetLifeSpanHandler,
                               [](CefRefPtr<CefLifeSpanHandler> h, CefRefPtr<BrowserImpl> b) { h->OnAfterCreated(b.get()); });
}

void BrowserEvents::Closed() {
    {
        const std::shared_ptr<BrowserState>& state = browser_->state();
        // The inner block releases the mutex before Notify, so that nothing the notification runs
        // is called with it held. The state is complete by then: a client that queries the browser
        // in OnBeforeClose finds it closed.
        std::lock_guard<std::mutex> lock(state->mutex);
        state->closed = true;
        // A browser closed in the middle of a load must not go on reading as loading.
        state->is_loading = false;
        // From here on WithAdapter drops late answers, such as that of an AuthDecision released
        // after the window closed.
        state->adapter = nullptr;
    }
    Notify<CefLifeSpanHandler>(&CefClient::GetLifeSpanHandler,
                               [](CefRefPtr<CefLifeSpanHandler> h, CefRefPtr<BrowserImpl> b) { h->OnBeforeClose(b.get()); });
}

// Recorded for queries only; no client callback goes with it.
void BrowserEvents::DevToolsChanged(bool open) {
    const std::shared_ptr<BrowserState>& state = browser_->state();
    std::lock_guard<std::mutex> lock(state->mutex);
    state->devtools_open = open;
}

void BrowserEvents::SubFramesGone() {
    browser_->ClearSubFrames();
}

void BrowserEvents::LoadStart(const QUrl& url) {
    // OnLoadStart gets the frame returned here, which names the URL being loaded. The main frame
    // itself keeps the old document's address until UrlCommitted.
    CefRefPtr<FrameImpl> frame = browser_->MainFrameLoading(ToCef(url.toString()));
    Notify<CefLoadHandler>(&CefClient::GetLoadHandler, [frame](CefRefPtr<CefLoadHandler> h, CefRefPtr<BrowserImpl> b) {
        // The engine's event carries no transition type, so 0 is passed.
        h->OnLoadStart(b.get(), frame.get(), 0);
    });
}

void BrowserEvents::LoadEnd() {
    CefRefPtr<FrameImpl> frame = browser_->main_frame();
    Notify<CefLoadHandler>(&CefClient::GetLoadHandler, [frame](CefRefPtr<CefLoadHandler> h, CefRefPtr<BrowserImpl> b) {
        // No HTTP status comes with the event, so the client gets 0 for every load and cannot tell
        // a 404 page from a 200 by it.
        h->OnLoadEnd(b.get(), frame.get(), 0);
    });
}

void BrowserEvents::LoadError(const QString& error_name, const QUrl& failed_url) {
    FrameLoadError(browser_->main_frame(), error_name, failed_url.toString());
}

// Shared by main frame and subframe failures. The name arrives bare: ERR_ABORTED is looked up as
// it is for the code, while the client's text becomes net::ERR_ABORTED.
void BrowserEvents::FrameLoadError(CefRefPtr<FrameImpl> frame, const QString& error_name, const QString& failed_url) {
    const int code = NetErrorCode(error_name);
    const CefString text = ToCef("net::" + error_name);
    const CefString failed = ToCef(failed_url);
    Notify<CefLoadHandler>(&CefClient::GetLoadHandler,
                           [frame, code, text, failed](CefRefPtr<CefLoadHandler> h, CefRefPtr<BrowserImpl> b) {
                               h->OnLoadError(b.get(), frame.get(), static_cast<cef_errorcode_t>(code), text, failed);
                           });
}

void BrowserEvents::LoadingStateChange(bool is_loading, bool can_go_back, bool can_go_forward) {
    {
        const std::shared_ptr<BrowserState>& state = browser_->state();
        // All three flags change under one lock, so a reader holding the mutex cannot see a new
        // is_loading beside old history flags. It is released before the client is told.
        std::lock_guard<std::mutex> lock(state->mutex);
        state->is_loading = is_loading;
        state->can_go_back = can_go_back;
        state->can_go_forward = can_go_forward;
    }
    Notify<CefLoadHandler>(&CefClient::GetLoadHandler, [is_loading, can_go_back, can_go_forward](
                                                           CefRefPtr<CefLoadHandler> h, CefRefPtr<BrowserImpl> b) {
        h->OnLoadingStateChange(b.get(), is_loading, can_go_back, can_go_forward);
    });
}

void BrowserEvents::UrlCommitted(const QUrl& url) {
    // Changes the frame object that queued callbacks may also hold. A callback that needs the
    // address as it was at its event must therefore capture the text, as AddressChange does, or a
    // copy of the frame, as ProcessMessage does.
    browser_->main_frame()->SetURL(ToCef(url.toString()));
}

void BrowserEvents::AddressChange(const QUrl& url) {
    CefRefPtr<FrameImpl> frame = browser_->main_frame();
    // Captured beside the frame, whose own URL may have moved on to the next document before the
    // client hears this one.
    const CefString text = ToCef(url.toString());
    Notify<CefDisplayHandler>(&CefClient::GetDisplayHandler, [frame, text](CefRefPtr<CefDisplayHandler> h, CefRefPtr<BrowserImpl> b) {
        h->OnAddressChange(b.get(), frame.get(), text);
    });
}

void BrowserEvents::TitleChange(const QString& title) {
    const CefString text = ToCef(title);
    Notify<CefDisplayHandler>(&CefClient::GetDisplayHandler, [text](CefRefPtr<CefDisplayHandler> h, CefRefPtr<BrowserImpl> b) {
        h->OnTitleChange(b.get(), text);
    });
}

void BrowserEvents::FaviconUrlChange(const QStringList& icon_urls) {
    std::vector<CefString> urls;
    // Order and duplicates are kept; an empty list still reaches the client, as an empty vector.
    for (const QString& url : icon_urls) urls.push_back(ToCef(url));
    Notify<CefDisplayHandler>(&CefClient::GetDisplayHandler, [urls](CefRefPtr<CefDisplayHandler> h, CefRefPtr<BrowserImpl> b) {
        h->OnFaviconURLChange(b.get(), urls);
    });
}

void BrowserEvents::ConsoleMessage(int level, const QString& message, const QString& source, int line) {
    const CefString text = ToCef(message);
    const CefString from = ToCef(source);
    Notify<CefDisplayHandler>(&CefClient::GetDisplayHandler,
                              [level, text, from, line](CefRefPtr<CefDisplayHandler> h, CefRefPtr<BrowserImpl> b) {
                                  h->OnConsoleMessage(b.get(), static_cast<cef_log_severity_t>(level), text, from, line);
                              });
}

void BrowserEvents::ZoomFactorChange(double zoom_factor) {
    {
        const std::shared_ptr<BrowserState>& state = browser_->state();
        std::lock_guard<std::mutex> lock(state->mutex);
        // Stored for each report, also for one that the client will not hear.
        state->zoom_factor = zoom_factor;
    }
    // Exact comparison is enough to drop repeats of the same reading. Reports of 1.5, 1.5 and 1.0
    // after the initial 1.0 give two callbacks, for 1.5 and for 1.0; the second 1.5 stops here.
    if (zoom_factor == told_zoom_factor_) return;
    told_zoom_factor_ = zoom_factor;
    Notify<CefDisplayHandler>(&CefClient::GetDisplayHandler, [zoom_factor](CefRefPtr<CefDisplayHandler> h, CefRefPtr<BrowserImpl> b) {
        h->OnZoomFactorChange(b.get(), zoom_factor);
    });
}

void BrowserEvents::FindResult(int request_id, int count, int active_match) {
    Notify<CefFindHandler>(&CefClient::GetFindHandler,
                           [request_id, count, active_match](CefRefPtr<CefFindHandler> h, CefRefPtr<BrowserImpl> b) {
                               // The event has no selection rectangle, so an empty one is passed,
                               // and `true` marks each result as the final update of its request.
                               // Mind the order: the match count comes before the active match.
                               h->OnFindResult(b.get(), request_id, count, CefRect(), active_match, true);
                           });
}

void BrowserEvents::SubFrameReported(const QString& key, const QString& url, const QString& name) {
    CefRefPtr<FrameImpl> frame = browser_->SubFrame(key);
    // Must happen before SubFrameLoadStart for the same key, which takes the address it announces
    // from this frame.
    frame->SetURL(ToCef(url));
    frame->SetName(ToCef(name));
}

void BrowserEvents::SubFrameLoadStart(const QString& key) {
    CefRefPtr<FrameImpl> frame = browser_->SubFrame(key);
    // Read now and not in the callback, because a later report for this key can change the frame's
    // URL first.
    const CefString address = frame->GetURL();
    // Subframes have no address event of their own, so the start of a load announces the address
    // as well. It is queued before OnLoadStart, giving the client the address first.
    Notify<CefDisplayHandler>(&CefClient::GetDisplayHandler, [frame, address](CefRefPtr<CefDisplayHandler> h, CefRefPtr<BrowserImpl> b) {
        h->OnAddressChange(b.get(), frame.get(), address);
    });
    Notify<CefLoadHandler>(&CefClient::GetLoadHandler, [frame](CefRefPtr<CefLoadHandler> h, CefRefPtr<BrowserImpl> b) {
        h->OnLoadStart(b.get(), frame.get(), 0);
    });
}

void BrowserEvents::SubFrameLoadEnd(const QString& key) {
    CefRefPtr<FrameImpl> frame = browser_->SubFrame(key);
    Notify<CefLoadHandler>(&CefClient::GetLoadHandler, [frame](CefRefPtr<CefLoadHandler> h, CefRefPtr<BrowserImpl> b) {
        h->OnLoadEnd(b.get(), frame.get(), 0);
    });
}

void BrowserEvents::SubFrameLoadError(const QString& key, const QString& error_name, const QString& failed_url) {
    // Passes the error name and URL on as text; the main frame's LoadError has to convert its QUrl
    // first.
    FrameLoadError(browser_->SubFrame(key), error_name, failed_url);
}

bool BrowserEvents::ProcessMessage(const QString& key, const QString& url, CefRefPtr<CefProcessMessage> message,
                                   std::function<void()> taken) {
    // The posted task outlives this call, so it holds its own references to the browser and client
    // and does not use `this`.
    CefRefPtr<BrowserImpl> browser = browser_;
    CefRefPtr<CefClient> client = browser->GetClient();
    // The frame as the caller was: the main frame's address may change before the client hears it.
    CefRefPtr<FrameImpl> caller = Frame(key)->AsCaller(ToCef(url));
    // The caller must not wait for `taken` after a false: nothing was posted that could run it.
    if (!client) return false;
    Runtime::Get().ui.Post([client, browser, caller, message, taken] {
        // The message came from a page, so the client is told that its source is the renderer
        // process.
        client->OnProcessMessageReceived(browser.get(), caller.get(), PID_RENDERER, message);
        // Queued behind what the client posted to the GUI thread while it heard the call.
        PostToGui(taken);
    });
    return true;
}

void BrowserEvents::KeyEvent(const CefKeyEvent& key, const CefNativeKeyMessage& native) {
    Notify<CefKeyboardHandler>(&CefClient::GetKeyboardHandler, [key, native](CefRefPtr<CefKeyboardHandler> h, CefRefPtr<BrowserImpl> b) {
        // `native` points into the lambda's own copy and is good only during this call; a handler
        // that needs it later has to copy it.
        h->OnKeyEvent(b.get(), key, &native);
    });
}

void BrowserEvents::BeforeContextMenu(CefRefPtr<ContextMenuParamsImpl> params, CefRefPtr<MenuModelImpl> model) {
    CefRefPtr<FrameImpl> frame = browser_->main_frame();
    CefRefPtr<CefClient> client = browser_->GetClient();
    CefRefPtr<BrowserImpl> browser = browser_;
    // The handler decides on the UI thread; the menu can only be shown on the GUI thread, so wait for it.
    auto decided = std::make_shared<std::promise<void>>();
    // Taken before the task is posted, so the result can be waited for even if the handler
    // finishes first.
    std::future<void> done = decided->get_future();
    // The task shares ownership of the promise, params and model, because after a timeout it can
    // still be running when this function has returned.
    const bool posted = client && Runtime::Get().ui.Post([client, browser, frame, params, model, decided] {
        if (CefRefPtr<CefContextMenuHandler> handler = client->GetContextMenuHandler())
            handler->OnBeforeContextMenu(browser.get(), frame.get(), params.get(), model.get());
        // Set even when the client has no context menu handler; otherwise the menu would be held
        // up for the full two seconds.
        decided->set_value();
    });
    // Without a posted task nobody would fulfil the promise, so there is no wait. The limit
    // matters when a handler itself waits for the GUI thread: unbounded, the two threads would
    // block each other for good.
    if (posted) done.wait_for(std::chrono::seconds(2));
}

// The frame that opened it is not told; the main frame stands for it.
void BrowserEvents::PopupRequested(const QUrl& url, int disposition, bool user_gesture) {
    CefRefPtr<FrameImpl> frame = browser_->main_frame();
    const CefString target = ToCef(url.toString());
    Notify<CefLifeSpanHandler>(&CefClient::GetLifeSpanHandler, [frame, target, disposition, url, user_gesture](
                                                                  CefRefPtr<CefLifeSpanHandler> h, CefRefPtr<BrowserImpl> b) {
        CefWindowInfo window_info;
        // A starting size that the handler may change, since window_info is passed to it by
        // reference.
        window_info.width = 800;
        window_info.height = 600;
        // The popup begins with its opener's client. The handler may put another in its place, and
        // Create below uses whatever client, settings and window_info it leaves.
        CefRefPtr<CefClient> client = b->GetClient();
        CefBrowserSettings settings;
        CefRefPtr<CefDictionaryValue> extra;
        bool no_javascript_access = false;
        const bool handled = h->OnBeforePopup(b.get(), frame.get(), target, CefString(),
                                              static_cast<cef_window_open_disposition_t>(disposition), user_gesture,
                                              CefPopupFeatures(), window_info, client, settings, extra,
                                              &no_javascript_access);
        // True from OnBeforePopup means that the client has dealt with the request, so no browser
        // is made. The original QUrl is used here; the converted text serves the handler alone.
        if (!handled) BrowserImpl::Create(window_info, client, url, settings);
    });
}

void BrowserEvents::RenderProcessTerminated(cef_termination_status_t status, int exit_code) {
    Notify<CefRequestHandler>(&CefClient::GetRequestHandler,
                              [status, exit_code](CefRefPtr<CefRequestHandler> h, CefRefPtr<BrowserImpl> b) {
                                  h->OnRenderProcessTerminated(b.get(), status, exit_code);
                              });
}

void BrowserEvents::PermissionRequested(uint64_t prompt_id, const QString& origin, uint32_t permissions) {
    // Nothing is remembered here: prompt_id travels with the question and identifies it again in
    // the adapter's AnswerPermission.
    AskPermission(browser_, prompt_id, origin, permissions);
}

void BrowserEvents::CertificateError(uint64_t error_id, int error_code, const QString& url, const QString& subject) {
    AskCertificateError(browser_, error_id, error_code, url, subject);
}

void BrowserEvents::AuthenticationRequired(uint64_t challenge_id, const AuthChallenge& challenge) {
    // No fallback is needed at this point, since AskAuthCredentials cancels the challenge itself
    // when no client takes it.
    AskAuthCredentials(browser_, challenge_id, challenge);
}

bool BrowserEvents::BeforeResourceLoad(CefRefPtr<RequestImpl> request, const QString& initiator) {
    // The qualifier is required: inside the class the plain name finds this method and hides the
    // free function. The result is returned directly, not through Notify, because the engine needs
    // the verdict before the request can go on.
    return cefrt::BeforeResourceLoad(browser_, request, initiator);
}

bool BrowserEvents::WatchesRequests() {
    return WatchesResourceRequests(browser_);
}

void BrowserEvents::BeforeDownload(CefRefPtr<CefDownloadItem> item, const CefString& suggested_name,
                                   CefRefPtr<CefBeforeDownloadCallback> callback) {
    // The callback is captured by reference count, so it stays valid until the client's handler
    // runs and for as long as the client keeps it to decide later.
    Notify<CefDownloadHandler>(&CefClient::GetDownloadHandler,
                               [item, suggested_name, callback](CefRefPtr<CefDownloadHandler> h, CefRefPtr<BrowserImpl> b) {
                                   h->OnBeforeDownload(b.get(), item, suggested_name, callback);
                               });
}

void BrowserEvents::DownloadUpdated(CefRefPtr<CefDownloadItem> item, CefRefPtr<CefDownloadItemCallback> callback) {
    Notify<CefDownloadHandler>(&CefClient::GetDownloadHandler,
                               [item, callback](CefRefPtr<CefDownloadHandler> h, CefRefPtr<BrowserImpl> b) {
                                   h->OnDownloadUpdated(b.get(), item, callback);
                               });
}

}  // namespace

// The one way to make a BrowserEvents from outside: the class is local to its unnamed namespace,
// so callers hold it through the interface, and the returned reference owns it.
CefRefPtr<BrowserAdapterClient> NewBrowserEvents(CefRefPtr<BrowserImpl> browser) {
    return new BrowserEvents(std::move(browser));
}

}  // namespace cefrt
