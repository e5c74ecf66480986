// The program's voice on standard error, for both front ends: every error
// and note a user reads starts with the program's name.
#pragma once
#include <string>
#include <string_view>

namespace phipsi {

// "phipsiplot: " + message + LF.
std::string program_line(std::string_view message);

}  // namespace phipsi
