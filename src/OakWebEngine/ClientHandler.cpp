#include "ClientHandler.h"

#include <QCoreApplication>
#include <QMetaType>
#include <QThread>
#include <QVector>

#include "CefText.h"
#include "MouseMonitor.h"
#include "OakLog.h"
#include "PermissionCallbacks.h"
#include "PopupPolicy.h"
#include "cef/cef_task.h"

namespace OakWebEngine {

CClientHandler::CClientHandler(QObject* parent) : QObject(parent) {
    MouseMonitor::Instance().AddHandler();
    qRegisterMetaType<std::string>("std::string");
    qRegisterMetaType<QVector<QString>>("QVector<QString>");
    qRegisterMetaType<std::shared_ptr<CCallBackPermissionRequestInterface>>(
        "std::shared_ptr<CCallBackPermissionRequestInterface>");
    qRegisterMetaType<std::shared_ptr<CCallBackAuthenticationRequestInterface>>(
        "std::shared_ptr<CCallBackAuthenticationRequestInterface>");
}

CClientHandler::~CClientHandler() {
    MouseMonitor::Instance().RemoveHandler();
}

void CClientHandler::AddRef() const {
    ref_count_.AddRef();
}

bool CClientHandler::Release() const {
    if (!ref_count_.Release()) return false;
    auto* self = const_cast<CClientHandler*>(this);
    // A QObject goes on its own thread; the last reference may be dropped on the UI thread.
    QCoreApplication* app = QCoreApplication::instance();
    if (app && QThread::currentThread() != thread() && thread()->isRunning())
        self->deleteLater();
    else
        delete self;
    return true;
}

bool CClientHandler::HasOneRef() const {
    return ref_count_.HasOneRef();
}

bool CClientHandler::HasAtLeastOneRef() const {
    return ref_count_.HasAtLeastOneRef();
}

void CClientHandler::SetBeforeDownloadCallBack(
    std::function<void(void*, std::shared_ptr<CCallBackBeforeDownloadInterface>)> callback) {
    std::lock_guard<std::mutex> lock(download_callback_mutex);
    before_download_callback = std::move(callback);
}

void CClientHandler::SetDownloadUpdatedCallBack(
    std::function<void(void*, std::shared_ptr<CCallBackDownloadUpdatedInterface>)> callback) {
    std::lock_guard<std::mutex> lock(download_callback_mutex);
    download_updated_callback = std::move(callback);
}

bool CClientHandler::OnBeforePopup(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, const CefString& target_url,
                                   const CefString&, cef_window_open_disposition_t target_disposition, bool user_gesture,
                                   const CefPopupFeatures&, CefWindowInfo&, CefRefPtr<CefClient>&,
                                   CefBrowserSettings&, CefRefPtr<CefDictionaryValue>&, bool*) {
    CEF_REQUIRE_UI_THREAD();
    if (target_disposition >= WOD_NEW_FOREGROUND_TAB && target_disposition <= WOD_NEW_WINDOW) {
        // The popup would take the main frame: only as far as a browser would let the page have it.
        const QString target = ToQString(target_url);
        const QString opener = frame ? ToQString(frame->GetURL()) : QString();
        if (const char* refusal = PopupRefusal(QUrl(target), QUrl(opener), user_gesture)) {
            OAK_LOG(4, "OakWebEngine::CClientHandler::OnBeforePopup", "A popup was refused, %s.opener:%s target:%s",
                    refusal, opener.toUtf8().constData(), target.toUtf8().constData());
            return true;
        }
        if (CefRefPtr<CefFrame> main_frame = browser->GetMainFrame()) main_frame->LoadURL(target_url);
        return true;
    }
    return false;
}

void CClientHandler::OnAfterCreated(CefRefPtr<CefBrowser> browser) {
    CEF_REQUIRE_UI_THREAD();
    MouseMonitor::Instance().AddBrowser(browser, this);
    CefRefPtr<CefFrame> main_frame = browser->GetMainFrame();
    const std::string url = main_frame ? main_frame->GetURL().ToString() : std::string();
    OAK_LOG(3, "OakWebEngine::CClientHandler::OnAfterCreated", "Create web browser succeed.url:%s", url.c_str());
    emit SignalBrowserCreated(browser.get());
}

void CClientHandler::OnBeforeClose(CefRefPtr<CefBrowser> browser) {
    CEF_REQUIRE_UI_THREAD();
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return;
    const int browser_id = browser->GetIdentifier();
    CefRefPtr<CClientHandler> self(this);
    // Through the GUI thread and back: by then every signal queued before the close has been
    // delivered, so none still carries the browser's pointer when the registry lets it go.
    QMetaObject::invokeMethod(app, [browser_id, self] {
        CefPostTask(TID_UI, [browser_id, self] { MouseMonitor::Instance().RemoveBrowser(browser_id, self.get()); });
    }, Qt::QueuedConnection);
}

void CClientHandler::OnAddressChange(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, const CefString& url) {
    CEF_REQUIRE_UI_THREAD();
    emit SignalAddressChange(browser.get(), ToQString(url));
    emit SignalFrameAddressChange(ToQString(url), frame->IsMain());
}

void CClientHandler::OnTitleChange(CefRefPtr<CefBrowser>, const CefString& title) {
    CEF_REQUIRE_UI_THREAD();
    emit SignalTitleChange(ToQString(title));
}

void CClientHandler::OnFaviconURLChange(CefRefPtr<CefBrowser> browser, const std::vector<CefString>& icon_urls) {
    CEF_REQUIRE_UI_THREAD();
    QVector<QString> urls;
    for (const CefString& url : icon_urls) urls.append(ToQString(url));
    emit SignalFaviconURLChange(browser.get(), QVariant::fromValue(urls));
}

bool CClientHandler::OnConsoleMessage(CefRefPtr<CefBrowser>, cef_log_severity_t level, const CefString& message,
                                      const CefString& source, int) {
    CEF_REQUIRE_UI_THREAD();
    emit SignalReceiveConsoleMessage(static_cast<int>(level), ToQString(message), ToQString(source));
    return false;
}

void CClientHandler::OnBeforeContextMenu(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>,
                                         CefRefPtr<CefContextMenuParams> params, CefRefPtr<CefMenuModel> model) {
    CEF_REQUIRE_UI_THREAD();
    if ((params->GetTypeFlags() & (CM_TYPEFLAG_PAGE | CM_TYPEFLAG_FRAME)) && model->GetCount() > 0) model->Clear();
}

bool CClientHandler::OnKeyEvent(CefRefPtr<CefBrowser>, const CefKeyEvent& event, CefEventHandle os_event) {
    CEF_REQUIRE_UI_THREAD();
    if (!key_strokes_.Reported(event)) return false;
    // Without a native message the event's own virtual-key code stands in.
    const int key = os_event ? static_cast<int>(os_event->wParam) : event.windows_key_code;
    emit SignalKeyPressEvent(key);
    return true;
}

void CClientHandler::OnLoadingStateChange(CefRefPtr<CefBrowser> browser, bool is_loading, bool can_go_back,
                                          bool can_go_forward) {
    CEF_REQUIRE_UI_THREAD();
    emit SignalLoadingStateChange(browser.get(), is_loading, can_go_back, can_go_forward);
}

void CClientHandler::OnLoadStart(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, TransitionType) {
    CEF_REQUIRE_UI_THREAD();
    OAK_LOG(3, "OakWebEngine::CClientHandler::OnLoadStart", "[Start] [url]=%s ", frame->GetURL().ToString().c_str());
    emit SignalLoadStart(browser.get());
    emit SignalFrameLoadStart(ToQString(frame->GetURL()), frame->IsMain());
}

void CClientHandler::OnLoadEnd(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, int) {
    CEF_REQUIRE_UI_THREAD();
    OAK_LOG(3, "OakWebEngine::CClientHandler::OnLoadEnd", "[End] [url]=%s ", frame->GetURL().ToString().c_str());
    emit SignalLoadEnd(browser.get());
    emit SignalFrameLoadEnd(ToQString(frame->GetURL()), frame->IsMain());
}

void CClientHandler::OnLoadError(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, ErrorCode error_code,
                                 const CefString& error_text, const CefString& failed_url) {
    CEF_REQUIRE_UI_THREAD();
    emit SignalLoadError(browser.get(), static_cast<int>(error_code), error_text.ToString(), failed_url.ToString());
    emit SignalFrameLoadError(static_cast<int>(error_code), error_text.ToString(), failed_url.ToString(), frame->IsMain());
}

void CClientHandler::HandleMessageEvent(int, platform::WPARAM, platform::LPARAM l_param, platform::WindowHandle page_window) {
    MouseReport report;
    MouseMonitor::Instance().Report(page_window, reinterpret_cast<const platform::MSG*>(l_param), report);
    if (!report.monitored) {
        OAK_LOG(5, "OakWebEngine::CClientHandler::HandleMessageEvent", "handle mouse message failed,widget:%lld",
                static_cast<long long>(report.page));
        return;
    }
    for (int i = 0; i < report.count; ++i)
        emit SignalMouseEvent(report.events[i].code, 0, report.events[i].x, report.events[i].y);
}

}  // namespace OakWebEngine
