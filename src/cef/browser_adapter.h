#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include <QByteArray>
#include <QPageLayout>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <QVariantList>

#include "cef/cef_browser.h"
#include "cef/cef_cookie.h"
#include "scheme_registry.h"

class QWidget;

namespace cefrt {

class BrowserAdapterClient;

// The engine's half of one browser, as the core sees it: commands go down through it, and events come up
// through the browser's BrowserAdapterClient. Every call is made on the GUI thread.
class BrowserAdapter {
public:
    virtual ~BrowserAdapter() = default;

    // Starts the first navigation, with the window still hidden (an empty URL: the blank document is the
    // one calls run in).
    virtual void Start(const QUrl& url) = 0;
    // Shows the window, once the client has had its turn to size it.
    virtual void Show() = 0;
    virtual void Load(const QUrl& url) = 0;
    virtual void Reload() = 0;
    virtual void GoBack() = 0;
    virtual void GoForward() = 0;
    // Runs `code` in the main frame, in the page's own world.
    virtual void RunScript(const QString& code) = 0;
    // Evaluates `expression` in the main frame's page world, after the main frame's current load; `done`
    // runs once: ok with the value (a Promise's settled value), or not ok with the reason.
    using EvaluateDone = std::function<void(bool ok, const QVariant& value, const QString& error)>;
    virtual void Evaluate(const QString& expression, EvaluateDone done) = 0;
    // The page's zoom factor; the adapter reports what the page shows (BrowserAdapterClient::ZoomFactorChange).
    virtual void SetZoomFactor(double zoom_factor) = 0;
    // Find in page; every request is answered with CefFindHandler::OnFindResult.
    virtual void Find(const QString& text, bool forward, bool match_case) = 0;
    virtual void StopFinding(bool clear_selection) = 0;
    // Prints the main frame's document; `done` runs once, with the PDF, or empty when Qt gave none.
    virtual void PrintToPdf(const QPageLayout& layout, std::function<void(const QByteArray& pdf)> done) = 0;
    // Hands a process message to the page's script side.
    virtual void SendToPage(const QString& name, const QVariantList& args) = 0;
    // False from the end of the page's renderer process until a reload or a load has started a new one:
    // nothing may be sent to the page meanwhile (the engine would keep it, or lose every later script).
    virtual bool HasRenderer() = 0;
    // The client's answer to the permission request `prompt_id`; nothing when the page withdrew it.
    virtual void AnswerPermission(uint64_t prompt_id, bool granted) = 0;
    // The client's answer to the certificate error `error_id`; nothing when the load is gone.
    virtual void AnswerCertificateError(uint64_t error_id, bool allow) = 0;
    // The client's credentials for the challenge `challenge_id` (not `ok`: cancelled); nothing when it ended.
    virtual void AnswerAuthentication(uint64_t challenge_id, bool ok, const QString& user, const QString& password) = 0;
    // Destroys the window with its page; the client hears OnBeforeClose. Safe to call twice.
    virtual void Close() = 0;
    // The developer tools of the page, as the browser `tools`; the adapter reports whether they are open
    // (BrowserAdapterClient::DevToolsChanged).
    virtual void ShowDevTools(CefRefPtr<BrowserAdapterClient> tools, QWidget* parent, const QRect& geometry,
                              const CefBrowserSettings& settings) = 0;
    virtual void CloseDevTools() = 0;
};

// Commands on one download; GUI thread.
class DownloadControl {
public:
    virtual ~DownloadControl() = default;
    // The client's decision: the final path, or none (the download is dropped).
    virtual void Continue(const QString& path) = 0;
    virtual void Abandon() = 0;
    virtual void Pause() = 0;
    virtual void Resume() = 0;
    virtual void Cancel() = 0;
};

namespace engine {

// Before any engine object exists: the application's URL schemes.
void RegisterSchemes(const QList<CustomScheme>& schemes);
// Before any engine object exists: Chromium's switches and the subprocess it starts.
void ConfigureProcess(const QStringList& chromium_flags, const QString& subprocess_path);
// Makes the window, view and page of the browser whose events `client` hears, under `parent` (null: a
// top-level window); GUI thread. The adapter stays owned by the engine until it closes.
BrowserAdapter* CreateBrowser(CefRefPtr<BrowserAdapterClient> client, QWidget* parent, const QRect& geometry,
                              const CefBrowserSettings& settings);
// Closes every browser and releases the engine's profile; GUI thread.
void Shutdown();
// Deletes the partial downloads an earlier process left in `storage_dir`, a directory this one holds.
void RemoveLeftDownloads(const QString& storage_dir);
// The running download `id`, or null once it has ended; GUI thread.
DownloadControl* FindDownload(uint32_t id);
// The profile's cookie store (made with the profile, on first use); GUI thread. `observer` hears each
// cookie the store adds or removes; SetCookie's `done` runs once the store holds the cookie.
std::vector<CefCookie> Cookies();
void SetCookie(const QUrl& url, const CefCookie& cookie, std::function<void()> done);
void DeleteCookie(const CefCookie& cookie);
void DeleteAllCookies();
void SetCookieObserver(std::function<void(const CefCookie& cookie, bool removed)> observer);
// Gives the profile and each page a request interceptor while someone watches their requests, and takes
// it away when nobody does (Qt WebEngine charges every request of a watched page); GUI thread.
void UpdateRequestWatch();

}  // namespace engine

}  // namespace cefrt
