/*
 * Forks to run a check under a memory limit and an alarm, and turns the child's exit status into
 * the answer; the file size limit is for use inside such a check.
 */
#include "ChildProcessCheck.h"

#include <cerrno>
#include <csignal>
#include <fstream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
    // The process's address space now, in bytes.
    rlim_t currentAddressSpace()
    {
        std::ifstream statm ("/proc/self/statm");
        unsigned long pages = 0;
        statm >> pages;
        return static_cast<rlim_t> (pages) * static_cast<rlim_t> (sysconf (_SC_PAGESIZE));
    }
} // namespace

bool passesInAChildProcess (const std::function<bool()>& check, int seconds)
{
    const auto child = fork();

    if (child < 0)
        return false;

    if (child == 0)
    {
        // An unending read runs into the memory limit, an unending wait into the alarm.
        const rlim_t limit = currentAddressSpace() + (rlim_t{ 256 } << 20);
        // RLIMIT_AS counts what is already mapped, so the 256 MiB come on top: a process at 100
        // MiB gets 356.
        const rlimit memory{ limit, limit };
        setrlimit (RLIMIT_AS, &memory);
        alarm (static_cast<unsigned> (seconds));
        _exit (check() ? 0 : 1);
    }

    int status = 0;

    while (waitpid (child, &status, 0) < 0)
        if (errno != EINTR)
            return false;

    // A child ended by the alarm or a crash did not exit by itself, so it counts as failed.
    return WIFEXITED (status) && WEXITSTATUS (status) == 0;
}

void limitFileSizesTo (long bytes)
{
    std::signal (SIGXFSZ, SIG_IGN);
    const rlimit size{ static_cast<rlim_t> (bytes), static_cast<rlim_t> (bytes) };
    setrlimit (RLIMIT_FSIZE, &size);
}
