// The residues phenix.ramalyze reports and counts, chosen and labelled by its
// rules so that our `--format ramalyze` text equals its text line for line.
// The rules below were each confirmed by damaging real entries and running
// phenix.ramalyze (tests/reference/make_ramalyze_variants.py).
//
// Which residues:
// - only the 20 standard amino acids and MSE are residues; any other residue
//   (modified, D-amino acids, UNK, HIE, CYX, ...) is skipped as if absent,
//   which also breaks the chain there;
// - residue i is listed only when residue i-1 has its C, residue i has N, CA
//   and C, and residue i+1 has all of N, CA and C (a chain's last residue
//   built only to its amide N takes the line of the residue before with it);
// - two residues are linked when C(i-1)-N(i) is shorter than 2.0 A (mmtbx's
//   cut-off, not gemmi's 2.01 A); i-1, i and i+1 must be linked in a row;
// - main-chain atoms are matched by the four-character name field, " N  ",
//   " CA ", " C  ": a PDB file whose names start in column 13 ("CA  ", as
//   simulation packages write them) has none, with or without elements;
// - a phi or psi with three atoms on a line is undefined: no line.
// Alternate locations:
// - only the atoms N, CA, C, O, CB and H are looked at, so alternate
//   locations on other side-chain atoms do not split a residue;
// - each alternate conformer of a chain is walked on its own; a residue is
//   labelled with the conformer's altloc when it, or the C before it or the N
//   after it, has atoms in that conformer; the summary counts a residue once,
//   taking its blank or 'A' conformer only;
// - in a file with several models (or a PDB file with MODEL records) it
//   never sees a real altloc, and labels every residue of models 10 and up
//   with the model number's tens digit; those residues are not counted.
// Order and numbers:
// - the list is sorted by model, chain ID (as text), number, insertion code
//   and altloc; the reference values are the tables rounded to six
//   significant digits; cis-Pro needs N, CA and C of the residue before.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "structure/selection.hpp"
#include "validation/rama_validation.hpp"
#include "validation/tally.hpp"

namespace gemmi {
struct Structure;
struct Chain;
}  // namespace gemmi

namespace phipsi {

// One residue as phenix.ramalyze lists it: plain values, for the text and for
// whoever recomputes figures from phenix's choice of residues (Rama-Z).
struct RamalyzeResidue {
    int model = 1;         // model number as the file gives it
    std::string model_id;  // as phenix names the model: empty, or its number (4 wide in PDB)
    std::string chain;
    int number = 0;      // residue number
    std::string resseq;  // the number as phenix prints it, 4 wide (hybrid-36 beyond 9999 in PDB)
    char icode = ' ';
    char altloc = '\0';  // '\0' when the residue is not labelled with one
    std::string resname;
    double phi = 0;
    double psi = 0;
    RamaValidation validation{};  // its class tells cis-Pro, trans-Pro and pre-Pro
    bool counted = false;         // one of the SUMMARY's residues

    bool cis_pro() const { return validation.rama_class == RamaClass::CisPro; }
    bool pre_pro() const { return validation.rama_class == RamaClass::PrePro; }
    // Where it was found, for callers that need more than the printed list:
    // the model's and the chain's index, and the position in the walk
    // (model, chain, conformer, residue) before sorting.
    std::size_t model_index = 0;
    std::size_t chain_index = 0;
    std::size_t walk_order = 0;
};

struct RamalyzeSelection {
    std::vector<RamalyzeResidue> residues;  // in phenix's printed order
    Tally summary;                          // the SUMMARY counts: the residues marked `counted`
};

// `pdb_model_records`: whether a PDB file has MODEL records, which gemmi does
// not tell; phenix names models only then. Unknown: when it has several models.
// `wanted`: the models and chains walked, and the residue numbers listed and
// counted (their neighbours outside the range still give their angles). The
// structure should be read with ReadAs::phenix.
RamalyzeSelection ramalyze_selection(const gemmi::Structure& structure,
                                     std::optional<bool> pdb_model_records = std::nullopt,
                                     const Selection& wanted = {});

// The same residues and summary in the order of the walk (`walk_order`), for
// callers that do not print them and so need not sort them (Rama-Z).
RamalyzeSelection ramalyze_walk(const gemmi::Structure& structure,
                                std::optional<bool> pdb_model_records = std::nullopt,
                                const Selection& wanted = {});

// How phenix names a model and labels its residues. `labelled`: a PDB file
// with MODEL records, an mmCIF file of several models; `number`: the model's
// number as the walk over models gives it.
struct RamalyzeModel {
    int number = 1;
    std::string id;  // empty, or the model's number (4 wide in PDB)
    // Phenix reads a residue's altloc from a fixed column of its atom
    // labels, which is a column of the model label when there is one: the
    // tens digit of the model number, or blank below 10. That character
    // replaces every real altloc.
    std::optional<char> altloc_column;
};
RamalyzeModel ramalyze_model(bool pdb, bool labelled, const std::string& name, int number);

// The walk of ramalyze_walk a chain at a time, in two steps, so that a
// reader that holds one chain at a time gets the same residues: `walk` finds
// a chain's residues from its atoms while the chain is held; `admit` labels
// them as their model labels them, once that is known, and keeps those
// phenix lists (which depends on the residues admitted before: a chain ID
// that comes back in a model is one chain to phenix).
class RamalyzeWalker {
public:
    // `wanted`: the residue numbers listed (outliving the walker); `counts`:
    // whether admitted residues are counted for the SUMMARY (without, none
    // is, and nothing is kept for it); `scores`: whether each residue's
    // validation is whole (without, only its class is set, which is all
    // Rama-Z looks at, and the Top8000 grids are not read).
    RamalyzeWalker(bool pdb, const Selection& wanted, bool counts = true, bool scores = true);
    ~RamalyzeWalker();
    RamalyzeWalker(const RamalyzeWalker&) = delete;
    RamalyzeWalker& operator=(const RamalyzeWalker&) = delete;

    // Appends the chain's residues in walk order, each with its own
    // conformer's label, no model and nothing counted yet. Chains are walked
    // in the file's order.
    void walk(const gemmi::Chain& chain, std::size_t model_index, std::size_t chain_index,
              std::vector<RamalyzeResidue>& found);
    // Labels residues[from...] as `model` labels them, counts them, and
    // removes those phenix does not list. Walked residues are admitted in
    // the order they were walked.
    void admit(const RamalyzeModel& model, std::vector<RamalyzeResidue>& residues, std::size_t from = 0);
    // The same for one residue, for callers that keep walked residues in
    // their own records: its label, whether it is counted and whether phenix
    // lists it. Residues are admitted in the order they were walked.
    struct Admission {
        char altloc = '\0';
        bool counted = false;
        bool listed = false;
    };
    Admission admit(const RamalyzeModel& model, const std::string& chain, std::size_t model_index,
                    std::size_t chain_index, int number, char icode, char altloc);

private:
    struct State;
    std::unique_ptr<State> state_;
};

// The file read as phenix.ramalyze reads it, and its selection. Throws
// ReadError for a file that cannot be read.
RamalyzeSelection ramalyze_file(const std::string& path, const Selection& wanted = {});

}  // namespace phipsi
