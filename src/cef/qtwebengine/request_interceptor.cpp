/*
 * Puts requests before the application's handlers and applies what they decide: block, set headers
 * or redirect. One class serves both the profile, through the global BeforeResourceLoad, and the
 * pages, through their client. UpdateRequestWatch decides anew for the profile and the open views;
 * an interceptor taken away stays a child of its owner, to be found again later.
 */
#include "request_interceptor.h"

#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestInfo>

#include "../cef_qstring.h"
#include "../resource_request.h"
#include "../runtime.h"
#include "browser_view.h"
#include "profile.h"
#include "web_page.h"

namespace cefrt {

namespace {

cef_resource_type_t ResourceType(QWebEngineUrlRequestInfo::ResourceType type) {
    // Qt's values are Chromium's; web sockets and unknown kinds are plain subresources to CEF.
    if (type > QWebEngineUrlRequestInfo::ResourceTypeLast) return RT_SUB_RESOURCE;
    return static_cast<cef_resource_type_t>(type);
}

// Each profile and page keeps one interceptor for its life: it may be taken away while it runs.
RequestInterceptor* InterceptorOf(QObject* owner, CefRefPtr<BrowserAdapterClient> browser) {
    // Direct children only, so that an interceptor belonging to an object deeper in the tree is
    // not taken for the owner's. `browser` counts only when a new one is made.
    auto* interceptor = owner->findChild<RequestInterceptor*>(QString(), Qt::FindDirectChildrenOnly);
    return interceptor ? interceptor : new RequestInterceptor(std::move(browser), owner);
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
    // The handlers work on the RequestImpl, so its headers and URL take effect only by being
    // copied to Qt's info.
    for (const auto& header : request->headers)
        info.setHttpHeader(FromCef(header.first).toUtf8(), FromCef(header.second).toUtf8());
    if (request->url != request->original_url) info.redirect(QUrl(request->url));
}

void WatchProfileRequests(QWebEngineProfile* profile) {
    profile->setUrlRequestInterceptor(GlobalContextWatchesRequests() ? InterceptorOf(profile, nullptr) : nullptr);
}

void BrowserView::WatchRequests() {
    if (!page_ || inspected_) return;
    page_->setUrlRequestInterceptor(client_->WatchesRequests() ? InterceptorOf(page_, client_) : nullptr);
}

namespace engine {

void UpdateRequestWatch() {
    CEFRT_REQUIRE_GUI_THREAD();
    Engine& engine = Engine::Get();
    // Reads the field instead of calling Profile(), which would create the profile; one made later
    // sets its own watch there.
    if (engine.profile) WatchProfileRequests(engine.profile);
    for (BrowserView* view : engine.views) view->WatchRequests();
}

}  // namespace engine

}  // namespace cefrt
