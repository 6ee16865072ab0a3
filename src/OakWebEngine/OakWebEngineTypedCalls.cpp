/*
 * Stores host functions under a name for page scripts, in one table for synchronous and
 * asynchronous ones; both calls refuse an empty name or a wrong thread.
 */
#include <OakWebEngine/OakWebEngine.h>

#include <utility>

#include "JavaScriptFunctions.h"
#include "PageCallGuard.h"

namespace OakWebEngine {

bool COakWebEngine::RegisterJavaScriptFunction(const QString& name, JavaScriptFunction function,
                                               const QVector<StructJavaScriptOrigin>& origins) {
    if (!EngineCallAllowed("OakWebEngine::COakWebEngine::RegisterJavaScriptFunction") || name.isEmpty()) return false;
    // The record holds the synchronous function first and the asynchronous one second; the null
    // marks the kind not given.
    EngineJavaScriptFunctions().Set(name, {std::move(function), nullptr, origins});
    return true;
}

bool COakWebEngine::RegisterJavaScriptAsyncFunction(const QString& name, JavaScriptAsyncFunction function,
                                                    const QVector<StructJavaScriptOrigin>& origins) {
    if (!EngineCallAllowed("OakWebEngine::COakWebEngine::RegisterJavaScriptAsyncFunction") || name.isEmpty())
        return false;
    EngineJavaScriptFunctions().Set(name, {nullptr, std::move(function), origins});
    return true;
}

}  // namespace OakWebEngine
