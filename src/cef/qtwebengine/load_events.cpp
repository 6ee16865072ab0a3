#include "browser_view.h"

#include <QTimer>
#include <QWebEngineHistory>
#include <QWebEngineUrlScheme>
#if QT_VERSION_MAJOR >= 6
#include <QWebEngineLoadingInfo>
#endif

#include "../net_errors.h"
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

void BrowserView::ConnectLoadEvents() {
    connect(page_, &QWebEnginePage::loadStarted, this, &BrowserView::OnLoadStarted);
#if QT_VERSION_MAJOR >= 6
    connect(page_, &QWebEnginePage::loadingChanged, this, &BrowserView::OnLoadingChanged);
#else
    connect(page_, &QWebEnginePage::loadFinished, this, &BrowserView::OnLoadFinished);
#endif
    connect(page_, &QWebEnginePage::urlChanged, this, &BrowserView::OnUrlChanged);
    connect(page_, &QWebEnginePage::titleChanged, this, &BrowserView::OnTitleChanged);
}

void BrowserView::OnLoadStarted() {
    // Qt Quick adds its exit routine once a view renders; the pages must still go before it runs.
    ShutdownFirstAtExit();
    // Started already, by the navigation that took over the load before.
    if (main_loading_) return;
    StartLoad();
}

void BrowserView::OnMainFrameNavigation(const QUrl& url, bool redirect) {
    if (!main_loading_) return;  // Qt's load start follows
    if (redirect) {
        main_load_url_ = url;
        return;
    }
    // A newer navigation takes over the load: Qt reports the old load's end and the new one's start when
    // it reports them at all, and those are queued by now.
    const int sequence = load_sequence_;
    QTimer::singleShot(0, this, [this, sequence] {
        if (!page_ || !main_loading_ || sequence != load_sequence_) return;
        EndLoad(QStringLiteral("ERR_ABORTED"), false);
        StartLoad();
    });
}

void BrowserView::StartLoad() {
    ++load_sequence_;
    main_loading_ = true;
    main_load_url_ = page_->last_main_request().isEmpty() ? page_->requestedUrl() : page_->last_main_request();
    calls_->DocumentStarted();
    // Word of what the leaving document sent reaches it, not the next.
    if (bridge_) bridge_->TellTaken();
    client_->SubFramesGone();
#if QT_VERSION_MAJOR < 6
    // Marks the document that is there now, to tell a failed load's own document from it.
    if (HasRenderer()) page_->runJavaScript(LoadStartMark(), QWebEngineScript::ApplicationWorld);
#endif
    // The main frame's URL changes only at commit; the load start names the URL it loads.
    const QUrl url = main_load_url_;
    InOrder([this, url] {
        UpdateHistoryState(true);
        client_->LoadStart(url);
    });
}

#if QT_VERSION_MAJOR >= 6
// Qt 6 gives the main frame's error code; an HTTP error page with a body is a load end, as in CEF.
// Chromium's HTTP-level errors (-3xx: unsafe port, too many redirects) are Qt's HttpErrorDomain, and
// real errors; the page of an HTTP status is HttpStatusCodeDomain.
void BrowserView::OnLoadingChanged(const QWebEngineLoadingInfo& info) {
    if (!page_ || !main_loading_ || info.status() == QWebEngineLoadingInfo::LoadStartedStatus) return;
    QString name;
    if (info.status() == QWebEngineLoadingInfo::LoadStoppedStatus) name = QStringLiteral("ERR_ABORTED");
    else if (info.status() == QWebEngineLoadingInfo::LoadFailedStatus &&
             info.errorDomain() != QWebEngineLoadingInfo::HttpStatusCodeDomain)
        name = NetErrorName(info.errorCode());
    EndLoad(name);
}
#else
void BrowserView::OnLoadFinished(bool ok) {
    if (!page_ || !main_loading_) return;
    if (ok) {
        EndLoad(QString());
        return;
    }
    if (!HasRenderer()) {
        EndLoadWithoutRenderer();
        return;
    }
    // Qt gives no error code: the error page that Chromium shows names it. The document marked at the
    // load's start still there means that the load brought none (stopped, 204, a download).
    main_loading_ = false;
    const int sequence = load_sequence_;
    const QUrl failed = main_load_url_;
    std::shared_ptr<HeldEvent> held = HoldEvents(LoadOutcome(QStringLiteral("ERR_FAILED"), sequence, failed));
    QPointer<BrowserView> self(this);
    page_->runJavaScript(LoadEndProbe(), QWebEngineScript::ApplicationWorld, [self, held, sequence, failed](const QVariant& answer) {
        if (!self) return;
        const QVariantList fields = answer.toList();
        const QString name = fields.value(1).toBool() ? QStringLiteral("ERR_ABORTED") : fields.value(0).toString();
        self->Release(held, self->LoadOutcome(name, sequence, failed));
    });
}
#endif

