/*
 * Passes one job at a time to a waiting thread, using a mutex, one condition variable and a few
 * shared fields. both posts the job and clears done_; serve runs it and sets done_, which both
 * awaits. There is a single job slot, so calls to both must not overlap.
 */
#include "cli/second_thread.hpp"

namespace phipsi::cli {

namespace {

// What `work` threw, if anything: carried to the caller's thread.
std::exception_ptr caught(const std::function<void()>& work)
{
    try {
        work();
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

}  // namespace

SecondThread::SecondThread() : thread_([this] { serve(); }) {}

SecondThread::~SecondThread()
{
    {
        const std::lock_guard lock(mutex_);
        stop_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void SecondThread::both(const std::function<void()>& here, const std::function<void()>& there)
{
    {
        const std::lock_guard lock(mutex_);
        job_ = &there;
        done_ = false;
        thrown_ = nullptr;
    }
    changed_.notify_all();
    // Held back until the wait below ends, because the other thread may still be using `there`.
    const std::exception_ptr mine = caught(here);
    std::exception_ptr theirs;
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return done_; });
        job_ = nullptr;
        theirs = thrown_;
    }
    if (mine) std::rethrow_exception(mine);
    if (theirs) std::rethrow_exception(theirs);
}

void SecondThread::serve()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        // Testing done_ stops a finished job from running again before both resets job_.
        changed_.wait(lock, [&] { return stop_ || (job_ && !done_); });
        if (stop_) return;
        const std::function<void()>& job = *job_;
        lock.unlock();
        const std::exception_ptr thrown = caught(job);
        lock.lock();
        thrown_ = thrown;
        done_ = true;
        changed_.notify_all();
    }
}

}  // namespace phipsi::cli
