#include "load_events.h"

#include <QTimer>
#include <QWebEngineHistory>
#include <QWebEngineUrlScheme>
#if QT_VERSION_MAJOR >= 6
#include <QWebEngineLoadingInfo>
#endif

#include "../net_errors.h"
#include "browser_view.h"
#include "page_bridge.h"
#include "page_scripts.h"
#include "script_calls.h"
#include "web_page.h"

namespace cefrt {

namespace {

bool IsKnownScheme(const QString& scheme) {
    static const QStringList builtin = {"http", "https", "file", "data", "about", "blob", "qrc", "chrome",
                                        "devtools", "view-source", "ftp", "filesystem", "javascript",
                                        "ws", "wss", "chrome-error"};
    if (builtin.contains(scheme)) return true;
    return !QWebEngineUrlScheme::schemeByName(scheme.toUtf8()).name().isEmpty();
}

}  // namespace

LoadEvents::LoadEvents(BrowserView& browser) : browser_(browser) {
    OakWebPage* page = browser.page();
    connect(page, &QWebEnginePage::loadStarted, &browser, [this] { OnLoadStarted(); });
#if QT_VERSION_MAJOR >= 6
    connect(page, &QWebEnginePage::loadingChanged, &browser,
            [this](const QWebEngineLoadingInfo& info) { OnLoadingChanged(info); });
#else
    connect(page, &QWebEnginePage::loadFinished, &browser, [this](bool ok) { OnLoadFinished(ok); });
#endif
    connect(page, &QWebEnginePage::urlChanged, &browser, [this](const QUrl& url) { OnUrlChanged(url); });
    connect(page, &QWebEnginePage::titleChanged, &browser,
            [this](const QString& title) { browser_.client()->TitleChange(title); });
}

void LoadEvents::OnLoadStarted() {
    // Qt Quick adds its exit routine once a view renders; the pages must still go before it runs.
    ShutdownFirstAtExit();
    // Started already, by the navigation that took over the load before.
    if (main_loading_) return;
    StartLoad();
}

void LoadEvents::OnMainFrameNavigation(const QUrl& url, bool redirect) {
    if (!main_loading_) return;  // Qt's load start follows
    if (redirect) {
        main_load_url_ = url;
        return;
    }
    // A newer navigation takes over the load: Qt reports the old load's end and the new one's start when
    // it reports them at all, and those are queued by now.
    const int sequence = load_sequence_;
    QTimer::singleShot(0, this, [this, sequence] {
        if (!browser_.page() || !main_loading_ || sequence != load_sequence_) return;
        EndLoad(QStringLiteral("ERR_ABORTED"), false);
        StartLoad();
    });
}

void LoadEvents::StartLoad() {
    ++load_sequence_;
    main_loading_ = true;
    OakWebPage* page = browser_.page();
    main_load_url_ = page->last_main_request().isEmpty() ? page->requestedUrl() : page->last_main_request();
    browser_.calls()->DocumentStarted();
    // Word of what the leaving document sent reaches it, not the next.
    if (PageBridge* bridge = browser_.bridge()) bridge->TellTaken();
    browser_.client()->SubFramesGone();
#if QT_VERSION_MAJOR < 6
    // Marks the document that is there now, to tell a failed load's own document from it.
    if (browser_.HasRenderer()) page->runJavaScript(LoadStartMark(), QWebEngineScript::ApplicationWorld);
#endif
    // The main frame's URL changes only at commit; the load start names the URL it loads.
    const QUrl url = main_load_url_;
    InOrder([this, url] {
        UpdateHistoryState(true);
        browser_.client()->LoadStart(url);
    });
}

#if QT_VERSION_MAJOR >= 6
// Qt 6 gives the main frame's error code; an HTTP error page with a body is a load end, as in CEF.
// Chromium's HTTP-level errors (-3xx: unsafe port, too many redirects) are Qt's HttpErrorDomain, and
// real errors; the page of an HTTP status is HttpStatusCodeDomain.
void LoadEvents::OnLoadingChanged(const QWebEngineLoadingInfo& info) {
    if (!browser_.page() || !main_loading_ || info.status() == QWebEngineLoadingInfo::LoadStartedStatus) return;
    QString name;
    if (info.status() == QWebEngineLoadingInfo::LoadStoppedStatus) name = QStringLiteral("ERR_ABORTED");
    else if (info.status() == QWebEngineLoadingInfo::LoadFailedStatus &&
             info.errorDomain() != QWebEngineLoadingInfo::HttpStatusCodeDomain)
        name = NetErrorName(info.errorCode());
    EndLoad(name);
}
#else
void LoadEvents::OnLoadFinished(bool ok) {
    if (!browser_.page() || !main_loading_) return;
    if (ok) {
        EndLoad(QString());
        return;
    }
    if (!browser_.HasRenderer()) {
        EndWithoutRenderer();
        return;
    }
    // Qt gives no error code: the error page that Chromium shows names it. The document marked at the
    // load's start still there means that the load brought none (stopped, 204, a download).
    main_loading_ = false;
    const int sequence = load_sequence_;
    const QUrl failed = main_load_url_;
    std::shared_ptr<HeldEvent> held = HoldEvents(LoadOutcome(QStringLiteral("ERR_FAILED"), sequence, failed));
    QPointer<LoadEvents> self(this);
    browser_.page()->runJavaScript(LoadEndProbe(), QWebEngineScript::ApplicationWorld, [self, held, sequence, failed](const QVariant& answer) {
        if (!self) return;
        const QVariantList fields = answer.toList();
        const QString name = fields.value(1).toBool() ? QStringLiteral("ERR_ABORTED") : fields.value(0).toString();
        self->Release(held, self->LoadOutcome(name, sequence, failed));
    });
}
#endif

void LoadEvents::EndLoad(const QString& error_name, bool page_loaded) {
    main_loading_ = false;
    InOrder(LoadOutcome(error_name, load_sequence_, main_load_url_, page_loaded));
}

// error_name: empty for a successful load. Without `page_loaded` a newer load takes over at once.
std::function<void()> LoadEvents::LoadOutcome(const QString& error_name, int sequence, const QUrl& failed_url,
                                               bool page_loaded) {
    return [this, error_name, sequence, failed_url, page_loaded] {
        if (!browser_.page()) return;
        // No error page shows for an unknown scheme.
        const QString name = !error_name.isEmpty() && page_loaded && !IsKnownScheme(failed_url.scheme())
                                 ? QStringLiteral("ERR_UNKNOWN_URL_SCHEME")
                                 : error_name;
        if (name.isEmpty()) {
            browser_.client()->LoadEnd();
            if (sequence == load_sequence_) ReportIcons();
        } else {
            browser_.client()->LoadError(name, failed_url);
        }
        // A newer load has started: its own end says that the page is loaded.
        if (!page_loaded || sequence != load_sequence_ || main_loading_) return;
        UpdateHistoryState(false);
        browser_.calls()->DocumentLoaded();
    };
}

void LoadEvents::InOrder(std::function<void()> event) {
    if (held_events_.empty()) {
        event();
        return;
    }
    auto held = std::make_shared<HeldEvent>();
    held->ready = true;
    held->run = std::move(event);
    held_events_.push_back(held);
}

#if QT_VERSION_MAJOR < 6
std::shared_ptr<LoadEvents::HeldEvent> LoadEvents::HoldEvents(std::function<void()> fallback) {
    auto held = std::make_shared<HeldEvent>();
    held->run = std::move(fallback);
    held_events_.push_back(held);
    return held;
}

void LoadEvents::Release(const std::shared_ptr<HeldEvent>& held, std::function<void()> event) {
    if (held->ready) return;
    held->run = std::move(event);
    held->ready = true;
    while (!held_events_.empty() && held_events_.front()->ready) {
        std::shared_ptr<HeldEvent> next = held_events_.front();
        held_events_.pop_front();
        next->run();
    }
}
#endif

void LoadEvents::ReleaseHeldEvents() {
    while (!held_events_.empty()) {
        std::shared_ptr<HeldEvent> next = held_events_.front();
        held_events_.pop_front();
        next->ready = true;
        next->run();
    }
}

void LoadEvents::EndWithoutRenderer() {
    // The page answers no more questions about its loads.
    ReleaseHeldEvents();
    // Nothing ends this load now; Qt's own report of it, which follows, is dropped.
    if (main_loading_) EndLoad(QStringLiteral("ERR_FAILED"));
}

void LoadEvents::ReportIcons() {
    if (!browser_.HasRenderer()) return;
    QPointer<LoadEvents> self(this);
    browser_.page()->runJavaScript(IconUrlsProbe(), QWebEngineScript::ApplicationWorld, [self](const QVariant& result) {
        if (!self) return;
        QStringList urls;
        for (const QVariant& url : result.toList()) urls.append(url.toString());
        self->browser_.client()->FaviconUrlChange(urls);
    });
}

void LoadEvents::UpdateHistoryState(bool is_loading) {
    const QWebEngineHistory* history = browser_.page()->history();
    const bool back = history->canGoBack();
    const bool forward = history->canGoForward();
    browser_.client()->LoadingStateChange(is_loading, back, forward);
}

// Qt's URL is the committed document's: a navigation that ends without a document leaves it.
void LoadEvents::OnUrlChanged(const QUrl& url) {
    browser_.client()->UrlCommitted(url);
    browser_.calls()->UrlChanged();
    InOrder([this, url] { browser_.client()->AddressChange(url); });
}

}  // namespace cefrt
