// The command-line front end: phipsiplot with arguments. Never asks a
// question; returns the exit status.
#pragma once

namespace phipsi::cli {

int run_command_line(int argc, const char* const* argv);

}  // namespace phipsi::cli
