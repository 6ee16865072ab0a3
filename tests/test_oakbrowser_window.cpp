// OakBrowser's window in this process: what its user sees of frames, renderer ends and permission requests.
#include <gtest/gtest.h>

#include <signal.h>

#include <QDesktopServices>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineView>

#include "BrowserWindow.h"
#include "DownloadsPanel.h"
#include "ErrorScreen.h"
#include "OakTest.h"
#include "RendererNotice.h"

using OakWebEngine::CWebEnginePage;

namespace {

// Each test gets a fresh window and counts the load ends of its main frame. The tests drive the
// window through Open and its child widgets, then poll what is on screen, as loads and renderer
// ends are reported through the event loop.
class OakBrowserWindow : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(oaktest::StartEngine());
        window_ = std::make_unique<BrowserWindow>();
        window_->show();
        // Connected before a test opens anything, so no end is missed. The connection belongs to
        // this window's page: a test that replaces the window cannot use WaitMainEnds.
        QObject::connect(window_->page(), &CWebEnginePage::SignalFrameLoadEnd, [this](const QString&, bool is_main) {
            if (is_main) ++main_ends_;
        });
    }
    // Found by type alone, so the address bar has to be the first line edit that the search meets.
    QLineEdit* AddressBar() const { return window_->findChild<QLineEdit*>(); }
    std::string Address() const { return AddressBar()->text().toStdString(); }
    // Comparing this with window_->page() tells the page from the error screen and the renderer
    // notice, which take its place in the stack.
    QWidget* Shown() const { return window_->findChild<QStackedWidget*>()->currentWidget(); }
    // The question on screen; an answered one is only hidden until the event loop deletes it.
    QMessageBox* Question() const {
        // Null when no question is visible, which tests use both to wait for one and to see that
        // it has gone.
        for (QMessageBox* box : window_->findChildren<QMessageBox*>())
            if (box->isVisible()) return box;
        return nullptr;
    }
    // The count is a total since SetUp, not since this call. To wait for a new end, note
    // main_ends_ first and ask for one more.
    bool WaitMainEnds(int count) {
        return oaktest::WaitUntil([&] { return main_ends_ >= count; });
    }

    std::unique_ptr<BrowserWindow> window_;
    int main_ends_ = 0;
};

// Stands in for the desktop's file handler: takes the URLs that QDesktopServices would open.
class Opener : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    // QDesktopServices calls this by its name as a string, so it has to stay a slot of a Q_OBJECT
    // class.
    void Open(const QUrl& url) { opened << url; }
};

// The shown download row's button of that text, or its detail.
QPushButton* Button(QWidget* panel, const QString& text) {
    // Visibility is asked of the row, not of the button: a button hidden within a shown row is
    // still returned, so a test can check that it is hidden. Rows that were cleared away are
    // passed over.
    for (QPushButton* button : panel->findChildren<QPushButton*>())
        if (button->text() == text && button->parentWidget()->isVisible()) return button;
    return nullptr;
}

QLabel* Detail(QWidget* panel) {
    // Null when no row is shown. Rows are added and cleared as a test goes on, so the label has to
    // be looked up anew for each download.
    for (QLabel* detail : panel->findChildren<QLabel*>("downloadDetail"))
        if (detail->parentWidget()->isVisible()) return detail;
    return nullptr;
}

}  // namespace

TEST_F(OakBrowserWindow, AddressBarAndErrorScreenFollowTheMainFrameOnly) {
    oaktest::HttpServer server;
    QTcpServer closed;
    // Port 0 lets the system choose a free port. Once the server is closed nothing listens there,
    // so a connection to it is refused; the number has to be read before closing.
    closed.listen(QHostAddress::LocalHost, 0);
    const QString ad = QString("http://127.0.0.1:%1/ad").arg(closed.serverPort());
    closed.close();
    // The top page holds one frame that loads and one that is refused, so both a foreign load and
    // a foreign failure pass by the window.
    server.Route("/child", {200, "text/html", "<title>child</title>child", {}});
    server.Route("/top", {200, "text/html",
                          ("<title>top</title><iframe src='/child'></iframe><iframe src='" + ad + "'></iframe>").toUtf8(),
                          {}});
    int errors = 0;
    QObject::connect(window_->page(), &CWebEnginePage::SignalLoadError, [&](int, std::string, std::string) { ++errors; });
    const QString top = server.Url("/top");
    window_->Open(top);
    ASSERT_TRUE(WaitMainEnds(1));
    // The page reports the frame's failure as well. Waiting for it makes sure that the window had
    // something to ignore.
    ASSERT_TRUE(oaktest::WaitUntil([&] { return errors > 0; }));
    // That nothing changed can only be seen after some time has passed; the round trip gives a
    // late change its turn before the checks.
    ASSERT_TRUE(oaktest::RoundTrip(window_->page()));
    EXPECT_EQ(Address(), top.toStdString());
    EXPECT_EQ(Shown(), window_->page());

    // A main-frame failure still shows the error screen.
    window_->Open(ad);
    // The same URL that left the page on screen when it failed in a frame now has to replace it.
    EXPECT_TRUE(oaktest::WaitUntil([&] { return Shown() != window_->page(); }));
    EXPECT_EQ(Address(), ad.toStdString());
}

