// A page of 200 small files on the application's own scheme, served by the folder mapping, against the
// same files from a bare Qt WebEngine host whose QWebEngineUrlSchemeHandler does the same work: the
// request's origin checked, the path checked segment by segment and kept inside the folder, the MIME
// type from the name, the file opened and handed to Qt; the careful host does it too, its page as the
// careful peer's. Each side keeps one page and loads it again with a new query, so that every file is
// fetched afresh; runs take turns, the order rotating each round. The A/A row is ours against ours.
// The host processor time counts every thread: the GUI thread, where requests start, and Qt's IO thread,
// where bodies are read, among them; the GUI thread's is given alone too, and so is that of the host with
// its renderers and every other process under it. Each figure has paired ratios (one round's loads) and
// an A/A row.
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
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <OakWebEngine/OakWebEngine.h>
#include <OakWebEngine/WebEnginePage.h>
#include "careful_peer.h"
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
        return TimeUntilDone(done, [&] { page.Load(QStringLiteral("oak://bench/index.html?%1").arg(run)); }, true);
    }
    OakWebEngine::CWebEnginePage page;
    bool done = false;
};

// A bare host, or with `careful` the careful peer's page; each has a profile of its own.
struct PlainSide {
    PlainSide(const QString& storage, const QString& folder, bool careful)
        : profile(careful ? "bench-careful" : "bench-plain"), handler(folder) {
        profile.setPersistentStoragePath(storage);
        profile.setCachePath(storage);
        profile.installUrlSchemeHandler("bare", &handler);
        CarefulHostObject* host = nullptr;
        page = careful ? NewCarefulPage(&profile, &view, &host) : new QWebEnginePage(&profile, &view);
        view.setPage(page);
        view.resize(800, 600);
        view.show();
        QObject::connect(page, &QWebEnginePage::loadFinished, [this](bool) { done = true; });
    }
    ~PlainSide() { delete page; }
    ::Load Load(int run) {
        done = false;
        return TimeUntilDone(done, [&] { page->load(QUrl(QStringLiteral("bare://bench/index.html?%1").arg(run))); }, true);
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
        PlainSide bare(QDir::current().absoluteFilePath("bench-plain-storage"), site.path(), false);
        PlainSide careful(QDir::current().absoluteFilePath("bench-careful-storage"), site.path(), true);
        // Each load has a query of its own: two of our pages share a renderer, and its memory cache.
        int query = 0;
        const std::function<::Load()> kinds[] = {[&] { return ours.Load(++query); },
                                                 [&] { return ours_again.Load(++query); },
                                                 [&] { return bare.Load(++query); },
                                                 [&] { return careful.Load(++query); }};
        const int count = 4;
        for (const auto& kind : kinds) kind();
        LoadSamples samples[count];
        for (int i = 0; i < runs; ++i)
            for (int k = 0; k < count; ++k) {
                const int kind = (i + k) % count;
                samples[kind].Add(kinds[kind]());
            }
        const auto print = [&](const std::string& figure, std::vector<double> LoadSamples::*of) {
            const std::vector<double>&ours = samples[0].*of, &again = samples[1].*of, &plain = samples[2].*of,
                                     &careful = samples[3].*of;
            PrintLowerIsBetter(figure, "%.1f", ours, plain, careful);
            PrintPaired(figure, PairedRatios(PairRatios(ours, plain)), PairedRatios(PairRatios(ours, careful)),
                        PairedRatios(PairRatios(careful, plain)));
            PrintSameAgainstSame(figure, "%.1f", Median(ours), Median(again), PairedRatios(PairRatios(ours, again)));
        };
        print("200 files by folder mapping, load (ms)", &LoadSamples::elapsed_ms);
        print("200 files by folder mapping, host processor time (ms)", &LoadSamples::processor_ms);
        print("200 files by folder mapping, GUI thread processor time (ms)", &LoadSamples::gui_ms);
        print("200 files by folder mapping, host and children processor time (ms)", &LoadSamples::tree_ms);
    }
    engine->UninitImp();
    return 0;
}
