#include "page_bridge.h"

#include <algorithm>
#include <utility>

#include <QTimer>
#include <QTimerEvent>

#include "../bridge_protocol.h"
#include "../runtime.h"
#include "page_scripts.h"

namespace cefrt {

// Documents of the top frame whose address is kept: more than can have messages on the way at once.
constexpr int kKeptAddresses = 8;

// The page waits for word only once half its room is spent; until then one word a moment later covers
// every message taken meanwhile, instead of one message back for each.
void PageBridge::Taken(qint64 size) {
    ++taken_;
    taken_size_ += size;
    if (taken_ >= kTakeMessages / 2 || taken_size_ >= kTakeSize / 2) TellTaken();
    else if (!tell_.isActive()) tell_.start(2, this);
}

void PageBridge::TellTaken() {
    tell_.stop();
    taken_size_ = 0;
    if (const int count = std::exchange(taken_, 0)) emit taken(count);
}

void PageBridge::timerEvent(QTimerEvent* event) {
    if (event->timerId() == tell_.timerId()) TellTaken();
    else QObject::timerEvent(event);
}

bool PageBridge::TopFrameAddress(const QJsonObject& header, QString* url) {
    const QString document = header.value(QLatin1String(bridge::kFieldDocument)).toString();
    auto known = std::find_if(addresses_.begin(), addresses_.end(),
                              [&](const QPair<QString, QString>& entry) { return entry.first == document; });
    const QJsonValue named = header.value(QLatin1String(bridge::kFieldUrl));
    if (!named.isUndefined()) {
        *url = named.toString();
        if (known != addresses_.end()) addresses_.erase(known);
        else if (addresses_.size() == kKeptAddresses) addresses_.removeFirst();
        addresses_.append({document, *url});
        return true;
    }
    if (known == addresses_.end()) return false;
    *url = known->second;
    return true;
}

void PageBridge::ReportRefused(qint64 count) {
    refused_ += count;
    if (refused_ == 0 || refusal_line_due_) return;
    const qint64 since = last_refusal_line_.isValid() ? last_refusal_line_.elapsed() : 1000;
    if (since < 1000) {
        refusal_line_due_ = true;
        QTimer::singleShot(int(1000 - since), this, [this] {
            refusal_line_due_ = false;
            ReportRefused(0);
        });
        return;
    }
    CEFRT_LOG(4, kBridgeReceived, "The page calls faster than the host takes its calls; %lld calls refused.",
              static_cast<long long>(std::exchange(refused_, 0)));
    last_refusal_line_.start();
}

}  // namespace cefrt