TEST_F(OakBrowserWindow, TheErrorScreenSaysWhatHappenedInPlainWordsAndTriesAgain) {
    QTcpServer closed;
    closed.listen(QHostAddress::LocalHost, 0);
    const QString refused = QString("http://127.0.0.1:%1/").arg(closed.serverPort());
    closed.close();
    QTemporaryDir dir;
    // The folder exists but the file does not, until it is written below.
    const QString missing = QUrl::fromLocalFile(dir.filePath("later.html")).toString();
    // The missing file has to stay last: the error code check and the retry after the loop work on
    // the screen that it leaves.
    const std::pair<QString, QString> cases[] = {{refused, "127.0.0.1 refused the connection"},
                                                 {missing, "There is no such file."}};
    auto* screen = window_->findChild<ErrorScreen*>();
    for (const auto& c : cases) {
        window_->Open(c.first);
        ASSERT_TRUE(oaktest::WaitUntil([&] { return window_->ShowsLoadError(); })) << c.first.toStdString();
        const QString text = screen->findChild<QLabel*>()->text();
        EXPECT_TRUE(text.contains(c.second)) << text.toStdString();
        // The URL is looked for in its HTML-escaped form, as the screen's text carries it.
        EXPECT_TRUE(text.contains(c.first.toHtmlEscaped())) << text.toStdString();
    }
    EXPECT_TRUE(screen->findChild<QLabel*>()->text().contains("ERR_FILE_NOT_FOUND"));

    // The file is there now: Try Again shows it.
    QFile file(dir.filePath("later.html"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<title>here now</title>");
    file.close();
    // Taken before the click, so that ends counted for the earlier loads cannot satisfy the wait.
    const int ends = main_ends_;
    screen->findChild<QPushButton*>("retry")->click();
    ASSERT_TRUE(WaitMainEnds(ends + 1));
    EXPECT_EQ(Shown(), window_->page());
    EXPECT_EQ(window_->windowTitle(), "here now");
}

TEST_F(OakBrowserWindow, DownloadsSayPausedAndOnceDoneOfferOpenShowInFolderAndClear) {
    // A window whose downloads go into a home of the test's own.
    QTemporaryDir home;
    // The window settles its download folder while it is constructed, so HOME is changed just for
    // that line and put back at once for whatever runs later.
    const QByteArray real_home = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(home.path()));
    // The new window is complete before the assignment destroys the one from SetUp. Its load ends
    // are not counted in main_ends_, so this test waits on the download's text instead.
    window_ = std::make_unique<BrowserWindow>();
    qputenv("HOME", real_home);
    window_->show();
    auto* panel = window_->findChild<DownloadsPanel*>();
    const QDir downloads(home.filePath("Downloads"));

    // The first KiB of 100, then nothing: the download stays under way.
    QTcpServer stalling;
    stalling.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&stalling, &QTcpServer::newConnection, [&stalling] {
        QTcpSocket* socket = stalling.nextPendingConnection();
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] {
            socket->readAll();
            // readyRead can come more than once for a request, but the response may be written
            // only once.
            if (socket->property("answered").toBool()) return;
            socket->setProperty("answered", true);
            // 102400 bytes are 100 x 1024, shown as "100.0 KiB"; only 1024 of them are ever sent,
            // so the download cannot finish by itself.
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n"
                          "Content-Disposition: attachment; filename=slow.bin\r\nContent-Length: 102400\r\n\r\n" +
                          QByteArray(1024, 'x'));
        });
    });
    window_->Open(QString("http://127.0.0.1:%1/slow.bin").arg(stalling.serverPort()));
    QLabel* detail = nullptr;
    ASSERT_TRUE(oaktest::WaitUntil([&] {
        // Looked up at each poll, as the row appears only once the download has begun. The "/s" of
        // a transfer rate shows that it is under way.
        detail = Detail(panel);
        return detail && detail->text().contains("/s");
    }));
    Button(panel, "Pause")->click();
    // Read without a wait, so the click itself has to change the text. The amount received so far
    // is left open; only the words around it and the total are fixed.
    EXPECT_TRUE(detail->text().startsWith("paused, ") && detail->text().endsWith(" KiB of 100.0 KiB"))
        << detail->text().toStdString();
    Button(panel, "Cancel")->click();
    ASSERT_TRUE(oaktest::WaitUntil([&] { return detail->text().startsWith("stopped"); })) << detail->text().toStdString();
    // The row does have an Open button, hidden because there is no finished file to open.
    EXPECT_FALSE(Button(panel, "Open")->isVisible());
    Button(panel, "Clear")->click();
    // With the only row cleared no detail is shown, and the old pointer is not used again: the
    // next wait sets it anew.
    EXPECT_EQ(Detail(panel), nullptr);

    oaktest::HttpServer server;
    server.Route("/done.bin", {200, "application/octet-stream", "done", {{"Content-Disposition", "attachment; filename=done.bin"}}});
    window_->Open(server.Url("/done.bin"));
    ASSERT_TRUE(oaktest::WaitUntil([&] {
        detail = Detail(panel);
        return detail && detail->text().startsWith("done");
    }));
    Opener opener;
    // From here file URLs go to the opener and not to the desktop, until the handler is removed
    // after the two clicks.
    QDesktopServices::setUrlHandler("file", &opener, "Open");
    Button(panel, "Open")->click();
    Button(panel, "Show in Folder")->click();
    QDesktopServices::unsetUrlHandler("file");
    // The order is that of the clicks: Open hands over the file, Show in Folder the folder that
    // holds it.
    EXPECT_EQ(opener.opened, (QList<QUrl>{QUrl::fromLocalFile(downloads.filePath("done.bin")),
                                          QUrl::fromLocalFile(downloads.absolutePath())}));
    // A finished download has nothing left to pause.
    EXPECT_FALSE(Button(panel, "Pause")->isVisible());
}

