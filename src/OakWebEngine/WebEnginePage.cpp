#include <OakWebEngine/WebEnginePage.h>

#include <QDebug>
#include <QResizeEvent>
#include <QUrl>

#include <platform/Windows.h>

#include "CefText.h"
#include "ClientHandler.h"
#include "DisplayScale.h"
#include "HostCallScope.h"
#include "MouseMonitor.h"
#include "OakLog.h"
#include "PageCallGuard.h"
#include "WebEnginePagePrivate.h"

namespace OakWebEngine {

namespace {

// The browser is made at this fraction of the page's size; it fills the page once it exists.
constexpr float kCreateSizeFactor = 0.9999f;
// WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_TABSTOP.
constexpr unsigned int kChildWindowStyle = 0x56010000u;

// Refreshes the mouse monitor's copy of the page, which the UI thread reads instead of the widget.
void PublishMouseFacts(CWebEnginePage* page, const CWebEnginePagePrivate* d) {
    MouseMonitor::Instance().PublishPage(page, static_cast<platform::WindowHandle>(page->internalWinId()),
                                         d->enable_mouse_event_monitor, page->size());
}

}  // namespace

CWebEnginePage::CWebEnginePage(QWidget* parent) : QWidget(parent), d_ptr(new CWebEnginePagePrivate) {
    CClientHandler* handler = d_ptr->client_handler.get();
    connect(handler, &CClientHandler::SignalBrowserCreated, this, &CWebEnginePage::OnBrowserCreated);
    connect(handler, &CClientHandler::SignalJSCallClientFunction, this, &CWebEnginePage::OnJSCallClientFunction);
    connect(handler, &CClientHandler::SignalJSCallFromFrame, this, &CWebEnginePage::OnJSCallFromFrame);
    connect(handler, &CClientHandler::SignalReceiveConsoleMessage, this, &CWebEnginePage::OnConsoleMessage);
    connect(handler, &CClientHandler::SignalMouseEvent, this, &CWebEnginePage::OnMouseEvent);
    connect(handler, &CClientHandler::SignalKeyPressEvent, this, &CWebEnginePage::OnKeyPressEvent);
    connect(handler, &CClientHandler::SignalLoadStart, this, &CWebEnginePage::OnLoadStart);
    connect(handler, &CClientHandler::SignalLoadEnd, this, &CWebEnginePage::OnLoadEnd);
    connect(handler, &CClientHandler::SignalLoadingStateChange, this, &CWebEnginePage::OnLoadingStateChange);
    connect(handler, &CClientHandler::SignalLoadError, this, &CWebEnginePage::OnLoadError);
    connect(handler, &CClientHandler::SignalTitleChange, this, &CWebEnginePage::OnTitleChange);
    connect(handler, &CClientHandler::SignalAddressChange, this, &CWebEnginePage::OnAddressChange);
    connect(handler, &CClientHandler::SignalFaviconURLChange, this, &CWebEnginePage::OnFaviconURLChange);
    connect(handler, &CClientHandler::SignalZoomFactorChange, this, &CWebEnginePage::OnZoomFactorChange);
    connect(handler, &CClientHandler::SignalFindResult, this, &CWebEnginePage::OnFindResult);
    ConnectEngineEvents();

    using namespace std::placeholders;
    handler->SetBeforeDownloadCallBack(std::bind(&CWebEnginePage::OnBeforeDownload, this, _1, _2));
    handler->SetDownloadUpdatedCallBack(std::bind(&CWebEnginePage::OnDownloadUpdated, this, _1, _2));
    PublishMouseFacts(this, d_ptr);
}

CWebEnginePage::~CWebEnginePage() {
    MouseMonitor::Instance().ForgetPage(this);
    // The handler can outlive the page: no callback may reach it from here on.
    d_ptr->client_handler->SetBeforeDownloadCallBack(nullptr);
    d_ptr->client_handler->SetDownloadUpdatedCallBack(nullptr);
    d_ptr->client_handler->disconnect(this);
    if (d_ptr->cef_browser) {
        // Closing here, on the GUI thread, removes the browser's window before the page's own goes.
        if (d_ptr->cef_browser->GetHost()->TryCloseBrowser()) {
            if (CefRefPtr<CefFrame> main_frame = d_ptr->cef_browser->GetMainFrame()) {
                OAK_LOG(3, "OakWebEngine::CWebEnginePage::~CWebEnginePage", "web page destoryed.url: %s ",
                        main_frame->GetURL().ToString().c_str());
            }
        }
    }
    OAK_LOG(3, "OakWebEngine::CWebEnginePage::~CWebEnginePage", "web page has destoryed");
    delete d_ptr;
    d_ptr = nullptr;
    host_download_updated_callback = nullptr;
    host_before_download_callback = nullptr;
}

CWebEnginePagePrivate* CWebEnginePage::d_func() { return d_ptr; }
const CWebEnginePagePrivate* CWebEnginePage::d_func() const { return d_ptr; }

bool CWebEnginePage::CreateWebPage(const QString& url) {
    const float k = kCreateSizeFactor;
    qDebug() << "create web browser scale_factor=" << k;
    const WId window = winId();
    if (window == 0) return false;
    PublishMouseFacts(this, d_ptr);
    const QRect area = rect();
    const int x = area.left();
    const int y = area.top();
    const int width = static_cast<int>(area.left() + area.width() * k) - area.left();
    const int height = static_cast<int>(area.top() + area.height() * k) - area.top();
    qDebug() << "resizeEvent winRect=" << x << y << width << height;

    CefWindowInfo window_info;
    window_info.style = kChildWindowStyle;
    window_info.x = x;
    window_info.y = y;
    window_info.width = width;
    window_info.height = height;
    window_info.parent_window = static_cast<CefWindowHandle>(window);
    CefBrowserSettings settings;

    const bool requested = CefBrowserHost::CreateBrowser(window_info, d_ptr->client_handler.get(), ToCef(url), settings,
                                                         nullptr, nullptr);
    const std::string url_utf8 = url.toStdString();
    if (!requested)
        OAK_LOG(5, "OakWebEngine::CWebEnginePage::CreateWebPage", "create web browser failed.url= %s", url_utf8.c_str());
    else
        OAK_LOG(3, "OakWebEngine::CWebEnginePage::CreateWebPage", "create web browser successed.url= %s",
                url_utf8.c_str());
    return requested;
}

void CWebEnginePage::OnBrowserCreated(void* ptr_cefBroser) {
    if (!d_ptr) return;
    d_ptr->cef_browser = static_cast<CefBrowser*>(ptr_cefBroser);
    resizeEvent(nullptr);
    d_ptr->is_creating.store(false);
    if (d_ptr->zoom_factor != 1.0) d_ptr->cef_browser->GetHost()->SetZoomFactor(d_ptr->zoom_factor);
    std::vector<EarlyScriptCall> early_calls;
    early_calls.swap(d_ptr->early_script_calls);
    if (CefRefPtr<CefFrame> main_frame = d_ptr->cef_browser->GetMainFrame())
        for (const EarlyScriptCall& call : early_calls) main_frame->EvaluateJavaScript(call.script, call.callback);
    emit SignalWebPageCreated();
}

void CWebEnginePage::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
}

