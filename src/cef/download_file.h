#pragma once

#include <QString>

namespace cefrt {

// Where a finished download went, or why it could not go there.
struct PlacedFile {
    bool ok = false;
    QString path;
    QString error;
};

// Puts the finished download `from` at `to`, whole or not at all: within one volume a rename; across
// volumes a copy into a hidden file beside `to`, flushed to the disk and then renamed, so that a full disk
// leaves nothing behind. A file already at `to` is replaced only by the complete file, and with
// `keep_existing` (a name the runtime chose) never: the file takes the first free name of "name (1).ext",
// "name (2).ext", ... instead. Missing directories are made. Blocks on the disk: not for the GUI thread.
PlacedFile PlaceDownloadedFile(const QString& from, const QString& to, bool keep_existing);

// The first of `path`, "name (1).ext", ... that holds no file now.
QString FreePath(const QString& path);

}  // namespace cefrt
