#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVector>

#include <OakWebEngine/AuthenticationInterface.h>
#include <OakWebEngine/DownloadInterface.h>
#include <OakWebEngine/PermissionInterface.h>
#include <platform/MessageHook.h>

#include "KeyStrokes.h"
#include "RequestFunction.h"
#include "cef/cef_handlers.h"

namespace OakWebEngine {

// The CEF client of one page (or of a developer-tools dialog). Its callbacks run on the runtime's
// UI thread; each becomes a signal that reaches the owner queued on the GUI thread, but for two kinds that
// call the owner's functions instead: downloads (SetBeforeDownloadCallBack, SetDownloadUpdatedCallBack),
// on the UI thread, and resource requests (SetRequestFunction), on the GUI thread, where the engine asks.
class CClientHandler : public QObject,
                       public CefClient,
                       public CefDisplayHandler,
                       public CefLifeSpanHandler,
                       public CefContextMenuHandler,
                       public CefKeyboardHandler,
                       public CefRequestHandler,
                       public CefLoadHandler,
                       public CefDownloadHandler,
                       public CefFindHandler,
                       public CefPermissionHandler {
    Q_OBJECT

public:
    explicit CClientHandler(QObject* parent = nullptr);
    ~CClientHandler() override;

    void SetBeforeDownloadCallBack(std::function<void(void*, std::shared_ptr<CCallBackBeforeDownloadInterface>)> callback);
    void SetDownloadUpdatedCallBack(std::function<void(void*, std::shared_ptr<CCallBackDownloadUpdatedInterface>)> callback);
    // The owner's request function; GUI thread, where the engine asks about requests too. The engine
    // watches the page's requests only while there is one.
    void SetRequestFunction(RequestFunction function) {
        const bool watch_changes = bool(function) != bool(request_function);
        request_function = std::move(function);
        if (watch_changes) CefRefreshResourceRequestWatch();
    }
    // Whether the owner takes calls with their frame: only then does a call hop to it a second time.
    void SetFrameCallsHeard(bool heard) { frame_calls_heard_.store(heard, std::memory_order_relaxed); }

    // CefClient
    CefRefPtr<CefContextMenuHandler> GetContextMenuHandler() override { return this; }
    CefRefPtr<CefDisplayHandler> GetDisplayHandler() override { return this; }
    CefRefPtr<CefDownloadHandler> GetDownloadHandler() override { return this; }
    CefRefPtr<CefFindHandler> GetFindHandler() override { return this; }
    CefRefPtr<CefKeyboardHandler> GetKeyboardHandler() override { return this; }
    CefRefPtr<CefLifeSpanHandler> GetLifeSpanHandler() override { return this; }
    CefRefPtr<CefLoadHandler> GetLoadHandler() override { return this; }
    CefRefPtr<CefRequestHandler> GetRequestHandler() override { return this; }
    CefRefPtr<CefPermissionHandler> GetPermissionHandler() override { return this; }
    bool OnProcessMessageReceived(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                  CefProcessId source_process, CefRefPtr<CefProcessMessage> message) override;

    // CefLifeSpanHandler
    bool OnBeforePopup(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, const CefString& target_url,
                       const CefString& target_frame_name, cef_window_open_disposition_t target_disposition,
                       bool user_gesture, const CefPopupFeatures& popup_features, CefWindowInfo& window_info,
                       CefRefPtr<CefClient>& client, CefBrowserSettings& settings,
                       CefRefPtr<CefDictionaryValue>& extra_info, bool* no_javascript_access) override;
    void OnAfterCreated(CefRefPtr<CefBrowser> browser) override;
    void OnBeforeClose(CefRefPtr<CefBrowser> browser) override;

    // CefDisplayHandler
    void OnAddressChange(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, const CefString& url) override;
    void OnTitleChange(CefRefPtr<CefBrowser> browser, const CefString& title) override;
    void OnFaviconURLChange(CefRefPtr<CefBrowser> browser, const std::vector<CefString>& icon_urls) override;
    void OnZoomFactorChange(CefRefPtr<CefBrowser> browser, double zoom_factor) override;
    bool OnConsoleMessage(CefRefPtr<CefBrowser> browser, cef_log_severity_t level, const CefString& message,
                          const CefString& source, int line) override;

    // CefContextMenuHandler
    void OnBeforeContextMenu(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                             CefRefPtr<CefContextMenuParams> params, CefRefPtr<CefMenuModel> model) override;

    // CefKeyboardHandler
    bool OnKeyEvent(CefRefPtr<CefBrowser> browser, const CefKeyEvent& event, CefEventHandle os_event) override;

    // CefRequestHandler
    void OnRenderProcessTerminated(CefRefPtr<CefBrowser> browser, TerminationStatus status, int error_code) override;

    // CefLoadHandler
    void OnLoadingStateChange(CefRefPtr<CefBrowser> browser, bool is_loading, bool can_go_back,
                              bool can_go_forward) override;
    void OnLoadStart(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, TransitionType transition_type) override;
    void OnLoadEnd(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, int http_status_code) override;
    void OnLoadError(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, ErrorCode error_code,
                     const CefString& error_text, const CefString& failed_url) override;

    // CefFindHandler
    void OnFindResult(CefRefPtr<CefBrowser> browser, int identifier, int count, const CefRect& selection_rect,
                      int active_match_ordinal, bool final_update) override;

    // CefRequestHandler: the owner's request function sees the page's requests (ClientHandlerNetwork.cpp).
    bool WatchesResourceRequests() override { return bool(request_function); }
    CefRefPtr<CefResourceRequestHandler> GetResourceRequestHandler(CefRefPtr<CefBrowser> browser,
                                                                   CefRefPtr<CefFrame> frame,
                                                                   CefRefPtr<CefRequest> request, bool is_navigation,
                                                                   bool is_download, const CefString& request_initiator,
                                                                   bool& disable_default_handling) override;
    // Every request for credentials goes to the owner as a handle.
    bool GetAuthCredentials(CefRefPtr<CefBrowser> browser, const CefString& origin_url, bool isProxy,
                            const CefString& host, int port, const CefString& realm, const CefString& scheme,
                            CefRefPtr<CefAuthCallback> callback) override;
    // The engine's certificate function decides; without one the certificate is refused.
    bool OnCertificateError(CefRefPtr<CefBrowser> browser, cef_errorcode_t cert_error, const CefString& request_url,
                            CefRefPtr<CefSSLInfo> ssl_info, CefRefPtr<CefCallback> callback) override;

    // CefPermissionHandler: every request goes to the owner as a handle (ClientHandlerPermissions.cpp).
    bool OnShowPermissionPrompt(CefRefPtr<CefBrowser> browser, uint64_t prompt_id, const CefString& requesting_origin,
                                uint32_t requested_permissions, CefRefPtr<CefPermissionPromptCallback> callback) override;

    // CefDownloadHandler
    void OnBeforeDownload(CefRefPtr<CefBrowser> browser, CefRefPtr<CefDownloadItem> download_item,
                          const CefString& suggested_name, CefRefPtr<CefBeforeDownloadCallback> callback) override;
    void OnDownloadUpdated(CefRefPtr<CefBrowser> browser, CefRefPtr<CefDownloadItem> download_item,
                           CefRefPtr<CefDownloadItemCallback> callback) override;

    // One message that the mouse monitor matched to this handler's page window, as signals; UI thread only.
    void HandleMessageEvent(int code, platform::WPARAM w_param, platform::LPARAM l_param,
                            platform::WindowHandle page_window);

    // Reference counting; the last release deletes the handler on its own thread.
    void AddRef() const override;
    bool Release() const override;
    bool HasOneRef() const override;
    bool HasAtLeastOneRef() const override;

signals:
    void SignalBrowserCreated(void* ptr_cefBrowser);
    void SignalJSCallClientFunction(QString func_name, QStringList param_list);
    // The same call, with the URL of the frame that made it and whether that is the main frame.
    void SignalJSCallFromFrame(QString func_name, QStringList param_list, QString frame_url, bool is_main_frame);
    // A call of callCefFunction, read: the bridge's id of the call, its name and arguments, and its frame.
    void SignalJSTypedCall(QString call, QString func_name, QVariantList args, QString frame_url, bool is_main_frame);
    void SignalReceiveConsoleMessage(int level, QString message, QString source);
    void SignalMouseEvent(int event_type, int mouse_type, int x_pos, int y_pos);
    void SignalKeyPressEvent(int key);
    void SignalLoadStart(void* ptr_cefBrowser);
    void SignalLoadEnd(void* ptr_cefBrowser);
    void SignalLoadingStateChange(void* ptr_cefBrowser, bool is_loading, bool can_goback, bool can_goforward);
    void SignalLoadError(void* ptr_cefBrowser, int error_code, std::string error_text, std::string failed_url);
    void SignalTitleChange(QString qstr_title);
    void SignalAddressChange(void* ptr_cefBrowser, QString qstr_url);
    void SignalFaviconURLChange(void* ptr_cefBrowser, QVariant);
    void SignalZoomFactorChange(double zoom_factor);
    void SignalFindResult(int active_match, int match_count);
    void SignalRenderProcessTerminated(int status, int exit_code);
    // Beside the load and address signals, which every frame fires alike: the frame's URL and whether it is the main frame.
    void SignalFrameLoadStart(QString frame_url, bool is_main_frame);
    void SignalFrameLoadEnd(QString frame_url, bool is_main_frame);
    void SignalFrameLoadError(int error_code, std::string error_text, std::string failed_url, bool is_main_frame);
    void SignalFrameAddressChange(QString frame_url, bool is_main_frame);
    void SignalPermissionRequest(std::shared_ptr<CCallBackPermissionRequestInterface> request);
    void SignalAuthenticationRequest(std::shared_ptr<CCallBackAuthenticationRequestInterface> request);

private:
    void CefValueToString(QString* out, CefRefPtr<CefValue> value);
    // A call of callCefFunction (ClientHandlerTypedCalls.cpp).
    void OnTypedCall(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, CefRefPtr<CefListValue> args);

    // The page destructor clears the callbacks while the UI thread may be calling them.
    std::mutex download_callback_mutex;
    std::function<void(void*, std::shared_ptr<CCallBackBeforeDownloadInterface>)> before_download_callback;
    std::function<void(void*, std::shared_ptr<CCallBackDownloadUpdatedInterface>)> download_updated_callback;
    RequestFunction request_function;
    std::atomic<bool> frame_calls_heard_{false};
    KeyStrokes key_strokes_;
    CefRefCount ref_count_;
};

}  // namespace OakWebEngine
