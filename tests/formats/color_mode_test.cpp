#include "formats/color_mode.hpp"

#include <gtest/gtest.h>

namespace phipsi {
namespace {

TEST(ColorMode, WhoDecides) {
    struct Case {
        ColorMode mode;
        bool terminal;
        const char* no_color;
        bool expected;
    };
    const Case cases[] = {
        {ColorMode::Auto, true, nullptr, true},    {ColorMode::Auto, false, nullptr, false},
        {ColorMode::Auto, true, "1", false},       {ColorMode::Auto, true, "", true},  // empty: not set
        {ColorMode::Always, false, "1", true},     {ColorMode::Never, true, nullptr, false},
    };
    for (const Case& k : cases) EXPECT_EQ(use_color(k.mode, k.terminal, k.no_color), k.expected);
    EXPECT_EQ(color_mode_named("always"), ColorMode::Always);
    EXPECT_EQ(color_mode_named("yes"), std::nullopt);
}

}  // namespace
}  // namespace phipsi
