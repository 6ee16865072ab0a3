// A first host: one page in a window, the page's title as the window's title.
//   first-host [URL]       shows URL, or a page of its own
//   first-host --selftest  shows its own page, exits 0 once the title has arrived, 1 otherwise
#include <QApplication>
#include <QTimer>
#include <QUrl>

#include <cstdio>

#include <OakWebEngine/OakWebEngine.h>
#include <OakWebEngine/WebEnginePage.h>

using OakWebEngine::COakWebEngine;
using OakWebEngine::CWebEnginePage;

namespace {

const char kTitle[] = "Hello from OakWebEngine";

// A whole page in a URL: no file to deploy beside the host.
QString DataUrl(const QString& html) {
    return "data:text/html;charset=utf-8," + QString::fromLatin1(QUrl::toPercentEncoding(html));
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    const bool selftest = args.contains("--selftest");

    // Once per process, on the GUI thread, after the QApplication and before the first Load().
    if (!COakWebEngine::Instance()->Init()) {
        std::fprintf(stderr, "first-host: the engine did not start (see the log above)\n");
        return 1;
    }

    int result = 0;
    {
        CWebEnginePage page;
        page.resize(1024, 768);
        QObject::connect(&page, &CWebEnginePage::SignalTitleChange, &page, &QWidget::setWindowTitle);
        QObject::connect(&page, &CWebEnginePage::SignalLoadError,
                         [](int code, std::string text, std::string url) {
                             std::fprintf(stderr, "load failed: %s (%d) %s\n", text.c_str(), code, url.c_str());
                         });
        page.show();
        QString url = DataUrl(QString("<title>%1</title><h1>%1</h1>").arg(kTitle));
        if (!selftest && !args.isEmpty()) url = args.first();  // with its scheme: https://, file:///
        page.Load(url);

        if (selftest) {
            QObject::connect(&page, &CWebEnginePage::SignalTitleChange, [](const QString& title) {
                if (title == kTitle) QApplication::exit(0);
            });
            QTimer::singleShot(15000, [] {
                std::fprintf(stderr, "first-host: no title within 15 s\n");
                QApplication::exit(1);
            });
        }
        result = app.exec();
    }  // pages go before the engine shuts down
    COakWebEngine::Instance()->UninitImp();
    return result;
}
