/*
 * Answers the CEF browser, host and frame calls that a client may make on any thread. Queries read
 * BrowserState under its mutex and return at once, while commands go to the GUI thread, look the
 * adapter up there and do nothing when it is gone. A browser and its frames share that state
 * through a shared_ptr, so a frame or a queued task that outlives the browser still has valid
 * state to read. Create pairs a new BrowserImpl with an adapter, and has to announce it, queue its
 * showing and start its navigation in that order.
 */
#include "browser_impl.h"

#include <atomic>

#include <QWidget>

#include <OakBase/VrexFormatLog.h>
#include <platform/Pixels.h>

#include "browser_adapter.h"
#include "browser_events.h"
#include "cef_qstring.h"
#include "cef_qvariant.h"
#include "runtime.h"

namespace cefrt {

namespace {

// Atomic because browsers are made on the caller's thread as well as on the GUI thread. The first
// browser gets 1, so the 0 that BrowserState starts with is not handed out as an id.
std::atomic<int> g_next_browser_id{1};

}  // namespace

// The id and the main flag are const and read without a lock; the URL and name change later and
// have the frame's own mutex, apart from the state's.
FrameImpl::FrameImpl(std::shared_ptr<BrowserState> state, int64_t id, bool is_main)
    : state_(std::move(state)), id_(id), is_main_(is_main) {}

// Validity follows the browser, not the document: a subframe that ClearSubFrames dropped still
// answers true until the browser closes.
bool FrameImpl::IsValid() {
    std::lock_guard<std::mutex> lock(state_->mutex);
    return !state_->closed;
}

CefString FrameImpl::GetName() {
    std::lock_guard<std::mutex> lock(mutex_);
    return name_;
}

CefString FrameImpl::GetURL() {
    std::lock_guard<std::mutex> lock(mutex_);
    return url_;
}

void FrameImpl::SetURL(const CefString& url) {
    std::lock_guard<std::mutex> lock(mutex_);
    url_ = url;
}

void FrameImpl::SetName(const CefString& name) {
    std::lock_guard<std::mutex> lock(mutex_);
    name_ = name;
}

// Makes a separate object, so a later SetURL on either frame does not reach the other. The name is
// copied as it stands now.
CefRefPtr<FrameImpl> FrameImpl::AsCaller(const CefString& url) {
    CefRefPtr<FrameImpl> caller = new FrameImpl(state_, id_, is_main_);
    caller->SetURL(url);
    caller->SetName(GetName());
    return caller;
}

// The state keeps only a raw pointer to the browser, because the browser owns its frames and a
// counted reference back would be a cycle. The result is null once the destructor has cleared that
// pointer.
CefRefPtr<CefBrowser> FrameImpl::GetBrowser() {
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->browser;
}

void FrameImpl::LoadURL(const CefString& url) {
    if (!is_main_) {
        CEFRT_LOG(4, "CefFrame::LoadURL", "Loading into a subframe is not available; nothing loaded.url:%s",
                  url.ToString().c_str());
        return;
    }
    const QUrl target = ToUrl(url);
    // The task holds the state, not the frame, and tests the adapter when it runs, since the
    // browser may close between this call and that turn.
    std::shared_ptr<BrowserState> state = state_;
    PostToGui([state, target] {
        if (state->adapter) state->adapter->Load(target);
    });
}

// The script URL and start line are ignored, and neither a result nor an error comes back;
// EvaluateJavaScript is the call that answers.
void FrameImpl::ExecuteJavaScript(const CefString& code, const CefString&, int) {
    if (!is_main_) {
        CEFRT_LOG(4, "CefFrame::ExecuteJavaScript", "Scripts run in the main frame only; subframe script dropped.");
        return;
    }
    const QString script = FromCef(code);
    std::shared_ptr<BrowserState> state = state_;
    auto run = [state, script] {
        if (!state->adapter) return;
        if (!state->adapter->HasRenderer()) {
            CEFRT_LOG(4, "CefFrame::ExecuteJavaScript",
                      "The page's renderer is gone; the script is not run. A reload or a load starts a new one.");
            return;
        }
        state->adapter->RunScript(script);
    };
    // Running a script is asynchronous already; on the GUI thread a queued hop would only add latency.
    if (OnGuiThread()) run();
    else PostToGui(run);
}

// Without a callback the expression is not run at all, so its side effects do not happen either.
void FrameImpl::EvaluateJavaScript(const CefString& code, CefRefPtr<CefEvaluateCallback> callback) {
    if (!callback) return;
    if (!is_main_) {
        CEFRT_LOG(4, "CefFrame::EvaluateJavaScript", "Scripts run in the main frame only; subframe script refused.");
        // The refusal is posted like a real answer, so the callback runs on the GUI thread and not
        // inside the caller's own call.
        PostToGui([callback] { callback->OnEvaluated(nullptr, ToCef(QStringLiteral("scripts run in the main frame only"))); });
        return;
    }
    const QString expression = FromCef(code);
    std::shared_ptr<BrowserState> state = state_;
    // Queued even on the GUI thread, so that a LoadURL made just before is seen first.
    PostToGui([state, expression, callback] {
        if (!state->adapter) {
            callback->OnEvaluated(nullptr, ToCef(QStringLiteral("the browser closed before answering")));
            return;
        }
        state->adapter->Evaluate(expression, [callback](bool ok, const QVariant& value, const QString& error) {
            // A failed evaluation passes a null value with the error text, so the callback can
            // tell it from a script whose result is merely empty.
            callback->OnEvaluated(ok ? ToCefValue(value) : nullptr, ToCef(error));
        });
    });
}

void FrameImpl::SendProcessMessage(CefProcessId target_process, CefRefPtr<CefProcessMessage> message) {
    if (target_process != PID_RENDERER || !message) return;
    // Every frame's script side hears through the top frame's channel.
    const QString name = FromCef(message->GetName());
    // Name and arguments become Qt values on the caller's thread, so the task does not touch the
    // message object after this call returns.
    const QVariantList args = ToVariantList(message->GetArgumentList());
    std::shared_ptr<BrowserState> state = state_;
    auto send = [state, name, args] {
        if (!state->adapter) return;
        if (!state->adapter->HasRenderer()) {
            CEFRT_LOG(4, "CefFrame::SendProcessMessage", "The page's renderer is gone; message %s is not delivered.",
                      name.toStdString().c_str());
            return;
        }
        state->adapter->SendToPage(name, args);
    };
    // As for scripts: the channel is asynchronous already, and a host answering a typed call on the GUI
    // thread would wait a turn of the event loop for nothing.
    if (OnGuiThread()) send();
    else PostToGui(send);
}

BrowserImpl::BrowserImpl(CefRefPtr<CefClient> client) : state_(std::make_shared<BrowserState>()) {
    state_->id = g_next_browser_id++;
    state_->client = client;
    state_->browser = this;
    // The main frame takes identifier 1 and subframes count up from 2, so the two cannot collide.
    main_frame_ = new FrameImpl(state_, 1, true);
}

BrowserImpl::~BrowserImpl() {
    // The client is moved out and released after the lock's scope ends. If this is its last
    // reference its destructor runs here, and code in it that asked for this state would deadlock
    // on the non-recursive mutex.
    CefRefPtr<CefClient> client;
    {
        std::lock_guard<std::mutex> lock(state_->mutex);
        state_->browser = nullptr;
        client = std::move(state_->client);
    }
}

bool BrowserImpl::IsLoading() {
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->is_loading;
}

bool BrowserImpl::CanGoBack() {
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->can_go_back;
}

bool BrowserImpl::CanGoForward() {
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->can_go_forward;
}

// The common route for commands: the task keeps the state alive but not the browser object, and a
// command that finds no adapter is dropped silently.
void BrowserImpl::PostToAdapter(std::function<void(BrowserAdapter*)> command) {
    std::shared_ptr<BrowserState> state = state_;
    PostToGui([state, command] {
        if (state->adapter) command(state->adapter);
    });
}

void BrowserImpl::GoBack() { PostToAdapter([](BrowserAdapter* adapter) { adapter->GoBack(); }); }
void BrowserImpl::GoForward() { PostToAdapter([](BrowserAdapter* adapter) { adapter->GoForward(); }); }
void BrowserImpl::Reload() { PostToAdapter([](BrowserAdapter* adapter) { adapter->Reload(); }); }

CefRefPtr<CefFrame> BrowserImpl::GetMainFrame() {
    return main_frame_.get();
}

// The frame is not stored, and its name stays empty. It shares the main frame's identifier, which
// is how a client can match the two.
CefRefPtr<FrameImpl> BrowserImpl::MainFrameLoading(const CefString& url) {
    CefRefPtr<FrameImpl> frame = new FrameImpl(state_, main_frame_->GetIdentifier(), true);
    frame->SetURL(url);
    return frame;
}

CefRefPtr<FrameImpl> BrowserImpl::SubFrame(const QString& frame_key) {
    std::lock_guard<std::mutex> lock(frames_mutex_);
    // Indexing adds an empty entry for a new key, which the next line fills. Identifiers are not
    // reused after ClearSubFrames: a key that had 2 may get 3 in the next document.
    CefRefPtr<FrameImpl>& frame = sub_frames_[frame_key];
    if (!frame) frame = new FrameImpl(state_, next_frame_id_++, false);
    return frame;
}

void BrowserImpl::ClearSubFrames() {
    std::lock_guard<std::mutex> lock(frames_mutex_);
    sub_frames_.clear();
}

CefRefPtr<CefClient> BrowserImpl::GetClient() {
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->client;
}

CefWindowHandle BrowserImpl::GetWindowHandle() {
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->host_window;
}

// True means that the browser is already closed. Off the GUI thread the close is only queued and
// the answer is false, so such a caller has to ask again.
bool BrowserImpl::TryCloseBrowser() {
    {
        std::lock_guard<std::mutex> lock(state_->mutex);
        if (state_->closed) return true;
    }
    if (!OnGuiThread()) {
        PostToAdapter([](BrowserAdapter* adapter) { adapter->Close(); });
        return false;
    }
    // Called without the lock held: closing updates the same state under the same mutex, and
    // holding it here would deadlock.
    if (state_->adapter) state_->adapter->Close();
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->closed;
}

// The force flag is ignored; both values take the same path.
void BrowserImpl::CloseBrowser(bool) {
    PostToAdapter([](BrowserAdapter* adapter) { adapter->Close(); });
}

void BrowserImpl::ShowDevTools(const CefWindowInfo& window_info, CefRefPtr<CefClient> client,
                               const CefBrowserSettings& settings, const CefPoint&) {
    if (!client) return;
    std::shared_ptr<BrowserState> state = state_;
    CefRefPtr<CefClient> tools_client = client;
    PostToGui([state, window_info, tools_client, settings] {
        if (!state->adapter) return;
        // A handle that matches no widget gives a null parent and the tools open without one,
        // whereas Create gives up in that case.
        QWidget* parent = QWidget::find(window_info.parent_window);
        const QRect geometry = platform::ToLogicalPixels(parent, QRect(window_info.x, window_info.y, window_info.width, window_info.height));
        // The tools get a browser of their own, with its own id, state and client, so their events
        // do not reach the inspected browser's client.
        state->adapter->ShowDevTools(NewBrowserEvents(new BrowserImpl(tools_client)), parent, geometry, settings);
    });
}

void BrowserImpl::CloseDevTools() {
    PostToAdapter([](BrowserAdapter* adapter) { adapter->CloseDevTools(); });
}

bool BrowserImpl::HasDevTools() {
    std::lock_guard<std::mutex> lock(state_->mutex);
    return !state_->closed && state_->devtools_open;
}

void BrowserImpl::SetZoomFactor(double zoom_factor) {
    {
        // Read back at once, before the page has applied it.
        std::lock_guard<std::mutex> lock(state_->mutex);
        state_->zoom_factor = zoom_factor;
    }
    PostToAdapter([zoom_factor](BrowserAdapter* adapter) { adapter->SetZoomFactor(zoom_factor); });
}

double BrowserImpl::GetZoomFactor() {
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->zoom_factor;
}

// The find-next flag is ignored; each call passes the text, direction and case setting alone.
void BrowserImpl::Find(const CefString& searchText, bool forward, bool matchCase, bool) {
    const QString text = FromCef(searchText);
    PostToAdapter([text, forward, matchCase](BrowserAdapter* adapter) { adapter->Find(text, forward, matchCase); });
}

void BrowserImpl::StopFinding(bool clearSelection) {
    PostToAdapter([clearSelection](BrowserAdapter* adapter) { adapter->StopFinding(clearSelection); });
}

// True means only that the request was accepted. A vanished parent or an adapter that could not be
// made shows later, inside the task, and then OnAfterCreated does not come.
bool BrowserImpl::Create(const CefWindowInfo& window_info, CefRefPtr<CefClient> client, const QUrl& url,
                         const CefBrowserSettings& settings) {
    if (!client || !Runtime::Get().running) return false;
    CefRefPtr<BrowserImpl> browser = new BrowserImpl(client);
    auto create = [browser, window_info, url, settings] {
        const CefWindowHandle parent_handle = window_info.parent_window;
        // Handle 0 asks for a window without a parent. A nonzero handle that finds no widget is a
        // parent that no longer exists, and must not turn into a top-level window.
        QWidget* parent = parent_handle ? QWidget::find(parent_handle) : nullptr;
        if (parent_handle && !parent) {
            CEFRT_LOG(3, "CefBrowserHost::CreateBrowser", "The parent window is gone; no browser created.url:%s",
                      url.toString().toStdString().c_str());
            return;
        }
        const QRect geometry = platform::ToLogicalPixels(parent, QRect(window_info.x, window_info.y, window_info.width, window_info.height));
        CefRefPtr<BrowserAdapterClient> events = NewBrowserEvents(browser);
        BrowserAdapter* adapter = engine::CreateBrowser(events, parent, geometry, settings);
        if (!adapter) return;
        events->AfterCreated();
        // The window shows once the GUI work that OnAfterCreated queued has run (a host sizes the window
        // there): Chromium pays dearly for a resize of a view it has shown. Queued before the navigation
        // starts, so that the show is queued on the GUI thread before this turn ends and comes before the
        // page window's first expose, which would otherwise draw the window once without the view.
        std::shared_ptr<BrowserState> state = browser->state();
        // Two hops are needed: the first waits behind OnAfterCreated in the UI queue, the second
        // behind the GUI tasks which that handler posted. With one hop the window could show
        // before the host has sized it.
        Runtime::Get().ui.Post([state] {
            PostToGui([state] {
                if (state->adapter) state->adapter->Show();
            });
        });
        // The navigation starts now, after OnAfterCreated is queued: its events come after it.
        adapter->Start(url);
    };
    // On the GUI thread the browser is made at once: its first navigation overlaps the window's set-up.
    if (OnGuiThread()) create();
    else PostToGui(create);
    return true;
}

}  // namespace cefrt

// The extra info and the request context are ignored. An empty URL is passed on as it is.
bool CefBrowserHost::CreateBrowser(const CefWindowInfo& window_info, CefRefPtr<CefClient> client, const CefString& url,
                                   const CefBrowserSettings& settings, CefRefPtr<CefDictionaryValue>,
                                   CefRefPtr<CefRequestContext>) {
    return cefrt::BrowserImpl::Create(window_info, client, cefrt::ToUrl(url), settings);
}
