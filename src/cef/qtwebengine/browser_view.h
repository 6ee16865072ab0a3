#pragma once

#include <functional>
#include <memory>

#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QUrl>
#include <QWidget>

#include <platform/Windows.h>

#include "../browser_adapter.h"
#include "../browser_adapter_client.h"
#include "../runtime.h"

namespace cefrt {

class AuthChallenges;
class CertificateErrors;
class FindHelper;
class LoadEvents;
class OakWebView;
class OakWebPage;
class PageBridge;
class PageInput;
class PageZoom;
class PdfPrinter;
class PermissionRequests;
class RendererWatch;
class ScriptCalls;

// The Qt WebEngine half of one browser (GUI thread): its host window, view and page, and the commands
// the core sends it (browser_view.cpp). Each role of the page is a class of its own, which the browser
// owns and which hears the page in the browser's name, so that letting the page go cuts them all: loads
// and display events (LoadEvents), input and the context menu (PageInput), find (FindHelper), zoom
// (PageZoom), the renderer process (RendererWatch), permission requests (PermissionRequests),
// certificate errors (CertificateErrors), authentication (AuthChallenges); script calls with a result
// are ScriptCalls', printing PdfPrinter's; the view sets up the page bridge and delivers what it
// carries in browser_view_bridge.cpp.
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

    // Null once the browser has let them go (closed, or its parent window went first).
    OakWebPage* page() const { return page_; }
    OakWebView* view() const { return view_; }
    // The core's half of the browser, which hears its events.
    CefRefPtr<BrowserAdapterClient> client() const { return client_; }
    ScriptCalls* calls() const { return calls_; }
    PageBridge* bridge() const { return bridge_; }
    // The window that the mouse messages of the view's input name (0: the input widget's own).
    platform::WindowHandle input_window() const { return input_window_ ? input_window_->handle() : 0; }

    // The roles that the view and page classes report to.
    LoadEvents& loads() { return *loads_; }
    PageInput& input() { return *input_; }
    PageZoom& zoom() { return *zoom_; }
    CertificateErrors& certificates() { return *certificates_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Finish();
    // Ends the authentication waits as cancelled; while there were any, keeps `host` (and the page)
    // until they have returned and answers null, else answers `host` for deleting now.
    QWidget* EndAuthWaits(QWidget* host);
    // Stops hearing the page and its view, which someone else keeps for a while.
    void LetPageGo();
    void SetUpBridge();
    void OnBridgeMessage(const QJsonObject& header, const QString& args);
    bool DeliverBridgeMessage(const QJsonObject& header, const QString& args);
    // Gives the client a message from the page's frame `key` (empty: the main frame) at `url`; true when
    // the page hears later that it was taken.
    bool HandToClient(const QString& key, const QString& url, CefRefPtr<CefProcessMessage> message,
                      qint64 size);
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
    // The host window, the frame and the input window of the mouse monitor's chain, as X windows that
    // stand for the widgets (no host window of its own when the host is a top-level window).
    std::unique_ptr<platform::StandInWindow> host_window_, frame_window_, input_window_;
    // The host's size as made, and the frame's and view's while the host keeps it (invalid: the host's).
    QSize created_size_, content_size_;
    std::unique_ptr<RendererWatch> renderer_;
    std::unique_ptr<LoadEvents> loads_;
    std::unique_ptr<PageInput> input_;
    std::unique_ptr<FindHelper> find_;
    std::unique_ptr<PageZoom> zoom_;
    std::unique_ptr<PermissionRequests> permissions_;
    std::unique_ptr<CertificateErrors> certificates_;
    std::unique_ptr<AuthChallenges> auth_;
    bool closed_ = false;
    QPointer<BrowserView> devtools_;
};

}  // namespace cefrt
