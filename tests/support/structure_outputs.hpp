// Test support: what the formats print from a structure beside its rows, so
// that two readings of one file can be compared by what a user would see.
#pragma once
#include <string>
#include <vector>

#include <gemmi/model.hpp>

#include "structure/backbone_row.hpp"
#include "structure/selection.hpp"
#include "structure/structure_file.hpp"

namespace phipsi {
class RamaZByModel;
}

namespace phipsi::test {

// The rows as a TSV table with their validation and Rama-Z cells.
std::string table_text(const std::vector<BackboneRow>& rows, const RamaZByModel* rama_z);

// The rows as a TSV table with their Rama-Z cells, phenix.ramalyze's text
// for the selection, and each model's Rama-Z text; `facts` are those of a
// PDB file's reading (unused for mmCIF).
std::string structure_outputs(const gemmi::Structure& st, const std::vector<BackboneRow>& rows,
                              const Selection& selection, const PdbFacts& facts = {});

}  // namespace phipsi::test
