#include "browser_view.h"

#include <QEvent>
#include <QTimer>
#include <QWebEngineSettings>

#include <platform/Windows.h>

#include "../cef_qstring.h"
#include "auth_challenges.h"
#include "certificate_errors.h"
#include "find_helper.h"
#include "input_messages.h"
#include "load_events.h"
#include "page_input.h"
#include "page_zoom.h"
#include "pdf_printer.h"
#include "permission_requests.h"
#include "profile.h"
#include "renderer_watch.h"
#include "script_calls.h"
#include "web_page.h"

namespace cefrt {

BrowserView::BrowserView(CefRefPtr<BrowserAdapterClient> client, QWidget* parent, const QRect& geometry,
                         const CefBrowserSettings& settings, OakWebPage* inspected)
    : client_(client), inspected_(inspected) {
    CEFRT_REQUIRE_GUI_THREAD();
    Engine& engine = Engine::Get();
    engine.views.insert(this);

    host_ = new QWidget(parent);
    host_->setGeometry(geometry);
    created_size_ = geometry.size();
    content_size_ = AnticipatedSize(parent, geometry);
    frame_ = InputMessages::Frame(host_);
    view_ = new OakWebView(this, frame_);
    page_ = new OakWebPage(this, engine.Profile(), view_);
    // Chromium's popup blocker decides, as in a browser: a window only for a user's click.
    page_->settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    if (!settings.sans_serif_font_family.empty())
        page_->settings()->setFontFamily(QWebEngineSettings::SansSerifFont,
                                         FromCef(settings.sans_serif_font_family));
    view_->setPage(page_);
    renderer_ = std::make_unique<RendererWatch>(*this, [this] {
        calls_->RendererGone();
        loads_->EndWithoutRenderer();
    });
    calls_ = new ScriptCalls(page_, [this] { return HasRenderer(); }, this);
    FitContents();

    if (inspected_) inspected_->setDevToolsPage(page_);
    else SetUpBridge();
    loads_ = std::make_unique<LoadEvents>(*this);
    input_ = std::make_unique<PageInput>(*this, host_);
    find_ = std::make_unique<FindHelper>(*this);
    zoom_ = std::make_unique<PageZoom>(*this);
    permissions_ = std::make_unique<PermissionRequests>(*this);
    certificates_ = std::make_unique<CertificateErrors>(*this);
    auth_ = std::make_unique<AuthChallenges>(*this);
    WatchRequests();
    connect(host_, &QObject::destroyed, this, [this] {
        // The parent window went first: the view and page went with it.
        view_ = nullptr;
        page_ = nullptr;
        Finish();
    });

    host_->installEventFilter(this);

    MakeWindows(parent);
}

// The widgets draw in the page's window; X windows of their own would cost each new page several
// milliseconds of drawing. Without X, the host window is the host widget's own.
void BrowserView::MakeWindows(QWidget* parent) {
    // Made where they belong: a later move would cost each a round trip of its own.
    if (parent) host_window_ = std::make_unique<platform::StandInWindow>(parent->winId(), host_, host_->geometry());
    const platform::WindowHandle host_window =
        host_window_ && host_window_->handle() ? host_window_->handle() : host_->winId();
    const QRect inside(QPoint(), host_->size());
    frame_window_ = std::make_unique<platform::StandInWindow>(host_window, view_->parentWidget(), inside);
    input_window_ = std::make_unique<platform::StandInWindow>(frame_window_->handle(), view_, inside);
    client_->Attached(this, host_window);
    platform::FlushWindowSystem();
}

// A page widget asks for a window a pixel short of its own size and gives it the full size at once
// (its first resize): the view is made at that size, so Chromium never lays out the page twice.
QSize BrowserView::AnticipatedSize(const QWidget* parent, const QRect& geometry) {
    if (!parent || geometry.topLeft() != QPoint() || geometry.isEmpty()) return QSize();
    const QSize short_by = parent->size() - geometry.size();
    const auto within_a_pixel = [](int shortfall) { return shortfall >= 0 && shortfall <= 1; };
    return within_a_pixel(short_by.width()) && within_a_pixel(short_by.height()) ? parent->size() : QSize();
}

// The frame and the view fill the host; until the host's size first changes they take the size
// anticipated for it.
void BrowserView::FitContents() {
    if (!host_) return;
    if (content_size_.isValid() && host_->size() != created_size_) content_size_ = QSize();
    const QRect inside(QPoint(), content_size_.isValid() ? content_size_ : host_->size());
    frame_->setGeometry(inside);
    if (view_ && view_->parentWidget() == frame_) view_->setGeometry(inside);
}

// The frame and the view fill the host.
void BrowserView::PlaceWindows() {
    if (!host_) return;
    if (host_window_) host_window_->SetGeometry(host_->geometry());
    const QRect inside(QPoint(), host_->size());
    if (frame_window_) frame_window_->SetGeometry(inside);
    if (input_window_) input_window_->SetGeometry(inside);
}

BrowserView::~BrowserView() {
    Engine::Get().views.erase(this);
}

void BrowserView::Start(const QUrl& url) {
    CEFRT_REQUIRE_GUI_THREAD();
    // A view made at its final size shows before the navigation starts, so that its set-up does not
    // land inside the navigation; any other waits for the host's first resize (Create()).
    if (content_size_.isValid()) Show();
    Load(url);
    // Nothing to load: the blank document is the one calls run in.
    if (url.isEmpty()) calls_->DocumentLoaded();
}

void BrowserView::Show() {
    CEFRT_REQUIRE_GUI_THREAD();
    if (!host_) return;
    host_->show();
    // A hidden widget's moves reach its filters only as it shows.
    PlaceWindows();
}

void BrowserView::Load(const QUrl& url) {
    CEFRT_REQUIRE_GUI_THREAD();
    if (!page_ || url.isEmpty()) return;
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
    // Qt is printing the page: its view, now the printer's, no longer reports to this browser.
    if (printer_ && printer_->Close(view_)) LetPageGo();
    printer_ = nullptr;
    QWidget* host = EndAuthWaits(host_);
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
    Engine::Get().views.erase(this);
    input_window_.reset();
    frame_window_.reset();
    host_window_.reset();
    client_->Closed();
    deleteLater();
}

bool BrowserView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == host_ && event->type() == QEvent::Resize) FitContents();
    if (watched == host_ && (event->type() == QEvent::Move || event->type() == QEvent::Resize)) PlaceWindows();
    return QObject::eventFilter(watched, event);
}

