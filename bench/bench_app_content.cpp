// A page of 200 small files on the application's own scheme, served by the folder mapping, against the
// same files from a bare Qt WebEngine host whose QWebEngineUrlSchemeHandler does the same work: the
// request's origin checked, the path checked segment by segment and kept inside the folder, the MIME
// type from the name, the file opened and handed to Qt. Each side keeps one page and loads it again with
// a new query, so that every file is fetched afresh; runs alternate. The A/A row is ours against ours.
// The host processor time counts every thread: the GUI thread, where requests start, and Qt's IO thread,
// where bodies are read, among them.
#include <QApplication>
#include <QDir>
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
#include <memory>

#include <OakWebEngine/OakWebEngine.h>
#include <OakWebEngine/WebEnginePage.h>
#include "load_timer.h"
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

struct OakSide {
    OakSide() {
        page.resize(800, 600);
        page.show();
        QObject::connect(&page, &OakWebEngine::CWebEnginePage::SignalLoadEnd, [this] { done = true; });
    }
    ::Load Load(int run) {
        done = false;
        return TimeUntilDone(done, [&] { page.Load(QStringLiteral("oak://bench/index.html?%1").arg(run)); });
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
        return TimeUntilDone(done, [&] { page->load(QUrl(QStringLiteral("bare://bench/index.html?%1").arg(run))); });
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
        LoadSamples oak, oak_again, bare;
        for (int i = 1; i <= runs; ++i) {
            // Each load has a query of its own: two of our pages share a renderer, and its memory cache.
            oak.Add(ours.Load(3 * i));
            bare.Add(plain.Load(3 * i + 1));
            oak_again.Add(ours_again.Load(3 * i + 2));
        }
        PrintLowerIsBetter("200 files by folder mapping, load (ms)", "%.1f", oak.elapsed_ms, bare.elapsed_ms);
        PrintLowerIsBetter("200 files by folder mapping, A/A (ms)", "%.1f", oak.elapsed_ms, oak_again.elapsed_ms);
        PrintLowerIsBetter("200 files by folder mapping, host processor time (ms)", "%.1f", oak.processor_ms,
                           bare.processor_ms);
    }
    engine->UninitImp();
    return 0;
}
