#include "profile.h"

#include <QFile>
#include <QWebEngineProfile>

#include <OakBase/VrexFormatLog.h>

#include "../browser_adapter.h"
#include "../runtime.h"
#include "browser_view.h"
#include "download_job.h"
#include "download_manager.h"
#include "offscreen.h"
#include "pdf_printer.h"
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
    storage_lock = std::make_unique<StorageLock>(runtime.cache_dir);
    const QString storage = storage_lock->path();
    if (storage != runtime.cache_dir)
        CEFRT_LOG(3, "cef::Runtime::Profile", "%s is in use by another process; this one stores in %s.",
                  runtime.cache_dir.toStdString().c_str(), storage.toStdString().c_str());
    profile = new QWebEngineProfile(QStringLiteral("OakWebEngine"));
    profile->setCachePath(storage);
    profile->setPersistentStoragePath(storage);
    if (!runtime.locale.isEmpty()) profile->setHttpAcceptLanguage(runtime.locale);
    new DownloadManager(profile);  // owned by the profile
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

BrowserAdapter* CreateBrowser(CefRefPtr<BrowserImpl> browser, QWidget* parent, const QRect& geometry,
                              const CefBrowserSettings& settings) {
    CEFRT_REQUIRE_GUI_THREAD();
    return new BrowserView(browser, parent, geometry, settings);
}

void Shutdown() {
    CEFRT_REQUIRE_GUI_THREAD();
    Engine& engine = Engine::Get();
    // Close() removes the view from the set.
    while (!engine.views.empty()) (*engine.views.begin())->Close();
    // A page that Qt is printing goes once Qt has answered.
    PdfPrinter::FinishAll(10000);
    delete engine.profile;
    engine.profile = nullptr;
    engine.storage_lock.reset();
}

DownloadControl* FindDownload(uint32_t id) {
    CEFRT_REQUIRE_GUI_THREAD();
    return DownloadManager::FindJob(id);
}

}  // namespace engine

}  // namespace cefrt
