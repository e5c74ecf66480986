/*
 * Runs a GzipInflater on a second thread and passes its output to the reader in a fixed set of
 * buffers. A buffer goes from empty_ to the thread, through full_ to the reader's current_, and
 * back to empty_ once read out; mutex_ guards both lists and changed_ signals either side. A block
 * of size 0 marks the end.
 */
#include "coordinates/inflate_ahead.hpp"

#include <algorithm>
#include <cstring>
#include <new>

namespace phipsi {

namespace {

constexpr std::size_t block_size = std::size_t{1} << 20;
constexpr int blocks_ahead = 4;

}  // namespace

InflateAhead::InflateAhead(std::unique_ptr<GzipInflater> inflater) : inflater_(std::move(inflater))
{
    full_.reserve(blocks_ahead + 1);  // and the end
    for (int i = 0; i < blocks_ahead; ++i)
        empty_.push_back(std::make_unique_for_overwrite<char[]>(block_size));
    thread_ = std::thread([this] { inflate_all(); });
}

InflateAhead::~InflateAhead()
{
    {
        std::lock_guard lock(mutex_);
        // Set under the lock, so that the thread cannot miss it between testing stop_ and going to
        // sleep.
        stop_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void InflateAhead::inflate_all()
{
    for (;;) {
        std::unique_ptr<char[]> bytes;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [&] { return stop_ || !empty_.empty(); });
            if (stop_) return;
            bytes = std::move(empty_.back());
            empty_.pop_back();
        }
        // Filled whole where the data allows, so that the reader takes
        // few blocks.
        std::size_t size = 0;
        std::string problem;
        try {
            while (size < block_size) {
                const std::size_t n = inflater_->read(bytes.get() + size, block_size - size);
                if (n == 0) break;
                size += n;
            }
            problem = inflater_->problem();
        } catch (const std::bad_alloc&) {
            problem = "out of memory";
        }
        // A short block means the data ended or failed. Data of exactly 1 MiB fills one block, and
        // the next round, with size 0, adds only the end mark.
        const bool last = size < block_size;
        {
            std::lock_guard lock(mutex_);
            if (size > 0) full_.push_back(Block{std::move(bytes), size});
            if (last) {
                problem_ = std::move(problem);
                full_.push_back(Block{});
            }
        }
        changed_.notify_all();
        if (last) return;
    }
}

std::size_t InflateAhead::read(char* out, std::size_t room)
{
    if (ended_) return 0;
    // Both are 0 at first, so the first call waits for a block too.
    if (taken_ == current_.size) {
        std::unique_lock lock(mutex_);
        if (current_.bytes) empty_.push_back(std::move(current_.bytes));
        changed_.notify_all();
        changed_.wait(lock, [&] { return !full_.empty(); });
        current_ = std::move(full_.front());
        full_.erase(full_.begin());
        taken_ = 0;
        if (current_.size == 0) {
            // Nothing follows the end mark, so another wait would never return.
            ended_ = true;
            return 0;
        }
    }
    const std::size_t n = std::min(room, current_.size - taken_);
    std::memcpy(out, current_.bytes.get() + taken_, n);
    taken_ += n;
    return n;
}

}  // namespace phipsi
