#include "page_scripts.h"

#include <QFile>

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

}  // namespace

QString ErrorNameProbe() {
    static const QString probe = Probe(QStringLiteral("ERROR_NAME"));
    return probe;
}

QString IconUrlsProbe() {
    static const QString probe = Probe(QStringLiteral("ICON_URLS"));
    return probe;
}

QString CallWithResultScript(const QString& token, const QString& expression) {
    static const QString probe = Probe(QStringLiteral("CALL_WITH_RESULT"));
    return probe.arg(token, expression);
}

QString CallResultScript(const QString& token) {
    static const QString probe = Probe(QStringLiteral("CALL_RESULT"));
    return probe.arg(token);
}

QWebEngineScript BridgeScript() {
    static const QString source = [] {
        QString text = ReadResource(QStringLiteral(":/oakcef/scripts/bridge.js"));
        text.replace(QStringLiteral("// @QWEBCHANNEL@"), ReadResource(QStringLiteral(":/qtwebchannel/qwebchannel.js")));
        text.replace(QStringLiteral("// @ERROR_NAME_PROBE@"),
                     QStringLiteral("var errorName = function () { return %1; };").arg(ErrorNameProbe()));
        return text;
    }();
    QWebEngineScript script;
    script.setName(QStringLiteral("oak-bridge"));
    script.setSourceCode(source);
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setRunsOnSubFrames(true);
    return script;
}

}  // namespace cefrt
