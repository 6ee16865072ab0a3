#pragma once

#include <QElapsedTimer>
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
    // A message the page posted is taken: handled, or for a call, heard by the client and whatever
    // the client posted to the GUI thread on hearing it run. The page then sends more (a few are told
    // at once).
    void Taken();
    // The page refused `count` calls for want of room; said in the log at most once a second.
    void ReportRefused(qint64 count);
public slots:
    void post(const QString& header, const QString& args) { emit received(header, args); }
signals:
    void received(const QString& header, const QString& args);
    // Host to page: a process message for the page's script side.
    void message(const QString& name, const QVariantList& args);
    // Host to page: the number of messages taken since the last time.
    void taken(int count);

private:
    int taken_ = 0;
    qint64 refused_ = 0;
    QElapsedTimer last_refusal_line_;
    bool refusal_line_due_ = false;
};

}  // namespace cefrt
