#pragma once

#include <map>
#include <memory>
#include <mutex>

#include <QString>
#include <QUrl>

#include "cef/cef_browser.h"
#include "cef/cef_handlers.h"

namespace cefrt {

class BrowserAdapter;
class BrowserImpl;


// State that any thread may query; BrowserEvents keeps it current, as the adapter reports.
struct BrowserState {
    std::mutex mutex;
    int id = 0;
    bool closed = false;
    bool is_loading = false;
    bool can_go_back = false;
    bool can_go_forward = false;
    CefWindowHandle host_window = 0;
    CefRefPtr<CefClient> client;
    BrowserAdapter* adapter = nullptr;  // GUI thread only; cleared when the browser closes
    BrowserImpl* browser = nullptr;  // cleared when the browser object goes
    bool devtools_open = false;
    double zoom_factor = 1.0;
};

class FrameImpl : public CefFrame {
public:
    FrameImpl(std::shared_ptr<BrowserState> state, int64_t id, bool is_main);

    bool IsValid() override;
    bool IsMain() override { return is_main_; }
    int64_t GetIdentifier() override { return id_; }
    CefString GetName() override;
    CefString GetURL() override;
    CefRefPtr<CefBrowser> GetBrowser() override;
    void LoadURL(const CefString& url) override;
    void ExecuteJavaScript(const CefString& code, const CefString& script_url, int start_line) override;
    void EvaluateJavaScript(const CefString& code, CefRefPtr<CefEvaluateCallback> callback) override;
    void SendProcessMessage(CefProcessId target_process, CefRefPtr<CefProcessMessage> message) override;

    void SetURL(const CefString& url);
    void SetName(const CefString& name);
    // This frame as a caller saw it: the same frame (same identifier), with the address its document had.
    CefRefPtr<FrameImpl> AsCaller(const CefString& url);

private:
    std::shared_ptr<BrowserState> state_;
    const int64_t id_;
    const bool is_main_;
    std::mutex mutex_;
    CefString url_;
    CefString name_;

    IMPLEMENT_REFCOUNTING(FrameImpl);
};

class BrowserImpl : public CefBrowser, public CefBrowserHost {
public:
    explicit BrowserImpl(CefRefPtr<CefClient> client);
    ~BrowserImpl() override;

    // CefBrowser
    CefRefPtr<CefBrowserHost> GetHost() override { return this; }
    int GetIdentifier() override { return state_->id; }
    bool IsLoading() override;
    bool CanGoBack() override;
    void GoBack() override;
    bool CanGoForward() override;
    void GoForward() override;
    void Reload() override;
    CefRefPtr<CefFrame> GetMainFrame() override;

    // CefBrowserHost
    CefRefPtr<CefBrowser> GetBrowser() override { return this; }
    CefRefPtr<CefClient> GetClient() override;
    CefWindowHandle GetWindowHandle() override;
    bool TryCloseBrowser() override;
    void CloseBrowser(bool force_close) override;
    void ShowDevTools(const CefWindowInfo& window_info, CefRefPtr<CefClient> client,
                      const CefBrowserSettings& settings, const CefPoint& inspect_element_at) override;
    void CloseDevTools() override;
    bool HasDevTools() override;
    void SetZoomFactor(double zoom_factor) override;
    double GetZoomFactor() override;
    void Find(const CefString& searchText, bool forward, bool matchCase, bool findNext) override;
    void StopFinding(bool clearSelection) override;
    void PrintToPDF(const CefString& path, const CefPdfPrintSettings& settings,
                    CefRefPtr<CefPdfPrintCallback> callback) override;

    const std::shared_ptr<BrowserState>& state() const { return state_; }
    // The main frame: its URL is its committed document's, empty before the first.
    CefRefPtr<FrameImpl> main_frame() const { return main_frame_; }
    // The main frame as a load start names it. CEF reports the start once the navigation commits, Qt
    // before: this frame carries the URL being loaded, while the main frame keeps its document's.
    CefRefPtr<FrameImpl> MainFrameLoading(const CefString& url);
    // The frame reported by a document's script under `frame_key`; made on first sight.
    CefRefPtr<FrameImpl> SubFrame(const QString& frame_key);
    // A new main-frame document drops the old subframes.
    void ClearSubFrames();

    // Creates the browser's window on the GUI thread, later; the client hears OnAfterCreated.
    static bool Create(const CefWindowInfo& window_info, CefRefPtr<CefClient> client, const QUrl& url,
                       const CefBrowserSettings& settings);

private:
    // Runs `command` on the adapter, later, on the GUI thread.
    void PostToAdapter(std::function<void(BrowserAdapter*)> command);

    std::shared_ptr<BrowserState> state_;
    CefRefPtr<FrameImpl> main_frame_;
    std::mutex frames_mutex_;
    std::map<QString, CefRefPtr<FrameImpl>> sub_frames_;
    int64_t next_frame_id_ = 2;

    IMPLEMENT_REFCOUNTING(BrowserImpl);
};

}  // namespace cefrt
