// OakBrowser's zoom keys, find bar and Print to PDF, on its own window in this process.
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "BrowserWindow.h"
#include "FindBar.h"
#include "OakTest.h"

namespace {

// Each test runs against its own shown window, already loaded and active, because keys sent to a
// window that lacks the focus would not take the user's path.
class OakBrowserTools : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(oaktest::StartEngine());
        window_ = std::make_unique<BrowserWindow>();
        window_->show();
        // The spy is made before Open so that the end of the load is counted however early it
        // comes.
        QSignalSpy loaded(window_.get(), &BrowserWindow::FirstLoadFinished);
        window_->Open(oaktest::DataUrl("page_tools.html"));
        ASSERT_TRUE(oaktest::WaitUntil([&] { return loaded.count() == 1; }));
        window_->activateWindow();
        // Activation is granted by the window system some time after it is asked for, and until
        // then no widget has the focus.
        ASSERT_TRUE(oaktest::WaitUntil([&] { return window_->isActiveWindow(); }, 5000));
    }
    // A key as the user presses it, to whichever widget has the focus.
    void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // The target is looked up at each press, so keys follow the focus from the page into the
        // find bar; the window itself takes them while nothing has it.
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : window_.get();
        QTest::keyClick(target, key, modifiers);
    }
    QString Matches() { return window_->findChild<QLabel*>("findMatches")->text(); }

    std::unique_ptr<BrowserWindow> window_;
};

}  // namespace

TEST_F(OakBrowserTools, ZoomKeysStepThroughTheZoomLevels) {
    OakWebEngine::CWebEnginePage* page = window_->page();
    QLabel* level = window_->findChild<QLabel*>("zoomLevel");
    // Each factor depends on the step before: up to 1.1 and 1.25, back down to 1.1, reset to 1.0,
    // then down to 0.9. Reordering the keys changes the expected values.
    const std::vector<std::pair<Qt::Key, double>> steps = {
        {Qt::Key_Plus, 1.1}, {Qt::Key_Plus, 1.25}, {Qt::Key_Minus, 1.1}, {Qt::Key_0, 1.0}, {Qt::Key_Minus, 0.9}};
    for (const auto& step : steps) {
        Press(step.first, Qt::ControlModifier);
        // The factors are doubles, so they are compared with a tolerance.
        EXPECT_TRUE(oaktest::WaitUntil([&] { return qFuzzyCompare(page->GetZoomFactor(), step.second); }))
            << step.second << " " << page->GetZoomFactor();
    }
    // The last step left 0.9, which the label shows as a percentage.
    EXPECT_TRUE(oaktest::WaitUntil([&] { return level->text() == "90 %"; })) << level->text().toStdString();
}

