// The signals a host sees while pages load, fail, log and take keys.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>

#include <QProcess>
#include <QSignalSpy>
#include <QTcpServer>
#include <QThread>
#include <QVector>

#include <OakBase/VrexFormatLog.h>

#include "OakTest.h"

using OakWebEngine::CWebEnginePage;

namespace {

// Only the engine is shared; each test builds its own windows and servers. A failed assertion in
// SetUp makes googletest skip the test body, so no test runs without an engine.
class PageSignals : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(oaktest::StartEngine()); }
};

// Holds the arguments of SignalLoadError in the order the signal gives them, so a slot can keep
// them with a plain braced list.
struct LoadError {
    int code;
    std::string text;
    std::string url;
};

// A loopback port that nothing listens on.
quint16 RefusedPort() {
    QTcpServer server;
    // Port 0 lets the system choose a free port. The number has to be read before close(), since a
    // server that is not listening reports port 0.
    server.listen(QHostAddress::LocalHost, 0);
    const quint16 port = server.serverPort();
    server.close();
    return port;
}

// Blocks until the tool has exited, so successive calls keep their order. A tool that cannot be
// started or that crashes gives a negative result and so counts as failure too.
bool XdoTool(const QStringList& args) {
    return QProcess::execute("xdotool", args) == 0;
}

// Moves the pointer to a global screen position and runs further xdotool commands in the same
// process. With {"click", "1"} at (40, 30) the arguments become "mousemove 40 30 click 1"; with an
// empty list the pointer only moves.
bool XdoAt(const QPoint& at, const QStringList& then = {}) {
    return XdoTool(QStringList{"mousemove", QString::number(at.x()), QString::number(at.y())} + then);
}

using Arm = std::function<void(CWebEnginePage*, const std::function<void()>&)>;

// Runs `destroy` inside the page's `signal`, whatever the signal carries.
template <typename... Args>
Arm On(void (CWebEnginePage::*signal)(Args...)) {
    // The argument types are deduced from the signal, and the slot takes them all and ignores
    // them. Connected without a context object, the slot is called directly from the emission, so
    // the page is deleted while its own signal is still on the stack, which a queued connection
    // would not test.
    return [signal](CWebEnginePage* page, const std::function<void()>& destroy) {
        QObject::connect(page, signal, [destroy](Args...) { destroy(); });
    };
}

}  // namespace

