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
    // Calls `func` with `params` like RunJavaScript (same call text, same log lines) and hands the
    // function's return value to `callback`, once, on the GUI thread: a QString, int (integers in the
    // 32-bit range) or double, bool, QVariantList or QVariantMap; undefined and null (also inside lists
    // and maps) as a valid null QVariant (QVariant::fromValue(nullptr)). A returned Promise is awaited and
    // gives its settled value. A call made before the page has loaded, even before its browser exists
    // (after the first Load), runs once the document has loaded; a call made after Load waits for that
    // document. An invalid QVariant means no value: the function threw (its message is logged), the
    // page navigated, closed or was destroyed before answering, or there is no browser and none coming.
    // Each failure logs a level-4 line and reaches `callback` later from the event loop, never inside a
    // library call; a page may be gone by then. The value comes from the page: treat it as untrusted.
    void RunJavaScript(const QString& func, const QStringList& params,
                       const std::function<void(const QVariant&)>& callback);
    void SetJavaScriptCallBack(const std::function<int(const QString&, const QStringList&)>& callback);

    void RegisterBeforeDownload(std::function<void(std::shared_ptr<CCallBackBeforeDownloadInterface>)> func);
    void RegisterDownloadUpdated(std::function<void(std::shared_ptr<CCallBackDownloadUpdatedInterface>)> func);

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

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool CreateWebPage(const QString& url);
    bool isEnableHighDPI();
    void GetAllProcessIds(std::vector<unsigned long long>& ids);
    void GetProcessIdByProcessName(char* name, std::vector<unsigned long long>& ids);
    void OnBeforeDownload(void* ptr, std::shared_ptr<CCallBackBeforeDownloadInterface> handle);
    void OnDownloadUpdated(void* ptr, std::shared_ptr<CCallBackDownloadUpdatedInterface> handle);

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
