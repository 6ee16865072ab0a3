// Real pointer input through the X server (xdotool) over real pages: the page's seven mouse signals.
#include <gtest/gtest.h>

#include <algorithm>

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>

#include <platform/Windows.h>

#include "OakTest.h"

using OakWebEngine::CWebEnginePage;
using OakWebEngine::MouseEventData;

namespace {

enum Code { Down = 0, Up = 1, Move = 2, Enter = 3, Leave = 4, DoubleClick = 5, Wheel = 6 };

struct Event {
    int code;
    int x;
    int y;
};

// Every mouse signal of a page, in order.
class Recorder {
public:
    explicit Recorder(CWebEnginePage* page) {
        Watch(page, &CWebEnginePage::SignalMouseDownEvent, Down);
        Watch(page, &CWebEnginePage::SignalMouseUpEvent, Up);
        Watch(page, &CWebEnginePage::SignalMouseMoveEvent, Move);
        Watch(page, &CWebEnginePage::SignalMouseEnterEvent, Enter);
        Watch(page, &CWebEnginePage::SignalMouseLeaveEvent, Leave);
        Watch(page, &CWebEnginePage::SignalMouseDoubleClickEvent, DoubleClick);
        Watch(page, &CWebEnginePage::SignalMouseWheelEvent, Wheel);
    }
    ~Recorder() {
        for (auto& c : connections_) QObject::disconnect(c);
    }
    std::vector<Event> events;
    // The codes recorded, without moves when `moves` is false.
    std::vector<int> Codes(bool moves = true) const {
        std::vector<int> codes;
        for (const Event& e : events)
            if (moves || e.code != Move) codes.push_back(e.code);
        return codes;
    }
    int CountOf(int code) const {
        return int(std::count_if(events.begin(), events.end(), [code](const Event& e) { return e.code == code; }));
    }

private:
    void Watch(CWebEnginePage* page, void (CWebEnginePage::*signal)(const MouseEventData&), int code) {
        connections_.push_back(QObject::connect(page, signal, [this, code](const MouseEventData& d) {
            EXPECT_EQ(d.mouse_type, 0);
            events.push_back({code, d.x_pos, d.y_pos});
        }));
    }
    std::vector<QMetaObject::Connection> connections_;
};

void Xdo(const QStringList& args) {
    ASSERT_EQ(QProcess::execute("xdotool", args), 0) << args.join(' ').toStdString();
}

void MoveTo(int x, int y) {
    Xdo({"mousemove", QString::number(x), QString::number(y)});
}

QRect ScreenRect(QWidget* widget) {
    QRect rect;
    EXPECT_TRUE(platform::GetWindowRect(widget->winId(), rect));
    return rect;
}

class MouseMonitorTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(oaktest::StartEngine()); }

    void SetUp() override {
        window_.reset(new oaktest::PageWindow(800, 600));
        ASSERT_NO_FATAL_FAILURE(LoadPage());
        ASSERT_EQ(area_.size(), QSize(800, 600));
        Park();
    }

    // Loads the page and waits for the widget that takes its input, which arrives after the load.
    void LoadPage() {
        ASSERT_TRUE(window_->LoadAndWait(oaktest::DataUrl("mouse_page.html")));
        ASSERT_TRUE(oaktest::WaitUntil([&] { return oaktest::InputWidget(window_->page()) != nullptr; }));
        area_ = ScreenRect(window_->page());
    }

    // Moves the pointer within the page and waits for that move: every event before it has arrived.
    void MarkAt(int x, int y, const Recorder& recorder) {
        MoveTo(area_.left() + x, area_.top() + y);
        ASSERT_TRUE(oaktest::WaitUntil([&] {
            return std::any_of(recorder.events.begin(), recorder.events.end(),
                               [&](const Event& e) { return e.code == Move && e.x == x && e.y == y; });
        }, 3000));
    }

    // Puts the pointer outside the page and lets every pending event arrive.
    void Park() {
        MoveTo(area_.right() + 200, area_.bottom() + 200);
        oaktest::Spin(200);
    }

    // Moves in and rests until the enter came, so the next events start from a known state.
    void EnterAt(int x, int y, Recorder& recorder) {
        MoveTo(area_.left() + x - 3, area_.top() + y - 3);
        MoveTo(area_.left() + x, area_.top() + y);
        ASSERT_TRUE(oaktest::WaitUntil([&] { return recorder.CountOf(Enter) == 1; }, 3000));
    }

    std::unique_ptr<oaktest::PageWindow> window_;
    QRect area_;
};

