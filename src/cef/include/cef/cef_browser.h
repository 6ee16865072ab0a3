#pragma once

#include <cstdint>
#include <vector>

#include "cef/cef_base.h"
#include "cef/cef_string.h"
#include "cef/cef_values.h"

// An X11 window id (a QWidget's winId()).
typedef unsigned long cef_window_handle_t;
typedef cef_window_handle_t CefWindowHandle;

struct CefRect {
    int x = 0, y = 0, width = 0, height = 0;
    CefRect() = default;
    CefRect(int x_, int y_, int w_, int h_) : x(x_), y(y_), width(w_), height(h_) {}
};

struct CefPoint {
    int x = 0, y = 0;
    CefPoint() = default;
    CefPoint(int x_, int y_) : x(x_), y(y_) {}
};

struct CefWindowInfo {
    CefString window_name;
    unsigned int style = 0;
    unsigned int ex_style = 0;
    int x = 0, y = 0, width = 0, height = 0;
    CefWindowHandle parent_window = 0;
    int windowless_rendering_enabled = 0;

    void SetAsChild(CefWindowHandle parent, const CefRect& rect) {
        style = 0x56010000u;  // child, visible, clip siblings and children, tab stop
        parent_window = parent;
        x = rect.x;
        y = rect.y;
        width = rect.width;
        height = rect.height;
    }
};

struct CefBrowserSettings {
    size_t size = sizeof(CefBrowserSettings);
    CefString standard_font_family;
    CefString fixed_font_family;
    CefString serif_font_family;
    CefString sans_serif_font_family;
};

// What CefBrowserHost::PrintToPDF prints on.
struct CefPdfPrintSettings {
    int landscape = 0;
    // Paper size in inches, before orientation; either one 0 or less: letter (8.5 x 11 inches).
    double paper_width = 0;
    double paper_height = 0;
    // Margins in inches, on the oriented page.
    double margin_top = 0;
    double margin_right = 0;
    double margin_bottom = 0;
    double margin_left = 0;
};

class CefPdfPrintCallback : public virtual CefBaseRefCounted {
public:
    // Called once, on the UI thread. With `ok` false no file was written at `path` (a file that was there
    // before is left as it was); a callback still waiting when the runtime stops is released without a call.
    virtual void OnPdfPrintFinished(const CefString& path, bool ok) = 0;
};

class CefBrowser;
class CefClient;
class CefDictionaryValue;
class CefRequestContextHandler;

class CefRequestContext : public virtual CefBaseRefCounted {
public:
    static CefRefPtr<CefRequestContext> GetGlobalContext();
    // Beyond CEF's API, where the handler is given when a context is made: sets the global context's
    // handler (cef_request.h); any thread, taking effect from the next request.
    virtual void SetHandler(CefRefPtr<CefRequestContextHandler> handler) = 0;
    virtual CefRefPtr<CefRequestContextHandler> GetHandler() = 0;
};

// Beyond CEF's API, whose ExecuteJavaScript returns nothing: the answer of CefFrame::EvaluateJavaScript.
class CefEvaluateCallback : public virtual CefBaseRefCounted {
public:
    // Called once, on the GUI thread; a callback still waiting when the runtime stops is released
    // without a call. With an empty `error`, `result` is the expression's value (a
    // Promise's settled value; a null value for undefined and null). Otherwise `result` is null and
    // `error` says why: "exception: " and the exception's text, or that the frame navigated or closed
    // before answering or never ran the expression.
    virtual void OnEvaluated(CefRefPtr<CefValue> result, const CefString& error) = 0;
};