TEST_F(PageSignals, LoadingReportsStateTitleAddressIconsAndEnd) {
    oaktest::PageWindow window;
    CWebEnginePage* page = window.page();
    QStringList order;
    // The placeholder tells "no signal yet" from a signal that carried an empty list.
    QVector<QString> icons = {"unset"};
    QString icons_type;
    bool signals_on_gui_thread = true;
    // Every slot goes through here, so one list gives the order across different signals and one
    // flag covers the thread of each of them.
    auto note = [&](const QString& what) {
        order << what;
        signals_on_gui_thread = signals_on_gui_thread && QThread::currentThread() == qApp->thread();
    };
    QObject::connect(page, &CWebEnginePage::SignalLoadingStateChange, [&](bool loading, bool, bool) {
        note(loading ? "loading" : "idle");
    });
    QObject::connect(page, &CWebEnginePage::SignalLoadStart, [&] { note("start"); });
    QObject::connect(page, &CWebEnginePage::SignalTitleChange, [&](const QString& title) { note("title:" + title); });
    QObject::connect(page, &CWebEnginePage::SignalAddressChange, [&](const QString& url) { note("address:" + url); });
    QObject::connect(page, &CWebEnginePage::SignalFaviconURLChange, [&](QVariant value) {
        note("icons");
        icons = value.value<QVector<QString>>();
        icons_type = value.typeName();
    });
    QObject::connect(page, &CWebEnginePage::SignalLoadEnd, [&] { note("end"); });

    const QString url = oaktest::DataUrl("page_basic.html");
    // The handler's load start runs on the engine's UI thread, never on the GUI thread: the log sink,
    // called inside it, looks where it is.
    const std::string start_line = "[OakWebEngine::CClientHandler::OnLoadStart][Start] [url]=" + url.toStdString() + " ";
    // Atomic because the listener counts on the engine's thread while the test reads on the GUI
    // thread.
    std::atomic<int> starts_on_gui_thread{0}, starts_elsewhere{0};
    Oak::Base::SetLogListener([&](int, const std::string&, const std::string& line) {
        if (oaktest::LogBody(line) != start_line) return;
        // The conditional picks one of the two counters itself, not a copy, and the increment
        // applies to the one picked.
        ++(QThread::currentThread() == qApp->thread() ? starts_on_gui_thread : starts_elsewhere);
    });
    const bool loaded = window.LoadAndWait(url);
    // The listener refers to locals of this test, so it is removed before the assertion below,
    // which may leave the function early.
    Oak::Base::SetLogListener(nullptr);
    ASSERT_TRUE(loaded);
    EXPECT_GE(starts_elsewhere.load(), 1);
    EXPECT_EQ(starts_on_gui_thread.load(), 0);
    // The end of the load does not promise that the icons and the idle state have been reported,
    // so both are waited for before the order is examined.
    ASSERT_TRUE(oaktest::WaitUntil([&] { return order.contains("icons") && order.contains("idle"); }));
    EXPECT_TRUE(signals_on_gui_thread);
    EXPECT_LT(order.indexOf("loading"), order.indexOf("start")) << order.join(",").toStdString();
    EXPECT_TRUE(order.contains("title:Basic page")) << order.join(",").toStdString();
    EXPECT_TRUE(order.contains("address:" + url));
    EXPECT_LT(order.indexOf("start"), order.indexOf("end"));
    // Cuts the address just after its last slash, so ".../page_basic.html" leaves ".../", to which
    // the icon names are added.
    const QString base = url.left(url.lastIndexOf('/') + 1);
    EXPECT_EQ(icons, (QVector<QString>{base + "icon-a.png", base + "icon-b.ico", base + "touch.png"}));
    // On Qt 6 the two are one type, which Qt names QStringList.
    EXPECT_EQ(icons_type, QT_VERSION_MAJOR >= 6 ? "QStringList" : "QVector<QString>");

    // Both are reset so that the wait below sees the second page's signal and not the first
    // page's. A page without icons must still send the signal, with an empty list that replaces
    // the placeholder.
    icons = {"unset"};
    order.clear();
    ASSERT_TRUE(window.LoadAndWait(oaktest::DataUrl("page_second.html")));
    ASSERT_TRUE(oaktest::WaitUntil([&] { return order.contains("icons"); }));
    EXPECT_TRUE(icons.isEmpty());
}

TEST_F(PageSignals, SubframesReportStartAndEndLikeTheMainFrame) {
    oaktest::PageWindow window;
    CWebEnginePage* page = window.page();
    QSignalSpy starts(page, &CWebEnginePage::SignalLoadStart);
    QSignalSpy ends(page, &CWebEnginePage::SignalLoadEnd);
    // Over HTTP: a file page loads no other file on Qt 6, frames included.
    oaktest::HttpServer server;
    for (const char* name : {"page_iframe.html", "page_second.html"}) server.RouteDataFile(name);
    page->Load(server.Url("/page_iframe.html"));
    // Two of each: one for the page and one for the frame inside it.
    EXPECT_TRUE(oaktest::WaitUntil([&] { return starts.count() == 2 && ends.count() == 2; }))
        << starts.count() << " " << ends.count();
}

