/*
 * Holds one test that passes once the header compiles.
 */
#include "driver/alan.hpp"
#include <gtest/gtest.h>
TEST(Alan, Placeholder) { SUCCEED(); }
