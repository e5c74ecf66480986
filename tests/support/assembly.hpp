// Test support: residue assembly of coordinate text held in memory.
#pragma once
#include <cstdint>
#include <string>

#include "pdbtext/pdb_source.hpp"
#include "pdbtext/residue_assembly.hpp"
#include "text/out.hpp"

namespace phipsi::test {

struct ReadAll {
    Reading reading;
    std::string diagnostics;
};

// Reads pdb into a residue table with the residue range first..last (last 0:
// every residue), capturing the diagnostics.
inline ReadAll read_all(const std::string& pdb, int32_t first = 0, int32_t last = 0)
{
    ReadAll r;
    PdbSource source(pdb);
    Out diagnostics(r.diagnostics);
    r.reading = read_residues(source, residue_range(first, last), diagnostics);
    diagnostics.flush();
    return r;
}

}  // namespace phipsi::test
