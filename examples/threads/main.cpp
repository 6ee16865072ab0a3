// Threads: where a host's code runs, and how it gets back to the GUI thread.
//   - signals and the script callback: the GUI thread;
//   - download functions: the engine's UI thread, so they post to the GUI thread;
//   - the CPU figures block (500 ms for the machine's): a worker thread, whose result is posted back.
//   threads             shows the figures of the machine and of the engine, once a second
//   threads --selftest  checks each of the three, exits 0 when all hold, 1 otherwise
#include <QApplication>
#include <QLabel>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <atomic>
#include <cstdio>
#include <memory>
#include <thread>

#include <OakWebEngine/OakWebEngine.h>
#include <OakWebEngine/WebEnginePage.h>

using OakWebEngine::CCallBackBeforeDownloadInterface;
using OakWebEngine::COakWebEngine;
using OakWebEngine::CWebEnginePage;

namespace {

const char kPage[] = R"html(<!DOCTYPE html>
<meta charset="utf-8">
<title>Threads</title>
<a id="file" download="empty.txt" href="data:text/plain,">empty.txt</a>
<script>
  executeCefFunction('pageReady');
  if (location.hash === '#selftest') document.getElementById('file').click();
</script>
)html";

QString DataUrl(const QString& html) {
    return "data:text/html;charset=utf-8," + QString::fromLatin1(QUrl::toPercentEncoding(html));
}

bool OnGuiThread() {
    return QThread::currentThread() == QCoreApplication::instance()->thread();
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const bool selftest = app.arguments().contains("--selftest");
    if (!COakWebEngine::Instance()->Init()) return 1;

    int result = 0;
    {
        QWidget window;
        window.resize(800, 640);
        auto* page = new CWebEnginePage(&window);  // owned by the window
        page->setGeometry(0, 0, 800, 600);
        auto* figures = new QLabel(&window);
        figures->setGeometry(8, 604, 784, 32);

        bool callback_on_gui = false;
        bool download_off_gui = false;
        bool figures_from_worker = false;
        int ticks_while_measuring = 0;
        auto check = [&] {
            if (selftest && callback_on_gui && download_off_gui && figures_from_worker)
                QApplication::exit(ticks_while_measuring > 0 ? 0 : 1);
        };

        page->SetJavaScriptCallBack([&](const QString& name, const QStringList&) {
            if (name == "pageReady") callback_on_gui = OnGuiThread();
            check();
            return 0;
        });

        page->RegisterBeforeDownload([&](std::shared_ptr<CCallBackBeforeDownloadInterface>) {
            // The engine's UI thread. Touch no widget here; post the work to the GUI thread instead.
            const bool off_gui = !OnGuiThread();
            QMetaObject::invokeMethod(figures, [&, off_gui] {
                download_off_gui = off_gui;
                figures->setText("A download was offered and declined.");
                check();
            }, Qt::QueuedConnection);
        });  // the handle is released here without StartDownload(): the download is dropped

        // The GUI stays responsive while a worker measures.
        QTimer ticker;
        QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks_while_measuring; });

        std::thread worker;
        std::atomic<bool> busy{false};
        auto measure = [&] {
            if (busy) return;  // the last sample is still being taken
            if (worker.joinable()) worker.join();
            busy = true;
            ticker.start(50);
            worker = std::thread([&, page, figures] {
                int engine_cpu = 0, machine_cpu = 0, used = 0, total = 0;
                page->GetOakWebEngineProcessCpuInfo(engine_cpu);  // about 50 ms per subprocess
                page->GetSystemCpuInfo(machine_cpu);               // 500 ms
                page->GetSystemMemInfo(used, total);               // KiB
                const QString text = QString("Engine CPU %1 %, machine CPU %2 %, memory %3 of %4 MiB")
                                         .arg(engine_cpu).arg(machine_cpu).arg(used / 1024).arg(total / 1024);
                QMetaObject::invokeMethod(figures, [&, figures, text] {
                    ticker.stop();
                    figures->setText(text);
                    figures_from_worker = true;
                    check();
                }, Qt::QueuedConnection);
                busy = false;
            });
        };
        QTimer sampler;
        QObject::connect(&sampler, &QTimer::timeout, measure);
        sampler.start(1000);
        measure();

        if (selftest) {
            QTimer::singleShot(15000, [] {
                std::fprintf(stderr, "threads: not every check held within 15 s\n");
                QApplication::exit(1);
            });
        }
        window.show();
        page->Load(DataUrl(kPage) + (selftest ? "#selftest" : ""));
        result = app.exec();
        if (worker.joinable()) worker.join();  // the worker uses the page: it finishes first
    }
    COakWebEngine::Instance()->UninitImp();
    return result;
}
