#include "cli/ordered_pool.hpp"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace phipsi::cli {

std::size_t ItemResult::held_bytes() const
{
    std::size_t bytes =
        text.memory() + error.capacity() + note.capacity() + points.capacity() * sizeof(RamaPoint);
    for (const RamaPoint& p : points) bytes += p.id.capacity();
    return bytes;
}

void run_in_order(std::size_t n, unsigned jobs, const std::function<ItemResult(std::size_t)>& work,
                  const std::function<bool(std::size_t, ItemResult&)>& deliver,
                  const std::function<void(std::size_t)>& turn, std::size_t waiting_bytes)
{
    const auto begin_turn = [&](std::size_t i) {
        if (turn) turn(i);
    };
    jobs = static_cast<unsigned>(std::min<std::size_t>(std::max(jobs, 1u), n));
    if (jobs <= 1) {
        for (std::size_t i = 0; i < n; ++i) {
            begin_turn(i);
            ItemResult r = work(i);
            if (!deliver(i, r)) break;
        }
        begin_turn(n);
        return;
    }
    // Results wait here for their turn. A file several times the size of
    // its neighbours holds up delivery; with room for many finished ones the
    // other workers go on meanwhile (a window of 2 per worker cost -j 2 a
    // tenth of its speed over entries of ordinary sizes). A result is the
    // file's output text, a few kilobytes for an ordinary entry.
    const std::size_t window = 16 * static_cast<std::size_t>(jobs);
    std::vector<std::optional<ItemResult>> slots(window);
    std::mutex mutex;
    std::condition_variable ready, room;
    std::size_t next_start = 0, next_deliver = 0;
    std::size_t waiting = 0;  // bytes held by the results in `slots`
    bool stop = false;

    auto worker = [&] {
        std::unique_lock lock(mutex);
        for (;;) {
            // With nothing waiting, the next item always starts: the one
            // whose turn it is never waits for room.
            room.wait(lock, [&] {
                return stop || next_start >= n ||
                       (next_start < next_deliver + window &&
                        (waiting <= waiting_bytes || next_start == next_deliver));
            });
            if (stop || next_start >= n) return;
            const std::size_t i = next_start++;
            lock.unlock();
            ItemResult r = work(i);
            const std::size_t bytes = r.held_bytes();
            lock.lock();
            waiting += bytes;
            slots[i % window] = std::move(r);
            ready.notify_all();
        }
    };
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < jobs; ++t) threads.emplace_back(worker);

    for (std::size_t i = 0; i < n; ++i) {
        begin_turn(i);
        ItemResult r;
        {
            std::unique_lock lock(mutex);
            ready.wait(lock, [&] { return slots[i % window].has_value(); });
            r = std::move(*slots[i % window]);
            slots[i % window].reset();
            waiting -= r.held_bytes();
            next_deliver = i + 1;
        }
        room.notify_all();
        if (!deliver(i, r)) {
            std::lock_guard lock(mutex);
            stop = true;
            break;
        }
    }
    begin_turn(n);
    room.notify_all();
    for (std::thread& t : threads) t.join();
}

}  // namespace phipsi::cli
