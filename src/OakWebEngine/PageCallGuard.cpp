#include "PageCallGuard.h"

#include <QCoreApplication>
#include <QObject>
#include <QThread>

#include "EngineState.h"
#include "OakLog.h"

namespace OakWebEngine {

namespace {

bool OnThread(const QObject* owner, const char* function) {
    if (!owner || QThread::currentThread() == owner->thread()) return true;
    OAK_LOG(4, function, "Refused, called from another thread than the GUI thread.");
    return false;
}

}  // namespace

bool PageCallAllowed(const QObject* page, const char* function) {
    // Qt WebEngine and the page's widgets live on the GUI thread; half a call from elsewhere breaks them.
    return OnThread(page, function);
}

bool BrowserCallAllowed(const QObject* page, const char* function) {
    if (!PageCallAllowed(page, function)) return false;
    if (!EngineShutDown()) return true;
    OAK_LOG(4, function, "Refused, the engine is shut down.");
    return false;
}

const char* BrowserCallRefusal() {
    return EngineShutDown() ? "the engine is shut down" : "called off the page's thread";
}

bool EngineCallAllowed(const char* function) {
    // A shutdown from elsewhere could not close the browsers, and the settings are read on this thread.
    return OnThread(QCoreApplication::instance(), function);
}

}  // namespace OakWebEngine
