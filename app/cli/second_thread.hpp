// Two pieces of work at once: one on the calling thread, the other on a
// thread kept for the purpose, so that a run with a CPU to spare can split
// what would otherwise wait on one thread (a large model's lines).
#pragma once
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

namespace phipsi::cli {

class SecondThread {
public:
    // Throws std::system_error when no thread can be had.
    SecondThread();
    ~SecondThread();
    SecondThread(const SecondThread&) = delete;
    SecondThread& operator=(const SecondThread&) = delete;

    // Runs `there` on the second thread and `here` on this one, and returns
    // once both are done: neither outlives the call. What `here` threw is
    // thrown again, else what `there` threw.
    void both(const std::function<void()>& here, const std::function<void()>& there);

private:
    void serve();

    std::mutex mutex_;
    std::condition_variable changed_;
    const std::function<void()>* job_ = nullptr;
    bool done_ = false;
    bool stop_ = false;
    std::exception_ptr thrown_;
    std::thread thread_;  // started last, once what it reads is made
};

}  // namespace phipsi::cli