TEST_F(MouseMonitorTest, HookGoesWithTheLastHandlerAndComesBackWithTheNextBrowser) {
    window_.reset();
    // The last browser closes and its handler goes, and the hook with it; nothing the host sees says when.
    oaktest::Spin(800);
    window_.reset(new oaktest::PageWindow(800, 600));
    ASSERT_NO_FATAL_FAILURE(LoadPage());
    Park();
    Recorder recorder(window_->page());
    EnterAt(100, 100, recorder);
    Xdo({"click", "1"});
    ASSERT_TRUE(oaktest::WaitUntil([&] { return recorder.CountOf(Up) == 1; }, 3000));
}

TEST_F(MouseMonitorTest, MovingInGivesMovesThenOneEnterAndLeavingOneLeave) {
    Recorder recorder(window_->page());
    const QPoint path[] = {{100, 100}, {150, 120}, {200, 140}};
    for (const QPoint& p : path) MoveTo(area_.left() + p.x(), area_.top() + p.y());
    ASSERT_TRUE(oaktest::WaitUntil([&] { return recorder.CountOf(Enter) == 1; }, 3000));
    oaktest::Spin(300);  // a second enter would come now; a later move would change what the checks below read
    EXPECT_EQ(recorder.CountOf(Enter), 1);
    ASSERT_GE(recorder.CountOf(Move), 1);
    EXPECT_EQ(recorder.Codes(false), std::vector<int>({Enter}));
    const Event last_move = *std::find_if(recorder.events.rbegin(), recorder.events.rend(),
                                          [](const Event& e) { return e.code == Move; });
    EXPECT_EQ(QPoint(last_move.x, last_move.y), QPoint(200, 140));
    EXPECT_EQ(recorder.events.back().code, Enter);
    EXPECT_EQ(QPoint(recorder.events.back().x, recorder.events.back().y), QPoint(200, 140));

    recorder.events.clear();
    Park();
    ASSERT_TRUE(oaktest::WaitUntil([&] { return recorder.CountOf(Leave) >= 1; }, 3000));
    oaktest::Spin(200);  // a second leave would come now; outside the page no later event can show it did not
    EXPECT_EQ(recorder.Codes(false), std::vector<int>({Leave}));
    EXPECT_FALSE(QRect(0, 0, 800, 600).contains(recorder.events.back().x, recorder.events.back().y));
}

TEST_F(MouseMonitorTest, ButtonsAndWheel) {
    struct Case {
        const char* name;
        QStringList xdotool;
        std::vector<int> codes;  // without moves, enter and leave
    };
    const Case cases[] = {
        {"left click", {"click", "1"}, {Down, Up}},
        {"double click", {"click", "--repeat", "2", "--delay", "80", "1"}, {Down, Up, DoubleClick, Up}},
        {"wheel down", {"click", "5"}, {Wheel}},
        {"wheel up", {"click", "--repeat", "2", "--delay", "80", "4"}, {Wheel, Wheel}},
        {"right click", {"click", "3"}, {}},
        {"middle click", {"click", "2"}, {}},
    };
    int offset = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Recorder recorder(window_->page());
        const QPoint at(300 + offset, 250 + offset);
        offset += 20;
        EnterAt(at.x(), at.y(), recorder);
        recorder.events.clear();
        Xdo(c.xdotool);
        ASSERT_NO_FATAL_FAILURE(MarkAt(at.x() + 1, at.y() + 1, recorder));
        std::vector<int> buttons;
        for (const Event& e : recorder.events) {
            if (e.code == Move || e.code == Enter || e.code == Leave) continue;
            buttons.push_back(e.code);
            EXPECT_EQ(QPoint(e.x, e.y), at);
        }
        EXPECT_EQ(buttons, c.codes);
        Park();
    }
}

