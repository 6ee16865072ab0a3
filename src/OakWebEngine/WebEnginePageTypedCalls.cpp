/*
 * Keeps the page's table of functions callable from JavaScript and runs them when a typed call
 * arrives. Registration fills d_ptr->js_functions by name; the connected signal later passes that
 * table, the browser and the call to RunJavaScriptCall.
 */
#include <OakWebEngine/WebEnginePage.h>

#include <utility>

#include "JavaScriptAnswer.h"
#include "JavaScriptFunctions.h"
#include "OakLog.h"
#include "PageCallGuard.h"
#include "WebEnginePagePrivate.h"

namespace OakWebEngine {

void CWebEnginePage::ConnectJavaScriptFunctions() {
    // d_ptr and its client_handler must exist before this runs. With `this` as context, the
    // connection ends with the page.
    connect(
        d_ptr->client_handler.get(), &CClientHandler::SignalJSTypedCall, this,
        [this](const QString& call, const QString& name, const QVariantList& args, const QString& frame_url,
               bool is_main_frame) {
            // Tested at each call, since the browser can be gone by then.
            if (!d_ptr || !d_ptr->cef_browser) return;
            RunJavaScriptCall(d_ptr->js_functions, d_ptr->cef_browser, call, args, {name, frame_url, is_main_frame});
        });
}

bool CWebEnginePage::RegisterJavaScriptFunction(const QString& name, JavaScriptFunction function,
                                                const QVector<StructJavaScriptOrigin>& origins) {
    if (!PageCallAllowed(this, "OakWebEngine::CWebEnginePage::RegisterJavaScriptFunction") || !d_ptr || name.isEmpty())
        return false;
    // The second slot is for asynchronous functions; each registration fills one and nulls the
    // other.
    d_ptr->js_functions.Set(name, {std::move(function), nullptr, origins});
    return true;
}

bool CWebEnginePage::RegisterJavaScriptAsyncFunction(const QString& name, JavaScriptAsyncFunction function,
                                                     const QVector<StructJavaScriptOrigin>& origins) {
    if (!PageCallAllowed(this, "OakWebEngine::CWebEnginePage::RegisterJavaScriptAsyncFunction") || !d_ptr ||
        name.isEmpty())
        return false;
    d_ptr->js_functions.Set(name, {nullptr, std::move(function), origins});
    return true;
}

}  // namespace OakWebEngine
