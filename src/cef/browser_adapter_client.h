#pragma once

#include <cstdint>
#include <functional>

#include <QString>
#include <QStringList>
#include <QUrl>

#include "cef/cef_browser.h"
#include "cef/cef_handlers.h"
#include "context_menu.h"
#include "resource_request.h"

namespace cefrt {

class BrowserAdapter;

// What a server or proxy asking for credentials says about itself.
struct AuthChallenge {
    QString url;
    bool is_proxy = false;
    QString host;
    int port = 0;
    QString realm;
};

// The core's half of one browser, as the adapter sees it: the engine's events come up through it, one call
// per event, always on the GUI thread. The core keeps the state that any thread may query and tells the
// browser's client on the UI thread, in the order of the calls. Subframes are named by the key their
// document's bridge reported.
class BrowserAdapterClient : public virtual CefBaseRefCounted {
public:
    // The adapter is made, with its host window; it takes the browser's commands from now on.
    virtual void Attached(BrowserAdapter* adapter, CefWindowHandle host_window) = 0;
    // The adapter made this browser itself (the developer tools); the client hears OnAfterCreated.
    virtual void AfterCreated() = 0;
    // The window and its page are gone: no more commands; the client hears OnBeforeClose.
    virtual void Closed() = 0;
    virtual void DevToolsChanged(bool open) = 0;

    // A main-frame load begins: the old document's subframes are gone.
    virtual void SubFramesGone() = 0;
    // The main frame's load start, naming the URL being loaded (the main frame keeps its document's).
    virtual void LoadStart(const QUrl& url) = 0;
    virtual void LoadEnd() = 0;
    // `error_name` is Chromium's (ERR_ABORTED, ...).
    virtual void LoadError(const QString& error_name, const QUrl& failed_url) = 0;
    virtual void LoadingStateChange(bool is_loading, bool can_go_back, bool can_go_forward) = 0;
    // The main frame's committed document has `url`; queries see it at once, the client hears AddressChange.
    virtual void UrlCommitted(const QUrl& url) = 0;
    virtual void AddressChange(const QUrl& url) = 0;
    virtual void TitleChange(const QString& title) = 0;
    virtual void FaviconUrlChange(const QStringList& urls) = 0;
    // `level` is a cef_log_severity_t.
    virtual void ConsoleMessage(int level, const QString& message, const QString& source, int line) = 0;
    // The page's zoom factor as read now; the client hears it when it is not the one last told.
    virtual void ZoomFactorChange(double zoom_factor) = 0;
    virtual void FindResult(int request_id, int count, int active_match) = 0;

    // A subframe's message named its document's address and its frame's name.
    virtual void SubFrameReported(const QString& key, const QString& url, const QString& name) = 0;
    virtual void SubFrameLoadStart(const QString& key) = 0;
    virtual void SubFrameLoadEnd(const QString& key) = 0;
    virtual void SubFrameLoadError(const QString& key, const QString& error_name, const QString& failed_url) = 0;
    // A page's process message from the frame `key` (empty: the main frame), whose document had `url`.
    // `taken` runs on the GUI thread once the client has heard it and what it posted meanwhile has run.
    // False when no client hears it (`taken` never runs).
    virtual bool ProcessMessage(const QString& key, const QString& url, CefRefPtr<CefProcessMessage> message,
                                std::function<void()> taken) = 0;

    virtual void KeyEvent(const CefKeyEvent& event, const CefNativeKeyMessage& native) = 0;
    // The client's context menu handler edits `model`; waits for it, at most 2 s.
    virtual void BeforeContextMenu(CefRefPtr<ContextMenuParamsImpl> params, CefRefPtr<MenuModelImpl> model) = 0;
    // A window the page asked for; unless the client takes it, it opens as a browser of its own.
    virtual void PopupRequested(const QUrl& url, int disposition, bool user_gesture) = 0;
    virtual void RenderProcessTerminated(cef_termination_status_t status, int exit_code) = 0;

    // Questions for the client; the answers come back through the adapter's Answer* calls.
    virtual void PermissionRequested(uint64_t prompt_id, const QString& origin, uint32_t permissions) = 0;
    virtual void CertificateError(uint64_t error_id, int error_code, const QString& url, const QString& subject) = 0;
    virtual void AuthenticationRequired(uint64_t challenge_id, const AuthChallenge& challenge) = 0;
    // The client's resource request handler, at once; false: the request is to be blocked.
    virtual bool BeforeResourceLoad(CefRefPtr<RequestImpl> request, const QString& initiator) = 0;
    // Whether the client watches the browser's requests (BeforeResourceLoad is worth asking).
    virtual bool WatchesRequests() = 0;
    virtual void BeforeDownload(CefRefPtr<CefDownloadItem> item, const CefString& suggested_name,
                                CefRefPtr<CefBeforeDownloadCallback> callback) = 0;
    virtual void DownloadUpdated(CefRefPtr<CefDownloadItem> item, CefRefPtr<CefDownloadItemCallback> callback) = 0;
};

}  // namespace cefrt