TEST_F(PageSignals, FailedLoadsReportChromiumsErrorCodes) {
    const quint16 port = RefusedPort();
    const QString refused = QString("http://127.0.0.1:%1/").arg(port);
    const QString missing = oaktest::DataUrl("no-such-file.html");
    // The two http cases fail at different points. Port 1 is on Chromium's list of blocked ports,
    // so it ends in -312 with no connection tried, while the unused port is really tried and ends
    // in -102.
    struct Case {
        QString url;
        int code;
        std::string text;
    } cases[] = {
        {refused, -102, "net::ERR_CONNECTION_REFUSED"},
        {missing, -6, "net::ERR_FILE_NOT_FOUND"},
        {"oakunknownscheme://somewhere", -302, "net::ERR_UNKNOWN_URL_SCHEME"},
        {"http://127.0.0.1:1/", -312, "net::ERR_UNSAFE_PORT"},
    };
    oaktest::PageWindow window;
    CWebEnginePage* page = window.page();
    std::vector<LoadError> errors;
    QObject::connect(page, &CWebEnginePage::SignalLoadError, [&](int code, std::string text, std::string url) {
        errors.push_back({code, text, url});
    });
    ASSERT_TRUE(window.LoadAndWait(oaktest::DataUrl("page_second.html")));
    for (const Case& c : cases) {
        // Cleared before each load, so errors[0] is the first error of this case and not one left
        // by the case before.
        errors.clear();
        page->Load(c.url);
        ASSERT_TRUE(oaktest::WaitUntil([&] { return !errors.empty(); })) << c.url.toStdString();
        EXPECT_EQ(errors[0].code, c.code) << c.url.toStdString();
        EXPECT_EQ(errors[0].text, c.text);
        // The comparison is exact. Chromium writes an http address without a path with a closing
        // slash, so such a case has to be listed with that slash.
        EXPECT_EQ(errors[0].url, c.url.toStdString());
    }
}

TEST_F(PageSignals, FailingIframeReportsAnErrorAnd404IsALoadEnd) {
    oaktest::HttpServer server;
    const QString refused = QString("http://127.0.0.1:%1/frame").arg(RefusedPort());
    server.Route("/framed", {200, "text/html", ("<title>f</title><iframe src='" + refused + "'></iframe>").toUtf8(), {}});
    oaktest::PageWindow window;
    CWebEnginePage* page = window.page();
    std::vector<LoadError> errors;
    QObject::connect(page, &CWebEnginePage::SignalLoadError, [&](int code, std::string text, std::string url) {
        errors.push_back({code, text, url});
    });
    // The outer page itself loads well; the error waited for comes from its frame, and its address
    // must be the frame's and not the page's.
    page->Load(server.Url("/framed"));
    ASSERT_TRUE(oaktest::WaitUntil([&] { return !errors.empty(); }));
    EXPECT_EQ(errors[0].code, -102);
    EXPECT_EQ(errors[0].text, "net::ERR_CONNECTION_REFUSED");
    EXPECT_EQ(errors[0].url, refused.toStdString());

    errors.clear();
    EXPECT_TRUE(window.LoadAndWait(server.Url("/missing-page")));
    // An error could still be on its way when the load ends, so the page is given a round trip
    // before the list is required to be empty.
    ASSERT_TRUE(oaktest::RoundTrip(page));
    EXPECT_TRUE(errors.empty());
    // The hit shows that the server did answer this address, so the load end belongs to an HTTP
    // error response and not to a failed connection.
    EXPECT_EQ(server.Hits("/missing-page"), 1);
}

