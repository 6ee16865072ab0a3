#include "page_bridge.h"

#include <QWebChannel>
#include <QWebEngineScriptCollection>

#include "../cef_qstring.h"
#include "../net_errors.h"
#include "browser_view.h"
#include "page_scripts.h"
#include "web_page.h"

namespace cefrt {

namespace {

// A page-side argument, tagged by the page script, as a process-message value.
void AppendArgument(CefRefPtr<CefListValue> list, size_t index, const QVariant& tagged) {
    const QVariantList pair = tagged.toList();
    const QString tag = pair.value(0).toString();
    const QVariant value = pair.value(1);
    if (tag == "b") list->SetBool(index, value.toBool());
    else if (tag == "i") list->SetInt(index, value.toInt());
    else if (tag == "d") list->SetDouble(index, value.toDouble());
    else if (tag == "D") {
        const QString text = value.toString();
        list->SetDouble(index, text == "NaN" ? qQNaN() : (text.startsWith('-') ? -qInf() : qInf()));
    } else if (tag == "s") list->SetString(index, ToCef(value.toString()));
    else list->SetNull(index);
}

}  // namespace

void BrowserView::SetUpBridge() {
    auto* channel = new QWebChannel(page_);
    bridge_ = new PageBridge(this);
    channel->registerObject(QStringLiteral("oakBridge"), bridge_);
    page_->setWebChannel(channel);
    page_->scripts().insert(BridgeScript());
    connect(bridge_, &PageBridge::received, this, &BrowserView::OnBridgeMessage);
}

void BrowserView::SendToPage(const QString& name, const QVariantList& args) {
    CEFRT_REQUIRE_GUI_THREAD();
    if (bridge_) emit bridge_->message(name, args);
}

void BrowserView::OnBridgeMessage(const QVariantMap& message) {
    const QString kind = message.value("kind").toString();
    CefRefPtr<FrameImpl> frame = message.value("top").toBool()
                                     ? browser_->main_frame()
                                     : browser_->SubFrame(message.value("key").toString());
    if (!frame->IsMain()) {
        frame->SetURL(ToCef(message.value("url").toString()));
        frame->SetName(ToCef(message.value("name").toString()));
    }

    if (kind == "call" || kind == "pid") {
        CefRefPtr<CefProcessMessage> process_message =
            CefProcessMessage::Create(kind == "call" ? "executeCefFunction" : "GetMainProcessID");
        const QVariantList args = message.value("args").toList();
        for (int i = 0; i < args.size(); ++i) AppendArgument(process_message->GetArgumentList(), size_t(i), args[i]);
        CefRefPtr<BrowserImpl> browser = browser_;
        CefRefPtr<CefClient> client = browser->GetClient();
        if (client) {
            Runtime::Get().ui.Post([client, browser, frame, process_message] {
                client->OnProcessMessageReceived(browser.get(), frame.get(), PID_RENDERER, process_message);
            });
        }
        return;
    }
    if (kind != "frame" || frame->IsMain()) return;

    const QString event = message.value("event").toString();
    if (event == "start") {
        const CefString url = frame->GetURL();
        Notify<CefDisplayHandler>(&CefClient::GetDisplayHandler, [frame, url](CefRefPtr<CefDisplayHandler> h, CefRefPtr<BrowserImpl> b) {
            h->OnAddressChange(b.get(), frame.get(), url);
        });
        Notify<CefLoadHandler>(&CefClient::GetLoadHandler, [frame](CefRefPtr<CefLoadHandler> h, CefRefPtr<BrowserImpl> b) {
            h->OnLoadStart(b.get(), frame.get(), 0);
        });
    } else if (event == "end") {
        Notify<CefLoadHandler>(&CefClient::GetLoadHandler, [frame](CefRefPtr<CefLoadHandler> h, CefRefPtr<BrowserImpl> b) {
            h->OnLoadEnd(b.get(), frame.get(), 0);
        });
    } else if (event == "error") {
        const QString name = message.value("error").toString();
        QString failed = message.value("failedUrl").toString();
        if (failed.isEmpty() && page_) failed = page_->last_subframe_request().toString();
        const int code = NetErrorCode(name);
        const CefString text = ToCef("net::" + name);
        const CefString failed_url = ToCef(failed);
        Notify<CefLoadHandler>(&CefClient::GetLoadHandler,
                               [frame, code, text, failed_url](CefRefPtr<CefLoadHandler> h, CefRefPtr<BrowserImpl> b) {
                                   h->OnLoadError(b.get(), frame.get(), static_cast<cef_errorcode_t>(code), text, failed_url);
                               });
    }
}

}  // namespace cefrt
