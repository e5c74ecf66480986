// Test support: residue assembly of coordinate text held in memory.
#pragma once
#include <cstdint>
#include <string>

#include "driver/blocks.hpp"
#include "driver/runend.hpp"
#include "driver/textout.hpp"
#include "geometry/assemble.hpp"
#include "geometry/pdbsource.hpp"
#include "support/capture.hpp"

namespace phipsi::test {

struct Reading {
    int32_t natoms = -1, nslots = -1, nknown = -1;
    int status = -1;  // the exit status when the run was ended, else -1
    std::string console;
};

// Reads pdb into the residue table from program-start state with the given
// residue range, capturing the console.
inline Reading readall(const std::string& pdb, int32_t ifirst = 0, int32_t ilast = 0)
{
    resetblocks();
    cell.ifirst = ifirst;
    cell.ilast = ilast;
    Sink sink(con);
    openpdb(pdb);
    Reading r;
    try {
        assemble(r.natoms, r.nslots, r.nknown);
    } catch (const RunEnd& e) {
        r.status = e.status;
    }
    r.console = sink.str();
    closepdb();
    return r;
}

}  // namespace phipsi::test
