#include "browser_view.h"

#include <QWebEngineHistory>
#include <QWebEngineUrlScheme>
#if QT_VERSION_MAJOR >= 6
#include <QWebEngineLoadingInfo>
#endif

#include "../cef_qstring.h"
#include "../net_errors.h"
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
    ++load_sequence_;
    calls_->DocumentStarted();
    browser_->ClearSubFrames();
    UpdateHistoryState(true);
    CefRefPtr<FrameImpl> frame = browser_->main_frame();
    // The main frame's URL changes only at commit; its load starts with the navigation's own URL.
    if (!page_->last_main_request().isEmpty()) frame->SetURL(ToCef(page_->last_main_request().toString()));
    Notify<CefLoadHandler>(&CefClient::GetLoadHandler, [frame](CefRefPtr<CefLoadHandler> h, CefRefPtr<BrowserImpl> b) {
        h->OnLoadStart(b.get(), frame.get(), 0);
    });
}

#if QT_VERSION_MAJOR >= 6
// Qt 6 gives the main frame's error code; an HTTP error page with a body is a load end, as in CEF.
// Chromium's HTTP-level errors (-3xx: unsafe port, too many redirects) are Qt's HttpErrorDomain, and
// real errors; the page of an HTTP status is HttpStatusCodeDomain.
void BrowserView::OnLoadingChanged(const QWebEngineLoadingInfo& info) {
    if (!page_ || info.status() == QWebEngineLoadingInfo::LoadStartedStatus || LoadEndedWithoutRenderer()) return;
    QString name;
    if (info.status() == QWebEngineLoadingInfo::LoadStoppedStatus) name = QStringLiteral("ERR_ABORTED");
    else if (info.status() == QWebEngineLoadingInfo::LoadFailedStatus &&
             info.errorDomain() != QWebEngineLoadingInfo::HttpStatusCodeDomain)
        name = NetErrorName(info.errorCode());
    FinishLoad(name, load_sequence_);
}
#else
void BrowserView::OnLoadFinished(bool ok) {
    if (!page_ || LoadEndedWithoutRenderer()) return;
    const int sequence = load_sequence_;
    if (ok) {
        FinishLoad(QString(), sequence);
        return;
    }
    if (!HasRenderer()) {
        EndLoadWithoutRenderer();
        return;
    }
    // Qt gives no error code: the error page that Chromium shows names it.
    QPointer<BrowserView> self(this);
    page_->runJavaScript(ErrorNameProbe(), QWebEngineScript::ApplicationWorld, [self, sequence](const QVariant& name) {
        if (self) self->FinishLoad(name.toString().isEmpty() ? QStringLiteral("-") : name.toString(), sequence);
    });
}
#endif

// error_name: empty for a successful load, "-" for a failure without an error page.
void BrowserView::FinishLoad(const QString& error_name, int sequence) {
    if (!page_) return;
    CefRefPtr<FrameImpl> frame = browser_->main_frame();
    const QUrl requested = page_->last_main_request().isEmpty() ? page_->requestedUrl() : page_->last_main_request();
    QString name = error_name;
    // No error page shows for an unknown scheme; the one still in the DOM is an older load's.
    if (sequence != load_sequence_) name = QStringLiteral("ERR_ABORTED");
    else if (!name.isEmpty() && !IsKnownScheme(requested.scheme())) name = QStringLiteral("ERR_UNKNOWN_URL_SCHEME");
    else if (name == "-") name = QString();

    if (name.isEmpty()) {
        Notify<CefLoadHandler>(&CefClient::GetLoadHandler, [frame](CefRefPtr<CefLoadHandler> h, CefRefPtr<BrowserImpl> b) {
            h->OnLoadEnd(b.get(), frame.get(), 0);
        });
        ReportIcons();
    } else {
        const int code = NetErrorCode(name);
        const CefString text = ToCef("net::" + name);
        const CefString failed = ToCef(requested.toString());
        Notify<CefLoadHandler>(&CefClient::GetLoadHandler,
                               [frame, code, text, failed](CefRefPtr<CefLoadHandler> h, CefRefPtr<BrowserImpl> b) {
                                   h->OnLoadError(b.get(), frame.get(), static_cast<cef_errorcode_t>(code), text, failed);
                               });
    }
    if (sequence != load_sequence_) return;
    UpdateHistoryState(false);
    calls_->DocumentLoaded();
}

void BrowserView::ReportIcons() {
    if (!HasRenderer()) return;
    QPointer<BrowserView> self(this);
    page_->runJavaScript(IconUrlsProbe(), QWebEngineScript::ApplicationWorld, [self](const QVariant& result) {
        if (!self) return;
        std::vector<CefString> urls;
        for (const QVariant& url : result.toList()) urls.push_back(ToCef(url.toString()));
        self->Notify<CefDisplayHandler>(&CefClient::GetDisplayHandler,
                                        [urls](CefRefPtr<CefDisplayHandler> h, CefRefPtr<BrowserImpl> b) {
                                            h->OnFaviconURLChange(b.get(), urls);
                                        });
    });
}

void BrowserView::UpdateHistoryState(bool is_loading) {
    const bool back = page_->history()->canGoBack();
    const bool forward = page_->history()->canGoForward();
    {
        std::lock_guard<std::mutex> lock(browser_->state()->mutex);
        browser_->state()->is_loading = is_loading;
        browser_->state()->can_go_back = back;
        browser_->state()->can_go_forward = forward;
    }
    Notify<CefLoadHandler>(&CefClient::GetLoadHandler,
                           [is_loading, back, forward](CefRefPtr<CefLoadHandler> h, CefRefPtr<BrowserImpl> b) {
                               h->OnLoadingStateChange(b.get(), is_loading, back, forward);
                           });
}

void BrowserView::OnUrlChanged(const QUrl& url) {
    CefRefPtr<FrameImpl> frame = browser_->main_frame();
    const CefString text = ToCef(url.toString());
    frame->SetURL(text);
    calls_->UrlChanged();
    Notify<CefDisplayHandler>(&CefClient::GetDisplayHandler, [frame, text](CefRefPtr<CefDisplayHandler> h, CefRefPtr<BrowserImpl> b) {
        h->OnAddressChange(b.get(), frame.get(), text);
    });
}

void BrowserView::OnTitleChanged(const QString& title) {
    const CefString text = ToCef(title);
    Notify<CefDisplayHandler>(&CefClient::GetDisplayHandler, [text](CefRefPtr<CefDisplayHandler> h, CefRefPtr<BrowserImpl> b) {
        h->OnTitleChange(b.get(), text);
    });
}

void BrowserView::OnConsoleMessage(int level, const QString& message, int line, const QString& source) {
    const CefString text = ToCef(message);
    const CefString from = ToCef(source);
    Notify<CefDisplayHandler>(&CefClient::GetDisplayHandler,
                              [level, text, from, line](CefRefPtr<CefDisplayHandler> h, CefRefPtr<BrowserImpl> b) {
                                  h->OnConsoleMessage(b.get(), static_cast<cef_log_severity_t>(level), text, from, line);
                              });
}

}  // namespace cefrt
