#pragma once

#include <QString>

namespace cefrt {

// Claims a storage directory for this process. Chromium's cache and storage cannot be shared by two
// running processes, so a second process gets a numbered directory of its own beside the first,
// the same one each time it is free.
class StorageLock {
public:
    explicit StorageLock(const QString& base);
    ~StorageLock();
    QString path() const { return path_; }
    // False when every numbered directory was in use too.
    bool held() const { return fd_ >= 0; }

private:
    QString path_;
    int fd_ = -1;
};

}  // namespace cefrt
