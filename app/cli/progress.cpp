/*
 * Keeps one terminal line redrawn in place: done draws it, and clear erases it only when a draw is
 * still showing.
 */
#include "cli/progress.hpp"

namespace phipsi::cli {

Progress::Progress(std::size_t total, bool enabled, std::FILE* to)
    : total_(total), enabled_(enabled), to_(to), start_(Clock::now()), last_(start_)
{
}

void Progress::done(std::size_t count)
{
    if (!enabled_) return;
    const auto now = Clock::now();
    // The last count passes regardless of the clock, so the line can end complete.
    if (count < total_ && now - last_ < std::chrono::milliseconds(200)) return;
    last_ = now;
    const double seconds = std::chrono::duration<double>(now - start_).count();
    const double rate = seconds > 0 ? static_cast<double>(count) / seconds : 0.0;
    // Rounds to whole seconds: 30 of 100 files in 10 s gives 70 / 3.0 + 0.5, cut to 23.
    const long left = rate > 0 ? static_cast<long>(static_cast<double>(total_ - count) / rate + 0.5) : 0;
    std::fprintf(to_, "\r%zu/%zu files, %.1f files/s, %ld:%02ld:%02ld left\x1b[K", count, total_, rate,
                 left / 3600, left / 60 % 60, left % 60);
    std::fflush(to_);
    shown_ = true;
}

void Progress::clear()
{
    if (!shown_) return;
    std::fputs("\r\x1b[K", to_);
    std::fflush(to_);
    shown_ = false;
}

}  // namespace phipsi::cli
