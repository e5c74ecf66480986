#include "cli/second_thread.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>
#include <vector>

namespace phipsi::cli {
namespace {

// Each call runs both halves, the second on another thread, and returns
// with both done: what they wrote is there, every time, with no locking.
TEST(SecondThread, BothHalvesAreDoneWhenItReturns)
{
    SecondThread second;
    const std::thread::id caller = std::this_thread::get_id();
    for (int round = 0; round < 500; ++round) {
        std::vector<int> here(1000), there(1000);
        std::thread::id ran_there;
        second.both(
            [&] {
                for (int i = 0; i < 1000; ++i) here[i] = i + round;
            },
            [&] {
                ran_there = std::this_thread::get_id();
                for (int i = 0; i < 1000; ++i) there[i] = 2 * i + round;
            });
        ASSERT_NE(ran_there, caller);
        ASSERT_EQ(here[999], 999 + round);
        ASSERT_EQ(there[999], 1998 + round);
    }
}

// What either half throws comes back to the caller, this thread's first;
// the second thread serves the next call as before.
TEST(SecondThread, WhatEitherHalfThrowsComesBack)
{
    SecondThread second;
    struct Case {
        const char* name;
        bool here_throws, there_throws;
        const char* expected;
    };
    for (const Case& c : {Case{"here", true, false, "here"}, Case{"there", false, true, "there"},
                          Case{"both", true, true, "here"}}) {
        SCOPED_TRACE(c.name);
        bool there_done = false;
        try {
            second.both(
                [&] {
                    if (c.here_throws) throw std::runtime_error("here");
                },
                [&] {
                    if (c.there_throws) throw std::runtime_error("there");
                    there_done = true;
                });
            ADD_FAILURE() << "nothing thrown";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), c.expected);
        }
        EXPECT_EQ(there_done, !c.there_throws);
        int after = 0;
        second.both([] {}, [&] { after = 1; });
        EXPECT_EQ(after, 1);
    }
}

}  // namespace
}  // namespace phipsi::cli
