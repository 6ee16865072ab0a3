#include "certificate_errors.h"

#include <utility>

#include <QSslCertificate>

#include "browser_view.h"

namespace cefrt {

namespace {

QString Subject(const QWebEngineCertificateError& error) {
    const QList<QSslCertificate> chain = error.certificateChain();
    if (chain.isEmpty()) return QString();
    const QStringList names = chain.first().subjectInfo(QSslCertificate::CommonName);
    if (!names.isEmpty()) return names.first();
    return chain.first().subjectDisplayName();
}

#if QT_VERSION_MAJOR >= 6
void Accept(QWebEngineCertificateError& error) {
    error.acceptCertificate();
}
int Code(const QWebEngineCertificateError& error) {
    return error.type();
}
#else
void Accept(QWebEngineCertificateError& error) {
    error.ignoreCertificateError();
}
int Code(const QWebEngineCertificateError& error) {
    return error.error();
}
#endif

}  // namespace

// Qt WebEngine holds the load while a deferred error is unanswered; the client answers when it likes.
CertificateErrors::CertificateErrors(BrowserView& browser) : browser_(browser) {}

void CertificateErrors::OnError(QWebEngineCertificateError error) {
    error.defer();
    static uint64_t next_error_id = 1;
    const uint64_t id = next_error_id++;
    const QString url = error.url().toString();
    const int code = Code(error);
    const QString subject = Subject(error);
    pending_.emplace(id, std::move(error));
    browser_.client()->CertificateError(id, code, url, subject);
}

void CertificateErrors::Answer(uint64_t error_id, bool allow) {
    auto it = pending_.find(error_id);
    if (it == pending_.end()) return;
    QWebEngineCertificateError error = it->second;
    pending_.erase(it);
    if (allow)
        Accept(error);
    else
        error.rejectCertificate();
}

}  // namespace cefrt
