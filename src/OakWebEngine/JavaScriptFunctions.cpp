#include "JavaScriptFunctions.h"

#include <exception>
#include <utility>

#include <QUrl>

#include "JavaScriptAnswer.h"
#include "OakLog.h"

namespace OakWebEngine {

namespace {

int EffectivePort(const QString& scheme, int port) {
    if (port != -1) return port;
    if (scheme == QLatin1String("http") || scheme == QLatin1String("ws")) return 80;
    if (scheme == QLatin1String("https") || scheme == QLatin1String("wss")) return 443;
    return -1;
}

}  // namespace

void CJavaScriptFunctions::Set(const QString& name, JavaScriptFunctionEntry entry) {
    if (!entry.function && !entry.async_function) {
        entries_.remove(name);
        return;
    }
    entries_.insert(name, std::make_shared<const JavaScriptFunctionEntry>(std::move(entry)));
}

std::shared_ptr<const JavaScriptFunctionEntry> CJavaScriptFunctions::Find(const QString& name) const {
    return entries_.value(name);
}

CJavaScriptFunctions& EngineJavaScriptFunctions() {
    static CJavaScriptFunctions functions;
    return functions;
}

bool JavaScriptCallerAllowed(const QVector<StructJavaScriptOrigin>& origins, const QString& frame_url,
                             bool is_main_frame) {
    if (origins.isEmpty()) return true;
    const QUrl url(frame_url);
    const QString scheme = url.scheme();
    // about: documents (srcdoc, blank, an opaque origin's stand-in) cannot prove an origin.
    if (!url.isValid() || scheme.isEmpty() || scheme == QLatin1String("about")) return false;
    for (const StructJavaScriptOrigin& origin : origins) {
        if (!is_main_frame && !origin.subframes) continue;
        if (scheme.compare(origin.scheme, Qt::CaseInsensitive) != 0) continue;
        if (url.host().compare(origin.host, Qt::CaseInsensitive) != 0) continue;
        if (EffectivePort(scheme, url.port()) != EffectivePort(scheme, origin.port)) continue;
        return true;
    }
    return false;
}

void RunJavaScriptCall(const CJavaScriptFunctions& page_functions, CefRefPtr<CefBrowser> browser, const QString& call,
                       const QVariantList& args, const StructJavaScriptCall& facts) {
    // A copy runs: the function may register another under its name, or destroy the page.
    std::shared_ptr<const JavaScriptFunctionEntry> entry = page_functions.Find(facts.function_name);
    if (!entry) entry = EngineJavaScriptFunctions().Find(facts.function_name);
    if (!entry) {
        SendScriptAnswer(browser, call, false,
                         QStringLiteral("No host function is named %1.").arg(facts.function_name));
        return;
    }
    if (!JavaScriptCallerAllowed(entry->origins, facts.frame_url, facts.is_main_frame)) {
        OAK_LOG(4, "OakWebEngine::RunJavaScriptCall",
                "A call of %s is refused: its frame may not call it.url:%s main frame:%d",
                facts.function_name.toStdString().c_str(), facts.frame_url.toStdString().c_str(), facts.is_main_frame);
        SendScriptAnswer(
            browser, call, false,
            QStringLiteral("The host function %1 may not be called from this frame.").arg(facts.function_name));
        return;
    }
    auto answer = std::make_shared<CJavaScriptAnswerImpl>(std::move(browser), call, facts.function_name);
    try {
        if (entry->function)
            answer->Resolve(entry->function(args, facts));
        else
            entry->async_function(args, facts, CJavaScriptAnswer(answer));
    } catch (const std::exception& e) {
        answer->Reject(QString::fromUtf8(e.what()));
    } catch (...) {
        answer->Reject(QStringLiteral("The host function %1 failed.").arg(facts.function_name));
    }
}

}  // namespace OakWebEngine
