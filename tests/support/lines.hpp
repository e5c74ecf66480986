// Test support: the lines of a coordinate source, each copied out.
#pragma once
#include <string>
#include <vector>

#include "pdbtext/pdb_source.hpp"

namespace phipsi::test {

inline std::vector<std::string> all_lines(PdbSource& source)
{
    std::vector<std::string> lines;
    while (const char* p = source.next_line()) lines.emplace_back(p, 80);
    return lines;
}

}  // namespace phipsi::test
