#pragma once

#include <QString>

namespace cefrt {

// Chromium's numeric code for an error name such as "ERR_CONNECTION_REFUSED"; ERR_FAILED (-2) when unknown.
int NetErrorCode(const QString& name);
// The name of Chromium's error `code`; "ERR_FAILED" when unknown.
QString NetErrorName(int code);

}  // namespace cefrt
