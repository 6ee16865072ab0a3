#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QUrl>
#include <QVariantMap>
#include <QWebEngineCertificateError>
#include <QWidget>

#include <platform/Windows.h>

#include "../browser_adapter.h"
#include "../browser_adapter_client.h"
#include "../runtime.h"

class QAuthenticator;
class QKeyEvent;
class QContextMenuEvent;
class QWebEngineLoadingInfo;

namespace cefrt {

class OakWebView;
class OakWebPage;
class PageBridge;
class PdfPrinter;
class ScriptCalls;

// The Qt WebEngine half of one browser (GUI thread): its host window, view and page. Its roles live in
// one file each: widget tree and commands (browser_view.cpp), load and display events (load_events.cpp),
// the page bridge (page_bridge.cpp), input and context menu (input.cpp), popups (popups.cpp), the
// renderer process's end (renderer.cpp), permission requests (permissions.cpp); script calls with a
// result are ScriptCalls' (script_calls.cpp); zoom and find (page_tools.cpp); printing is
// PdfPrinter's (pdf_printer.cpp).
class BrowserView : public QObject, public BrowserAdapter {
    Q_OBJECT
public:
    // With `inspected`, the view shows the developer tools of that page.
    BrowserView(CefRefPtr<BrowserAdapterClient> client, QWidget* parent, const QRect& geometry,
                const CefBrowserSettings& settings, OakWebPage* inspected = nullptr);
    ~BrowserView() override;

    // BrowserAdapter
    void Start(const QUrl& url) override;
    void Show() override;
    void Load(const QUrl& url) override;
    void Close() override;
    void GoBack() override;
    void GoForward() override;
    void Reload() override;
    void RunScript(const QString& code) override;
    void Evaluate(const QString& expression, EvaluateDone done) override;
    void SetZoomFactor(double zoom_factor) override;
    void Find(const QString& text, bool forward, bool match_case) override;
    void StopFinding(bool clear_selection) override;
    void PrintToPdf(const QPageLayout& layout, std::function<void(const QByteArray& pdf)> done) override;
    void SendToPage(const QString& name, const QVariantList& args) override;
    bool HasRenderer() override;
    void AnswerPermission(uint64_t prompt_id, bool granted) override;
    void AnswerCertificateError(uint64_t error_id, bool allow) override;
    void AnswerAuthentication(uint64_t challenge_id, bool ok, const QString& user, const QString& password) override;
    void ShowDevTools(CefRefPtr<BrowserAdapterClient> tools, QWidget* parent, const QRect& geometry,
                      const CefBrowserSettings& settings) override;
    void CloseDevTools() override;
    // Gives the page its request interceptor while the client watches its requests (request_interceptor.cpp).
    void WatchRequests();

    OakWebPage* page() const { return page_; }
    // The core's half of the browser, which hears its events.
    CefRefPtr<BrowserAdapterClient> client() const { return client_; }