void BrowserView::EndLoad(const QString& error_name, bool page_loaded) {
    main_loading_ = false;
    InOrder(LoadOutcome(error_name, load_sequence_, main_load_url_, page_loaded));
}

// error_name: empty for a successful load. Without `page_loaded` a newer load takes over at once.
std::function<void()> BrowserView::LoadOutcome(const QString& error_name, int sequence, const QUrl& failed_url,
                                               bool page_loaded) {
    return [this, error_name, sequence, failed_url, page_loaded] {
        if (!page_) return;
        // No error page shows for an unknown scheme.
        const QString name = !error_name.isEmpty() && page_loaded && !IsKnownScheme(failed_url.scheme())
                                 ? QStringLiteral("ERR_UNKNOWN_URL_SCHEME")
                                 : error_name;
        if (name.isEmpty()) {
            client_->LoadEnd();
            if (sequence == load_sequence_) ReportIcons();
        } else {
            client_->LoadError(name, failed_url);
        }
        // A newer load has started: its own end says that the page is loaded.
        if (!page_loaded || sequence != load_sequence_ || main_loading_) return;
        UpdateHistoryState(false);
        calls_->DocumentLoaded();
    };
}

void BrowserView::InOrder(std::function<void()> event) {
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
std::shared_ptr<BrowserView::HeldEvent> BrowserView::HoldEvents(std::function<void()> fallback) {
    auto held = std::make_shared<HeldEvent>();
    held->run = std::move(fallback);
    held_events_.push_back(held);
    return held;
}

void BrowserView::Release(const std::shared_ptr<HeldEvent>& held, std::function<void()> event) {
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

void BrowserView::ReleaseHeldEvents() {
    while (!held_events_.empty()) {
        std::shared_ptr<HeldEvent> next = held_events_.front();
        held_events_.pop_front();
        next->ready = true;
        next->run();
    }
}

void BrowserView::ReportIcons() {
    if (!HasRenderer()) return;
    QPointer<BrowserView> self(this);
    page_->runJavaScript(IconUrlsProbe(), QWebEngineScript::ApplicationWorld, [self](const QVariant& result) {
        if (!self) return;
        QStringList urls;
        for (const QVariant& url : result.toList()) urls.append(url.toString());
        self->client_->FaviconUrlChange(urls);
    });
}

void BrowserView::UpdateHistoryState(bool is_loading) {
    const bool back = page_->history()->canGoBack();
    const bool forward = page_->history()->canGoForward();
    client_->LoadingStateChange(is_loading, back, forward);
}

// Qt's URL is the committed document's: a navigation that ends without a document leaves it.
void BrowserView::OnUrlChanged(const QUrl& url) {
    client_->UrlCommitted(url);
    calls_->UrlChanged();
    InOrder([this, url] { client_->AddressChange(url); });
}

void BrowserView::OnTitleChanged(const QString& title) {
    client_->TitleChange(title);
}

void BrowserView::OnConsoleMessage(int level, const QString& message, int line, const QString& source) {
    client_->ConsoleMessage(level, message, source, line);
}

}  // namespace cefrt
