// --format report: the dialogue's report file for one coordinate file, its
// answers taken from the options.
#pragma once
#include <ostream>

#include "cli/options.hpp"

namespace phipsi::cli {

// Writes the report to -o (or standard output) and what the dialogue shows
// while reading to err. Returns the exit status: 0, 1 when the reading
// stopped before a report existed, 2 when a file could not be read or written.
int run_report(const Options& o, std::ostream& err);

}  // namespace phipsi::cli
