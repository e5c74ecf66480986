// What is checked before any input is read or any output opened, so that a
// mistake in the command costs nothing: no input is destroyed and no
// output written in part.
#pragma once
#include <string>

#include "cli/options.hpp"

namespace phipsi::cli {

// Standard input named as an input (`-`, or `--files-from -`) but closed:
// the line to report, or empty. Checked before the list is read.
std::string closed_input_problem(const Options& o);

// Standard input named by the list but closed, the figures' own problems
// (figure_problem), then an output (-o, --svg, a figure --svg-dir would write) that
// is the same file as an input or as another output, after links are resolved; or one that cannot be written
// (a missing or read-only folder, a directory). The line to report, or empty.
std::string output_problem(const Options& o);

}  // namespace phipsi::cli
