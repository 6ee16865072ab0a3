// A page's browser windows in the X tree: the host window under the page's window, the frame under it, the
// input window under that, where the mouse monitor looks for them; each follows the page's size. They
// stand for widgets that draw in the page's window, so they must never show or take input themselves.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <QWidget>

#include <platform/Windows.h>

#include "OakTest.h"

#include <X11/Xlib.h>

namespace {

struct XWindowFacts {
    std::vector<Window> children;
    bool viewable = false;
    bool takes_input = false;
};

XWindowFacts Facts(Window window) {
    XWindowFacts facts;
    Display* display = XOpenDisplay(nullptr);
    if (!display) return facts;
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, window, &root, &parent, &children, &count)) facts.children.assign(children, children + count);
    if (children) XFree(children);
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, window, &attributes)) {
        facts.viewable = attributes.map_state == IsViewable;
        facts.takes_input = attributes.c_class == InputOutput || attributes.all_event_masks != 0;
    }
    XCloseDisplay(display);
    return facts;
}

// Where the server has `window` on its screen, asked on a connection of the test's own.
QRect ServerRect(Window window) {
    QRect rect;
    Display* display = XOpenDisplay(nullptr);
    if (!display) return rect;
    Window root = 0, child = 0;
    int x = 0, y = 0;
    unsigned int width = 0, height = 0, border = 0, depth = 0;
    if (XGetGeometry(display, window, &root, &x, &y, &width, &height, &border, &depth) &&
        XTranslateCoordinates(display, window, root, 0, 0, &x, &y, &child))
        rect = QRect(x, y, int(width), int(height));
    XCloseDisplay(display);
    return rect;
}

// The page's window, then host, frame and input window, each the only child of the one before.
std::vector<Window> Chain(QWidget* page) {
    std::vector<Window> chain{Window(page->winId())};
    for (int depth = 0; depth < 3; ++depth) {
        const XWindowFacts facts = Facts(chain.back());
        if (facts.children.size() != 1) break;
        chain.push_back(facts.children.front());
    }
    return chain;
}

class PageWindows : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(oaktest::StartEngine()); }
};

TEST_F(PageWindows, HostFrameAndInputWindowsLieUnderThePageAndFollowItsSize) {
    if (!oaktest::OnX11()) GTEST_SKIP() << "needs X";
    oaktest::PageWindow window(800, 600);
    OakWebEngine::CWebEnginePage* page = window.page();
    ASSERT_TRUE(window.LoadAndWait(oaktest::DataUrl("page_basic.html")));
    const std::vector<Window> chain = Chain(page);
    ASSERT_EQ(chain.size(), 4u);
    for (size_t i = 1; i < chain.size(); ++i) {
        EXPECT_EQ(platform::GetParent(chain[i]), chain[i - 1]);
        const XWindowFacts facts = Facts(chain[i]);
        EXPECT_FALSE(facts.viewable) << "window " << i;
        EXPECT_FALSE(facts.takes_input) << "window " << i;
    }
    // The page widget's own children draw in its window.
    for (QWidget* child : page->findChildren<QWidget*>()) EXPECT_EQ(child->internalWinId(), WId(0));

    window.window()->resize(500, 350);
    QRect page_rect;
    auto follows = [&] {
        if (!platform::GetWindowRect(chain[0], page_rect) || page_rect.size() != QSize(500, 350)) return false;
        for (size_t i = 1; i < chain.size(); ++i) {
            QRect rect;
            if (!platform::GetWindowRect(chain[i], rect) || rect != page_rect) return false;
        }
        return true;
    };
    EXPECT_TRUE(oaktest::WaitUntil(follows, 5000));
}

TEST_F(PageWindows, WindowRectanglesAreWhereTheServerHasThemAndGoneWindowsHaveNone) {
    if (!oaktest::OnX11()) GTEST_SKIP() << "needs X";
    oaktest::PageWindow window(640, 480);
    ASSERT_TRUE(window.LoadAndWait(oaktest::DataUrl("page_basic.html")));
    window.window()->move(123, 77);
    const std::vector<Window> chain = Chain(window.page());
    ASSERT_EQ(chain.size(), 4u);
    QRect page_rect;
    EXPECT_TRUE(oaktest::WaitUntil([&] {
        return platform::GetWindowRect(chain[0], page_rect) && page_rect == QRect(123, 77, 640, 480);
    }, 5000)) << page_rect.x() << "," << page_rect.y() << " " << page_rect.width() << "x" << page_rect.height();
    for (Window each : chain) {
        QRect rect;
        EXPECT_TRUE(platform::GetWindowRect(each, rect));
        EXPECT_EQ(rect, ServerRect(each));
    }

    // Qt destroys the page's window, and the server the stand-ins under it, on Qt's connection; the
    // questions go on the platform layer's own, which the server may serve first.
    window.DestroyPage();
    platform::SyncWindowSystem();
    QRect rect(1, 2, 3, 4);
    for (size_t i = 1; i < chain.size(); ++i) EXPECT_FALSE(platform::GetWindowRect(chain[i], rect)) << "window " << i;
    EXPECT_FALSE(platform::GetWindowRect(0, rect));
    EXPECT_EQ(rect, QRect(1, 2, 3, 4));
}

// X destroys a window's children with it, so a stand-in may outlive its window: its moves and its end
// must then pass, and the questions after them find no window.
TEST_F(PageWindows, StandInWhoseWindowWentWithItsParentEndsQuietly) {
    if (!oaktest::OnX11()) GTEST_SKIP() << "needs X";
    auto* parent = new QWidget;
    parent->resize(200, 100);
    parent->show();
    QWidget child(nullptr);
    auto stand_in = std::make_unique<platform::StandInWindow>(parent->winId(), &child, QRect(0, 0, 50, 40));
    const platform::WindowHandle handle = stand_in->handle();
    ASSERT_NE(handle, 0u);
    EXPECT_EQ(platform::GetParent(handle), platform::WindowHandle(parent->winId()));
    delete parent;
    QRect rect;
    EXPECT_TRUE(oaktest::WaitUntil([&] { return !platform::GetWindowRect(handle, rect); }, 5000));
    stand_in->SetGeometry(QRect(5, 5, 60, 30));
    stand_in.reset();
    oaktest::Spin(200);  // a window made again would show now; only its absence shows, so look a while
    EXPECT_FALSE(platform::GetWindowRect(handle, rect));
    EXPECT_EQ(platform::GetParent(handle), 0u);
}

}  // namespace
