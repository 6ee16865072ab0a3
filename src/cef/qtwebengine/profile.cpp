#include "profile.h"

#include <QFile>
#include <QWebEngineCookieStore>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

#include <OakBase/VrexFormatLog.h>

#include "../browser_adapter.h"
#include "../runtime.h"
#include "browser_view.h"
#include "cookies.h"
#include "download_job.h"
#include "download_manager.h"
#include "offscreen.h"
#include "pdf_printer.h"
#include "request_interceptor.h"
#include "scheme_handler.h"

// Outside any namespace, as Qt's resource initialiser must be.
static void InitRuntimeResources() {
    Q_INIT_RESOURCE(runtime);  // the runtime is a static library: its resources need registering
}

namespace cefrt {

Engine& Engine::Get() {
    static Engine* engine = new Engine();  // outlives static destruction: CefShutdown may run there
    return *engine;
}

QWebEngineProfile* Engine::Profile() {
    if (profile) return profile;
    const Runtime& runtime = Runtime::Get();
    const QString storage = runtime.storage->path();
    profile = new QWebEngineProfile(QStringLiteral("OakWebEngine"));
    profile->setCachePath(storage);
    profile->setPersistentStoragePath(storage);
    const QString accept_language = runtime.accept_language.isEmpty() ? runtime.locale : runtime.accept_language;
    if (!accept_language.isEmpty()) profile->setHttpAcceptLanguage(accept_language);
    if (!runtime.user_agent.isEmpty()) profile->setHttpUserAgent(runtime.user_agent);
    // Without it Qt refuses screen capture unheard; with it each request reaches the page's permission
    // handling, which denies and logs it.
    profile->settings()->setAttribute(QWebEngineSettings::ScreenCaptureEnabled, true);
    // Qt lets file pages read every file unless told otherwise; Chromium does not.
    profile->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, runtime.file_access_from_files);
    new DownloadManager(profile);  // owned by the profile
    WatchProfileRequests(profile);
    cookies = new CookieJar(profile->cookieStore());
    InstallSchemeHandlers(profile);
    return profile;
}

namespace engine {

void ConfigureProcess(const QStringList& chromium_flags, const QString& subprocess_path) {
    InitRuntimeResources();
    [[maybe_unused]] const bool offscreen = PrepareOffscreenPlatform();
    // The host's own switches come first.
    QStringList flags = QString::fromLocal8Bit(qgetenv("QTWEBENGINE_CHROMIUM_FLAGS")).split(' ', Qt::SkipEmptyParts);
    flags += chromium_flags;
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags.join(' ').toLocal8Bit());
    qputenv("QTWEBENGINEPROCESS_PATH", QFile::encodeName(subprocess_path));
#if QT_VERSION_MAJOR >= 6
    // A Qt Quick view joining a raster window makes Qt 6 remake the window and its native children under
    // new ids (the mouse monitor's window chain breaks) and draw the host's widgets black; windows made
    // for RHI composition from the start need neither. Offscreen has no RHI to compose with.
    if (!offscreen && !qEnvironmentVariableIsSet("QT_WIDGETS_RHI")) qputenv("QT_WIDGETS_RHI", "1");
#endif
}

BrowserAdapter* CreateBrowser(CefRefPtr<BrowserAdapterClient> client, QWidget* parent, const QRect& geometry,
                              const CefBrowserSettings& settings) {
    CEFRT_REQUIRE_GUI_THREAD(nullptr);
    return new BrowserView(client, parent, geometry, settings);
}

void Shutdown() {
    CEFRT_REQUIRE_GUI_THREAD();
    Engine& engine = Engine::Get();
    // Close() removes the view from the set.
    while (!engine.views.empty()) (*engine.views.begin())->Close();
    // A page that Qt is printing goes once Qt has answered.
    PdfPrinter::FinishAll(10000);
    engine.cookies = nullptr;
    delete engine.profile;
    engine.profile = nullptr;
}

DownloadControl* FindDownload(uint32_t id) {
    CEFRT_REQUIRE_GUI_THREAD(nullptr);
    return DownloadManager::FindJob(id);
}

std::vector<CefCookie> Cookies() {
    CEFRT_REQUIRE_GUI_THREAD({});
    Engine& engine = Engine::Get();
    return engine.Profile() ? engine.cookies->Cookies() : std::vector<CefCookie>();
}

void SetCookie(const QUrl& url, const CefCookie& cookie, std::function<void()> done) {
    CEFRT_REQUIRE_GUI_THREAD();
    Engine& engine = Engine::Get();
    if (engine.Profile()) engine.cookies->Set(url, cookie, std::move(done));
}

void DeleteCookie(const CefCookie& cookie) {
    CEFRT_REQUIRE_GUI_THREAD();
    Engine& engine = Engine::Get();
    if (engine.Profile()) engine.cookies->Delete(cookie);
}

void DeleteAllCookies() {
    CEFRT_REQUIRE_GUI_THREAD();
    Engine& engine = Engine::Get();
    if (engine.Profile()) engine.cookies->DeleteAll();
}

void SetCookieObserver(std::function<void(const CefCookie& cookie, bool removed)> observer) {
    CEFRT_REQUIRE_GUI_THREAD();
    Engine& engine = Engine::Get();
    if (engine.Profile()) engine.cookies->SetObserver(std::move(observer));
}

}  // namespace engine

}  // namespace cefrt
