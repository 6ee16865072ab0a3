#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QWebChannel>
#include <QWebEngineScriptCollection>

#include "../bridge_protocol.h"
#include "../cef_qstring.h"
#include "browser_view.h"
#include "page_bridge.h"
#include "page_scripts.h"
#include "web_page.h"

namespace cefrt {

namespace {

using namespace bridge;

// The page's tagged arguments as process-message values; false when they are not what the page script
// sends (anything else did not come from executeCefFunction, or the channel emptied it on the way).
bool AppendArguments(CefRefPtr<CefListValue> list, const QString& args) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(args.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isArray()) return false;
    const QJsonArray tagged = document.array();
    // Qt 5's JSON empties a string too long for it instead of failing: the text must account for what
    // was parsed (each character takes at most six in JSON, each argument a few more).
    qint64 parsed_text = 0;
    for (const QJsonValue& pair : tagged) parsed_text += pair.toArray().at(1).toString().size();
    if (args.size() > 6 * parsed_text + 32 * qint64(tagged.size()) + 2) return false;
    for (int i = 0; i < tagged.size(); ++i) {
        const QJsonArray pair = tagged[i].toArray();
        const QString tag = pair.at(0).toString();
        const QJsonValue value = pair.at(1);
        const size_t index = size_t(i);
        if (tag == QLatin1String(kTagBool) && value.isBool()) list->SetBool(index, value.toBool());
        else if (tag == QLatin1String(kTagInt) && value.isDouble()) list->SetInt(index, value.toInt());
        else if (tag == QLatin1String(kTagDouble) && value.isDouble()) list->SetDouble(index, value.toDouble());
        else if (tag == QLatin1String(kTagNonFinite) && value.isString())
            list->SetDouble(index, value.toString() == QLatin1String("NaN")
                                       ? qQNaN()
                                       : (value.toString().startsWith('-') ? -qInf() : qInf()));
        else if (tag == QLatin1String(kTagString) && value.isString()) list->SetString(index, ToCef(value.toString()));
        else if (tag == QLatin1String(kTagNull)) list->SetNull(index);
        else return false;
    }
    return true;
}

// A message's size as the page counts it (bridge.js, sizeOf).
qint64 MessageSize(const QString& args) {
    return args.size() + 256;
}

}  // namespace

void BrowserView::SetUpBridge() {
    auto* channel = new QWebChannel(page_);
    bridge_ = new PageBridge(this);
    channel->registerObject(QStringLiteral("oakBridge"), bridge_);
    // Only the application world gets the channel: the page's own scripts cannot reach it.
    page_->setWebChannel(channel, QWebEngineScript::ApplicationWorld);
    for (const QWebEngineScript& script : BridgeScripts()) page_->scripts().insert(script);
    connect(bridge_, &PageBridge::received, this, &BrowserView::OnBridgeMessage);
}

void BrowserView::SendToPage(const QString& name, const QVariantList& args) {
    CEFRT_REQUIRE_GUI_THREAD();
    if (bridge_) emit bridge_->message(name, args);
}

void BrowserView::OnBridgeMessage(const QJsonObject& header, const QString& args) {
    if (!DeliverBridgeMessage(header, args)) bridge_->Taken(MessageSize(args));
}

bool BrowserView::HandToClient(const QString& key, const QString& url, CefRefPtr<CefProcessMessage> message,
                               qint64 size) {
    QPointer<PageBridge> bridge = bridge_;
    return client_->ProcessMessage(key, url, message, [bridge, size] {
        if (bridge) bridge->Taken(size);
    });
}

// From the top frame's bridge: its own messages, and subframes' under the key of the real sending frame.
// Each names the address of the document that sent it, as that document's bridge read it then. True
// when the message is taken later: a call, once the client has heard it.
bool BrowserView::DeliverBridgeMessage(const QJsonObject& header, const QString& args) {
    if (header.contains(QLatin1String(kFieldRefused)))
        bridge_->ReportRefused(qint64(header.value(QLatin1String(kFieldRefused)).toDouble()));
    const QString kind = header.value(QLatin1String(kFieldKind)).toString();
    const bool from_subframe = header.contains(QLatin1String(kFieldKey));
    QString url;
    if (from_subframe) {
        url = header.value(QLatin1String(kFieldUrl)).toString();
    } else if (!bridge_->TopFrameAddress(header, &url)) {
        CEFRT_LOG(4, kBridgeReceived, "A message of the top frame names no address; dropped.");
        return false;
    }
    if (from_subframe && !header.value(QLatin1String(kFieldOriginOk)).toBool()) {
        CEFRT_LOG(4, kBridgeReceived, "A frame reported an address outside its own origin; dropped.url:%s",
                  url.toStdString().c_str());
        return false;
    }
    const QString key = from_subframe ? header.value(QLatin1String(kFieldKey)).toString() : QString();
    if (from_subframe) client_->SubFrameReported(key, url, header.value(QLatin1String(kFieldName)).toString());

    if (kind == QLatin1String(kKindTyped)) {
        // The arguments' JSON as the page made it: the client reads it, and answers through the main frame.
        CefRefPtr<CefProcessMessage> process_message = CefProcessMessage::Create(kMessageTypedCall);
        process_message->GetArgumentList()->SetString(0, ToCef(header.value(QLatin1String(kFieldCall)).toString()));
        process_message->GetArgumentList()->SetString(1, ToCef(args));
        return HandToClient(key, url, process_message, MessageSize(args));
    }
    if (kind == QLatin1String(kKindCall) || kind == QLatin1String(kKindPid)) {
        CefRefPtr<CefProcessMessage> process_message =
            CefProcessMessage::Create(kind == QLatin1String(kKindCall) ? kMessageCall : kMessagePid);
        if (header.contains(QLatin1String(kFieldOversize))) {
            CEFRT_LOG(4, kBridgeReceived, "A page call is too large for the channel (%.0f characters); the whole call is dropped.",
                      header.value(QLatin1String(kFieldOversize)).toDouble());
            return false;
        }
        if (!AppendArguments(process_message->GetArgumentList(), args)) {
            CEFRT_LOG(4, kBridgeReceived, "A page call arrived incomplete or malformed (%lld characters); the whole call is dropped.",
                      static_cast<long long>(args.size()));
            return false;
        }
        return HandToClient(key, url, process_message, MessageSize(args));
    }
    // Frame events come from subframes only: the main frame's come from the engine.
    if (kind != QLatin1String(kKindFrame) || !from_subframe) return false;

    const QString event = header.value(QLatin1String(kFieldEvent)).toString();
    if (event == QLatin1String(kFrameStart)) {
        client_->SubFrameLoadStart(key);
    } else if (event == QLatin1String(kFrameEnd)) {
        client_->SubFrameLoadEnd(key);
    } else if (event == QLatin1String(kFrameError)) {
        const QString name = header.value(QLatin1String(kFieldError)).toString();
        const QString failed = page_ ? page_->last_subframe_request().toString() : QString();
        client_->SubFrameLoadError(key, name, failed);
    }
    return false;
}

}  // namespace cefrt
