// A whole OakWebEngine host process for the start-up and memory benchmarks.
#include <QApplication>

#include <memory>
#include <vector>

#include <OakWebEngine/OakWebEngine.h>
#include <OakWebEngine/WebEnginePage.h>

#include "host_protocol.h"

// Opens one window per requested page, all on the same URL, reports once every page has signalled
// a load end, and runs until standard input closes. Bad arguments exit with 2, a failed engine
// start with 1.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    bench_host::Arguments arguments;
    if (!bench_host::ParseArguments(argc, argv, arguments)) return 2;
    if (!OakWebEngine::COakWebEngine::Instance()->Init(OakWebEngine::EngineTypeChromium)) return 1;
    bench_host::LoadReporter reporter(arguments.pages);
    bench_host::QuitWhenInputCloses(app);
    std::vector<std::unique_ptr<OakWebEngine::CWebEnginePage>> pages;
    for (int i = 0; i < arguments.pages; ++i) {
        pages.emplace_back(new OakWebEngine::CWebEnginePage(nullptr));
        OakWebEngine::CWebEnginePage* page = pages.back().get();
        QObject::connect(page, &OakWebEngine::CWebEnginePage::SignalLoadEnd, [&reporter, page] { reporter.Loaded(page); });
        page->setGeometry(bench_host::WindowPlace(i));
        page->show();
        page->Load(arguments.url);
    }
    const int code = app.exec();
    // The pages are destroyed while the engine is still initialised; left to the vector's own
    // destructor, they would outlive UninitImp.
    pages.clear();
    OakWebEngine::COakWebEngine::Instance()->UninitImp();
    return code;
}
