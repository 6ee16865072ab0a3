/*
 * Takes the first free directory of a numbered series by holding an flock on a file in it; the
 * kernel drops the lock when the process ends, so a leftover lock file blocks nobody.
 */
#include "storage_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QDir>
#include <QFile>

namespace cefrt {

namespace {

// An open, exclusively locked lock file in `dir`, or -1 when another process holds it.
int TryLock(const QString& dir) {
    QDir().mkpath(dir);
    const QByteArray lock_path = QFile::encodeName(dir + "/.oakwebengine-lock");
    // Close-on-exec: a program started from here would otherwise inherit the descriptor and keep
    // the lock alive.
    const int fd = ::open(lock_path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return -1;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

StorageLock::StorageLock(const QString& base) : path_(base) {
    for (int instance = 1; instance < 1000; ++instance) {
        // Instance 1 is the base itself; the next is "base/instance-2", inside it.
        const QString dir = instance == 1 ? base : QStringLiteral("%1/instance-%2").arg(base).arg(instance);
        fd_ = TryLock(dir);
        if (fd_ >= 0) {
            path_ = dir;
            return;
        }
    }
}

StorageLock::~StorageLock() {
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace cefrt
