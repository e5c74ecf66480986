// The progress line on standard error: files done of total, rate, time left.
// Redrawn at most a few times a second; cleared before other messages.
#pragma once
#include <chrono>
#include <cstddef>
#include <cstdio>

namespace phipsi::cli {

class Progress {
public:
    Progress(std::size_t total, bool enabled, std::FILE* to = stderr);
    void done(std::size_t count);
    // Takes the line away (before a message, and at the end).
    void clear();

private:
    using Clock = std::chrono::steady_clock;
    std::size_t total_;
    bool enabled_;
    std::FILE* to_;
    bool shown_ = false;
    Clock::time_point start_, last_;
};

}  // namespace phipsi::cli
