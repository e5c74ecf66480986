// Residue assembly: atom records grouped into residues, each residue's
// angles computed once the residue after it is complete.
#pragma once
#include <array>
#include <cstdint>
#include <optional>

#include "pdbtext/pdb_source.hpp"
#include "residues/residue_range.hpp"
#include "residues/residue_table.hpp"
#include "text/out.hpp"

namespace phipsi {

enum class ReadingEnd {
    complete,                   // the end of the data, an END record or a full table
    too_many_main_chain_atoms,  // a fourth N, CA or C in one residue: no report follows
};

struct Reading {
    int32_t atoms = 0;  // atom records taken
    ResidueTable table;
    ReadingEnd end = ReadingEnd::complete;
    bool looks_like_mmcif = false;  // see PdbSource::looks_like_mmcif
};

// Reads the source from its start. A new residue opens at every change of
// residue number; the backbone window holds the last three recognised
// residues, and the middle one's angles are stored when the newest has its
// third main-chain atom (and once more at the end of the data). Diagnostic
// lines (fields without a number, a full table, a fourth main-chain atom) go
// to diagnostics.
Reading read_residues(PdbSource& source, const std::optional<ResidueRange>& range, Out& diagnostics);

// Atom-name code: letters A..Z (either case) count 1..26, any other non-blank
// character 27, code = code * 30 + value from left to right. N 14, CA 91, C 3.
int32_t atom_name_code(const std::array<char, 4>& name);

}  // namespace phipsi
