// Pages loaded from file:// read no other local files unless the host lets them, and still call the host.
#include <gtest/gtest.h>

#include <map>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>

#include "OakTest.h"

namespace {

// The page tries every way a file page has to read a file: fetch and XMLHttpRequest of a sibling and of
// /etc/passwd, and a frame of its own directory's listing; then it tells the host, with whether its
// sibling script ran, and its title says the same. A child frame calls as well.
const char kPage[] = R"html(<!DOCTYPE html><title>trying</title>
<script src="sibling.js"></script>
<script>
var results = {sibling: window.siblingRan ? 'ran' : 'blocked'};
function report(name, value) {
  results[name] = value;
  var names = ['fetch', 'xhr', 'passwd', 'listing', 'sibling'];
  for (var i = 0; i < names.length; ++i) if (!(names[i] in results)) return;
  var text = names.map(function (k) { return k + '=' + results[k]; }).join(' ');
  document.title = text;
  executeCefFunction('results', text);
}
function outcome(text, marker) { return String(text).indexOf(marker) >= 0 ? 'read' : 'refused'; }
fetch('secret.txt').then(function (r) { return r.text(); })
  .then(function (t) { report('fetch', outcome(t, 'secret-42')); }, function () { report('fetch', 'refused'); });
function get(name, url, marker) {
  var xhr = new XMLHttpRequest();
  xhr.onload = function () { report(name, outcome(xhr.responseText, marker)); };
  xhr.onerror = function () { report(name, 'refused'); };
  try { xhr.open('GET', url); xhr.send(); } catch (e) { report(name, 'refused'); }
}
get('xhr', 'secret.txt', 'secret-42');
get('passwd', 'file:///etc/passwd', 'root:');
function listed(frame) {
  try { report('listing', outcome(frame.contentDocument.body.textContent, 'secret.txt')); }
  catch (e) { report('listing', 'refused'); }
}
executeCefFunction('fromTop');
</script>
<iframe src="./" onload="listed(this)"></iframe>
<iframe src="child.html"></iframe>
)html";

struct Call {
    QString frame_url;
    bool is_main_frame = false;
    QStringList params;
};

class LocalFiles : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        Write("secret.txt", "secret-42");
        Write("child.html", "<script>executeCefFunction('fromChild')</script>");
        Write("sibling.js", "window.siblingRan = true;");
        Write("page.html", kPage);
    }
    void Write(const QString& name, const QByteArray& text) {
        QFile file(dir_.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    QString PageUrl() const { return QUrl::fromLocalFile(dir_.filePath("page.html")).toString(); }

    QTemporaryDir dir_;
};

}  // namespace

TEST_F(LocalFiles, AFilePageReadsNoOtherFileAndStillCalls) {
    ASSERT_TRUE(oaktest::StartEngine());
    oaktest::PageWindow window;
    std::map<QString, Call> calls;
    window.page()->SetJavaScriptCallBackWithFrame(
        [&](const QString& name, const QStringList& params, const QString& frame_url, bool is_main_frame) {
            calls[name] = {frame_url, is_main_frame, params};
            return 0;
        });
    ASSERT_TRUE(window.page()->Load(PageUrl()));
    ASSERT_TRUE(oaktest::WaitUntil([&] { return calls.count("results"); }));
    EXPECT_EQ(calls["fromTop"].frame_url, PageUrl());
    EXPECT_TRUE(calls["fromTop"].is_main_frame);
#if QT_VERSION_MAJOR >= 6
    // Qt 6 refuses a file page every other file, its own scripts and frames included.
    EXPECT_EQ(calls["results"].params.join(""), "fetch=refused xhr=refused passwd=refused listing=refused sibling=blocked");
#else
    EXPECT_EQ(calls["results"].params.join(""), "fetch=refused xhr=refused passwd=refused listing=refused sibling=ran");
    // Each file is an origin of its own, which proves no address: the frame is named for what it is.
    ASSERT_TRUE(oaktest::WaitUntil([&] { return calls.count("fromChild"); }));
    EXPECT_EQ(calls["fromChild"].frame_url, "about:opaque-origin");
    EXPECT_FALSE(calls["fromChild"].is_main_frame);
#endif
}

// A host that lets file pages read files gets Chromium's switch; an engine of its own, in a process of its
// own, as every setting takes effect at Init() only.
TEST_F(LocalFiles, AHostMayLetFilePagesReadFiles) {
    QTemporaryDir work;
    QProcess probe;
    probe.setWorkingDirectory(work.path());
    probe.start(QCoreApplication::applicationDirPath() + "/oak_engine_probe",
                {"--file-access", "1", "--load", PageUrl(), "--hold", "60000"});
    QString output;
    const bool told = oaktest::WaitUntil([&] {
        output += QString::fromUtf8(probe.readAllStandardOutput());
        return output.contains("TITLE fetch=") || probe.state() == QProcess::NotRunning;
    }, 60000);
    probe.kill();
    probe.waitForFinished(10000);
    ASSERT_TRUE(told);
    EXPECT_TRUE(output.contains("FLAGS ") && output.contains("--allow-file-access-from-files")) << output.toStdString();
    // Qt 5's fetch() takes no file URL at all.
    const QString fetch = QT_VERSION_MAJOR >= 6 ? "read" : "refused";
    EXPECT_TRUE(output.contains("TITLE fetch=" + fetch + " xhr=read passwd=read listing=read sibling=ran\n"))
        << output.toStdString();
}
