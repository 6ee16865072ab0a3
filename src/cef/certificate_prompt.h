#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include <QString>

#include "browser_impl.h"

namespace cefrt {

// Asks the browser's client about the certificate error `error_id` (GUI thread); a client without a request
// handler, or one that does not take the error, refuses the certificate at once. The answer comes back
// through BrowserAdapter::AnswerCertificateError.
void AskCertificateError(CefRefPtr<BrowserImpl> browser, uint64_t error_id, int error_code, const QString& url,
                         const QString& subject);

// The callback of one error: any thread, the first answer counts; released unanswered, it refuses.
class CertificateDecision : public CefCallback {
public:
    CertificateDecision(std::shared_ptr<BrowserState> state, uint64_t error_id);
    ~CertificateDecision() override;
    void Continue() override;
    void Cancel() override;

private:
    void Answer(bool allow);

    std::shared_ptr<BrowserState> state_;
    const uint64_t error_id_;
    std::atomic<bool> answered_{false};

    IMPLEMENT_REFCOUNTING(CertificateDecision);
};

// The server certificate's subject, as CEF's SSL status carries it.
class SslInfo : public CefSSLInfo, public CefX509Certificate, public CefX509CertPrincipal {
public:
    explicit SslInfo(const QString& subject) : subject_(subject) {}
    CefRefPtr<CefX509Certificate> GetX509Certificate() override { return this; }
    CefRefPtr<CefX509CertPrincipal> GetSubject() override { return this; }
    CefString GetDisplayName() override;

private:
    const QString subject_;

    IMPLEMENT_REFCOUNTING(SslInfo);
};

}  // namespace cefrt
