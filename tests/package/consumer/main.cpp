// A host built against an installed package: shows a page and, once its title arrives, prints the title,
// the Qt major it runs on and the library version it was compiled against; then exits. Its log listener
// prints the engine's start.
#include <QApplication>
#include <QTimer>

#include <cstdio>

#include <OakBase/VrexFormatLog.h>
#include <OakWebEngine/OakWebEngine.h>
#include <OakWebEngine/OakWebEngineVersion.h>
#include <OakWebEngine/WebEnginePage.h>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // OakWebEngine::OakWebEngine alone brings the listener's library.
    Oak::Base::SetLogListener([](int level, const std::string& module, const std::string& line) {
        if (line.find("Init succeed.") != std::string::npos)
            std::printf("host listener %d %s:%s\n", level, module.c_str(), line.c_str());
    });
    if (!OakWebEngine::COakWebEngine::Instance()->Init(OakWebEngine::EngineTypeChromium)) return 1;
    int code = 3;
    {
        OakWebEngine::CWebEnginePage page(nullptr);
        QObject::connect(&page, &OakWebEngine::CWebEnginePage::SignalTitleChange, [&code](const QString& title) {
            if (title != "consumer ok") return;
            std::printf("%s Qt %s OakWebEngine %s\n", title.toUtf8().constData(), qVersion(), OAKWEBENGINE_VERSION_STR);
            code = 0;
            QApplication::quit();
        });
        page.resize(320, 240);
        page.show();
        page.Load("data:text/html,<title>consumer ok</title>");
        QTimer::singleShot(30000, &app, &QApplication::quit);
        app.exec();
    }
    OakWebEngine::COakWebEngine::Instance()->UninitImp();
    return code;
}
