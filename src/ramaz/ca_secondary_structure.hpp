// Secondary structure from CA positions alone, with the decisions of cctbx's
// CA-based finder in its conservative setting (search method "from_ca"), which
// phenix.rama_z uses to split residues into helix, sheet and loop:
// - a chain is cut into runs of consecutive residue numbers whose CAs lie
//   closer than 6 A; each run is searched on its own;
// - alpha, 3-10 and pi helices are runs whose i -> i+3/i+4 vectors have the
//   helix's rise and stay parallel; strands the same with i -> i+2; a residue
//   keeps the first kind found for it (alpha, 3-10, pi, strand);
// - strands count only when paired with another strand (CAs within 6 A for
//   at least 4 consecutive residue pairs), and only over the paired stretch;
// - edge strands of a sheet spanning fewer than 4 residue numbers are dropped.
// Strands are paired only within a chain when every residue has CA, N and O
// (or the model is CA only); otherwise across the whole model. Within a
// chain, a chain with the sequence and residue numbers of one searched
// before, whose CAs superpose on it within 1 A, takes that chain's result.
#pragma once
#include <array>
#include <vector>

#include "ramaz/rama_z_tables.hpp"

namespace phipsi {

using CaVec = std::array<double, 3>;

// A whole model's residues are held as these until it is scored: 32 bytes.
struct CaResidue {
    CaVec ca{0, 0, 0};  // when has_ca
    int number = 0;     // residue number; insertion codes break a run
    char icode = ' ';
    char code = '\0';  // one-letter code, none for names without one
    bool has_ca : 1 = false;
    bool n : 1 = false;  // main-chain atoms present
    bool c : 1 = false;
    bool o : 1 = false;
    bool ca_only : 1 = false;  // its only atom is a CA
};

using CaChain = std::vector<CaResidue>;

// One class per residue of each chain, in the order given.
std::vector<std::vector<SsClass>> ca_secondary_structure(const std::vector<CaChain>& chains);

}  // namespace phipsi