void CWebEnginePage::resizeEvent(QResizeEvent* event) {
    const float factor = MonitorScaleFactor(this);
    qDebug() << "resizeEvent scale_factor=" << factor;
    if (d_ptr) PublishMouseFacts(this, d_ptr);
    if (d_ptr && d_ptr->cef_browser) {
        const QRect area = rect();
        platform::MoveWindow(d_ptr->cef_browser->GetHost()->GetWindowHandle(), area.x(), area.y(),
                             static_cast<int>(area.width() * factor), static_cast<int>(area.height() * factor), true);
    }
    QWidget::resizeEvent(event);
}

bool CWebEnginePage::isEnableHighDPI() {
    return AnyDisplayAboveFullHd();
}

bool CWebEnginePage::Load(const QString& url) {
    if (!BrowserCallAllowed(this, "OakWebEngine::CWebEnginePage::Load")) return false;
    if (url.isNull()) {
        OAK_LOG(3, "OakWebEngine::CWebEnginePage::Load", "Load web browser failed, url is null");
        return false;
    }
    // "page.html" or "example.org" would be taken as a relative reference and end on about:blank.
    if (!url.isEmpty() && QUrl(url).scheme().isEmpty()) {
        OAK_LOG(4, "OakWebEngine::CWebEnginePage::Load", "Load web browser refused, url has no scheme.url= %s",
                url.toStdString().c_str());
        return false;
    }
    if (!d_ptr) {
        OAK_LOG(3, "OakWebEngine::CWebEnginePage::Load", "Load web browser failed, CWebEnginePagePrivate is null");
        return false;
    }
    if (d_ptr->is_creating.load()) {
        OAK_LOG(3, "OakWebEngine::CWebEnginePage::Load", "Load web browser failed, browser is creating");
        return false;
    }
    if (d_ptr->cef_browser) {
        CefRefPtr<CefFrame> main_frame = d_ptr->cef_browser->GetMainFrame();
        if (!main_frame) {
            OAK_LOG(3, "OakWebEngine::CWebEnginePage::Load", "Load web browser failed, browser has no main frame");
            return false;
        }
        main_frame->LoadURL(ToCef(url));
        OAK_LOG(3, "OakWebEngine::CWebEnginePage::Load", "Load web browser successed,url= %s", url.toStdString().c_str());
        return true;
    }
    d_ptr->is_creating.store(true);
    if (!CreateWebPage(url)) {
        // A failed request leaves no browser coming: let a later Load try again.
        d_ptr->is_creating.store(false);
        return false;
    }
    return true;
}