TEST_F(PageSignals, FrameSignalsTellTheMainFrameFromItsSubframes) {
    oaktest::HttpServer server;
    const QString ad = QString("http://127.0.0.1:%1/ad").arg(RefusedPort());
    server.Route("/child", {200, "text/html", "<title>child</title>child", {}});
    server.Route("/next", {200, "text/html", "<title>next</title>next", {}});
    server.Route("/top", {200, "text/html",
                          ("<title>top</title><iframe src='/child'></iframe><iframe src='" + ad + "'></iframe>").toUtf8(),
                          {}});
    const QString top = server.Url("/top");
    const QString child = server.Url("/child");
    oaktest::PageWindow window;
    CWebEnginePage* page = window.page();
    // "kind url main" per frame event; "kind" per plain event.
    QStringList frame_events;
    QStringList plain_events;
    auto note = [&](const QString& kind, const QString& url, bool is_main) {
        frame_events << QString("%1 %2 %3").arg(kind, url, is_main ? "main" : "sub");
    };
    QObject::connect(page, &CWebEnginePage::SignalFrameLoadStart, [&](const QString& url, bool is_main) { note("start", url, is_main); });
    QObject::connect(page, &CWebEnginePage::SignalFrameLoadEnd, [&](const QString& url, bool is_main) { note("end", url, is_main); });
    QObject::connect(page, &CWebEnginePage::SignalFrameAddressChange, [&](const QString& url, bool is_main) { note("address", url, is_main); });
    QObject::connect(page, &CWebEnginePage::SignalFrameLoadError, [&](int code, std::string text, std::string url, bool is_main) {
        // The code and text become part of the kind, giving "error -102
        // net::ERR_CONNECTION_REFUSED" in front of the address. The first word is still the plain
        // event's name, which the comparison further down relies on.
        note(QString("error %1 %2").arg(code).arg(QString::fromStdString(text)), QString::fromStdString(url), is_main);
    });
    QObject::connect(page, &CWebEnginePage::SignalLoadStart, [&] { plain_events << "start"; });
    QObject::connect(page, &CWebEnginePage::SignalLoadEnd, [&] { plain_events << "end"; });
    QObject::connect(page, &CWebEnginePage::SignalAddressChange, [&](const QString&) { plain_events << "address"; });
    QObject::connect(page, &CWebEnginePage::SignalLoadError, [&](int, std::string, std::string) { plain_events << "error"; });

    page->Load(top);
    // Seven events from three frames: the page and the child give start, address and end, while
    // the refused frame gives its error alone. The list is not an order, since frames load side by
    // side and may interleave.
    const QStringList expected = {"start " + top + " main", "address " + top + " main", "end " + top + " main",
                                  "start " + child + " sub", "address " + child + " sub", "end " + child + " sub",
                                  "error -102 net::ERR_CONNECTION_REFUSED " + ad + " sub"};
    EXPECT_TRUE(oaktest::WaitUntil([&] {
        for (const QString& event : expected)
            if (!frame_events.contains(event)) return false;
        return true;
    })) << frame_events.join("\n").toStdString();
    ASSERT_TRUE(oaktest::RoundTrip(page));
    // All seven are known to be there, so an equal size rules out duplicates and extra events,
    // such as a start or an end for the refused frame. The round trip before it lets late ones in.
    EXPECT_EQ(frame_events.size(), expected.size()) << frame_events.join("\n").toStdString();
    // Each frame event stands beside the plain event it follows.
    QStringList kinds;
    // Keeps the first word of each event. Sorted, both lists should read address, address, end,
    // end, error, start, start: this compares how often each kind came, not when.
    for (const QString& event : frame_events) kinds << event.section(' ', 0, 0);
    kinds.sort();
    plain_events.sort();
    EXPECT_EQ(kinds, plain_events);

    // A navigation the page starts names its own URL from its start on.
    frame_events.clear();
    page->RunJavaScript("location.assign", {"/next"});
    const QString next = server.Url("/next");
    EXPECT_TRUE(oaktest::WaitUntil([&] { return frame_events.contains("end " + next + " main"); }))
        << frame_events.join("\n").toStdString();
    // The first event after the clearing must already carry the new address, not that of the page
    // being left. value(0) gives an empty string for an empty list, so a missing event fails the
    // comparison without an out-of-range access.
    EXPECT_EQ(frame_events.value(0), "start " + next + " main") << frame_events.join("\n").toStdString();
}

TEST_F(PageSignals, ConsoleMessagesArriveWithTheirLevels) {
    oaktest::PageWindow window;
    CWebEnginePage* page = window.page();
    std::vector<std::pair<int, QString>> messages;
    QString source;
    QObject::connect(page, &CWebEnginePage::SignalConsoleMessage,
                     [&](OakWebEngine::ConsoleMessageLevel level, const QString& message, const QString& from) {
                         // The level is stored as a plain int, so the whole list can be compared
                         // with the expected one in a single step, order included.
                         messages.emplace_back(level, message);
                         source = from;
                     });
    const QString url = oaktest::DataUrl("page_console.html");
    page->Load(url);
    ASSERT_TRUE(oaktest::WaitUntil([&] { return messages.size() == 4; }));
    const std::vector<std::pair<int, QString>> expected = {{OakWebEngine::ConsoleLevelWarning, "w"},
                                                           {OakWebEngine::ConsoleLevelError, "e"},
                                                           {OakWebEngine::ConsoleLevelInfo, "i"},
                                                           {OakWebEngine::ConsoleLevelInfo, "l"}};
    EXPECT_EQ(messages, expected);
    // Each message overwrites source, so this checks the address given with the last of the four.
    EXPECT_EQ(source, url);
}

