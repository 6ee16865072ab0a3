// Zoom, find in page and printing to PDF, on real pages.
#include <gtest/gtest.h>

#include <cmath>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPageLayout>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "OakTest.h"

using OakWebEngine::CWebEnginePage;

namespace {

// Drives a real page in an 800 by 600 window through zoom, find and print calls, and checks their
// return values, signals and log lines. The fixture starts the engine and makes a new window for
// each test but loads nothing, so a test can also act before the page has a browser. Results come
// later through signals and callbacks, so a test sets up its spy or log capture first, makes the
// call, then waits with a time limit. The printing fixture builds on this one with a temporary
// directory and reads the finished files back through poppler's tools.
class PageTools : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(oaktest::StartEngine());
        window_ = std::make_unique<oaktest::PageWindow>(800, 600);
    }
    CWebEnginePage* page() { return window_->page(); }
    // The value of a page function, or an invalid QVariant.
    QVariant Value(const QString& func) {
        // Blocks until the page has answered. A timeout is recorded as a failure but does not end
        // the test: the caller then gets an invalid QVariant, whose toInt() is 0 and whose
        // toString() is empty.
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
    // Created after the load, so the counts below hold only what the SetZoomFactor() calls cause.
    QSignalSpy changed(page(), &CWebEnginePage::SignalZoomFactorChange);
    ASSERT_TRUE(page()->SetZoomFactor(2.0));
    EXPECT_EQ(page()->GetZoomFactor(), 2.0);
    ASSERT_TRUE(oaktest::WaitUntil([&] { return changed.count() == 1; }));
    EXPECT_EQ(changed.at(0).at(0).toDouble(), 2.0);
    // The viewport is measured in CSS pixels: 800 / 2.0 = 400. The page takes the new size some
    // time after the call, hence the wait.
    EXPECT_TRUE(oaktest::WaitUntil([&] { return Value("innerWidth_").toInt() == 400; })) << Value("innerWidth_").toInt();

    // Another site: the page keeps its factor.
    oaktest::HttpServer other;
    // Value() calls a function of the current document, so the new document must define
    // innerWidth_ itself.
    other.Route("/other", {200, "text/html", "<script>function innerWidth_() { return window.innerWidth; }</script>", {}});
    ASSERT_TRUE(window_->LoadAndWait(other.Url("/other")));
    EXPECT_EQ(Value("innerWidth_").toInt(), 400);
    EXPECT_EQ(page()->GetZoomFactor(), 2.0);

    // The same factor again changes nothing.
    ASSERT_TRUE(page()->SetZoomFactor(2.0));
    // Gives a late signal the chance to arrive before the count is read; without it the check
    // could pass too early.
    ASSERT_TRUE(oaktest::RoundTrip(page()));
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(PageTools, ZoomOutsideItsRangeIsRefused) {
    ASSERT_TRUE(window_->LoadAndWait(oaktest::DataUrl("page_tools.html")));
    oaktest::LogCapture log;
    // Just below the range, just above it, negative, and NaN. Comparisons with NaN are false, so a
    // plain "too small or too large" test would let it through.
    for (double factor : {0.2, 5.01, -1.0, std::nan("")}) {
        EXPECT_FALSE(page()->SetZoomFactor(factor)) << factor;
        EXPECT_EQ(page()->GetZoomFactor(), 1.0);
    }
    EXPECT_TRUE(log.HasBody(4, "OakWebEngine",
                            "[OakWebEngine::CWebEnginePage::SetZoomFactor]SetZoomFactor failed, zoom factor 5.01 is "
                            "outside 0.25 to 5."));
    // Both ends belong to the range.
    for (double factor : {0.25, 5.0}) EXPECT_TRUE(page()->SetZoomFactor(factor)) << factor;
}

TEST_F(PageTools, AFactorSetBeforeTheBrowserIsItsFirst) {
    // Nothing is loaded yet, so the page has to keep the factor until its browser exists.
    ASSERT_TRUE(page()->SetZoomFactor(0.5));
    EXPECT_EQ(page()->GetZoomFactor(), 0.5);
    ASSERT_TRUE(window_->LoadAndWait(oaktest::DataUrl("page_tools.html")));
    // 800 / 0.5 = 1600 CSS pixels.
    EXPECT_TRUE(oaktest::WaitUntil([&] { return Value("innerWidth_").toInt() == 1600; })) << Value("innerWidth_").toInt();
    EXPECT_EQ(page()->GetZoomFactor(), 0.5);
}

TEST_F(PageTools, CtrlWheelZoomIsReported) {
    ASSERT_TRUE(window_->LoadAndWait(oaktest::DataUrl("page_tools.html")));
    QSignalSpy changed(page(), &CWebEnginePage::SignalZoomFactorChange);
    // xdotool moves the real pointer, so it needs screen coordinates, not the widget's own.
    const QPoint centre = page()->mapToGlobal(page()->rect().center());
    ASSERT_EQ(QProcess::execute("xdotool", {"mousemove", QString::number(centre.x()), QString::number(centre.y())}), 0);
    oaktest::Spin(200);  // the page sees the pointer before the wheel; nothing says when
    // X11 reports a wheel step up as a click of button 4. Ctrl must be held around it, or the page
    // would scroll instead of zooming.
    ASSERT_EQ(QProcess::execute("xdotool", {"keydown", "ctrl", "click", "4", "keyup", "ctrl"}), 0);
    ASSERT_TRUE(oaktest::WaitUntil([&] { return changed.count() >= 1; }, 5000));
    // One wheel step may be reported more than once; the last signal is the one that must agree
    // with the getter.
    const double zoomed = changed.last().at(0).toDouble();
    EXPECT_GT(zoomed, 1.0);
    EXPECT_EQ(page()->GetZoomFactor(), zoomed);
    // What the next document shows is what GetZoomFactor() says.
    oaktest::HttpServer other;
    other.Route("/other", {200, "text/html", "<script>function innerWidth_() { return window.innerWidth; }</script>", {}});
    ASSERT_TRUE(window_->LoadAndWait(other.Url("/other")));
    // innerWidth is a whole number, so the product only comes close to 800: at a factor of 1.1 the
    // width would be 727, and 727 * 1.1 = 799.7.
    EXPECT_TRUE(oaktest::WaitUntil([&] { return std::abs(Value("innerWidth_").toInt() * page()->GetZoomFactor() - 800) <= 2; }))
        << Value("innerWidth_").toInt() << " " << page()->GetZoomFactor();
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
    // Ignoring case, the page has five matches: Oak, oak, OAK, the start of oaken, and oak.
    // Matching case leaves three for "oak" and one for "OAK". The third step goes back from 2 to
    // 1, and the fourth wraps from 1 to 5. A change of case sensitivity starts again at the first
    // match. "beech" comes last because the selection check after the loop expects it.
    const std::vector<Step> steps = {
        {"oak", true, false, 1, 5},   {"oak", true, false, 2, 5},  {"oak", false, false, 1, 5},
        {"oak", false, false, 5, 5},  {"oak", true, true, 1, 3},   {"OAK", true, true, 1, 1},
        {"maple", true, false, 0, 0}, {"beech", true, false, 1, 1},
    };
    for (const Step& step : steps) {
        // The spy keeps the results of earlier steps, so only a count above this one shows that
        // the current step has answered.
        const int before = found.count();
        ASSERT_TRUE(page()->FindText(step.text, step.forward, step.case_sensitive));
        ASSERT_TRUE(oaktest::WaitUntil([&] { return found.count() > before; })) << step.text.toStdString();
        EXPECT_EQ(found.last().at(0).toInt(), step.active) << step.text.toStdString();
        EXPECT_EQ(found.last().at(1).toInt(), step.count) << step.text.toStdString();
    }

    // Stopping leaves the last match selected, or clears it.
    ASSERT_TRUE(page()->StopFinding(false));
    // The last result was beech with a count of 1, so a count of 0 can only come from the stop.
    EXPECT_TRUE(oaktest::WaitUntil([&] { return found.last().at(1).toInt() == 0; }));
    EXPECT_EQ(Value("selection").toString().toStdString(), "beech");
    ASSERT_TRUE(page()->FindText("birch", true, false));
    // The stop left 0 as the last count, so a 1 here belongs to "birch".
    ASSERT_TRUE(oaktest::WaitUntil([&] { return found.last().at(1).toInt() == 1; }));
    ASSERT_TRUE(page()->StopFinding(true));
    EXPECT_TRUE(oaktest::WaitUntil([&] { return Value("selection").toString().isEmpty(); }));

    oaktest::LogCapture log;
    EXPECT_FALSE(page()->FindText("", true, false));
    EXPECT_TRUE(log.HasBody(4, "OakWebEngine", "[OakWebEngine::CWebEnginePage::FindText]FindText failed, the text is empty."));
}

TEST_F(PageTools, FindAndStopAreRefusedWithoutABrowser) {
    oaktest::LogCapture log;
    // No page was loaded, so there is no browser to search in.
    EXPECT_FALSE(page()->FindText("oak", true, false));
    EXPECT_FALSE(page()->StopFinding(true));
    EXPECT_TRUE(log.HasBody(4, "OakWebEngine", "[OakWebEngine::CWebEnginePage::FindText]FindText failed, cef browser is NULL."));
}

namespace {

// Runs one tool and returns its output. A tool that cannot start, takes over 20 seconds or exits
// with an error gives a null string, which then fails the caller's expectation.
QString Poppler(const QString& tool, const QStringList& arguments) {
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(20000) || process.exitCode() != 0) return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// What poppler's pdftotext reads in `pdf`, and what its pdfinfo says about it.
QString PdfText(const QString& pdf) {
    // The "-" makes pdftotext write to standard output instead of a file.
    return Poppler("pdftotext", {pdf, "-"});
}
// The first page's size in points, from pdfinfo's "Page size: W x H pts".
QSizeF PdfPageSize(const QString& pdf) {
    const QRegularExpressionMatch match =
        QRegularExpression("Page size:\\s+([0-9.]+) x ([0-9.]+) pts").match(Poppler("pdfinfo", {pdf}));
    // Without a match the size is invalid, -1 by -1, which no paper check accepts.
    return match.hasMatch() ? QSizeF(match.captured(1).toDouble(), match.captured(2).toDouble()) : QSizeF();
}

// The outcome of one print, shared by the test and the callback that fills it in.
struct Printed {
    bool answered = false;
    bool ok = false;
    QString path;
};

class PdfPrinting : public PageTools {
protected:
    void SetUp() override {
        PageTools::SetUp();
        ASSERT_TRUE(dir_.isValid());
    }
    std::shared_ptr<Printed> Print(const QString& path, const QPageLayout& layout) {
        auto printed = std::make_shared<Printed>();
        // The callback holds its own reference to the result, so an answer that comes after the
        // test stopped waiting, or after the page is gone, still has somewhere to write.
        page()->PrintToPdf(path, layout, [printed](bool ok, const QString& written) {
            EXPECT_FALSE(printed->answered) << "answered twice";
            printed->answered = true;
            printed->ok = ok;
            printed->path = written;
        });
        return printed;
    }
    bool Wait(const std::shared_ptr<Printed>& printed) {
        return oaktest::WaitUntil([&] { return printed->answered; }, 30000);
    }
    QString Path(const QString& name) const { return dir_.filePath(name); }
    // Hidden files are listed too, so a leftover temporary file would show. Directories are not,
    // and QDir sorts by name, which the expected lists rely on.
    QStringList Files() const { return QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden); }

    QTemporaryDir dir_;
};

const QPageLayout kA4(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF());

}  // namespace

