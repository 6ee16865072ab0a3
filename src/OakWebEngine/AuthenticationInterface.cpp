#include <OakWebEngine/AuthenticationInterface.h>

#include "AuthenticationCallbacks.h"
#include "CefText.h"
#include "OakLog.h"

namespace OakWebEngine {

CCallBackAuthenticationRequest::CCallBackAuthenticationRequest(CefRefPtr<CefAuthCallback> callback, const QString& url,
                                                               bool is_proxy, const QString& host, int port,
                                                               const QString& realm)
    : url(url), is_proxy(is_proxy), host(host), port(port), realm(realm), callback_(std::move(callback)) {}

CCallBackAuthenticationRequest::~CCallBackAuthenticationRequest() {
    if (answered_.exchange(true)) return;
    OAK_LOG(3, "OakWebEngine::CCallBackAuthenticationRequest::~CCallBackAuthenticationRequest",
            "Authentication request released unanswered; cancelled.url:%s", url.toUtf8().constData());
    callback_->Cancel();
}

bool CCallBackAuthenticationRequest::Answer(bool with_credentials, const QString& user, const QString& password) {
    if (answered_.exchange(true)) {
        OAK_LOG(4, "OakWebEngine::CCallBackAuthenticationRequest::Answer",
                "Authentication request answered already; this answer is dropped.url:%s", url.toUtf8().constData());
        return false;
    }
    OAK_LOG(3, "OakWebEngine::CCallBackAuthenticationRequest::Answer", "Authentication request %s.url:%s",
            with_credentials ? "answered with credentials" : "cancelled", url.toUtf8().constData());
    if (with_credentials)
        callback_->Continue(ToCef(user), ToCef(password));
    else
        callback_->Cancel();
    return true;
}

CCallBackAuthenticationRequestInterface::CCallBackAuthenticationRequestInterface(
    std::shared_ptr<CCallBackAuthenticationRequest> impl)
    : impl_(std::move(impl)) {}
CCallBackAuthenticationRequestInterface::CCallBackAuthenticationRequestInterface(
    const CCallBackAuthenticationRequestInterface&) = default;
CCallBackAuthenticationRequestInterface& CCallBackAuthenticationRequestInterface::operator=(
    const CCallBackAuthenticationRequestInterface&) = default;
CCallBackAuthenticationRequestInterface::~CCallBackAuthenticationRequestInterface() = default;

QString CCallBackAuthenticationRequestInterface::GetURL() {
    return impl_ ? impl_->url : QString();
}
bool CCallBackAuthenticationRequestInterface::IsProxy() {
    return impl_ && impl_->is_proxy;
}
QString CCallBackAuthenticationRequestInterface::GetHost() {
    return impl_ ? impl_->host : QString();
}
int CCallBackAuthenticationRequestInterface::GetPort() {
    return impl_ ? impl_->port : 0;
}
QString CCallBackAuthenticationRequestInterface::GetRealm() {
    return impl_ ? impl_->realm : QString();
}

bool CCallBackAuthenticationRequestInterface::Continue(const QString& user, const QString& password) {
    return impl_ && impl_->Answer(true, user, password);
}

bool CCallBackAuthenticationRequestInterface::Cancel() {
    return impl_ && impl_->Answer(false, QString(), QString());
}

}  // namespace OakWebEngine
