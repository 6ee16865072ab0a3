/*
 * Makes a process with a chosen executable path and first command word by spawning a copy of
 * /bin/sleep for 60 seconds; destruction kills and reaps it, then deletes the copy.
 */
#include "RunningCopy.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace oaktest {

RunningCopy::RunningCopy(const std::filesystem::path& dir, const std::string& name, const std::string& argv0)
    : path_(dir / name) {
    std::filesystem::copy_file("/bin/sleep", path_, std::filesystem::copy_options::overwrite_existing);
    std::string arg0 = argv0, seconds = "60";
    char* argv[] = {arg0.data(), seconds.data(), nullptr};
    if (posix_spawn(&pid_, path_.c_str(), nullptr, nullptr, argv, environ) != 0) pid_ = -1;
}

RunningCopy::~RunningCopy() {
    // With -1, kill would signal every process it may reach.
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
}

}  // namespace oaktest
