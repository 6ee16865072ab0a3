/*
 * Runs a small browser window: a stack shows the page, an error screen or a renderer notice, and
 * the page's signals choose between them and keep the address, buttons, icon and console current.
 * User actions go the other way, from tool bar, menus and screens to calls on the page. A monitor
 * on a second thread supplies the status bar's figures; counters match its answers to the
 * requests, so that a caller can wait for figures taken after the first load.
 */
#include "BrowserWindow.h"

#include <QAction>
#include <QDateTime>
#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPixmap>
#include <QVector>
#include <QStackedWidget>
#include <QStatusBar>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QUrl>

#include "DownloadsPanel.h"
#include "ErrorScreen.h"
#include "PermissionPrompt.h"
#include "RendererNotice.h"
#include "ResourceMonitor.h"

using OakWebEngine::CWebEnginePage;

namespace {

const char* LevelName(OakWebEngine::ConsoleMessageLevel level) {
    switch (level) {
    case OakWebEngine::ConsoleLevelVerbose: return "verbose";
    case OakWebEngine::ConsoleLevelInfo: return "info";
    case OakWebEngine::ConsoleLevelWarning: return "warning";
    case OakWebEngine::ConsoleLevelError: return "error";
    default: return "?";
    }
}

}  // namespace

BrowserWindow::BrowserWindow()
    : page_(new CWebEnginePage(nullptr)),
      page_area_(new QStackedWidget(this)),
      error_screen_(new ErrorScreen(this)),
      renderer_notice_(new RendererNotice(this)),
      address_(new QLineEdit(this)),
      network_(new QNetworkAccessManager(this)),
      monitor_thread_(new QThread(this)) {
    // The stack takes ownership of what it is given, so page_, made with no parent, is deleted
    // with it. The first widget added becomes the current one: the window starts on the page.
    page_area_->addWidget(page_);
    page_area_->addWidget(error_screen_);
    page_area_->addWidget(renderer_notice_);
    setCentralWidget(page_area_);
    // The order matters: BuildToolBar makes the actions that BuildShortcuts gives keys to and the
    // File menu that BuildPageTools expects to be first, and BuildDocks makes the console_ that
    // ConnectPage's handler writes to.
    BuildToolBar();
    BuildShortcuts();
    BuildDocks();
    BuildStatusBar();
    BuildPageTools();
    ConnectPage();
    resize(1200, 800);
}

// Stops the thread before the window's children are deleted, among them page_, which the monitor
// was given, and the QThread itself: destroying a QThread that still runs ends the program. wait()
// blocks until a sample in progress is over.
BrowserWindow::~BrowserWindow() {
    monitor_thread_->quit();
    monitor_thread_->wait();
}

QString BrowserWindow::UrlFromUserInput(const QString& input, const QString& working_directory) {
    return QUrl::fromUserInput(input, working_directory).toString(QUrl::FullyEncoded);
}

// Asks the stack, not load_error_: that text stays after the page is shown again.
bool BrowserWindow::ShowsLoadError() const {
    return page_area_->currentWidget() == error_screen_;
}

void BrowserWindow::Open(const QString& url) {
    address_->setText(url);
    page_area_->setCurrentWidget(page_);
    page_->Load(url);
}

void BrowserWindow::BuildToolBar() {
    QToolBar* bar = addToolBar(tr("Navigation"));
    bar->setMovable(false);
    back_ = bar->addAction(tr("Back"), [this] { page_->DoCommand(OakWebEngine::PageCommandGoBack); });
    forward_ = bar->addAction(tr("Forward"), [this] { page_->DoCommand(OakWebEngine::PageCommandGoForward); });
    reload_ = bar->addAction(tr("Reload"), [this] { page_->Reload(); });
    back_->setEnabled(false);
    forward_->setEnabled(false);
    bar->addWidget(address_);
    QAction* tools = bar->addAction(tr("Developer tools"), [this] { page_->OpenDeveloperDebugTool(); });
    tools->setShortcut(Qt::Key_F12);
    tools->setShortcutContext(Qt::ApplicationShortcut);
    connect(address_, &QLineEdit::returnPressed, this, [this] {
        Open(UrlFromUserInput(address_->text()));
    });

    QMenu* file_menu = menuBar()->addMenu(tr("&File"));
    QAction* quit = file_menu->addAction(tr("&Quit"), this, &QWidget::close);
    quit->setShortcut(QKeySequence::Quit);
    quit->setShortcutContext(Qt::ApplicationShortcut);
    QMenu* page_menu = menuBar()->addMenu(tr("&Page"));
    page_menu->addAction(tr("Call showMessage"), [this] {
        page_->RunJavaScript("showMessage", {"Hello from the host's menu", QDateTime::currentDateTime().toString()});
    });
}

