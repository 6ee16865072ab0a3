#pragma once

#include <QString>

namespace cefrt {

// The server's suggested name as a bare file name, the way Chromium reduces it before any client sees it:
// separators, characters drawn as one (U+2044, U+2215, U+29F8, U+FE68, U+FF0F, U+FF3C) and control or
// format characters become '_', leading dots and trailing dots and spaces go, a name with
// nothing left is "download", and a name longer than the file system allows (255 bytes) is shortened,
// keeping its extension. A path made of a directory and this name stays in that directory.
QString SafeFileName(const QString& suggested);

// The n-th choice of a name for a file whose first choice is taken, as Chromium numbers them: `name`
// itself for 0, "base (n).ext" after; shortened to 255 bytes at a character boundary, keeping the
// extension.
QString NumberedFileName(const QString& name, int n);

}  // namespace cefrt
