#pragma once

#include <QObject>
#include <QVariantList>
#include <QString>

namespace cefrt {

// The receiving end of the bridge's channel, reachable only from the application world of the top
// frame (see scripts/bridge.js and bridge_protocol.h).
class PageBridge : public QObject {
    Q_OBJECT
public:
    explicit PageBridge(QObject* parent) : QObject(parent) {}
public slots:
    void post(const QString& header, const QString& args) { emit received(header, args); }
signals:
    void received(const QString& header, const QString& args);
    // Host to page: a process message for the page's script side.
    void message(const QString& name, const QVariantList& args);
};

}  // namespace cefrt
