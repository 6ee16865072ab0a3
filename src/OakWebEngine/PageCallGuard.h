#pragma once

class QObject;

namespace OakWebEngine {

// Whether a page operation may run: only on the page's own (GUI) thread. Otherwise it logs a level-4
// line under `function` and answers false, and the caller does nothing.
bool PageCallAllowed(const QObject* page, const char* function);
// The same for an operation that reaches the browser, which also needs an engine that has not shut down.
bool BrowserCallAllowed(const QObject* page, const char* function);
// Why BrowserCallAllowed refused, in the words a call's callback is given.
const char* BrowserCallRefusal();
// The same for the engine's settings, start and shutdown: on the QApplication's thread, or on any before
// it exists.
bool EngineCallAllowed(const char* function);

}  // namespace OakWebEngine
