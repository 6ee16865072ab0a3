#pragma once

#include <QString>

namespace cefrt {

// The server's suggested name as a bare file name, the way Chromium reduces it before any client sees it:
// separators and control or format characters become '_', leading and trailing dots go, and a name with
// nothing left is "download". A path made of a directory and this name stays in that directory.
QString SafeFileName(const QString& suggested);

}  // namespace cefrt
