// A host for tests that need a fresh process per engine start: prints what it sees, one fact a line.
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <cstdio>

#include <OakWebEngine/OakWebEngine.h>
#include <OakWebEngine/WebEnginePage.h>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    OakWebEngine::COakWebEngine* engine = OakWebEngine::COakWebEngine::Instance();
    QStringList args = app.arguments();
    QString load_url;
    QString save_dir;
    int hold_ms = 0;
    bool uninit = true;
    for (int i = 1; i + 1 < args.size(); i += 2) {
        const QString option = args[i];
        const QString value = args[i + 1];
        if (option == "--commands") {
            QMap<QString, QString> commands;
            for (const QString& pair : value.split(',', Qt::SkipEmptyParts))
                commands.insert(pair.section('=', 0, 0), pair.section('=', 1));
            engine->SetCommands(commands);
        } else if (option == "--limit") {
            engine->SetRenderProcessLimit(value.toInt());
        } else if (option == "--render-name") {
            engine->SetRenderProcessName(value);
        } else if (option == "--remote-debug") {
            engine->EnableRemoteDebug(value == "1");
        } else if (option == "--port") {
            std::printf("SETPORT %d\n", engine->SetRemoteDebugPort(value.toInt()) ? 1 : 0);
        } else if (option == "--language") {
            engine->SetLanguage(value);
        } else if (option == "--storage") {
            engine->SetStoragePath(value);
        } else if (option == "--config") {
            engine->SetConfigFilePath(value == "none" ? QString() : value);
        } else if (option == "--file-access") {
            engine->EnableFileAccessFromFiles(value == "1");
        } else if (option == "--load") {
            load_url = value;
        } else if (option == "--save-in") {
            save_dir = value;
        } else if (option == "--hold") {
            hold_ms = value.toInt();
        } else if (option == "--uninit") {
            uninit = value == "1";
        }
    }
    const bool started = engine->Init(OakWebEngine::EngineTypeChromium);
    std::printf("INIT %d\n", started ? 1 : 0);
    std::printf("FLAGS %s\n", qgetenv("QTWEBENGINE_CHROMIUM_FLAGS").constData());
    std::fflush(stdout);

    OakWebEngine::CWebEnginePage* page = nullptr;
    if (started && !load_url.isEmpty()) {
        page = new OakWebEngine::CWebEnginePage();
        page->resize(400, 300);
        page->show();
        QObject::connect(page, &OakWebEngine::CWebEnginePage::SignalTitleChange, [](const QString& title) {
            std::printf("TITLE %s\n", title.toUtf8().constData());
            std::fflush(stdout);
        });
        QObject::connect(page, &OakWebEngine::CWebEnginePage::SignalLoadEnd, [] {
            std::printf("LOADED\n");
            std::fflush(stdout);
        });
        if (!save_dir.isEmpty()) {
            page->RegisterBeforeDownload([save_dir](std::shared_ptr<OakWebEngine::CCallBackBeforeDownloadInterface> handle) {
                handle->StartDownload(save_dir + "/" + handle->GetSuggestedName());
            });
            page->RegisterDownloadUpdated([](std::shared_ptr<OakWebEngine::CCallBackDownloadUpdatedInterface> handle) {
                if (handle->GetReceivedBytes() <= 0) return;
                std::printf("RECEIVING %d\n", handle->GetID());
                std::fflush(stdout);
            });
        }
        page->Load(load_url);
    }
    if (started && hold_ms > 0) {
        QTimer::singleShot(hold_ms, &app, &QApplication::quit);
        app.exec();
    }
    if (!uninit) return 0;  // the page stays, the engine shuts down at static destruction
    delete page;
    engine->UninitImp();
    return 0;
}