bool CWebEnginePage::Reload() {
    OAK_LOG(3, "OakWebEngine::CWebEnginePage::Reload", "Reload Start");
    if (!BrowserCallAllowed(this, "OakWebEngine::CWebEnginePage::Reload")) return false;
    if (!d_ptr || !d_ptr->cef_browser) return false;
    OAK_LOG(3, "OakWebEngine::CWebEnginePage::Reload", "Reloading");
    d_ptr->cef_browser->Reload();
    return true;
}

bool CWebEnginePage::DoCommand(PageCommandType type) {
    if (!BrowserCallAllowed(this, "OakWebEngine::CWebEnginePage::DoCommand")) return false;
    if (!d_ptr || !d_ptr->cef_browser) return false;
    CefRefPtr<CefBrowser> browser = d_ptr->cef_browser;
    switch (type) {
    case PageCommandCanGoForward: return browser->CanGoForward();
    case PageCommandCanGoBack: return browser->CanGoBack();
    case PageCommandGoForward:
        if (!browser->CanGoForward()) return false;
        browser->GoForward();
        return true;
    case PageCommandGoBack:
        if (!browser->CanGoBack()) return false;
        browser->GoBack();
        return true;
    }
    return false;
}

bool CWebEnginePage::GetCurrentURL(QString& url) {
    if (!BrowserCallAllowed(this, "OakWebEngine::CWebEnginePage::GetCurrentURL")) return false;
    if (!d_ptr || !d_ptr->cef_browser) return false;
    CefRefPtr<CefFrame> main_frame = d_ptr->cef_browser->GetMainFrame();
    if (!main_frame) return false;
    url = QString::fromStdWString(main_frame->GetURL().ToWString());
    return true;
}

void CWebEnginePage::EnableMouseEventMonitor(bool enable) {
    if (!PageCallAllowed(this, "OakWebEngine::CWebEnginePage::EnableMouseEventMonitor")) return;
    if (!d_ptr) return;
    d_ptr->enable_mouse_event_monitor = enable;
    PublishMouseFacts(this, d_ptr);
}

bool CWebEnginePage::GetEnbaleMouseEventMonitor() {
    return d_ptr ? d_ptr->enable_mouse_event_monitor : false;
}

void CWebEnginePage::RegisterBeforeDownload(std::function<void(std::shared_ptr<CCallBackBeforeDownloadInterface>)> func) {
    if (!d_ptr) return;
    std::lock_guard<std::mutex> lock(d_ptr->download_function_mutex);
    host_before_download_callback.swap(func);
}

void CWebEnginePage::RegisterDownloadUpdated(std::function<void(std::shared_ptr<CCallBackDownloadUpdatedInterface>)> func) {
    if (!d_ptr) return;
    std::lock_guard<std::mutex> lock(d_ptr->download_function_mutex);
    host_download_updated_callback.swap(func);
}

// On the engine's thread: a copy runs, so the host may register another function meanwhile, or from
// inside this one. The destructor clears the handler's forwarders first, so d_ptr outlives every call
// of these; the host's function runs after the handler's lock is released, with nothing of the page.
void CWebEnginePage::OnBeforeDownload(void*, std::shared_ptr<CCallBackBeforeDownloadInterface> handle) {
    if (!d_ptr) return;
    std::function<void(std::shared_ptr<CCallBackBeforeDownloadInterface>)> callback;
    {
        std::lock_guard<std::mutex> lock(d_ptr->download_function_mutex);
        callback = host_before_download_callback;
    }
    if (callback) HostCallScope::Hand([callback, handle] { callback(handle); });
}

void CWebEnginePage::OnDownloadUpdated(void*, std::shared_ptr<CCallBackDownloadUpdatedInterface> handle) {
    if (!d_ptr) return;
    std::function<void(std::shared_ptr<CCallBackDownloadUpdatedInterface>)> callback;
    {
        std::lock_guard<std::mutex> lock(d_ptr->download_function_mutex);
        callback = host_download_updated_callback;
    }
    if (callback) HostCallScope::Hand([callback, handle] { callback(handle); });
}

}  // namespace OakWebEngine
