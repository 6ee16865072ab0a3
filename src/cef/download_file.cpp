#include "download_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include "safe_file_name.h"

namespace cefrt {

namespace {

// Chromium's limit for numbered names.
const int kMaxNumber = 100;

QString NumberedPath(const QString& path, int n) {
    const QFileInfo info(path);
    return n == 0 ? path : QDir(info.path()).filePath(NumberedFileName(info.fileName(), n));
}

// 0, or the errno of a rename that does not replace an existing file (EEXIST when the name is taken).
int RenameNoReplace(const QByteArray& from, const QByteArray& to) {
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL) return errno;
    // A file system without RENAME_NOREPLACE: a hard link refuses an existing name as well.
    if (::link(from.constData(), to.constData()) != 0) return errno;
    ::unlink(from.constData());
    return 0;
}

// 0 with the name used in `placed`, or the errno of the failure.
int Rename(const QString& from, const QString& to, bool keep_existing, PlacedFile& placed) {
    const QByteArray source = QFile::encodeName(from);
    if (!keep_existing) {
        if (::rename(source.constData(), QFile::encodeName(to).constData()) != 0) return errno;
        placed.path = to;
        return 0;
    }
    for (int n = 0; n <= kMaxNumber; ++n) {
        const QString candidate = NumberedPath(to, n);
        const int error = RenameNoReplace(source, QFile::encodeName(candidate));
        if (error != EEXIST) {
            if (error == 0) placed.path = candidate;
            return error;
        }
    }
    return EEXIST;
}

QString ErrorText(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// Writes all of `data` to `fd`; 0 or the errno of the failure.
int WriteAll(int fd, const QByteArray& data) {
    const char* next = data.constData();
    qint64 left = data.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, next, static_cast<size_t>(left));
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) return errno;
        next += written;
        left -= written;
    }
    return 0;
}

// Copies `from` into `copy`, on the disk; false with the reason in `error`.
bool CopyInto(const QString& from, QTemporaryFile& copy, QString& error) {
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly)) {
        error = source.errorString();
        return false;
    }
    QByteArray block;
    while (!(block = source.read(1 << 20)).isEmpty()) {
        if (const int failed = WriteAll(copy.handle(), block)) {
            error = ErrorText(failed);
            return false;
        }
    }
    if (source.error() != QFileDevice::NoError) {
        error = source.errorString();
        return false;
    }
    // A full disk may show only here, when the kernel writes the cached pages.
    if (::fdatasync(copy.handle()) != 0) {
        error = ErrorText(errno);
        return false;
    }
    // The copy has the temporary file's private mode; the download's own is Chromium's.
    copy.setPermissions(source.permissions());
    return true;
}

}  // namespace

PlacedFile PlaceDownloadedFile(const QString& from, const QString& to, bool keep_existing) {
    PlacedFile placed;
    const QString dir = QFileInfo(to).absolutePath();
    if (!QDir().mkpath(dir)) {
        placed.error = QStringLiteral("its directory %1 could not be made").arg(dir);
        return placed;
    }
    int error = Rename(from, to, keep_existing, placed);
    if (error == EXDEV) {
        // Across volumes: the copy stays hidden until it is whole.
        QTemporaryFile copy(dir + QStringLiteral("/.download-XXXXXX"));
        if (!copy.open()) {
            placed.error = copy.errorString();
            return placed;
        }
        if (!CopyInto(from, copy, placed.error)) return placed;
        copy.close();
        error = Rename(copy.fileName(), to, keep_existing, placed);
        if (error == 0) {
            copy.setAutoRemove(false);
            QFile::remove(from);
        }
    }
    if (error != 0) placed.error = ErrorText(error);
    placed.ok = error == 0;
    return placed;
}

QString FreePath(const QString& path) {
    for (int n = 0; n < kMaxNumber; ++n) {
        const QString candidate = NumberedPath(path, n);
        if (!QFileInfo(candidate).isSymLink() && !QFileInfo::exists(candidate)) return candidate;
    }
    return NumberedPath(path, kMaxNumber);
}

}  // namespace cefrt
