#pragma once

#include <functional>

#include <QString>

namespace OakWebEngine {

using CertificateFunction = std::function<bool(const QString& url, int error_code, const QString& subject)>;

// The engine's certificate function: set on the GUI thread, called on the UI thread.
void SetCertificateFunction(CertificateFunction function);
CertificateFunction GetCertificateFunction();

}  // namespace OakWebEngine