TEST_F(OakBrowserTools, CtrlFOpensAFindBarThatCountsAndWalksTheMatches) {
    auto* bar = window_->findChild<FindBar*>("findBar");
    auto* text = window_->findChild<QLineEdit*>("findText");
    ASSERT_TRUE(bar && text);
    // Hidden at first, so that its showing up below is the work of Ctrl+F.
    EXPECT_FALSE(bar->isVisible());
    Press(Qt::Key_F, Qt::ControlModifier);
    // Focus is awaited too, since the later Return and Escape go to whichever widget has it.
    ASSERT_TRUE(oaktest::WaitUntil([&] { return bar->isVisible() && text->hasFocus(); }));
    // Between the address bar and the page, across the window.
    const QRect shown(bar->mapTo(window_.get(), QPoint()), bar->size());
    // Positions are mapped to the window, as widgets with different parents have no common
    // coordinates otherwise.
    const QPoint page_top = window_->centralWidget()->mapTo(window_.get(), QPoint());
    // Found by type alone, this is the first line edit in the window; the next check makes sure it
    // is not the find field.
    QLineEdit* address = window_->findChild<QLineEdit*>();
    ASSERT_NE(address, text);
    // QRect::bottom() is top + height - 1: a bar at 40 that is 30 high ends at 69, above a page
    // that starts at 70.
    EXPECT_LE(shown.bottom(), page_top.y());
    EXPECT_GE(shown.top(), address->mapTo(window_.get(), QPoint(0, address->height())).y());
    EXPECT_GE(shown.width(), window_->centralWidget()->width());
    QTest::keyClicks(text, "oak");
    EXPECT_TRUE(oaktest::WaitUntil([&] { return Matches() == "1 of 5"; })) << Matches().toStdString();
    Press(Qt::Key_Return);
    EXPECT_TRUE(oaktest::WaitUntil([&] { return Matches() == "2 of 5"; })) << Matches().toStdString();
    Press(Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_TRUE(oaktest::WaitUntil([&] { return Matches() == "1 of 5"; })) << Matches().toStdString();
    // Going back from the first match wraps round to the last, 1 to 5.
    window_->findChild<QAction*>("findPrevious")->trigger();
    EXPECT_TRUE(oaktest::WaitUntil([&] { return Matches() == "5 of 5"; })) << Matches().toStdString();
    // setText replaces "oak" as a whole, where typed keys would be added to it.
    text->setText("maple");
    EXPECT_TRUE(oaktest::WaitUntil([&] { return Matches() == "No matches"; })) << Matches().toStdString();
    Press(Qt::Key_Escape);
    // Checked without a wait: the bar has to be hidden by the time the key press returns.
    EXPECT_FALSE(bar->isVisible());
    // The window animates its layout as the bar goes; Qt leaks that animation when the window is
    // destroyed while it runs (LSan sees it), so let it end.
    oaktest::Spin(500);
}

TEST_F(OakBrowserTools, PrintToPdfWritesTheFileAndSaysSo) {
    QTemporaryDir dir;
    QSignalSpy finished(window_.get(), &BrowserWindow::PrintFinished);
    window_->PrintToPdf(dir.filePath("page.pdf"));
    ASSERT_TRUE(oaktest::WaitUntil([&] { return finished.count() == 1; }, 30000));
    EXPECT_TRUE(finished.at(0).at(0).toBool());
    QProcess text;
    // The "-" sends the extracted text to standard output. The tool has to be installed, or the
    // wait below fails.
    text.start("pdftotext", {dir.filePath("page.pdf"), "-"});
    ASSERT_TRUE(text.waitForFinished(20000));
    EXPECT_TRUE(QString::fromUtf8(text.readAllStandardOutput()).contains("An oak is a tree."));
    // The file dialog proposes the title in the documents folder, whatever the page calls itself.
    const QDir documents(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    EXPECT_EQ(window_->ProposedPdfPath(), documents.filePath("Page tools.pdf"));
    // Path separators and the other special characters do not survive: "../../etc/pass:wd" keeps
    // three words, and ".." keeps nothing, so the name falls back to "page".
    const std::pair<QString, QString> titles[] = {
        {"../../etc/pass:wd", "etc pass wd.pdf"}, {"..", "page.pdf"}, {"a\\b*?", "a b.pdf"}};
    for (const auto& t : titles) {
        // The title travels as an argument, so its backslash needs no quoting inside the script.
        window_->page()->RunJavaScript("(function (title) { document.title = title; })", {t.first});
        // The title reaches the window after the script has run, and the proposal is read only
        // then.
        ASSERT_TRUE(oaktest::WaitUntil([&] { return window_->windowTitle() == t.first; })) << t.first.toStdString();
        EXPECT_EQ(window_->ProposedPdfPath(), documents.filePath(t.second)) << t.first.toStdString();
    }
    // The same as File ▸ Print to PDF does after its file dialog.
    QMenu* file_menu = window_->menuBar()->actions().first()->menu();
    EXPECT_EQ(file_menu->actions().first()->objectName(), "printToPdf");
}
