// Downloads with a late decision: the engine asks where to save a download on its own UI thread; the host
// keeps the decision handle, asks on the GUI thread (a file dialog, or a timer in the self-test), and
// answers from there. Progress reports arrive on the engine's UI thread too.
//   downloads             shows a page with a download link; asks where to save each file
//   downloads --selftest  starts the page's download, decides one second later, exits 0 once the file
//                         is complete and holds what the page offered, 1 otherwise
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <cstdio>
#include <memory>

#include <OakWebEngine/OakWebEngine.h>
#include <OakWebEngine/WebEnginePage.h>

using OakWebEngine::CCallBackBeforeDownloadInterface;
using OakWebEngine::CCallBackDownloadUpdatedInterface;
using OakWebEngine::COakWebEngine;
using OakWebEngine::CWebEnginePage;

namespace {

const char kContent[] = "Notes from the page.";

const char kPage[] = R"html(<!DOCTYPE html>
<meta charset="utf-8">
<title>Downloads</title>
<a id="file" download="notes.txt" href="data:text/plain;charset=utf-8,Notes%20from%20the%20page.">notes.txt</a>
<script>if (location.hash === '#selftest') document.getElementById('file').click();</script>
)html";

QString DataUrl(const QString& html) {
    return "data:text/html;charset=utf-8," + QString::fromLatin1(QUrl::toPercentEncoding(html));
}

// The suggested name comes from the page or the server: keep a bare file name only.
QString SafeFileName(const QString& suggested) {
    const QString name = QFileInfo(suggested).fileName();
    return name.isEmpty() || name.startsWith('.') ? QStringLiteral("download") : name;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const bool selftest = app.arguments().contains("--selftest");
    if (!COakWebEngine::Instance()->Init()) return 1;

    QTemporaryDir selftest_dir;
    const QString directory =
        selftest ? selftest_dir.path() : QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);

    int result = 0;
    {
        CWebEnginePage page;
        page.resize(800, 600);

        // Engine's UI thread: no widgets here, and no waiting for the GUI thread. Keep the handle and
        // hand it to the GUI thread; the download waits until StartDownload() or the handle's release.
        page.RegisterBeforeDownload([&](std::shared_ptr<CCallBackBeforeDownloadInterface> decision) {
            QMetaObject::invokeMethod(&page, [&, decision] {
                const QString proposal = QDir(directory).filePath(SafeFileName(decision->GetSuggestedName()));
                if (selftest) {
                    // A late answer, as after a dialog: one second later, from the GUI thread.
                    QTimer::singleShot(1000, &page, [decision, proposal] { decision->StartDownload(proposal); });
                    return;
                }
                const QString path = QFileDialog::getSaveFileName(&page, "Save download", proposal);
                if (!path.isEmpty()) decision->StartDownload(path);
                // An empty path (dialog cancelled): `decision` is released unexecuted, the download dropped.
            }, Qt::QueuedConnection);
        });

        // Engine's UI thread again, once per report; each handle is a snapshot of its moment.
        page.RegisterDownloadUpdated([&](std::shared_ptr<CCallBackDownloadUpdatedInterface> report) {
            const int id = report->GetID();
            const int percent = report->GetPercentComplete();
            const bool running = report->IsInProgress();
            const bool complete = report->IsComplete();
            const QString path = report->GetFullPath();
            QMetaObject::invokeMethod(&page, [=] {
                std::printf("download %d: %d %%, %s, %s\n", id, percent,
                            running ? "running" : complete ? "complete" : "failed or cancelled", qPrintable(path));
                if (!selftest || running) return;
                QFile file(path);
                const bool ok = complete && file.open(QIODevice::ReadOnly) && file.readAll() == kContent;
                QApplication::exit(ok ? 0 : 1);
            }, Qt::QueuedConnection);
        });

        if (selftest) {
            QTimer::singleShot(15000, [] {
                std::fprintf(stderr, "downloads: no complete download within 15 s\n");
                QApplication::exit(1);
            });
        }
        page.show();
        page.Load(DataUrl(kPage) + (selftest ? "#selftest" : ""));
        result = app.exec();
    }  // a download still running goes with its page
    COakWebEngine::Instance()->UninitImp();
    return result;
}
