// OakBrowser: OakBrowser [URL or file] [--screenshot FILE]
#include <QApplication>
#include <QCommandLineParser>
#include <QDateTime>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QTimer>

#include <cstdio>

#include <OakWebEngine/OakWebEngine.h>

#include "BrowserWindow.h"

// The start page is the application's own: its files on app://oakbrowser, answers of the host's on app://host.
void ServeStartPage(OakWebEngine::COakWebEngine* engine) {
    engine->RegisterScheme("app");
    engine->MapFolderToHost("app", "oakbrowser", ":/oakbrowser");
    engine->SetSchemeHandler("app", "host", [](const OakWebEngine::StructSchemeRequest& request,
                                               OakWebEngine::CSchemeReply reply) {
        if (!request.qstr_url.endsWith("/info.json")) return reply.Reply(404, QString(), QByteArray());
        const QJsonObject info{{"application", QCoreApplication::applicationName()},
                               {"qt", QString::fromLatin1(qVersion())},
                               {"process", QCoreApplication::applicationPid()},
                               {"time", QDateTime::currentDateTime().toString(Qt::ISODate)}};
        reply.Reply(200, "application/json", QJsonDocument(info).toJson(QJsonDocument::Compact));
    });
}

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("OakBrowser");
    // The page's size and scale diagnostics are Qt debug lines, and Qt WebEngine 6 describes its graphics
    // set-up in info lines; QT_LOGGING_RULES still brings them back.
    QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false\nqt.webenginecontext.info=false"));
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addPositionalArgument("url", "The page or file to open instead of the start page.");
    QCommandLineOption screenshot(
        "screenshot", "Save the window once the first load ends or fails, then exit (non-zero when it failed).", "file");
    parser.addOption(screenshot);
    parser.process(app);

    ServeStartPage(OakWebEngine::COakWebEngine::Instance());
    if (!OakWebEngine::COakWebEngine::Instance()->Init(OakWebEngine::EngineTypeChromium)) {
        std::fprintf(stderr, "OakBrowser: the engine did not start.\n");
        return 1;
    }
    int code = 0;
    {
        BrowserWindow window;
        window.show();
        if (parser.isSet(screenshot)) {
            const QString file = parser.value(screenshot);
            QObject::connect(&window, &BrowserWindow::FirstLoadFinished, &app, [&window, file] {
                // Give Chromium a moment to put its first frame on screen, and the status bar its figures.
                QTimer::singleShot(1500, &window, [&window, file] {
                    window.WhenFiguresShown([&window, file] {
                        const bool saved = window.grab().save(file);
                        if (!saved) std::fprintf(stderr, "OakBrowser: could not save %s.\n", qPrintable(file));
                        if (window.ShowsLoadError())
                            std::fprintf(stderr, "OakBrowser: %s\n", qPrintable(window.LoadErrorText()));
                        QApplication::exit(!saved ? 2 : window.ShowsLoadError() ? 3 : 0);
                    });
                });
            });
        }
        const QStringList urls = parser.positionalArguments();
        window.Open(urls.isEmpty() ? QStringLiteral("app://oakbrowser/start.html")
                                   : BrowserWindow::UrlFromUserInput(urls.first(), QDir::currentPath()));
        code = app.exec();
    }
    OakWebEngine::COakWebEngine::Instance()->UninitImp();
    return code;
}