// Application-wide like F12, so they work wherever the focus is, the page included.
void BrowserWindow::BuildShortcuts() {
    back_->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Left));
    forward_->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Right));
    reload_->setShortcuts({QKeySequence(Qt::Key_F5), QKeySequence(Qt::CTRL | Qt::Key_R)});
    auto* address = new QAction(tr("Address"), this);
    address->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    connect(address, &QAction::triggered, this, [this] {
        address_->setFocus(Qt::ShortcutFocusReason);
        address_->selectAll();
    });
    // The action sits in no menu or tool bar, and a shortcut works only once its action belongs to
    // a widget.
    addAction(address);
    for (QAction* action : {back_, forward_, reload_, address}) action->setShortcutContext(Qt::ApplicationShortcut);
}

void BrowserWindow::BuildDocks() {
    console_ = new QListWidget(this);
    auto* console_dock = new QDockWidget(tr("Console"), this);
    console_dock->setWidget(console_);
    addDockWidget(Qt::BottomDockWidgetArea, console_dock);
    downloads_ = new DownloadsPanel(page_, this);
    auto* downloads_dock = new QDockWidget(tr("Downloads"), this);
    downloads_dock->setWidget(downloads_);
    addDockWidget(Qt::BottomDockWidgetArea, downloads_dock);
    tabifyDockWidget(console_dock, downloads_dock);
    // show() brings back a dock the user closed; raise() puts its tab in front of the console's.
    connect(downloads_, &DownloadsPanel::DownloadAdded, downloads_dock, [downloads_dock] {
        downloads_dock->show();
        downloads_dock->raise();
    });
    console_dock->raise();
    resizeDocks({console_dock}, {140}, Qt::Vertical);
}

void BrowserWindow::BuildStatusBar() {
    figures_ = new QLabel(tr("Measuring…"), this);
    figures_->setObjectName("figures");
    statusBar()->addPermanentWidget(figures_);
    // No parent, because moveToThread refuses an object that has one; the finished connection
    // below deletes it instead.
    monitor_ = new ResourceMonitor(page_);
    monitor_->moveToThread(monitor_thread_);
    connect(monitor_thread_, &QThread::finished, monitor_, &QObject::deleteLater);
    // The window is the receiver, so a signal emitted on the monitor's thread is queued to the GUI
    // thread, where the label and the counters are used without a lock.
    connect(monitor_, &ResourceMonitor::Sampled, this, [this](const QString& text) {
        figures_->setText(text);
        ++figures_answered_;
        // Holds back until the request made by EndFirstLoad is answered. With figures_after_load_
        // at 3, answers 1 and 2 only update the label; answer 3 emits FiguresShown, and
        // figures_shown_ keeps later ones from doing so again.
        if (figures_shown_ || figures_after_load_ == 0 || figures_answered_ < figures_after_load_) return;
        figures_shown_ = true;
        emit FiguresShown();
    });
    auto* timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, &BrowserWindow::AskForFigures);
    timer->start(2000);
    monitor_thread_->start();
    // The first figures now, not a timer period later.
    AskForFigures();
}

// Counts before it posts, so figures_asked_ is the number of the newest request. The call is
// queued to the monitor's thread; one made before that thread runs waits in its queue.
void BrowserWindow::AskForFigures() {
    ++figures_asked_;
    QMetaObject::invokeMethod(monitor_, &ResourceMonitor::Sample, Qt::QueuedConnection);
}

// Each waiting caller gets its own helper object, which carries the connection. It is a child of
// the window, so if the window goes first, the wait ends without a call.
void BrowserWindow::WhenFiguresShown(const std::function<void()>& then) {
    if (figures_shown_) {
        then();
        return;
    }
    auto* once = new QObject(this);
    connect(this, &BrowserWindow::FiguresShown, once, [once, then] {
        // The connection, and this lambda with it, goes with `once`: not while it runs.
        once->deleteLater();
        then();
    });
}

