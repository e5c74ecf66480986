// The residues phenix.ramalyze reports and counts, chosen and labelled by its
// rules so that our `--format ramalyze` text equals its text line for line.
//
// Its rules differ from the rest of this program's validation:
// - only the 20 standard amino acids and MSE are residues; any other residue
//   (modified, D-amino acids, HIE, CYX, ...) is skipped as if absent, which
//   also breaks the chain there;
// - two residues are linked when C(i-1)-N(i) is shorter than 2.0 A;
// - only the atoms N, CA, C, O, CB and H are looked at, so alternate
//   locations on other side-chain atoms do not split a residue;
// - each alternate conformer of a chain is walked on its own; a residue is
//   labelled with the conformer's altloc when it, or the C before it or the N
//   after it, has atoms in that conformer; the summary counts a residue once,
//   taking its blank or 'A' conformer only;
// - in a file with several models (or a PDB file with MODEL records) it
//   never sees a real altloc, and labels every residue of models 10 and up
//   with the model number's tens digit; those residues are not counted;
// - the list is sorted by model, chain ID (as text), number, insertion code
//   and altloc; the reference values are the tables rounded to six
//   significant digits.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "structure/selection.hpp"
#include "validation/rama_validation.hpp"

namespace gemmi {
struct Structure;
}

namespace phipsi {

struct RamalyzeResidue {
    std::string chain;
    std::string resseq;  // the number as phenix prints it, 4 wide
    char icode = ' ';
    char altloc = '\0';  // '\0' when the residue is not labelled with one
    std::string resname;
    double phi = 0;
    double psi = 0;
    RamaValidation validation{};
    // Where it was found, for callers that need more than the printed list:
    // the model's and the chain's index, the residue number as a number, and the
    // position in the walk (model, chain, conformer, residue) before sorting.
    std::size_t model_index = 0;
    std::size_t chain_index = 0;
    int number = 0;
    std::size_t walk_order = 0;
};

struct RamalyzeSelection {
    std::vector<RamalyzeResidue> residues;  // in phenix's printed order
    int favored = 0;                        // the SUMMARY counts
    int allowed = 0;
    int outliers = 0;
    int total = 0;
};

// `pdb_model_records`: whether a PDB file has MODEL records, which gemmi does
// not tell; phenix names models only then. Unknown: when it has several models.
// `wanted`: the models and chains walked, and the residue numbers listed and
// counted (their neighbours outside the range still give their angles).
RamalyzeSelection ramalyze_selection(const gemmi::Structure& structure,
                                     std::optional<bool> pdb_model_records = std::nullopt,
                                     const Selection& wanted = {});

}  // namespace phipsi
