#pragma once

#include <QString>

namespace cefrt {

// The server's suggested name as a bare file name, the way Chromium reduces it before any client sees it:
// separators and control or format characters become '_', leading and trailing dots go, a name with
// nothing left is "download", and a name longer than the file system allows (255 bytes) is shortened,
// keeping its extension. A path made of a directory and this name stays in that directory.
QString SafeFileName(const QString& suggested);

// The n-th choice of a name for a file whose first choice is taken, as Chromium numbers them: `name`
// itself for 0, "base (n).ext" after; shortened to 255 bytes at a character boundary, keeping the
// extension.
QString NumberedFileName(const QString& name, int n);

}  // namespace cefrt
