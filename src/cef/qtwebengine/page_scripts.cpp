#include "page_scripts.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include "../bridge_protocol.h"
#include "cefrt/script_bounds.h"
#include "page_bridge.h"
#include "script_value.h"

namespace cefrt {

namespace {

QString ReadResource(const QString& path) {
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return QString::fromUtf8(file.readAll());
}

// The section of page_probes.js that follows the marker line "// @name@".
QString Probe(const QString& name) {
    static const QString probes = ReadResource(QStringLiteral(":/oakcef/scripts/page_probes.js"));
    const QString marker = QStringLiteral("// @%1@\n").arg(name);
    const int start = probes.indexOf(marker);
    if (start < 0) return QString();
    const int body = start + marker.size();
    const int end = probes.indexOf(QStringLiteral("// @"), body);
    return probes.mid(body, end < 0 ? -1 : end - body).trimmed();
}

// The longest arguments text the channel carries whole: Qt 5's JSON holds at most 2^27 bytes of UTF-16.
#if QT_VERSION_MAJOR >= 6
constexpr qint64 kChannelArgsLimit = qint64(1) << 30;
#else
constexpr qint64 kChannelArgsLimit = qint64(1) << 25;
#endif

// The longest address a frame may report: Chromium's own bound on a URL.
constexpr int kUrlLimit = 2 * 1024 * 1024;
// The longest frame name passed on.
constexpr int kFrameNameLimit = 1024;
// The messages held in the page, past which its calls are refused.
constexpr int kHoldMessages = 1 << 17;
constexpr qint64 kHoldSize = qint64(1) << 27;
// The address given for a frame whose origin is opaque: whatever it says of itself cannot be checked.
const char kOpaqueFrameUrl[] = "about:opaque-origin";

// The bridge protocol's names and bounds as script statements: var PROTOCOL = {...}; ...
QString ProtocolDeclaration() {
    QJsonObject names;
#define CEFRT_BRIDGE_JS_NAME(id, text) names.insert(QStringLiteral(#id), QStringLiteral(text));
    CEFRT_BRIDGE_PROTOCOL(CEFRT_BRIDGE_JS_NAME)
#undef CEFRT_BRIDGE_JS_NAME
    return QStringLiteral("var PROTOCOL = %1; var ARGS_LIMIT = %2; var URL_LIMIT = %3; var NAME_LIMIT = %4; "
                          "var OPAQUE_FRAME_URL = '%5'; var TAKE_MESSAGES = %6; var TAKE_SIZE = %7; "
                          "var HOLD_MESSAGES = %8; var HOLD_SIZE = %9; var POST_PROPERTY = %10;")
        .arg(QString::fromUtf8(QJsonDocument(names).toJson(QJsonDocument::Compact)))
        .arg(kChannelArgsLimit)
        .arg(kUrlLimit)
        .arg(kFrameNameLimit)
        .arg(QLatin1String(kOpaqueFrameUrl))
        .arg(kTakeMessages)
        .arg(kTakeSize)
        .arg(kHoldMessages)
        .arg(kHoldSize)
        // The index the channel knows the property by: its index in the bridge's meta-object.
        .arg(PageBridge::staticMetaObject.indexOfProperty("posted"));
}

QWebEngineScript DocumentScript(const QString& name, const QString& source, quint32 world) {
    QWebEngineScript script;
    script.setName(name);
    script.setSourceCode(source);
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(world);
    script.setRunsOnSubFrames(true);
    return script;
}

}  // namespace

QString ErrorNameProbe() {
    static const QString probe = Probe(QStringLiteral("ERROR_NAME"));
    return probe;
}

#if QT_VERSION_MAJOR < 6
QString LoadStartMark() {
    static const QString probe = Probe(QStringLiteral("LOAD_START_MARK"));
    return probe;
}

QString LoadEndProbe() {
    static const QString probe =
        QStringLiteral("[%1, %2]").arg(ErrorNameProbe(), Probe(QStringLiteral("LOAD_STARTED_HERE")));
    return probe;
}
#endif

QString IconUrlsProbe() {
    static const QString probe = Probe(QStringLiteral("ICON_URLS"));
    return probe;
}

QString DocumentIdProbe() {
    static const QString probe = Probe(QStringLiteral("DOCUMENT_ID"));
    return probe;
}

QString ResultHelperScript() {
    static const QString probe = Probe(QStringLiteral("RESULT_HELPER")).arg(kScriptValueDepth).arg(kScriptValueLimit);
    return probe;
}

namespace {

// A function expression that bounds an answer before Qt carries it (see page_probes.js).
const QString& AnswerGuard() {
    static const QString guard = Probe(QStringLiteral("ANSWER_GUARD")).arg(kScriptValueLimit);
    return guard;
}

}  // namespace

QString CallWithResultScript(const QString& expression) {
    static const QString probe = Probe(QStringLiteral("CALL_WITH_RESULT"));
    return AnswerGuard() + probe.arg(expression);
}

QString CallResultScript(qint64 slot) {
    static const QString probe = Probe(QStringLiteral("CALL_RESULT"));
    return AnswerGuard() + probe.arg(slot);
}

QList<QWebEngineScript> BridgeScripts() {
    // Made once per process: every page gets the same two scripts.
    static const QList<QWebEngineScript> scripts = [] {
        const QString protocol = ProtocolDeclaration();
        QString api = ReadResource(QStringLiteral(":/oakcef/scripts/page_api.js"));
        api.replace(QStringLiteral("// @PROTOCOL@"), protocol);
        api.replace(QStringLiteral("// @TYPED_API@"), ReadResource(QStringLiteral(":/oakcef/scripts/typed_api.js")));
        QString bridge = ReadResource(QStringLiteral(":/oakcef/scripts/bridge.js"));
        bridge.replace(QStringLiteral("// @PROTOCOL@"), protocol);
        bridge.replace(QStringLiteral("// @TYPED_BRIDGE@"), ReadResource(QStringLiteral(":/oakcef/scripts/typed_bridge.js")));
        bridge.replace(QStringLiteral("// @QWEBCHANNEL@"), ReadResource(QStringLiteral(":/qtwebchannel/qwebchannel.js")));
        bridge.replace(QStringLiteral("// @ERROR_NAME_PROBE@"),
                       QStringLiteral("var errorName = function () { return %1; };").arg(ErrorNameProbe()));
        return QList<QWebEngineScript>{
            DocumentScript(QStringLiteral("oak-page-api"), api, QWebEngineScript::MainWorld),
            DocumentScript(QStringLiteral("oak-bridge"), bridge, QWebEngineScript::ApplicationWorld)};
    }();
    return scripts;
}

int ScriptValueDepthLimit() {
    return kScriptValueDepth;
}

long long ScriptTextSizeLimit() {
    return kChannelArgsLimit;
}

}  // namespace cefrt