class CefFrame : public virtual CefBaseRefCounted {
public:
    virtual bool IsValid() = 0;
    virtual bool IsMain() = 0;
    virtual int64_t GetIdentifier() = 0;
    virtual CefString GetName() = 0;
    virtual CefString GetURL() = 0;
    virtual CefRefPtr<CefBrowser> GetBrowser() = 0;
    virtual void LoadURL(const CefString& url) = 0;
    virtual void ExecuteJavaScript(const CefString& code, const CefString& script_url, int start_line) = 0;
    // Beyond CEF's API: evaluates the expression `code` in the frame's page world and answers `callback`.
    // A call made while the main frame loads, or after a LoadURL, runs once that document has loaded.
    virtual void EvaluateJavaScript(const CefString& code, CefRefPtr<CefEvaluateCallback> callback) = 0;
    // To PID_RENDERER only, through any frame: the message, copied at the call, goes to the bridge of the
    // document the main frame shows when the message is handed over. On the GUI thread it is handed over
    // within the call; from another thread it is posted to the GUI thread and handed over there, in the
    // order posted. So one thread's messages arrive in the order sent, and a message sent after another
    // thread's send has returned arrives after that one, except that a send on the GUI thread overtakes
    // messages other threads sent that are still waiting for the GUI thread. Sends from two threads at
    // the same time arrive in either order. A document whose bridge is not up yet, or that was replaced,
    // misses it; with no renderer the message is refused (a level-4 line).
    virtual void SendProcessMessage(CefProcessId target_process, CefRefPtr<CefProcessMessage> message) = 0;
};

class CefBrowserHost : public virtual CefBaseRefCounted {
public:
    // Asynchronous: the client learns the browser through CefLifeSpanHandler::OnAfterCreated.
    static bool CreateBrowser(const CefWindowInfo& window_info, CefRefPtr<CefClient> client, const CefString& url,
                              const CefBrowserSettings& settings, CefRefPtr<CefDictionaryValue> extra_info,
                              CefRefPtr<CefRequestContext> request_context);

    virtual CefRefPtr<CefBrowser> GetBrowser() = 0;
    virtual CefRefPtr<CefClient> GetClient() = 0;
    virtual CefWindowHandle GetWindowHandle() = 0;
    // On the GUI thread the close completes at once and the answer is true; elsewhere it is posted and false.
    virtual bool TryCloseBrowser() = 0;
    virtual void CloseBrowser(bool force_close) = 0;
    virtual void ShowDevTools(const CefWindowInfo& window_info, CefRefPtr<CefClient> client,
                              const CefBrowserSettings& settings, const CefPoint& inspect_element_at) = 0;
    virtual void CloseDevTools() = 0;
    virtual bool HasDevTools() = 0;
    // Beyond CEF's API, which speaks zoom levels: the page's zoom as a factor (1 is 100 %), which Qt
    // WebEngine takes from 0.25 to 5 and keeps across navigations. The client hears
    // CefDisplayHandler::OnZoomFactorChange once the page shows it.
    virtual void SetZoomFactor(double zoom_factor) = 0;
    // The factor last set or last reported by the engine.
    virtual double GetZoomFactor() = 0;
    // Finds `searchText` in the page (its frames included), from the current match forward or backward;
    // the client hears CefFindHandler::OnFindResult. The same text again moves to the next match.
    virtual void Find(const CefString& searchText, bool forward, bool matchCase, bool findNext) = 0;
    virtual void StopFinding(bool clearSelection) = 0;
    // Prints the main frame's document as a PDF file at `path`, written whole or not at all. Requests
    // run one after the other; a request under way when the browser closes still completes.
    virtual void PrintToPDF(const CefString& path, const CefPdfPrintSettings& settings,
                            CefRefPtr<CefPdfPrintCallback> callback) = 0;
};

class CefBrowser : public virtual CefBaseRefCounted {
public:
    virtual CefRefPtr<CefBrowserHost> GetHost() = 0;
    virtual int GetIdentifier() = 0;
    virtual bool IsLoading() = 0;
    virtual bool CanGoBack() = 0;
    virtual void GoBack() = 0;
    virtual bool CanGoForward() = 0;
    virtual void GoForward() = 0;
    virtual void Reload() = 0;
    // Null once the browser has closed.
    virtual CefRefPtr<CefFrame> GetMainFrame() = 0;
};
