#pragma once
#include <string>
#include <string_view>

namespace phipsi {

// Where one run reads and writes. The defaults are the process's own
// standard streams and real files; tests and the fuzzers substitute memory.
struct Setup {
    int infd = 0;
    const std::string_view* answers = nullptr;  // console input held in memory
    std::string* console = nullptr;             // captures standard output
    std::string* errors = nullptr;              // captures standard error
    const std::string_view* pdbbytes = nullptr; // coordinate file contents, whatever its name
    std::string* outbytes = nullptr;            // output file contents, instead of creating it
};

// One whole run from program-start state; returns the exit status.
int run(const Setup& setup);

// The dialogue and the work of one run, from the banner to the pause.
void driver();

}  // namespace phipsi
