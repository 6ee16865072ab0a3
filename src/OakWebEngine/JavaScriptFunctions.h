#pragma once

#include <memory>

#include <QHash>
#include <QString>
#include <QVariantList>
#include <QVector>

#include <OakWebEngine/JavaScriptFunction.h>

#include "cef/cef_browser.h"

namespace OakWebEngine {

// A host function as registered: one of the two forms, and the origins that may call it (none: any).
struct JavaScriptFunctionEntry {
    JavaScriptFunction function;
    JavaScriptAsyncFunction async_function;
    QVector<StructJavaScriptOrigin> origins;
};

// Host functions by name, of one page or of the engine; GUI thread only.
class CJavaScriptFunctions {
public:
    // An entry without a function removes the name.
    void Set(const QString& name, JavaScriptFunctionEntry entry);
    std::shared_ptr<const JavaScriptFunctionEntry> Find(const QString& name) const;

private:
    QHash<QString, std::shared_ptr<const JavaScriptFunctionEntry>> entries_;
};

// The functions every page has.
CJavaScriptFunctions& EngineJavaScriptFunctions();

// Whether a frame with this address may call a function that allows `origins`.
bool JavaScriptCallerAllowed(const QVector<StructJavaScriptOrigin>& origins, const QString& frame_url,
                             bool is_main_frame);

// Runs a page's call `call` of `browser` with the page's functions first, then the engine's, and sends
// the answer when it comes; GUI thread.
void RunJavaScriptCall(const CJavaScriptFunctions& page_functions, CefRefPtr<CefBrowser> browser, const QString& call,
                       const QVariantList& args, const StructJavaScriptCall& facts);

}  // namespace OakWebEngine
