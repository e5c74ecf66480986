// Ending the run: every early end (a fatal error, the fourth main-chain atom,
// a structure without bad residues) unwinds to the top of the run, which
// flushes the console and closes the output file exactly once.
#pragma once
#include <string_view>

namespace phipsi {

struct RunEnd {
    int status;
};

// Ends the run with this exit status (0 for the two early ends).
[[noreturn]] void endrun(int status);

// Reports a fatal error on the standard error stream and ends the run with 2.
// name, when given, is quoted after the reason.
[[noreturn]] void fatal(std::string_view reason, std::string_view name = {});

}  // namespace phipsi
