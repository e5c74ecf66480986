// Test support: whole runs of the dialogue in this process, and coordinate
// records built from their items.
#pragma once
#include <string>
#include <string_view>

#include "support/files.hpp"

namespace phipsi::test {

struct Result {
    int status;
    std::string console, errors, output;
};

// A whole run in this process, reading pdb as the coordinate file (whatever
// name the answers give) and keeping the output file in memory.
Result run_in_memory(std::string_view answers, std::string_view pdb);

// A whole run in this process on real files, console and errors in memory.
Result run_on_files(std::string_view answers);

// A standard ATOM record (80 columns) for the given items.
std::string atom_line(const char* name, const char* resname, char chain, int resno, float x, float y,
                      float z);

}  // namespace phipsi::test