TEST_F(PageSignals, EscapeFromTheKeyboardReachesTheHost) {
    if (!oaktest::OnX11()) GTEST_SKIP() << "xdotool types on X";
    oaktest::PageWindow window;
    CWebEnginePage* page = window.page();
    std::vector<Qt::Key> keys;
    QObject::connect(page, &CWebEnginePage::SignalKeyPressEvent, [&](Qt::Key key) { keys.push_back(key); });
    ASSERT_TRUE(window.LoadAndWait(oaktest::DataUrl("page_keys.html")));
    window.window()->activateWindow();
    // xdotool works in screen coordinates, so the centre of the page is translated from the
    // widget's own.
    const QPoint centre = page->mapToGlobal(page->rect().center());
    ASSERT_TRUE(XdoTool({"mousemove", QString::number(centre.x()), QString::number(centre.y()), "click", "1"}));
    oaktest::Spin(500);  // the click gives the page the keyboard; nothing the host sees says when

    // Keys other than Escape, and Escape with a modifier, give nothing.
    const std::vector<QStringList> ignored = {
        {"key", "F5"},
        {"keydown", "shift", "keydown", "Escape", "keyup", "Escape", "keyup", "shift"},
        {"key", "shift+Escape"},
        {"key", "ctrl+Escape"},
    };
    for (const QStringList& keystrokes : ignored) {
        SCOPED_TRACE(keystrokes.join(' ').toStdString());
        ASSERT_TRUE(XdoTool(keystrokes));
        oaktest::Spin(800);  // a key signal would come now; a key that gives none leaves nothing to wait for
        EXPECT_TRUE(keys.empty());
        // A stray key is dropped after it has been reported, so it fails only its own row and
        // cannot satisfy the wait for the real Escape below.
        keys.clear();
    }

    ASSERT_TRUE(XdoTool({"key", "Escape"}));
    EXPECT_TRUE(oaktest::WaitUntil([&] { return !keys.empty(); }, 5000));
    // More than one signal is accepted, but each must be Escape.
    for (Qt::Key key : keys) EXPECT_EQ(key, Qt::Key_Escape);
}

