/*
 * Defines the program-wide blocks and the residue name tables; na[i] and iac[i] describe the same
 * residue, so both must keep one order.
 */
#include "driver/blocks.hpp"

#include <cstring>

namespace phipsi {

AtomBlock atom;
OthBlock oth;
ChaBlock cha;
ResBlock res;
CellBlock cell;

const char na[nnames][4] = {"ALA", "GLU", "GLN", "ASP", "ASN", "LEU", "GLY", "LYS",
                            "SER", "VAL", "ARG", "THR", "PRO", "ILE", "MET", "PHE",
                            "TYR", "CYS", "TRP", "HIS", "HYP", "AIB"};
const char iac[nnames + 1] = "AEQDNLGKSVRTPIMFYCWHOB";

void resetblocks()
{
    std::memset(&atom, 0, sizeof atom);
    std::memset(&oth, 0, sizeof oth);
    std::memset(&cha, 0, sizeof cha);
    std::memset(&cell, 0, sizeof cell);
    // Zero is a possible coordinate, so the window needs its own marker.
    for (auto& w : res.xyz)
        for (auto& a : w)
            for (float& c : a) c = absent;
}

}  // namespace phipsi