TEST_F(OakBrowserWindow, AnSvgFaviconBecomesTheWindowIcon) {
    oaktest::HttpServer server;
    // The rectangle fills the whole picture, so the pixel at the centre has its colour even if the
    // icon was rendered at another size.
    server.Route("/icon.svg", {200, "image/svg+xml",
                               "<svg xmlns='http://www.w3.org/2000/svg' width='32' height='32'>"
                               "<rect width='32' height='32' fill='rgb(200,30,30)'/></svg>",
                               {}});
    server.Route("/page", {200, "text/html", "<title>svg icon</title><link rel='icon' href='/icon.svg'>", {}});
    window_->Open(server.Url("/page"));
    ASSERT_TRUE(oaktest::WaitUntil([&] { return !window_->windowIcon().isNull(); }));
    const QImage icon = window_->windowIcon().pixmap(32, 32).toImage();
    // Compared by name, here "#c81e1e", which leaves out how each colour is stored.
    EXPECT_EQ(icon.pixelColor(16, 16).name(), QColor(200, 30, 30).name());
}

TEST_F(OakBrowserWindow, ARendererEndShowsANoticeWhoseReloadBringsThePageBack) {
    // It listens but never answers, so the image on the slow page stays pending and the load is
    // still running when the renderer is killed.
    QTcpServer hanging;
    hanging.listen(QHostAddress::LocalHost, 0);
    oaktest::HttpServer server;
    server.Route("/slow", {200, "text/html",
                           "<title>slow</title><img src='http://127.0.0.1:" + QByteArray::number(hanging.serverPort()) +
                               "/never'>",
                           {}});
    server.Route("/page", {200, "text/html", "<title>page</title>page", {}});
    int errors = 0;
    QObject::connect(window_->page(), &CWebEnginePage::SignalLoadError, [&](int, std::string, std::string) { ++errors; });
    window_->Open(server.Url("/slow"));
    // The title arrives while the image is still pending; waiting for the load to end would not
    // work here.
    ASSERT_TRUE(oaktest::WaitUntil([&] { return window_->windowTitle() == "slow"; }));
    QWebEngineView* view = window_->page()->findChild<QWebEngineView*>();
    // The process id has to be positive: kill() with 0 or a negative number signals whole groups
    // of processes, this test among them.
    ASSERT_TRUE(view && view->page()->renderProcessPid() > 0);
    ASSERT_EQ(kill(pid_t(view->page()->renderProcessPid()), SIGKILL), 0);

    // The load it cut short fails, and the notice stays.
    ASSERT_TRUE(oaktest::WaitUntil([&] { return errors > 0; }));
    oaktest::Spin(300);  // the notice would give way now; with the renderer gone nothing can follow
    // The cast gives null for any other widget, so it also tells the notice from the error screen
    // that the failed load might have brought up.
    auto* notice = qobject_cast<RendererNotice*>(Shown());
    ASSERT_TRUE(notice);
    QPushButton* reload = notice->findChild<QPushButton*>();
    ASSERT_TRUE(reload);
    EXPECT_EQ(reload->text().toStdString(), "Reload");
    reload->click();
    // The page is back as soon as the click returns, while its new renderer process takes time to
    // start and is awaited.
    EXPECT_EQ(Shown(), window_->page());
    EXPECT_TRUE(oaktest::WaitUntil([&] { return view->page()->renderProcessPid() > 0; }));

    // The slow page could never finish loading, so another one shows that the window works again.
    window_->Open(server.Url("/page"));
    EXPECT_TRUE(WaitMainEnds(1));
    EXPECT_EQ(window_->windowTitle().toStdString(), "page");
}