TEST_F(PageSignals, DeletingThePageInsideAnySignalOrCallbackIsSafe) {
    // Gives the script callback the same shape as the signals, so the table can treat it as one
    // more case. After destroy() the lambda uses none of its captures, because the page it was
    // registered with is gone by then.
    const Arm script_callback = [](CWebEnginePage* page, const std::function<void()>& destroy) {
        page->SetJavaScriptCallBack([destroy](const QString&, const QStringList&) {
            destroy();
            return 0;
        });
    };
    // What a case needs once it is armed: for Loading the load alone brings the signal, while Keys
    // and Mouse need a loaded page and then real input from xdotool.
    enum Provoke { Loading, Keys, Mouse };
    const QString basic = oaktest::DataUrl("page_basic.html");
    const QString mouse = oaktest::DataUrl("mouse_page.html");
    const struct Case {
        const char* name;
        Arm arm;
        QString url;
        Provoke provoke;
    } cases[] = {
        {"web page created", On(&CWebEnginePage::SignalWebPageCreated), basic, Loading},
        {"loading state", On(&CWebEnginePage::SignalLoadingStateChange), basic, Loading},
        {"load start", On(&CWebEnginePage::SignalLoadStart), basic, Loading},
        {"address", On(&CWebEnginePage::SignalAddressChange), basic, Loading},
        {"title", On(&CWebEnginePage::SignalTitleChange), basic, Loading},
        {"icons", On(&CWebEnginePage::SignalFaviconURLChange), basic, Loading},
        {"load end", On(&CWebEnginePage::SignalLoadEnd), basic, Loading},
        {"load error", On(&CWebEnginePage::SignalLoadError), QString("http://127.0.0.1:%1/").arg(RefusedPort()), Loading},
        {"console", On(&CWebEnginePage::SignalConsoleMessage), oaktest::DataUrl("page_console.html"), Loading},
        {"script callback", script_callback, oaktest::DataUrl("bridge_page.html"), Loading},
        {"key", On(&CWebEnginePage::SignalKeyPressEvent), oaktest::DataUrl("page_keys.html"), Keys},
        {"mouse move", On(&CWebEnginePage::SignalMouseMoveEvent), mouse, Mouse},
        {"mouse enter", On(&CWebEnginePage::SignalMouseEnterEvent), mouse, Mouse},
        {"mouse down", On(&CWebEnginePage::SignalMouseDownEvent), mouse, Mouse},
        {"mouse up", On(&CWebEnginePage::SignalMouseUpEvent), mouse, Mouse},
        {"double click", On(&CWebEnginePage::SignalMouseDoubleClickEvent), mouse, Mouse},
        {"wheel", On(&CWebEnginePage::SignalMouseWheelEvent), mouse, Mouse},
        {"mouse leave", On(&CWebEnginePage::SignalMouseLeaveEvent), mouse, Mouse},
    };
    for (const Case& c : cases) {
        if (c.provoke != Loading && !oaktest::OnX11()) continue;  // xdotool types and points on X
        SCOPED_TRACE(c.name);
        oaktest::PageWindow window;
        CWebEnginePage* page = window.page();
        bool destroyed = false;
        // Armed before Load, so that signals from the very start of the load are caught. The flag
        // is set only after DestroyPage has returned, so waiting for it also shows that the
        // deletion ran to its end.
        c.arm(page, [&] {
            window.DestroyPage();
            destroyed = true;
        });
        bool loaded = false;
        // Read only by the keyboard and mouse cases. In the others the page may be deleted before
        // this slot has its turn, as in the load end case, where the deleting slot was connected
        // first.
        QObject::connect(page, &CWebEnginePage::SignalLoadEnd, [&loaded] { loaded = true; });
        // Both points are worked out before the load, because the page may be deleted at any time
        // after it. From there on the code uses only these points and the window, never the page
        // pointer.
        const QPoint centre = page->mapToGlobal(page->rect().center());
        // A point 100 pixels beyond the right edge: for a window 800 wide that is x = 900 in its
        // own coordinates. Moving there makes the pointer leave the page.
        const QPoint outside = window.window()->mapToGlobal(QPoint(window.window()->width() + 100, 0));
        ASSERT_TRUE(page->Load(c.url));
        if (c.provoke != Loading) {
            ASSERT_TRUE(oaktest::WaitUntil([&] { return loaded; }));
        }
        switch (c.provoke) {
        case Loading: break;
        case Keys:
            oaktest::Spin(500);  // the loaded page takes input a moment later; nothing says when
            window.window()->activateWindow();
            ASSERT_TRUE(XdoAt(centre, {"click", "1"}));
            ASSERT_TRUE(XdoTool({"key", "Escape"}));
            break;
        case Mouse:
            oaktest::Spin(500);  // the loaded page takes input a moment later; nothing says when
            // With Qt 5.15 under Xvfb, once a page under the pointer has gone the next page gets no plain
            // moves until a click.
            ASSERT_TRUE(XdoAt(centre + QPoint(50, 50), {"click", "1"}));
            // From here one sequence serves all mouse cases: two moves, a click, a double click,
            // one wheel step and a move out. The page goes at whichever step brings the armed
            // signal, and the remaining steps still run, since they need only screen positions.
            ASSERT_TRUE(XdoAt(centre - QPoint(3, 3)));
            ASSERT_TRUE(XdoAt(centre));
            oaktest::Spin(100);  // the pointer rests before the clicks, as a user's does
            ASSERT_TRUE(XdoTool({"click", "1"}));
            // Two clicks 80 milliseconds apart are well within the usual double-click time.
            ASSERT_TRUE(XdoTool({"click", "--repeat", "2", "--delay", "80", "1"}));
            // X reports a wheel turn as a button, and button 5 is one step down.
            ASSERT_TRUE(XdoTool({"click", "5"}));
            ASSERT_TRUE(XdoAt(outside));
            break;
        }
        ASSERT_TRUE(oaktest::WaitUntil([&] { return destroyed; }, 10000));
        oaktest::Spin(500);  // whatever was still queued for the page arrives now
    }
    // A new page must still load after all these deletions, which shows that they left the engine
    // itself working.
    oaktest::PageWindow after;
    EXPECT_TRUE(after.LoadAndWait(basic));
}