void BrowserView::LetPageGo() {
    page_->disconnect(this);
    input_->LetGo();
}

QWidget* BrowserView::EndAuthWaits(QWidget* host) {
    if (!auth_->Waiting() || !host) return host;
    // The page is inside its signal: it goes once the last wait has returned from it, telling nobody.
    host->hide();
    host->setParent(nullptr);
    host->disconnect(this);
    host->removeEventFilter(this);
    LetPageGo();
    page_->setUrlRequestInterceptor(nullptr);
    QPointer<QWidget> orphan = host;
    auth_->CancelAll(std::shared_ptr<void>(nullptr, [orphan](void*) { QTimer::singleShot(0, [orphan] { delete orphan; }); }));
    return nullptr;
}

void BrowserView::GoBack() {
    CEFRT_REQUIRE_GUI_THREAD();
    if (page_) page_->triggerAction(QWebEnginePage::Back);
}

void BrowserView::GoForward() {
    CEFRT_REQUIRE_GUI_THREAD();
    if (page_) page_->triggerAction(QWebEnginePage::Forward);
}

void BrowserView::Reload() {
    CEFRT_REQUIRE_GUI_THREAD();
    if (page_) page_->triggerAction(QWebEnginePage::Reload);
}

void BrowserView::RunScript(const QString& code) {
    CEFRT_REQUIRE_GUI_THREAD();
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

void BrowserView::SetZoomFactor(double zoom_factor) {
    CEFRT_REQUIRE_GUI_THREAD();
    zoom_->SetFactor(zoom_factor);
}

void BrowserView::Find(const QString& text, bool forward, bool match_case) {
    CEFRT_REQUIRE_GUI_THREAD();
    find_->Find(text, forward, match_case);
}

void BrowserView::StopFinding(bool clear_selection) {
    CEFRT_REQUIRE_GUI_THREAD();
    find_->StopFinding(clear_selection);
}

bool BrowserView::HasRenderer() {
    CEFRT_REQUIRE_GUI_THREAD(false);
    return renderer_->HasRenderer();
}

void BrowserView::AnswerPermission(uint64_t prompt_id, bool granted) {
    CEFRT_REQUIRE_GUI_THREAD();
    permissions_->Answer(prompt_id, granted);
}

void BrowserView::AnswerCertificateError(uint64_t error_id, bool allow) {
    CEFRT_REQUIRE_GUI_THREAD();
    certificates_->Answer(error_id, allow);
}

void BrowserView::AnswerAuthentication(uint64_t challenge_id, bool ok, const QString& user, const QString& password) {
    CEFRT_REQUIRE_GUI_THREAD();
    auth_->Answer(challenge_id, ok, user, password);
}

void BrowserView::ShowDevTools(CefRefPtr<BrowserAdapterClient> tools, QWidget* parent, const QRect& geometry,
                               const CefBrowserSettings& settings) {
    CEFRT_REQUIRE_GUI_THREAD();
    if (!page_) return;
    // A closed tools view waits for its deletion: its page is gone already, and new tools may start.
    if (devtools_ && !devtools_->closed_) {
        if (devtools_->host_) {
            devtools_->host_->window()->raise();
            devtools_->host_->setFocus();
        }
        return;
    }
    devtools_ = new BrowserView(tools, parent, geometry, settings, page_);
    client_->DevToolsChanged(true);
    const BrowserView* tools_view = devtools_;
    connect(devtools_, &QObject::destroyed, this, [this, tools_view] {
        // Fresh tools may have taken its place already.
        if (!devtools_ || devtools_ == tools_view) client_->DevToolsChanged(false);
    });
    tools->AfterCreated();
    devtools_->Start(QUrl());
    devtools_->Show();
}

void BrowserView::CloseDevTools() {
    CEFRT_REQUIRE_GUI_THREAD();
    if (devtools_) devtools_->Close();
}

}  // namespace cefrt
