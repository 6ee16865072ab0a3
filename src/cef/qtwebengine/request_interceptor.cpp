#include "request_interceptor.h"

#include <QWebEngineUrlRequestInfo>

#include "../cef_qstring.h"
#include "../resource_request.h"
#include "../runtime.h"

namespace cefrt {

namespace {

cef_resource_type_t ResourceType(QWebEngineUrlRequestInfo::ResourceType type) {
    // Qt's values are Chromium's; web sockets and unknown kinds are plain subresources to CEF.
    if (type > QWebEngineUrlRequestInfo::ResourceTypeLast) return RT_SUB_RESOURCE;
    return static_cast<cef_resource_type_t>(type);
}

}  // namespace

RequestInterceptor::RequestInterceptor(CefRefPtr<BrowserAdapterClient> browser, QObject* parent)
    : QWebEngineUrlRequestInterceptor(parent), browser_(std::move(browser)) {}

void RequestInterceptor::interceptRequest(QWebEngineUrlRequestInfo& info) {
    CEFRT_REQUIRE_GUI_THREAD();
    CefRefPtr<RequestImpl> request = new RequestImpl(
        info.requestUrl().toString(), QString::fromLatin1(info.requestMethod()), ResourceType(info.resourceType()),
        info.firstPartyUrl().toString());
    const QString initiator = info.initiator().toString();
    const bool allowed = browser_ ? browser_->BeforeResourceLoad(request, initiator)
                                  : BeforeResourceLoad(request, initiator);
    if (!allowed) {
        info.block(true);
        return;
    }
    for (const auto& header : request->headers)
        info.setHttpHeader(FromCef(header.first).toUtf8(), FromCef(header.second).toUtf8());
    if (request->url != request->original_url) info.redirect(QUrl(request->url));
}

}  // namespace cefrt
