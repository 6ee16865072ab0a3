#include "PageCallGuard.h"

#include <QObject>
#include <QThread>

#include "EngineState.h"
#include "OakLog.h"

namespace OakWebEngine {

bool PageCallAllowed(const QObject* page, const char* function) {
    // Qt WebEngine and the page's widgets live on the GUI thread; half a call from elsewhere breaks them.
    if (QThread::currentThread() == page->thread()) return true;
    OAK_LOG(4, function, "Refused, called from another thread than the GUI thread.");
    return false;
}

bool BrowserCallAllowed(const QObject* page, const char* function) {
    if (!PageCallAllowed(page, function)) return false;
    if (!EngineShutDown()) return true;
    OAK_LOG(4, function, "Refused, the engine is shut down.");
    return false;
}

}  // namespace OakWebEngine
