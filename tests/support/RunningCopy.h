#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>

namespace oaktest {

// A copy of /bin/sleep saved as `dir`/`name` and running with `argv0` as its command line's first
// word; killed and removed when it goes.
class RunningCopy {
public:
    RunningCopy(const std::filesystem::path& dir, const std::string& name, const std::string& argv0);
    RunningCopy(const std::filesystem::path& dir, const std::string& name) : RunningCopy(dir, name, name) {}
    ~RunningCopy();
    pid_t pid() const { return pid_; }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
    pid_t pid_ = -1;
};

}  // namespace oaktest
