#include "driver/alan.hpp"
#include <gtest/gtest.h>
TEST(Textout, Placeholder) { SUCCEED(); }
