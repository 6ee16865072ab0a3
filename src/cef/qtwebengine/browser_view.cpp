#include "browser_view.h"

#include <QVBoxLayout>
#include <QWebEngineSettings>

#include <platform/Windows.h>

#include "../cef_qstring.h"
#include "input_messages.h"
#include "pdf_printer.h"
#include "profile.h"
#include "script_calls.h"
#include "web_page.h"

namespace cefrt {

BrowserView::BrowserView(CefRefPtr<BrowserImpl> browser, QWidget* parent, const QRect& geometry,
                         const CefBrowserSettings& settings, OakWebPage* inspected)
    : browser_(browser), inspected_(inspected) {
    CEFRT_REQUIRE_GUI_THREAD();
    Engine& engine = Engine::Get();
    engine.views.insert(this);

    host_ = new QWidget(parent);
    host_->setAttribute(Qt::WA_NativeWindow);
    host_->setGeometry(geometry);
    auto* layout = new QVBoxLayout(host_);
    layout->setContentsMargins(0, 0, 0, 0);
    view_ = new OakWebView(this, InputMessages::Frame(host_));
    // The render widget cannot have a native window of its own (Qt Quick refuses): it draws in the
    // view's, which is therefore the input window. Made native before it shows: later costs a reload
    // of its surfaces in the middle of the first load.
    view_->setAttribute(Qt::WA_NativeWindow);
    page_ = new OakWebPage(this, engine.Profile(), view_);
    if (!settings.sans_serif_font_family.empty())
        page_->settings()->setFontFamily(QWebEngineSettings::SansSerifFont,
                                         FromCef(settings.sans_serif_font_family));
    view_->setPage(page_);
    calls_ = new ScriptCalls(page_, [this] { return HasRenderer(); }, this);
    view_->parentWidget()->layout()->addWidget(view_);

    if (inspected_) inspected_->setDevToolsPage(page_);
    else SetUpBridge();
    ConnectLoadEvents();
    ConnectPageTools();
    ConnectRendererEvents();
    ConnectPermissionEvents();
    connect(host_, &QObject::destroyed, this, [this] {
        // The parent window went first: the view and page went with it.
        view_ = nullptr;
        page_ = nullptr;
        Finish();
    });

    host_->installEventFilter(this);
    view_->installEventFilter(this);

    {
        std::lock_guard<std::mutex> lock(browser_->state()->mutex);
        browser_->state()->host_window = host_->winId();
        browser_->state()->adapter = this;
    }
    platform::FlushWindowSystem();
}

BrowserView::~BrowserView() {
    Engine::Get().views.erase(this);
}

void BrowserView::Start(const QUrl& url) {
    CEFRT_REQUIRE_GUI_THREAD();
    Load(url);
    // Nothing to load: the blank document is the one calls run in.
    if (url.isEmpty()) calls_->DocumentLoaded();
}

void BrowserView::Show() {
    CEFRT_REQUIRE_GUI_THREAD();
    if (host_) host_->show();
}

void BrowserView::Load(const QUrl& url) {
    CEFRT_REQUIRE_GUI_THREAD();
    if (!page_ || url.isEmpty()) return;
    browser_->main_frame()->SetURL(ToCef(url.toString()));
    page_->set_last_main_request(url);
    // A javascript: URL runs in the current document and starts no load.
    if (url.scheme() != QLatin1String("javascript")) calls_->NavigationRequested();
    page_->load(url);
}

void BrowserView::Close() {
    CEFRT_REQUIRE_GUI_THREAD();
    if (closed_) return;
    // Before the page goes: Qt answers its pending scripts as it is deleted.
    calls_->Close();
    if (devtools_) devtools_->Close();
    if (inspected_) inspected_->setDevToolsPage(nullptr);
    if (printer_ && printer_->Close(view_)) {
        // Qt is printing the page: its view, now the printer's, no longer reports to this browser.
        page_->disconnect(this);
        view_->removeEventFilter(this);
        if (focus_proxy_) focus_proxy_->removeEventFilter(this);
    }
    printer_ = nullptr;
    QWidget* host = host_;
    host_ = nullptr;
    view_ = nullptr;
    page_ = nullptr;
    if (host) {
        host->disconnect(this);
        delete host;  // the view and its page go with it
    }
    Finish();
}

void BrowserView::Finish() {
    if (closed_) return;
    closed_ = true;
    calls_->Close();
    if (printer_) printer_->Close(nullptr);
    printer_ = nullptr;
    {
        std::lock_guard<std::mutex> lock(browser_->state()->mutex);
        browser_->state()->closed = true;
        browser_->state()->is_loading = false;
        browser_->state()->adapter = nullptr;
    }
    Engine::Get().views.erase(this);
    Notify<CefLifeSpanHandler>(&CefClient::GetLifeSpanHandler,
                               [](CefRefPtr<CefLifeSpanHandler> h, CefRefPtr<BrowserImpl> b) { h->OnBeforeClose(b.get()); });
    deleteLater();
}

void BrowserView::GoBack() {
    if (page_) page_->triggerAction(QWebEnginePage::Back);
}

void BrowserView::GoForward() {
    if (page_) page_->triggerAction(QWebEnginePage::Forward);
}

void BrowserView::Reload() {
    if (page_) page_->triggerAction(QWebEnginePage::Reload);
}

void BrowserView::RunScript(const QString& code) {
    if (page_) page_->runJavaScript(code);
}

void BrowserView::Evaluate(const QString& expression, EvaluateDone done) {
    CEFRT_REQUIRE_GUI_THREAD();
    calls_->Evaluate(expression, std::move(done));
}

void BrowserView::PrintToPdf(const QPageLayout& layout, std::function<void(const QByteArray& pdf)> done) {
    CEFRT_REQUIRE_GUI_THREAD();
    if (!page_) {
        done(QByteArray());
        return;
    }
    if (!printer_) printer_ = new PdfPrinter(page_);
    printer_->Print(layout, std::move(done));
}

void BrowserView::ShowDevTools(CefRefPtr<BrowserImpl> tools, QWidget* parent, const QRect& geometry,
                               const CefBrowserSettings& settings) {
    if (!page_) return;
    if (devtools_) {
        if (devtools_->host_) {
            devtools_->host_->window()->raise();
            devtools_->host_->setFocus();
        }
        return;
    }
    devtools_ = new BrowserView(tools, parent, geometry, settings, page_);
    NotifyClient(tools, &CefClient::GetLifeSpanHandler,
                 [](CefRefPtr<CefLifeSpanHandler> h, CefRefPtr<BrowserImpl> b) { h->OnAfterCreated(b.get()); });
    devtools_->Start(QUrl());
    devtools_->Show();
}

void BrowserView::CloseDevTools() {
    if (devtools_) devtools_->Close();
}

bool BrowserView::HasDevTools() const {
    return !devtools_.isNull();
}

}  // namespace cefrt
