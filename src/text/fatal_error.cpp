/*
 * Turns a FatalError into its report line, adding the quoted name only when present.
 */
#include "text/fatal_error.hpp"

#include "text/program_line.hpp"

namespace phipsi {

std::string report_line(const FatalError& e)
{
    if (e.name().empty()) return program_line(e.what());
    return program_line(std::string(e.what()) + ": \"" + e.name() + "\"");
}

}  // namespace phipsi
