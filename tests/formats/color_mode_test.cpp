/*
 * Checks use_color against a table of modes, terminal flags and two strings, all handed in as
 * arguments, so the test sets no environment variables.
 */
#include "formats/color_mode.hpp"

#include <gtest/gtest.h>

namespace phipsi {
namespace {

TEST(ColorMode, WhoDecides)
{
    struct Case {
        ColorMode mode;
        bool terminal;
        const char* no_color;
        const char* term;
        bool expected;
    };
    // Under Auto, colour needs a terminal, a no_color that is null or empty, and a term that is
    // not exactly "dumb". In the last two rows the mode overrules inputs that all point the other
    // way.
    const Case cases[] = {
        {ColorMode::Auto, true, nullptr, "xterm", true},
        {ColorMode::Auto, false, nullptr, "xterm", false},
        {ColorMode::Auto, true, "1", "xterm", false},
        {ColorMode::Auto, true, "", "xterm", true},  // empty: not set
        {ColorMode::Auto, true, nullptr, "dumb", false},
        {ColorMode::Auto, true, nullptr, nullptr, true},
        {ColorMode::Auto, true, nullptr, "dumber", true},
        {ColorMode::Always, false, "1", "dumb", true},
        {ColorMode::Never, true, nullptr, "xterm", false},
    };
    for (const Case& k : cases)
        EXPECT_EQ(use_color(k.mode, k.terminal, k.no_color, k.term), k.expected)
            << static_cast<int>(k.mode) << " " << k.terminal << " " << (k.no_color ? k.no_color : "(unset)")
            << " " << (k.term ? k.term : "(unset)");
}

}  // namespace
}  // namespace phipsi
