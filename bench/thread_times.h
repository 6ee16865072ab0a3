// Processor time from the kernel's accounting of each thread (/proc/<pid>/task/<tid>/schedstat, its first
// field): the host's GUI thread alone, and every thread of the host and of the processes under it
// (Chromium's zygote, renderers and utilities), so that work a host moves out of its process still counts.
#pragma once

#include <dirent.h>
#include <unistd.h>

#include <fstream>
#include <string>

namespace thread_times_detail {

inline double ReadNs(const std::string& path) {
    std::ifstream file(path);
    double ns = 0;
    file >> ns;
    return ns;
}

// Every thread of `pid` and of the processes under it; whatever ends meanwhile reads as nothing. Each
// thread names the children it started itself.
inline double TreeNs(const std::string& pid) {
    const std::string tasks = "/proc/" + pid + "/task/";
    DIR* directory = opendir(tasks.c_str());
    if (!directory) return 0;
    double total = 0;
    while (const dirent* entry = readdir(directory)) {
        if (entry->d_name[0] == '.') continue;
        const std::string task = tasks + entry->d_name;
        total += ReadNs(task + "/schedstat");
        std::ifstream children(task + "/children");
        std::string child;
        while (children >> child) total += TreeNs(child);
    }
    closedir(directory);
    return total;
}

}  // namespace thread_times_detail

// The GUI thread's processor time in ms (the main thread's id is the process's).
inline double GuiThreadMs() {
    const std::string pid = std::to_string(getpid());
    return thread_times_detail::ReadNs("/proc/" + pid + "/task/" + pid + "/schedstat") / 1e6;
}

// The host's and its child processes' processor time in ms, every thread of each.
inline double ProcessTreeMs() {
    return thread_times_detail::TreeNs(std::to_string(getpid())) / 1e6;
}
