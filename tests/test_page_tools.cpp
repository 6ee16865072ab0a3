// Zoom, find in page and printing to PDF, on real pages.
#include <gtest/gtest.h>

#include <cmath>

#include <QProcess>
#include <QSignalSpy>

#include "OakTest.h"

using OakWebEngine::CWebEnginePage;

namespace {

class PageTools : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(oaktest::StartEngine());
        window_ = std::make_unique<oaktest::PageWindow>(800, 600);
    }
    CWebEnginePage* page() { return window_->page(); }
    // The value of a page function, or an invalid QVariant.
    QVariant Value(const QString& func) {
        QVariant value;
        bool answered = false;
        page()->RunJavaScript(func, {}, [&](const QVariant& v) {
            value = v;
            answered = true;
        });
        EXPECT_TRUE(oaktest::WaitUntil([&] { return answered; })) << func.toStdString();
        return value;
    }
    std::unique_ptr<oaktest::PageWindow> window_;
};

}  // namespace

TEST_F(PageTools, ZoomScalesTheViewportAndStaysAcrossNavigations) {
    ASSERT_TRUE(window_->LoadAndWait(oaktest::DataUrl("page_tools.html")));
    EXPECT_EQ(Value("innerWidth_").toInt(), 800);
    QSignalSpy changed(page(), &CWebEnginePage::SignalZoomFactorChange);
    ASSERT_TRUE(page()->SetZoomFactor(2.0));
    EXPECT_EQ(page()->GetZoomFactor(), 2.0);
    ASSERT_TRUE(oaktest::WaitUntil([&] { return changed.count() == 1; }));
    EXPECT_EQ(changed.at(0).at(0).toDouble(), 2.0);
    EXPECT_TRUE(oaktest::WaitUntil([&] { return Value("innerWidth_").toInt() == 400; })) << Value("innerWidth_").toInt();

    // Another site: the page keeps its factor.
    oaktest::HttpServer other;
    other.Route("/other", {200, "text/html", "<script>function innerWidth_() { return window.innerWidth; }</script>", {}});
    ASSERT_TRUE(window_->LoadAndWait(other.Url("/other")));
    EXPECT_EQ(Value("innerWidth_").toInt(), 400);
    EXPECT_EQ(page()->GetZoomFactor(), 2.0);

    // The same factor again changes nothing.
    ASSERT_TRUE(page()->SetZoomFactor(2.0));
    oaktest::Spin(300);
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(PageTools, ZoomOutsideItsRangeIsRefused) {
    ASSERT_TRUE(window_->LoadAndWait(oaktest::DataUrl("page_tools.html")));
    oaktest::LogCapture log;
    for (double factor : {0.2, 5.01, -1.0, std::nan("")}) {
        EXPECT_FALSE(page()->SetZoomFactor(factor)) << factor;
        EXPECT_EQ(page()->GetZoomFactor(), 1.0);
    }
    EXPECT_TRUE(log.HasBody(4, "OakWebEngine",
                            "[OakWebEngine::CWebEnginePage::SetZoomFactor]SetZoomFactor failed, zoom factor 5.01 is "
                            "outside 0.25 to 5."));
    for (double factor : {0.25, 5.0}) EXPECT_TRUE(page()->SetZoomFactor(factor)) << factor;
}

TEST_F(PageTools, AFactorSetBeforeTheBrowserIsItsFirst) {
    ASSERT_TRUE(page()->SetZoomFactor(0.5));
    EXPECT_EQ(page()->GetZoomFactor(), 0.5);
    ASSERT_TRUE(window_->LoadAndWait(oaktest::DataUrl("page_tools.html")));
    EXPECT_TRUE(oaktest::WaitUntil([&] { return Value("innerWidth_").toInt() == 1600; })) << Value("innerWidth_").toInt();
    EXPECT_EQ(page()->GetZoomFactor(), 0.5);
}

TEST_F(PageTools, CtrlWheelZoomIsReported) {
    ASSERT_TRUE(window_->LoadAndWait(oaktest::DataUrl("page_tools.html")));
    QSignalSpy changed(page(), &CWebEnginePage::SignalZoomFactorChange);
    const QPoint centre = page()->mapToGlobal(page()->rect().center());
    ASSERT_EQ(QProcess::execute("xdotool", {"mousemove", QString::number(centre.x()), QString::number(centre.y())}), 0);
    oaktest::Spin(200);
    ASSERT_EQ(QProcess::execute("xdotool", {"keydown", "ctrl", "click", "4", "keyup", "ctrl"}), 0);
    ASSERT_TRUE(oaktest::WaitUntil([&] { return changed.count() >= 1; }, 5000));
    const double zoomed = changed.last().at(0).toDouble();
    EXPECT_GT(zoomed, 1.0);
    EXPECT_EQ(page()->GetZoomFactor(), zoomed);
    // What the next document shows is what GetZoomFactor() says.
    oaktest::HttpServer other;
    other.Route("/other", {200, "text/html", "<script>function innerWidth_() { return window.innerWidth; }</script>", {}});
    ASSERT_TRUE(window_->LoadAndWait(other.Url("/other")));
    oaktest::Spin(600);
    EXPECT_NEAR(Value("innerWidth_").toInt() * page()->GetZoomFactor(), 800, 2) << page()->GetZoomFactor();
}

TEST_F(PageTools, FindCountsMatchesAndWalksThemBothWays) {
    ASSERT_TRUE(window_->LoadAndWait(oaktest::DataUrl("page_tools.html")));
    QSignalSpy found(page(), &CWebEnginePage::SignalFindResult);
    // One step: the call, then the (active match, match count) it reports.
    struct Step {
        QString text;
        bool forward;
        bool case_sensitive;
        int active;
        int count;
    };
    const std::vector<Step> steps = {
        {"oak", true, false, 1, 5},   {"oak", true, false, 2, 5},  {"oak", false, false, 1, 5},
        {"oak", false, false, 5, 5},  {"oak", true, true, 1, 3},   {"OAK", true, true, 1, 1},
        {"maple", true, false, 0, 0}, {"beech", true, false, 1, 1},
    };
    for (const Step& step : steps) {
        const int before = found.count();
        ASSERT_TRUE(page()->FindText(step.text, step.forward, step.case_sensitive));
        ASSERT_TRUE(oaktest::WaitUntil([&] { return found.count() > before; })) << step.text.toStdString();
        EXPECT_EQ(found.last().at(0).toInt(), step.active) << step.text.toStdString();
        EXPECT_EQ(found.last().at(1).toInt(), step.count) << step.text.toStdString();
    }

    // Stopping leaves the last match selected, or clears it.
    ASSERT_TRUE(page()->StopFinding(false));
    EXPECT_TRUE(oaktest::WaitUntil([&] { return found.last().at(1).toInt() == 0; }));
    EXPECT_EQ(Value("selection").toString().toStdString(), "beech");
    ASSERT_TRUE(page()->FindText("birch", true, false));
    ASSERT_TRUE(oaktest::WaitUntil([&] { return found.last().at(1).toInt() == 1; }));
    ASSERT_TRUE(page()->StopFinding(true));
    EXPECT_TRUE(oaktest::WaitUntil([&] { return Value("selection").toString().isEmpty(); }));

    oaktest::LogCapture log;
    EXPECT_FALSE(page()->FindText("", true, false));
    EXPECT_TRUE(log.HasBody(4, "OakWebEngine", "[OakWebEngine::CWebEnginePage::FindText]FindText failed, the text is empty."));
}

TEST_F(PageTools, FindAndStopAreRefusedWithoutABrowser) {
    oaktest::LogCapture log;
    EXPECT_FALSE(page()->FindText("oak", true, false));
    EXPECT_FALSE(page()->StopFinding(true));
    EXPECT_TRUE(log.HasBody(4, "OakWebEngine", "[OakWebEngine::CWebEnginePage::FindText]FindText failed, cef browser is NULL."));
}