    // Called by the view and page classes.
    void OnConsoleMessage(int level, const QString& message, int line, const QString& source);
    void OnPopupRequested(const QUrl& url, int disposition, bool user_gesture);
    // A main-frame navigation that the page lets go ahead (a redirect: the same navigation's next URL).
    void OnMainFrameNavigation(const QUrl& url, bool redirect);
    bool OnContextMenu(QContextMenuEvent* event);
    // An error the client may override: held until the client answers (certificates.cpp).
    void OnCertificateError(QWebEngineCertificateError error);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Finish();
    void ConnectLoadEvents();
    void ConnectRendererEvents();
    void ConnectPermissionEvents();
    // Authentication challenges, answered by the client while the page waits (authentication.cpp).
    struct AuthWait;
    void ConnectAuthEvents();
    void Authenticate(const QUrl& url, QAuthenticator* authenticator, const QString& proxy_host);
    // Ends the waits as cancelled; while there were any, keeps `host` (and the page) until they have
    // returned and answers null, else answers `host` for deleting now.
    QWidget* EndAuthWaits(QWidget* host);
    // Ends the load in progress with an error: with its renderer gone it would never end.
    void EndLoadWithoutRenderer();
    void SetUpBridge();
    void OnLoadStarted();
#if QT_VERSION_MAJOR >= 6
    void OnLoadingChanged(const QWebEngineLoadingInfo& info);
#else
    void OnLoadFinished(bool ok);
#endif
    // The main frame's loads, as the client hears them: each start has one end or error, in order.
    void StartLoad();
    void EndLoad(const QString& error_name, bool page_loaded = true);
    std::function<void()> LoadOutcome(const QString& error_name, int sequence, const QUrl& failed_url,
                                      bool page_loaded = true);
    // Load and address events wait behind a failed load whose outcome the page is still asked for.
    struct HeldEvent {
        bool ready = false;
        std::function<void()> run;
    };
    void InOrder(std::function<void()> event);
#if QT_VERSION_MAJOR < 6
    std::shared_ptr<HeldEvent> HoldEvents(std::function<void()> fallback);
    void Release(const std::shared_ptr<HeldEvent>& held, std::function<void()> event);
#endif
    // Runs every held event, a fallback where no answer came.
    void ReleaseHeldEvents();
    void OnUrlChanged(const QUrl& url);
    void OnTitleChanged(const QString& title);
    void OnBridgeMessage(const QString& header, const QString& args);
    bool DeliverBridgeMessage(const QString& header, const QString& args);
    // Gives the client a message from the page's frame `key` (empty: the main frame) at `url`; true when
    // the page hears later that it was taken.
    bool HandToClient(const QString& key, const QString& url, CefRefPtr<CefProcessMessage> message);
    void ReportIcons();
    void ConnectPageTools();
    // Reports the page's zoom factor.
    void ReportZoom();
    void ReportFindResult(int active, int count);
    void WatchWheelZoom();
    void UpdateHistoryState(bool is_loading);
    void OnKeyPress(QKeyEvent* event);
    void OnKeyEvent(QKeyEvent* event, unsigned int message);
    void WatchFocusProxy();
    void MakeWindows(QWidget* parent);
    void PlaceWindows();
    static QSize AnticipatedSize(const QWidget* parent, const QRect& geometry);
    void FitContents();

    CefRefPtr<BrowserAdapterClient> client_;
    QPointer<OakWebPage> inspected_;
    QPointer<QWidget> host_;
    QWidget* frame_ = nullptr;  // the host's child that holds the view
    OakWebView* view_ = nullptr;
    OakWebPage* page_ = nullptr;
    PageBridge* bridge_ = nullptr;
    ScriptCalls* calls_ = nullptr;
    PdfPrinter* printer_ = nullptr;  // made by the first print; deletes itself after Close()
    QPointer<QWidget> focus_proxy_;
    // The host window, the frame and the input window of the mouse monitor's chain, as X windows that
    // stand for the widgets (no host window of its own when the host is a top-level window).
    std::unique_ptr<platform::StandInWindow> host_window_, frame_window_, input_window_;
    // The host's size as made, and the frame's and view's while the host keeps it (invalid: the host's).
    QSize created_size_, content_size_;
    struct PendingPermission {
        QUrl origin;
        int feature;  // QWebEnginePage::Feature
    };

    int load_sequence_ = 0;
    bool main_loading_ = false;
    QUrl main_load_url_;
    std::deque<std::shared_ptr<HeldEvent>> held_events_;
    int find_requests_ = 0;
    QString find_text_;
    bool find_match_case_ = false;
    bool restarting_find_ = false;
    bool renderer_gone_ = false;
    std::map<uint64_t, PendingPermission> pending_permissions_;
    std::map<uint64_t, QWebEngineCertificateError> pending_certificate_errors_;
    std::map<uint64_t, std::shared_ptr<AuthWait>> auth_waits_;
    bool closed_ = false;
    QPointer<BrowserView> devtools_;
};

}  // namespace cefrt
