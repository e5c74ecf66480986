/*
 * One detached thread waits for the two signals while the others create, rename and remove
 * temporary files. A mutex guards the set of their paths and is held across each file operation
 * and its entry in the set, so the waiting thread finds the two in agreement when it deletes what
 * is left.
 */
#include "cli/interrupt.hpp"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <mutex>
#include <pthread.h>
#include <set>
#include <thread>
#include <unistd.h>

namespace phipsi::cli {

namespace {

struct Temporaries {
    std::mutex mutex;
    std::set<std::string> paths;
};

// Never destroyed: the waiting thread may still use it while the process
// runs its exit handlers.
Temporaries& temporaries()
{
    static Temporaries& t = *new Temporaries;
    return t;
}

sigset_t interrupt_signals()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    return set;
}

[[noreturn]] void wait_for_interrupt(sigset_t set)
{
    int sig = 0;
    // sigwait returns an error number rather than a signal when it fails, and is then tried again.
    while (sigwait(&set, &sig) != 0) {
    }
    Temporaries& t = temporaries();
    // Held to the end: no output is created or renamed after this point.
    t.mutex.lock();
    for (const std::string& path : t.paths) ::unlink(path.c_str());
    ::_exit(128 + sig);
}

}  // namespace

void watch_interrupts()
{
    static std::once_flag once;
    std::call_once(once, [] {
        const sigset_t set = interrupt_signals();
        // Blocked before the thread starts, because a new thread inherits the mask and sigwait
        // needs the signals blocked.
        pthread_sigmask(SIG_BLOCK, &set, nullptr);
        temporaries();
        std::thread(wait_for_interrupt, set).detach();
    });
}

int create_temporary(const std::string& path, mode_t mode)
{
    Temporaries& t = temporaries();
    std::lock_guard lock(t.mutex);
    int fd;
    do fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    while (fd < 0 && errno == EINTR);
    // O_EXCL makes open fail on an existing file, so a file of someone else's is not registered
    // and not deleted.
    if (fd >= 0) t.paths.insert(path);
    return fd;
}

int rename_temporary(const std::string& path, const std::string& target)
{
    Temporaries& t = temporaries();
    std::lock_guard lock(t.mutex);
    const int result = ::rename(path.c_str(), target.c_str());
    if (result == 0) t.paths.erase(path);
    return result;
}

void remove_temporary(const std::string& path)
{
    Temporaries& t = temporaries();
    std::lock_guard lock(t.mutex);
    ::unlink(path.c_str());
    t.paths.erase(path);
}

}  // namespace phipsi::cli
