// A host with N live browsers that feeds M pointer moves to the first page's input widget; the
// mouse hook sees each one. bench_mouse_hook counts the hook's instructions per message; callgrind
// instruments only while the moves run, so the browsers start at the uninstrumented speed.
#include <QApplication>
#include <QMouseEvent>
#include <QWebEngineView>

#include <cstdio>
#include <memory>
#include <vector>

#include <valgrind/callgrind.h>

#include <OakWebEngine/OakWebEngine.h>
#include <OakWebEngine/WebEnginePage.h>
#include "../event_wait.h"

namespace {

// The widget that takes the page's input: the view's focus proxy (its class has no name of its own on Qt 6).
QWidget* InputWidget(QWidget* page) {
    QWebEngineView* view = page->findChild<QWebEngineView*>();
    return view ? view->focusProxy() : nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int browsers = argc > 1 ? std::atoi(argv[1]) : 1;
    const int messages = argc > 2 ? std::atoi(argv[2]) : 1000;
    if (!OakWebEngine::COakWebEngine::Instance()->Init(OakWebEngine::EngineTypeChromium)) return 1;
    int code = 1;
    {
        std::vector<std::unique_ptr<OakWebEngine::CWebEnginePage>> pages;
        int loaded = 0;
        for (int i = 0; i < browsers; ++i) {
            pages.emplace_back(new OakWebEngine::CWebEnginePage(nullptr));
            OakWebEngine::CWebEnginePage* page = pages.back().get();
            QObject::connect(page, &OakWebEngine::CWebEnginePage::SignalLoadEnd, [&loaded] { ++loaded; });
            page->resize(160, 120);
            page->move((i % 10) * 170, (i / 10) * 130);
            page->show();
            page->Load("data:text/html,<title>hook</title>");
        }
        WaitUntil([&] { return loaded >= browsers; }, 600000);
        IdleFor(500);
        QWidget* input = InputWidget(pages.front().get());
        if (input && loaded >= browsers) {
            int moves = 0;
            QObject::connect(pages.front().get(), &OakWebEngine::CWebEnginePage::SignalMouseMoveEvent,
                             [&moves](const OakWebEngine::MouseEventData&) { ++moves; });
            CALLGRIND_START_INSTRUMENTATION;
            for (int i = 0; i < messages; ++i) {
                const QPointF at(20 + i % 100, 20 + (i / 100) % 60);
                QMouseEvent move(QEvent::MouseMove, at, input->mapToGlobal(at.toPoint()), Qt::NoButton, Qt::NoButton,
                                 Qt::NoModifier);
                move.setTimestamp(ulong(i + 1));
                QCoreApplication::sendEvent(input, &move);
            }
            // Every move has a time of its own, so each one the hook sees reaches the page.
            WaitUntil([&] { return moves >= messages; }, 600000);
            CALLGRIND_STOP_INSTRUMENTATION;
            std::printf("sent %d, seen %d\n", messages, moves);
            code = moves == messages ? 0 : 2;
        }
    }
    OakWebEngine::COakWebEngine::Instance()->UninitImp();
    return code;
}
