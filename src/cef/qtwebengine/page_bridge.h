#pragma once

#include <QBasicTimer>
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
    // A message the page posted, of `size` characters as the page counts them, is taken: handled, or
    // for a call, heard by the client and whatever the client posted to the GUI thread on hearing it
    // run. The page is told of many at once: when half its room is spent, or a moment later.
    void Taken(qint64 size);
    // Tells the page now of every message taken so far: the document that sent them may be leaving.
    void TellTaken();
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

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    int taken_ = 0;
    qint64 taken_size_ = 0;
    QBasicTimer tell_;
    qint64 refused_ = 0;
    QElapsedTimer last_refusal_line_;
    bool refusal_line_due_ = false;
};

}  // namespace cefrt
