// What the client decides for the host: popups stay in the page, the page menu is empty.
#include <gtest/gtest.h>

#include <QApplication>
#include <QProcess>
#include <QSignalSpy>

#include "OakTest.h"

using OakWebEngine::CWebEnginePage;

namespace {

class PagePolicies : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(oaktest::StartEngine());
        window_ = std::make_unique<oaktest::PageWindow>(800, 600);
        ASSERT_TRUE(window_->LoadAndWait(oaktest::DataUrl("page_popups.html")));
        window_->window()->activateWindow();
        oaktest::Spin(300);  // no window manager tells when the window has the focus
    }
    // Clicks the page at (x, y) of its own coordinates with a real X pointer.
    void Click(int x, int y, int button = 1) {
        const QPoint at = page()->mapToGlobal(QPoint(x, y));
        QProcess::execute("xdotool", {"mousemove", QString::number(at.x()), QString::number(at.y()), "click",
                                      QString::number(button)});
    }
    QString CurrentUrl() {
        QString url;
        page()->GetCurrentURL(url);
        return url;
    }
    CWebEnginePage* page() { return window_->page(); }

    std::unique_ptr<oaktest::PageWindow> window_;
};

}  // namespace

TEST_F(PagePolicies, NewTabsAndWindowsLoadIntoTheSamePage) {
    QSignalSpy created(page(), &CWebEnginePage::SignalWebPageCreated);
    const int windows = QApplication::topLevelWidgets().size();
    struct Case {
        QPoint at;
        const char* target;
    } cases[] = {{{150, 50}, "page_second.html"}, {{150, 150}, "page_basic.html"}};
    for (const Case& c : cases) {
        ASSERT_TRUE(window_->LoadAndWait(oaktest::DataUrl("page_popups.html")));
        // A click that comes before the fresh document takes input is lost, as a user's would be; the
        // user clicks again.
        bool opened = false;
        for (int attempt = 0; attempt < 5 && !opened; ++attempt) {
            Click(c.at.x(), c.at.y());
            opened = oaktest::WaitUntil([&] { return CurrentUrl() == oaktest::DataUrl(c.target); }, 2000);
        }
        EXPECT_TRUE(opened) << c.target << " " << CurrentUrl().toStdString();
    }
    oaktest::Spin(500);  // a window would open now; only its absence shows, so look a while
    EXPECT_EQ(QApplication::topLevelWidgets().size(), windows);
}

TEST_F(PagePolicies, PageBackgroundShowsNoContextMenuWhileALinkDoes) {
    Click(600, 400, 3);
    oaktest::Spin(800);  // a menu would open now; only its absence shows, so look a while
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);

    Click(150, 50, 3);
    EXPECT_TRUE(oaktest::WaitUntil([] { return QApplication::activePopupWidget() != nullptr; }, 5000));
    if (QWidget* menu = QApplication::activePopupWidget()) menu->close();
}
