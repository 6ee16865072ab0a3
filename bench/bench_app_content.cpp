// A page of 200 small files on the application's own scheme, served by the folder mapping, against the
// same files from a bare Qt WebEngine host whose QWebEngineUrlSchemeHandler does the same work: the
// request's origin checked, the path checked segment by segment and kept inside the folder, the MIME
// type from the name, the file opened and handed to Qt. Each side keeps one page and loads it again with
// a new query, so that every file is fetched afresh; runs alternate. The A/A row is ours against ours.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMimeDatabase>
#include <QTemporaryDir>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>
#include <QWebEngineView>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <vector>

#include <OakWebEngine/OakWebEngine.h>
#include <OakWebEngine/WebEnginePage.h>
#include "stats.h"

namespace {

constexpr int kFiles = 200;

// index.html adds the 200 images before its load event, each with the page's query.
void WriteSite(const QString& folder) {
    QImage image(8, 8, QImage::Format_RGB32);
    for (int i = 0; i < kFiles; ++i) {
        image.fill(QColor::fromHsv(i * 359 / kFiles, 200, 200));
        image.save(QStringLiteral("%1/i%2.png").arg(folder).arg(i));
    }
    QFile index(folder + "/index.html");
    index.open(QIODevice::WriteOnly);
    index.write(QByteArray("<!doctype html><title>files</title><script>for (let i = 0; i < ") +
                QByteArray::number(kFiles) +
                "; ++i) { const img = new Image(8, 8); img.src = 'i' + i + '.png' + location.search;"
                " document.documentElement.appendChild(img); }</script>");
}

// What the folder mapping does for each request, in a bare handler.
class PlainFolderHandler : public QWebEngineUrlSchemeHandler {
public:
    explicit PlainFolderHandler(const QString& folder) : root_(QFileInfo(folder).canonicalFilePath()) {}

    void requestStarted(QWebEngineUrlRequestJob* job) override {
        if (!job->initiator().isEmpty() && job->initiator().scheme() != job->requestUrl().scheme())
            return job->fail(QWebEngineUrlRequestJob::RequestDenied);
        QString path = root_;
        for (const QString& segment : job->requestUrl().path(QUrl::FullyEncoded).split('/', Qt::SkipEmptyParts)) {
            const QString name = QUrl::fromPercentEncoding(segment.toUtf8());
            if (name == "." || name == ".." || name.contains('/') || name.contains('\\') || name.contains(QChar(0)))
                return job->fail(QWebEngineUrlRequestJob::RequestDenied);
            path += '/' + name;
        }
        if (QFileInfo(path).isDir()) path += "/index.html";
        if (!QFileInfo(path).isFile()) return job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        if (!QFileInfo(path).canonicalFilePath().startsWith(root_ + '/'))
            return job->fail(QWebEngineUrlRequestJob::RequestDenied);
        auto* file = new QFile(path, job);
        if (!file->open(QIODevice::ReadOnly)) return job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        const QMimeType mime = mime_database_.mimeTypeForFile(path, QMimeDatabase::MatchExtension);
        job->reply(mime.name().toLatin1(), file);
    }

private:
    QString root_;
    QMimeDatabase mime_database_;
};

bool WaitFor(const bool& done) {
    QElapsedTimer timer;
    timer.start();
    while (!done && timer.elapsed() < 20000) QCoreApplication::processEvents(QEventLoop::AllEvents);
    return done;
}

double ProcessorMs() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// A load's time, and the host process's processor time over it (every thread: the GUI thread, where
// requests start, Qt's IO thread, where bodies are read, and the engine's own).
struct Load {
    double elapsed_ms;
    double processor_ms;
};

template <class Start>
Load TimeLoad(const bool& done, Start start) {
    QElapsedTimer timer;
    const double processor = ProcessorMs();
    timer.start();
    start();
    WaitFor(done);
    return {timer.nsecsElapsed() / 1e6, ProcessorMs() - processor};
}

struct OakSide {
    OakSide() {
        page.resize(800, 600);
        page.show();
        QObject::connect(&page, &OakWebEngine::CWebEnginePage::SignalLoadEnd, [this] { done = true; });
    }
    ::Load Load(int run) {
        done = false;
        return TimeLoad(done, [&] { page.Load(QStringLiteral("oak://bench/index.html?%1").arg(run)); });
    }
    OakWebEngine::CWebEnginePage page;
    bool done = false;
};

struct PlainSide {
    PlainSide(const QString& storage, const QString& folder) : profile("bench-plain"), handler(folder) {
        profile.setPersistentStoragePath(storage);
        profile.setCachePath(storage);
        profile.installUrlSchemeHandler("bare", &handler);
        page = new QWebEnginePage(&profile, &view);
        view.setPage(page);
        view.resize(800, 600);
        view.show();
        QObject::connect(page, &QWebEnginePage::loadFinished, [this](bool) { done = true; });
    }
    ~PlainSide() { delete page; }
    ::Load Load(int run) {
        done = false;
        return TimeLoad(done, [&] { page->load(QUrl(QStringLiteral("bare://bench/index.html?%1").arg(run))); });
    }
    QWebEngineProfile profile;
    PlainFolderHandler handler;
    QWebEngineView view;
    QWebEnginePage* page = nullptr;
    bool done = false;
};

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::atoi(argv[1]) : 15;
    // The bare host's scheme, registered as its own documentation says: before the application.
    QWebEngineUrlScheme bare("bare");
    bare.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    bare.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::CorsEnabled);
    QWebEngineUrlScheme::registerScheme(bare);
    QApplication app(argc, argv);
    QTemporaryDir site;
    WriteSite(site.path());
    OakWebEngine::COakWebEngine* engine = OakWebEngine::COakWebEngine::Instance();
    engine->RegisterScheme("oak");
    engine->MapFolderToHost("oak", "bench", site.path());
    if (!engine->Init(OakWebEngine::EngineTypeChromium)) return 1;
    {
        OakSide ours, ours_again;
        PlainSide plain(QDir::current().absoluteFilePath("bench-plain-storage"), site.path());
        ours.Load(0);
        ours_again.Load(1);
        plain.Load(2);
        std::vector<double> oak, oak_again, bare, oak_processor, bare_processor;
        for (int i = 1; i <= runs; ++i) {
            // Each load has a query of its own: two of our pages share a renderer, and its memory cache.
            const Load ours_load = ours.Load(3 * i);
            const Load bare_load = plain.Load(3 * i + 1);
            oak_again.push_back(ours_again.Load(3 * i + 2).elapsed_ms);
            oak.push_back(ours_load.elapsed_ms);
            oak_processor.push_back(ours_load.processor_ms);
            bare.push_back(bare_load.elapsed_ms);
            bare_processor.push_back(bare_load.processor_ms);
        }
        PrintLowerIsBetter("200 files by folder mapping, load (ms)", "%.1f", oak, bare);
        PrintLowerIsBetter("200 files by folder mapping, A/A (ms)", "%.1f", oak, oak_again);
        PrintLowerIsBetter("200 files by folder mapping, host processor time (ms)", "%.1f", oak_processor,
                           bare_processor);
    }
    engine->UninitImp();
    return 0;
}
