/*
 * Blocks given to take() stay in memory while the text's limit and the shared budget allow; the
 * first one refused opens a temporary file, and all later ones follow it there. send() replays
 * memory first and the file second, which restores the order. Once the text's turn comes, go_out()
 * empties both into the output and later blocks bypass them. release(), run by the destructor and
 * by move assignment, returns the memory and takes back text that went out without keep().
 */
#include "cli/held_text.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <unistd.h>
#include <utility>

#include "coordinates/unnamed_file.hpp"

namespace phipsi::cli {

// All or nothing: with 100 bytes left, a request for 120 takes none and returns false.
bool HoldBudget::take(std::size_t bytes)
{
    std::size_t left = left_.load(std::memory_order_relaxed);
    // A failed exchange reloads left, so the test is repeated on what other threads have left.
    do
        if (left < bytes) return false;
    while (!left_.compare_exchange_weak(left, left - bytes, std::memory_order_relaxed));
    return true;
}

// The source is emptied of its budget share, descriptor and direct_, so its destructor gives back,
// closes and takes back nothing a second time.
HeldText::HeldText(HeldText&& other) noexcept
    : blocks_(std::move(other.blocks_)), held_(std::exchange(other.held_, 0)),
      counted_(std::exchange(other.counted_, 0)), fd_(std::exchange(other.fd_, -1)),
      spilled_(std::exchange(other.spilled_, 0)), budget_(other.budget_), limit_(other.limit_),
      turn_(other.turn_), index_(other.index_), direct_(std::exchange(other.direct_, false)),
      kept_(other.kept_), mark_(other.mark_), status_(other.status_)
{
}

HeldText& HeldText::operator=(HeldText&& other) noexcept
{
    // Without this test a self-move would release the text it is meant to keep.
    if (this != &other) {
        release();
        blocks_ = std::move(other.blocks_);
        held_ = std::exchange(other.held_, 0);
        counted_ = std::exchange(other.counted_, 0);
        fd_ = std::exchange(other.fd_, -1);
        spilled_ = std::exchange(other.spilled_, 0);
        budget_ = other.budget_;
        limit_ = other.limit_;
        turn_ = other.turn_;
        index_ = other.index_;
        direct_ = std::exchange(other.direct_, false);
        kept_ = other.kept_;
        mark_ = other.mark_;
        status_ = other.status_;
    }
    return *this;
}

HeldText::~HeldText() { release(); }

void HeldText::release()
{
    // Dropped without being kept: the file failed after its text began to
    // go out, and contributes nothing. Its turn is not over, so the output
    // is still this thread's.
    if (direct_ && !kept_ && status_ == OutputSink::Status::ok) turn_->sink().take_back(mark_);
    direct_ = false;
    if (budget_ && counted_) budget_->give_back(counted_);
    counted_ = 0;
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    blocks_.clear();
    held_ = 0;
    spilled_ = 0;
}

// The first failure sticks: later bytes are dropped without an exception, and out_status() tells
// the caller.
void HeldText::put(std::string_view bytes)
{
    if (status_ == OutputSink::Status::ok) status_ = turn_->sink().write(bytes);
}

void HeldText::go_out()
{
    // Marked before the first byte, with direct_ set before sending, so that release() can also
    // take back a text that broke off halfway.
    mark_ = turn_->sink().position();
    direct_ = true;
    std::string problem;
    // A refusal by the output leaves problem empty and stays in status_; only a temporary file
    // that cannot be read back throws.
    if (!send(
            [&](std::string_view bytes) {
                put(bytes);
                return status_ == OutputSink::Status::ok;
            },
            problem) &&
        !problem.empty())
        throw HoldError(problem);
    // What was held is out: its memory and temporary file go.
    if (budget_ && counted_) budget_->give_back(counted_);
    counted_ = 0;
    blocks_.clear();
    held_ = 0;
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    spilled_ = 0;
}

void HeldText::take(std::string& block)
{
    if (block.empty()) return;
    if (!direct_ && turn_ && turn_->is(index_)) go_out();
    if (direct_) {
        put(block);
        return;
    }
    // Once the text has spilled, the rest follows it: the file holds the end.
    if (fd_ < 0) {
        // What the block's buffer takes, not only its text.
        const std::size_t cost = block.capacity();
        // The limit is tested first, so a block it refuses takes nothing from the budget. With a
        // limit of 1000 and 900 counted, a block of capacity 200 goes to the file.
        if (counted_ + cost <= limit_ && (!budget_ || budget_->take(cost))) {
            counted_ += cost;
            held_ += block.size();
            blocks_.push_back(std::move(block));
            return;
        }
        fd_ = open_unnamed_file();
        if (fd_ < 0)
            throw HoldError(std::string("cannot make a temporary file for the output: ") +
                            std::strerror(errno));
    }
    const char* data = block.data();
    std::size_t n = block.size();
    while (n > 0) {
        // A write may take only part of the block; the loop carries on from there.
        const ssize_t put = ::write(fd_, data, n);
        if (put < 0 && errno == EINTR) continue;
        if (put < 0)
            throw HoldError(std::string("cannot keep the output in a temporary file: ") +
                            std::strerror(errno));
        data += put;
        n -= static_cast<std::size_t>(put);
        spilled_ += static_cast<std::size_t>(put);
    }
}

bool HeldText::send(const std::function<bool(std::string_view)>& emit, std::string& problem) const
{
    for (const std::string& block : blocks_)
        if (!emit(block)) return false;
    if (spilled_ == 0) return true;
    constexpr std::size_t chunk = std::size_t{1} << 20;
    const auto buffer = std::make_unique_for_overwrite<char[]>(chunk);
    std::size_t done = 0;
    while (done < spilled_) {
        // Reading at an explicit offset leaves the descriptor's position at the end, where take()
        // appends, and lets send() be repeated.
        const ssize_t got =
            ::pread(fd_, buffer.get(), std::min(chunk, spilled_ - done), static_cast<off_t>(done));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            problem = std::string("cannot read the output back from its temporary file: ") +
                      (got < 0 ? std::strerror(errno) : "it is shorter than written");
            return false;
        }
        if (!emit(std::string_view(buffer.get(), static_cast<std::size_t>(got)))) return false;
        done += static_cast<std::size_t>(got);
    }
    return true;
}

}  // namespace phipsi::cli
