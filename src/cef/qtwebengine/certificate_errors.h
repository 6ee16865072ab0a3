#pragma once

#include <cstdint>
#include <map>

#include <QWebEngineCertificateError>

namespace cefrt {

class BrowserView;

// Certificate errors the client may override, each holding its load until the client answers (GUI thread).
class CertificateErrors {
public:
    explicit CertificateErrors(BrowserView& browser);

    void OnError(QWebEngineCertificateError error);
    // The client's answer to the error `error_id`; nothing when the load is gone.
    void Answer(uint64_t error_id, bool allow);

private:
    BrowserView& browser_;
    std::map<uint64_t, QWebEngineCertificateError> pending_;
};

}  // namespace cefrt