void BrowserWindow::ConnectPage() {
    connect(page_, &CWebEnginePage::SignalTitleChange, this, &QWidget::setWindowTitle);
    // The address bar and the error screen are the top document's: a frame inside it has its own address and errors.
    connect(page_, &CWebEnginePage::SignalFrameAddressChange, this, [this](const QString& url, bool is_main_frame) {
        if (is_main_frame) address_->setText(url);
    });
    connect(page_, &CWebEnginePage::SignalLoadingStateChange, this, [this](bool, bool can_back, bool can_forward) {
        back_->setEnabled(can_back);
        forward_->setEnabled(can_forward);
    });
    connect(page_, &CWebEnginePage::SignalFrameLoadError, this,
            [this](int code, std::string text, std::string url, bool is_main_frame) {
                if (!is_main_frame) return;
                // A load that a renderer's end cut short keeps the renderer notice.
                if (page_area_->currentWidget() == renderer_notice_) EndFirstLoad();
                else ShowLoadError(code, text, url);
            });
    connect(page_, &CWebEnginePage::SignalFaviconURLChange, this, &BrowserWindow::ShowIcon);
    connect(page_, &CWebEnginePage::SignalFrameLoadStart, this, [this](const QString&, bool is_main_frame) {
        if (is_main_frame) page_area_->setCurrentWidget(page_);
    });
    connect(page_, &CWebEnginePage::SignalRenderProcessTerminated, this,
            [this](OakWebEngine::RenderProcessTerminationStatus status, int exit_code) {
                renderer_notice_->Describe(status, exit_code);
                page_area_->setCurrentWidget(renderer_notice_);
            });
    connect(error_screen_, &ErrorScreen::RetryRequested, this, &BrowserWindow::Open);
    connect(renderer_notice_, &RendererNotice::ReloadRequested, this, [this] {
        page_area_->setCurrentWidget(page_);
        page_->Reload();
    });
    page_->RegisterPermissionRequest([this](std::shared_ptr<OakWebEngine::CCallBackPermissionRequestInterface> request) {
        AskForPermission(this, request);
    });
    connect(page_, &CWebEnginePage::SignalFrameLoadEnd, this, [this](const QString&, bool is_main_frame) {
        if (is_main_frame) EndFirstLoad();
    });
    connect(page_, &CWebEnginePage::SignalConsoleMessage, this,
            [this](OakWebEngine::ConsoleMessageLevel level, const QString& message, const QString& source) {
                // One arg call fills all three places in a single pass, so a "%2" inside the
                // page's message stays as text.
                console_->addItem(QStringLiteral("[%1] %2  (%3)").arg(LevelName(level), message, source));
                console_->scrollToBottom();
            });
    page_->SetJavaScriptCallBack([this](const QString& name, const QStringList& params) {
        return OnPageCall(name, params);
    });
}

// Answers through the page's showResult: "add" with "2" and "3" sends back "5", and text that is
// no number counts as 0. Other names, or "add" with another number of parameters, are echoed with
// the parameters joined by commas.
int BrowserWindow::OnPageCall(const QString& name, const QStringList& params) {
    statusBar()->showMessage(tr("The page called %1(%2)").arg(name, params.join(", ")), 5000);
    if (name == "add" && params.size() == 2)
        page_->RunJavaScript("showResult", {"add", QString::number(params[0].toDouble() + params[1].toDouble())});
    else
        page_->RunJavaScript("showResult", {name, params.join(", ")});
    return 0;
}

void BrowserWindow::ShowLoadError(int code, const std::string& text, const std::string& url) {
    // Chromium's ERR_ABORTED: a navigation that became a download, was stopped or was replaced; the
    // page area keeps what it shows.
    constexpr int kAborted = -3;
    // No error screen, but the first load still counts as over, or those waiting for
    // FirstLoadFinished would wait on.
    if (code == kAborted) {
        EndFirstLoad();
        return;
    }
    error_screen_->Describe(code, QString::fromStdString(text), QString::fromStdString(url));
    page_area_->setCurrentWidget(error_screen_);
    // Set before EndFirstLoad, since a receiver of its signal may read LoadErrorText at once.
    load_error_ = tr("%1 could not be loaded: error %2 %3")
                      .arg(QString::fromStdString(url))
                      .arg(code)
                      .arg(QString::fromStdString(text));
    EndFirstLoad();
}

// Reached from a finished, a failed and an aborted load; only the first call does anything.
void BrowserWindow::EndFirstLoad() {
    if (first_load_finished_) return;
    first_load_finished_ = true;
    // The page's renderer runs now: figures taken before it started know nothing of it.
    AskForFigures();
    // AskForFigures has just raised the count, so this is the number of that request: with 2 asked
    // before, it is 3. Taken before the call, it would accept an answer measured too early.
    figures_after_load_ = figures_asked_;
    emit FirstLoadFinished();
}

// Only the first URL is tried. An empty list clears the icon; a reply that does not decode as an
// image leaves the previous one.
void BrowserWindow::ShowIcon(const QVariant& icon_urls) {
    const QVector<QString> urls = icon_urls.value<QVector<QString>>();
    if (urls.isEmpty()) {
        setWindowIcon(QIcon());
        return;
    }
    QNetworkReply* reply = network_->get(QNetworkRequest(QUrl(urls.first())));
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        // The reply is still emitting finished, so it may not be deleted directly; its data stays
        // readable until control returns to the event loop.
        reply->deleteLater();
        QPixmap icon;
        if (icon.loadFromData(reply->readAll())) setWindowIcon(QIcon(icon));
    });
}