TEST_F(PdfPrinting, ThePdfHoldsThePageTextOnTheChosenPaper) {
    ASSERT_TRUE(window_->LoadAndWait(oaktest::DataUrl("page_tools.html")));
    // Both prints are requested before either is awaited, so the second request comes while the
    // first is still open.
    const auto portrait = Print(Path("portrait.pdf"), kA4);
    const auto landscape = Print(Path("landscape.pdf"), QPageLayout(QPageSize(QPageSize::A5), QPageLayout::Landscape,
                                                                    QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
    ASSERT_TRUE(Wait(portrait) && Wait(landscape));
    EXPECT_TRUE(portrait->ok);
    EXPECT_EQ(portrait->path, Path("portrait.pdf"));
    EXPECT_TRUE(landscape->ok);
    // simplified() turns line breaks and runs of spaces into single spaces, so the expected text
    // matches wherever the lines wrap.
    const QString text = PdfText(Path("portrait.pdf")).simplified();
    EXPECT_TRUE(text.contains("Oak trees An oak is a tree. OAK wood is hard; oaken barrels hold wine. Birch and beech grow "
                              "beside the oak."))
        << text.toStdString();
    // Chromium rounds the paper to its pixels: within a point of A4 (595.3 x 841.9) and of A5 across.
    const QSizeF a4 = PdfPageSize(Path("portrait.pdf"));
    EXPECT_NEAR(a4.width(), 595.3, 1.0);
    EXPECT_NEAR(a4.height(), 841.9, 1.0);
    // A5 is 148 x 210 mm; landscape puts the long side across: 210 / 25.4 * 72 = 595.3 points wide
    // and 148 / 25.4 * 72 = 419.5 high.
    const QSizeF a5 = PdfPageSize(Path("landscape.pdf"));
    EXPECT_NEAR(a5.width(), 595.3, 1.0);
    EXPECT_NEAR(a5.height(), 419.5, 1.0);
    EXPECT_EQ(Files(), (QStringList{"landscape.pdf", "portrait.pdf"}));
}

TEST_F(PdfPrinting, AnUnwritablePathIsReportedAndLeavesNoFile) {
    ASSERT_TRUE(window_->LoadAndWait(oaktest::DataUrl("page_tools.html")));
    // An ordinary file, so that "file/out.pdf" has a parent that is not a directory.
    QFile blocker(Path("file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QDir(dir_.path()).mkdir("directory");
    oaktest::LogCapture log;
    // A file where a directory should be, a missing directory, a directory where the file should be.
    for (const QString& path : {Path("file/out.pdf"), Path("missing/out.pdf"), Path("directory")}) {
        const auto printed = Print(path, kA4);
        ASSERT_TRUE(Wait(printed)) << path.toStdString();
        EXPECT_FALSE(printed->ok) << path.toStdString();
        EXPECT_EQ(printed->path, path);
        EXPECT_FALSE(log.Matching("The PDF could not be written to " + path.toStdString()).empty()) << path.toStdString();
    }
    // Only the blocker is left. Files() skips directories, so the next line looks inside
    // "directory" separately.
    EXPECT_EQ(Files(), QStringList{"file"});
    EXPECT_TRUE(QDir(Path("directory")).isEmpty());
}

TEST_F(PdfPrinting, APrintUnderWayWhenThePageGoesStillCompletes) {
    // The page goes once Qt has started printing, and in the same turn as the request ("print and close").
    for (const bool turn_between : {true, false}) {
        SCOPED_TRACE(turn_between ? "a turn between" : "the same turn");
        // DestroyPage() in the first round leaves the window without a page, so the second round
        // needs a new one.
        if (!window_->page()) window_ = std::make_unique<oaktest::PageWindow>(800, 600);
        ASSERT_TRUE(window_->LoadAndWait(oaktest::DataUrl("page_tools.html")));
        const QString last = turn_between ? "last.pdf" : "closing.pdf";
        const auto printed = Print(Path(last), kA4);
        // Waits behind the first print when the page goes: it must still be answered, but with a
        // failure and no file.
        const auto queued = Print(Path("queued.pdf"), kA4);
        // One turn of the event loop lets the first print start; in the other round the page goes
        // before any event is handled.
        if (turn_between) QCoreApplication::processEvents();
        window_->DestroyPage();
        ASSERT_TRUE(Wait(printed) && Wait(queued));
        EXPECT_TRUE(printed->ok);
        EXPECT_FALSE(queued->ok);
        EXPECT_TRUE(PdfText(Path(last)).contains("Birch and beech"));
        EXPECT_FALSE(QFile::exists(Path("queued.pdf")));
    }
    EXPECT_EQ(Files(), (QStringList{"closing.pdf", "last.pdf"}));
}

TEST_F(PdfPrinting, PrintingIsRefusedWithoutABrowserOrAPath) {
    oaktest::LogCapture log;
    const auto no_browser = Print(Path("none.pdf"), kA4);
    // Even a refusal is answered later, so a caller's callback does not run before PrintToPdf()
    // has returned.
    EXPECT_FALSE(no_browser->answered) << "answered inside the call";
    ASSERT_TRUE(Wait(no_browser));
    EXPECT_FALSE(no_browser->ok);
    EXPECT_TRUE(log.HasBody(4, "OakWebEngine", "[OakWebEngine::CWebEnginePage::PrintToPdf]PrintToPdf failed, cef browser is NULL."));
    // With a browser present, the empty path is the only reason left to refuse.
    ASSERT_TRUE(window_->LoadAndWait(oaktest::DataUrl("page_tools.html")));
    const auto no_path = Print(QString(), kA4);
    ASSERT_TRUE(Wait(no_path));
    EXPECT_FALSE(no_path->ok);
    EXPECT_TRUE(log.HasBody(4, "OakWebEngine", "[OakWebEngine::CWebEnginePage::PrintToPdf]PrintToPdf failed, the path is empty."));
    EXPECT_TRUE(Files().isEmpty());
}
