// A program measured in a child process of its own, so that its peak memory is its own.
#pragma once

#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

namespace bench {

struct ChildResult {
    double peakMb = 0;
    double seconds = 0;
};

// Runs argv[0] with argv and envp (the parent's environment when null) on the first `cores` cores this process
// may use (0: all), waits for it and measures it; false when it could not run or did not exit with 0. Everything
// is made before the fork: the child only sets its cores and starts the program.
inline bool RunChildOnCores(char* const argv[], char* const envp[], int cores, ChildResult* result)
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    sched_getaffinity(0, sizeof(allowed), &allowed);
    cpu_set_t few;
    CPU_ZERO(&few);
    for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < cores; ++cpu) {
        if (CPU_ISSET(cpu, &allowed)) {
            CPU_SET(cpu, &few);
            ++taken;
        }
    }
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        if (cores > 0)
            sched_setaffinity(0, sizeof(few), &few);
        if (envp)
            execve(argv[0], argv, envp);
        else
            execv(argv[0], argv);
        _exit(127);
    }
    if (child < 0)
        return false;
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child)
        return false;
    result->seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    result->peakMb = double(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace bench
