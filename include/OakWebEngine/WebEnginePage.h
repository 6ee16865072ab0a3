#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>

#include <OakWebEngine/DownloadInterface.h>
#include <OakWebEngine/OakWebEngineExport.h>
#include <OakWebEngine/OakWebEngineTypes.h>
#include <OakWebEngine/PermissionInterface.h>

namespace OakWebEngine {

class CWebEnginePagePrivate;

class OAKWEBENGINE_EXPORT CWebEnginePage : public QWidget {
    Q_OBJECT

public:
    explicit CWebEnginePage(QWidget* parent = nullptr);
    virtual ~CWebEnginePage();

    bool Load(const QString& url);
    bool Reload();
    bool DoCommand(PageCommandType type);
    bool GetCurrentURL(QString& url);
    void EnableMouseEventMonitor(bool enable);
    bool GetEnbaleMouseEventMonitor();

    void RunJavaScript(const QString& func, const QStringList& params);
    void SetJavaScriptCallBack(const std::function<int(const QString&, const QStringList&)>& callback);

    void RegisterBeforeDownload(std::function<void(std::shared_ptr<CCallBackBeforeDownloadInterface>)> func);
    void RegisterDownloadUpdated(std::function<void(std::shared_ptr<CCallBackDownloadUpdatedInterface>)> func);
    // The host's hook for the page's permission requests (geolocation, notifications, camera, microphone,
    // pointer lock), replacing any earlier one; an empty function removes it. It is called on the GUI
    // thread with a handle that the host answers now or later, from any thread. Without a hook, every
    // request is denied at once (logged at level 3). Screen capture is never offered; it is denied.
    void RegisterPermissionRequest(std::function<void(std::shared_ptr<CCallBackPermissionRequestInterface>)> func);

    void OpenDeveloperDebugTool();

    void GetOakWebEngineProcessCpuInfo(int& cpu);
    void GetOakWebEngineProcessMemInfo(int& used, int& total);
    bool GetSystemCpuInfo(int& cpu);
    bool GetSystemMemInfo(int& used, int& total);

    bool ReadFile(std::string& out, const std::string& path);
    bool WriteFile(const std::string& path, const std::string& data);
    bool WriteLocalLog(const std::string& text);

signals:
    void SignalWebPageCreated();
    void SignalConsoleMessage(ConsoleMessageLevel level, const QString& message, const QString& source);
    void SignalMouseDownEvent(const MouseEventData& data);
    void SignalMouseUpEvent(const MouseEventData& data);
    void SignalMouseMoveEvent(const MouseEventData& data);
    void SignalMouseEnterEvent(const MouseEventData& data);
    void SignalMouseLeaveEvent(const MouseEventData& data);
    void SignalMouseDoubleClickEvent(const MouseEventData& data);
    void SignalMouseWheelEvent(const MouseEventData& data);
    void SignalKeyPressEvent(Qt::Key key);
    void SignalLoadStart();
    void SignalLoadEnd();
    void SignalLoadingStateChange(bool is_loading, bool can_goback, bool can_goforward);
    void SignalLoadError(int error_code, std::string error_text, std::string failed_url);
    void SignalTitleChange(const QString& qstr_title);
    void SignalAddressChange(const QString& qstr_url);
    void SignalFaviconURLChange(QVariant);

    // The page's renderer process ended: `status` says why, `exit_code` is its exit code or the signal that
    // ended it. The page shows and runs nothing until Reload or Load starts a new renderer; a load in
    // progress ends with SignalLoadError (-2, "net::ERR_FAILED"), and RunJavaScript meanwhile runs nothing
    // (it logs a level-4 line). The engine logs each end at level 4. GUI thread.
    void SignalRenderProcessTerminated(RenderProcessTerminationStatus status, int exit_code);
    // Beside SignalLoadStart, SignalLoadEnd, SignalLoadError and SignalAddressChange, which every frame
    // fires alike and which they follow: the same event with the URL of the frame it concerns and whether
    // that is the main frame. A host that follows the top document only keeps the events with
    // `is_main_frame` true. GUI thread.
    void SignalFrameLoadStart(const QString& frame_url, bool is_main_frame);
    void SignalFrameLoadEnd(const QString& frame_url, bool is_main_frame);
    void SignalFrameLoadError(int error_code, std::string error_text, std::string failed_url, bool is_main_frame);
    void SignalFrameAddressChange(const QString& frame_url, bool is_main_frame);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool CreateWebPage(const QString& url);
    // Connects the client's signals that have no slot of their own (WebEnginePageEvents.cpp).
    void ConnectEngineEvents();
    bool isEnableHighDPI();
    void GetAllProcessIds(std::vector<unsigned long long>& ids);
    void GetProcessIdByProcessName(char* name, std::vector<unsigned long long>& ids);
    void OnBeforeDownload(void* ptr, std::shared_ptr<CCallBackBeforeDownloadInterface> handle);
    void OnDownloadUpdated(void* ptr, std::shared_ptr<CCallBackDownloadUpdatedInterface> handle);
    void OnPermissionRequest(void* ptr, std::shared_ptr<CCallBackPermissionRequestInterface> handle);

    CWebEnginePagePrivate* d_func();
    const CWebEnginePagePrivate* d_func() const;

private slots:
    void OnBrowserCreated(void* ptr_cefBroser);
    void OnJSCallClientFunction(const QString& func_name, const QStringList& param_list);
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

private:
    CWebEnginePagePrivate* d_ptr;
    std::function<void(std::shared_ptr<CCallBackBeforeDownloadInterface>)> host_before_download_callback;
    std::function<void(std::shared_ptr<CCallBackDownloadUpdatedInterface>)> host_download_updated_callback;
};

}  // namespace OakWebEngine
