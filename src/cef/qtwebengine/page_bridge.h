#pragma once

#include <QObject>
#include <QVariantList>
#include <QVariantMap>

namespace cefrt {

// The receiving end of the page scripts' channel (see scripts/bridge.js).
class PageBridge : public QObject {
    Q_OBJECT
public:
    explicit PageBridge(QObject* parent) : QObject(parent) {}
public slots:
    void post(const QVariantMap& message) { emit received(message); }
signals:
    void received(const QVariantMap& message);
    // Host to page: a process message for the page's script side.
    void message(const QString& name, const QVariantList& args);
};

}  // namespace cefrt
