#pragma once
// One run of another program as the benchmarks time it: started with its
// output thrown away, waited for, its exit status, wall time, CPU time and
// peak memory.

#include <chrono>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace veltrano::bench {

struct ProcessRun {
    int status = -1; // the exit status; -1 when it did not start or did not end normally
    long long wallNanoseconds = 0;
    double cpuMs = 0; // user and system time
    long peakKiB = 0;
};

inline ProcessRun runProcess(const std::vector<std::string>& args)
{
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    ProcessRun r;
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        rusage usage{};
        if (wait4(pid, &status, 0, &usage) == pid) {
            r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            r.peakKiB = usage.ru_maxrss;
            const auto ms = [](const timeval& t) {
                return static_cast<double>(t.tv_sec) * 1000.0 + t.tv_usec / 1000.0;
            };
            r.cpuMs = ms(usage.ru_utime) + ms(usage.ru_stime);
        }
    }
    r.wallNanoseconds =
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count();
    posix_spawn_file_actions_destroy(&actions);
    return r;
}

} // namespace veltrano::bench
