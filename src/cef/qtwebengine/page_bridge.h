#pragma once

#include <QBasicTimer>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QPair>
#include <QVector>
#include <QVariantList>
#include <QString>

namespace cefrt {

// The function named by the log lines about what the page's bridge sent.
inline constexpr char kBridgeReceived[] = "cefrt::BrowserView::OnBridgeMessage";

// The receiving end of the bridge's channel, reachable only from the application world of the top
// frame (see scripts/bridge.js and bridge_protocol.h).
class PageBridge : public QObject {
    Q_OBJECT
    // The page's messages come as writes of [header, args]: unlike a method call, a property write gets
    // no reply, which would go out first and hold up the host's answer to a call in the page. It reads
    // empty (Qt takes no property without a reader) and is never notified (the channel only warns of
    // a property without a notify signal).
    Q_PROPERTY(QJsonArray posted READ posted WRITE post NOTIFY postedChanged)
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
    // The address a message of the top frame's own names: the one in its header, or the one its
    // document sent last; false for a document that sent none.
    bool TopFrameAddress(const QJsonObject& header, QString* url);
    QJsonArray posted() const { return {}; }
    void post(const QJsonArray& message) { emit received(message.at(0).toObject(), message.at(1).toString()); }
signals:
    void postedChanged();
    void received(const QJsonObject& header, const QString& args);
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
    // The last documents of the top frame and their addresses, newest last: an old document's last
    // messages may come after the next one's first.
    QVector<QPair<QString, QString>> addresses_;
};

}  // namespace cefrt