// The first figures are sampled as the window opens, before the engine has started a process.
TEST_F(OakBrowserWindow, TheFiguresItWaitsForAreThoseOfTheLoadedPagesEngine) {
    QString shown;
    // Registered before Open, so the callback has to hold back the figures of the time before the
    // page was loaded.
    window_->WhenFiguresShown([&] { shown = window_->findChild<QLabel*>("figures")->text(); });
    window_->Open(oaktest::DataUrl("page_basic.html"));
    ASSERT_TRUE(oaktest::WaitUntil([&] { return !shown.isEmpty(); }));
    // Group 1 is the engine's CPU share and group 2 its memory. The machine's figures are only
    // checked for their form, as their values depend on where the test runs.
    const QRegularExpressionMatch figures =
        QRegularExpression("^Engine: CPU (\\d+) %, memory (\\d+) MiB   Machine: CPU \\d+ %, memory \\d+ / \\d+ MiB$")
            .match(shown);
    ASSERT_TRUE(figures.hasMatch()) << shown.toStdString();
    // Memory tells a running engine from none; the CPU share may well be 0 for a page at rest.
    EXPECT_GT(figures.captured(2).toInt(), 0) << shown.toStdString();
}

TEST_F(OakBrowserWindow, PermissionRequestsAskTheUser) {
    oaktest::HttpServer server;
    QFile file(oaktest::DataPath("permissions_page.html"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The page is served over HTTP so that it has an address of its own, which the question has to
    // name.
    server.Route("/", {200, "text/html", file.readAll(), {}});
    window_->Open(server.Url("/"));
    ASSERT_TRUE(WaitMainEnds(1));
    const struct {
        const char* feature;
        const char* button;
        const char* answer;
    } cases[] = {{"notifications", "Allow", "granted"}, {"geolocation", "Deny", "denied"}};
    for (const auto& c : cases) {
        window_->page()->RunJavaScript("ask", {c.feature});
        QMessageBox* box = nullptr;
        ASSERT_TRUE(oaktest::WaitUntil([&] { return (box = Question()) != nullptr; })) << c.feature;
        EXPECT_TRUE(box->text().contains(server.Url("/"))) << box->text().toStdString();
        for (QAbstractButton* button : box->buttons())
            if (button->text() == c.button) button->click();
        // The page puts the outcome in its title, for example "notifications:granted".
        EXPECT_TRUE(oaktest::WaitUntil([&] { return window_->windowTitle() == QString(c.feature) + ":" + c.answer; }))
            << window_->windowTitle().toStdString();
        // The answered question has to be out of sight, or the next round would take it for its
        // own.
        EXPECT_FALSE(Question());
    }
}

#include "test_oakbrowser_window.moc"
