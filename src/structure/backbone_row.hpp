// One row of the command line's results: a residue (one conformer of it) of
// one model, with its backbone dihedral angles. Every reader produces these
// rows; validation and every output format consume them.
#pragma once
#include <optional>
#include <string>

namespace phipsi {

struct BackboneRow {
    int model = 1;                // model number as the file gives it
    std::string chain;            // chain ID (auth_asym_id), may be several characters
    int seqnum = 0;               // residue number (auth_seq_id)
    char icode = ' ';             // insertion code, ' ' when none
    char altloc = '\0';           // conformer letter, '\0' when the residue has one conformer
    std::string resname;          // residue name as in the file (MSE, HIE, ...)
    char code = 'X';              // one-letter code of the parent amino acid, X when unknown
    bool before_proline = false;  // the next residue across a peptide bond is PRO
    // Names of the residues across the peptide bonds before and after; empty
    // where there is no bond.
    std::string resname_before, resname_after;
    bool after_whole = false;  // the residue after (across the bond) has N, CA and C
    // Counts and summaries take only these: the blank or 'A' conformer, as
    // MolProbity counts ("altloc A where applicable"); a residue modelled
    // only as B and C is listed, not counted.
    bool counted_conformer = true;
    // Degrees in (-180, 180]; empty where undefined (no neighbour across a real
    // peptide bond, missing atom). omega is the bond before this residue:
    // CA(i-1), C(i-1), N(i), CA(i).
    std::optional<double> phi, psi, omega;

    // Every field, the angles to the bit: two readers agree only so.
    bool operator==(const BackboneRow&) const = default;
};

}  // namespace phipsi
