#include <mutex>

#include "AuthenticationCallbacks.h"
#include "CefText.h"
#include "CertificateFunction.h"
#include "ClientHandler.h"
#include "OakLog.h"
#include "cef/cef_task.h"

namespace OakWebEngine {

namespace {

std::mutex certificate_mutex;
CertificateFunction certificate_function;

}  // namespace

void SetCertificateFunction(CertificateFunction function) {
    std::lock_guard<std::mutex> lock(certificate_mutex);
    certificate_function.swap(function);
}

CertificateFunction GetCertificateFunction() {
    std::lock_guard<std::mutex> lock(certificate_mutex);
    return certificate_function;
}

CefRefPtr<CefResourceRequestHandler> CClientHandler::GetResourceRequestHandler(CefRefPtr<CefBrowser>,
                                                                               CefRefPtr<CefFrame>,
                                                                               CefRefPtr<CefRequest>, bool, bool,
                                                                               const CefString& request_initiator,
                                                                               bool&) {
    return RequestFunctionHandler(request_function, request_initiator);
}

// The owner decides on the GUI thread; a request its owner never sees (the page is gone) is released with
// the queued signal, and so cancelled.
bool CClientHandler::GetAuthCredentials(CefRefPtr<CefBrowser>, const CefString& origin_url, bool isProxy,
                                        const CefString& host, int port, const CefString& realm, const CefString&,
                                        CefRefPtr<CefAuthCallback> callback) {
    CEF_REQUIRE_UI_THREAD();
    auto impl = std::make_shared<CCallBackAuthenticationRequest>(callback, ToQString(origin_url), isProxy,
                                                                 ToQString(host), port, ToQString(realm));
    emit SignalAuthenticationRequest(std::make_shared<CCallBackAuthenticationRequestInterface>(impl));
    return true;
}

bool CClientHandler::OnCertificateError(CefRefPtr<CefBrowser>, cef_errorcode_t cert_error, const CefString& request_url,
                                        CefRefPtr<CefSSLInfo> ssl_info, CefRefPtr<CefCallback> callback) {
    CEF_REQUIRE_UI_THREAD();
    const QString url = ToQString(request_url);
    CefRefPtr<CefX509Certificate> certificate = ssl_info ? ssl_info->GetX509Certificate() : nullptr;
    const QString subject = certificate ? ToQString(certificate->GetSubject()->GetDisplayName()) : QString();
    const CertificateFunction decide = GetCertificateFunction();
    const bool allow = decide && decide(url, cert_error, subject);
    OAK_LOG(3, "OakWebEngine::CClientHandler::OnCertificateError", "Certificate error %d %s.url:%s subject:%s",
            int(cert_error),
            allow ? "accepted by the host" : (decide ? "refused by the host" : "refused, no host function"),
            url.toUtf8().constData(), subject.toUtf8().constData());
    if (allow)
        callback->Continue();
    else
        callback->Cancel();
    return true;
}

}  // namespace OakWebEngine
