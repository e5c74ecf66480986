// Items worked on by several threads, handed over in order, with the memory
// of the results waiting for their turn bounded.
#include "cli/ordered_pool.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace phipsi::cli {
namespace {

// The first item is slow; the others, fast, pile up behind it. Without a
// limit all of them would finish while it runs (the count of results that
// may wait is far above n); with one, only those started before the waiting
// results reached it, and one more per worker.
TEST(RunInOrder, ResultsWaitingBehindASlowItemAreBoundedByTheirMemory)
{
    const std::size_t n = 40, per_result = 100;
    const unsigned jobs = 4;
    ItemResult sized;
    sized.points.resize(per_result);
    const std::size_t bytes = sized.held_bytes();
    ASSERT_GT(bytes, 0u);
    for (std::size_t limit_in_results : {std::size_t{0}, std::size_t{5}}) {
        SCOPED_TRACE(limit_in_results);
        std::atomic<bool> first_running{true};
        std::atomic<std::size_t> started_meanwhile{0};
        std::vector<std::size_t> order;
        run_in_order(
            n, jobs,
            [&](std::size_t i) {
                ItemResult r;
                r.points.resize(per_result);
                if (i == 0) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(300));
                    first_running = false;
                } else if (first_running) {
                    ++started_meanwhile;
                }
                return r;
            },
            [&](std::size_t i, ItemResult&) {
                order.push_back(i);
                return true;
            },
            {}, limit_in_results * bytes);
        ASSERT_EQ(order.size(), n);
        for (std::size_t i = 0; i < n; ++i) EXPECT_EQ(order[i], i);
        // The waiting results may reach the limit by less than one result,
        // then each other worker may finish one more.
        EXPECT_LE(started_meanwhile.load(), limit_in_results + jobs);
    }
}

}  // namespace
}  // namespace phipsi::cli