TEST_F(MouseMonitorTest, DragOutGivesUpThenLeaveOutside) {
    Recorder recorder(window_->page());
    EnterAt(400, 300, recorder);
    recorder.events.clear();
    Xdo({"mousedown", "1"});
    for (int x = 500; x <= 1000; x += 100) MoveTo(area_.left() + x, area_.top() + 300);
    Xdo({"mouseup", "1"});
    ASSERT_TRUE(oaktest::WaitUntil([&] { return recorder.CountOf(Leave) >= 1; }, 3000));
    oaktest::Spin(300);  // a late event would come now; outside the page no later event can show it did not
    // No leave while the button was held: the release outside reports it.
    EXPECT_EQ(recorder.Codes(false), std::vector<int>({Down, Up, Leave}));
    const Event& up = recorder.events[recorder.events.size() - 2];
    const Event& leave = recorder.events.back();
    EXPECT_EQ(up.code, Up);
    EXPECT_EQ(QPoint(up.x, up.y), QPoint(1000, 300));
    EXPECT_EQ(QPoint(leave.x, leave.y), QPoint(1000, 300));
}

TEST_F(MouseMonitorTest, MonitoringOffGivesNoSignalAndOneFailureLinePerMessage) {
    Recorder recorder(window_->page());
    EnterAt(200, 200, recorder);
    window_->page()->EnableMouseEventMonitor(false);
    EXPECT_FALSE(window_->page()->GetEnbaleMouseEventMonitor());
    recorder.events.clear();
    oaktest::LogCapture log;
    Xdo({"click", "1"});
    const std::string line = "[OakWebEngine::CClientHandler::HandleMessageEvent]handle mouse message failed,widget:" +
                             std::to_string(reinterpret_cast<std::intptr_t>(window_->page()));
    // The monitor says so in place of each signal: once both lines are in, no signal can come for them.
    EXPECT_TRUE(oaktest::WaitUntil([&] { return log.WithBody(line).size() >= 2; }, 3000));
    EXPECT_TRUE(recorder.events.empty());
    const auto lines = log.WithBody(line);
    EXPECT_EQ(lines.size(), 2u);  // the press and the release
    for (const auto& l : lines) EXPECT_EQ(l.level, 5);

    window_->page()->EnableMouseEventMonitor(true);
    Xdo({"click", "1"});
    ASSERT_TRUE(oaktest::WaitUntil([&] { return recorder.CountOf(Up) == 1; }, 3000));
}

TEST_F(MouseMonitorTest, InputWindowStillRenders) {
    // The page's background colour, read back from the X server at the page's centre.
    QScreen* screen = QGuiApplication::primaryScreen();
    const QImage image = screen->grabWindow(0, area_.center().x(), area_.center().y(), 1, 1).toImage();
    EXPECT_EQ(QColor(image.pixel(0, 0)), QColor(10, 200, 30));
}

TEST_F(MouseMonitorTest, HookOutlivesOneOfTwoHandlers) {
    {
        oaktest::PageWindow second(300, 200);
        second.window()->move(area_.right() + 50, 0);
        ASSERT_TRUE(second.LoadAndWait(oaktest::DataUrl("mouse_page.html")));
    }
    oaktest::Spin(500);  // the second browser closes, its handler goes; nothing the host sees says when
    Recorder recorder(window_->page());
    EnterAt(100, 100, recorder);
    Xdo({"click", "1"});
    ASSERT_TRUE(oaktest::WaitUntil([&] { return recorder.CountOf(Up) == 1; }, 3000));
}

}  // namespace

