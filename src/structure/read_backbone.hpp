// A structure file to backbone rows: the whole reading stage of the command
// line for one file. Never throws for a bad file: the reason comes back.
#pragma once
#include <string>
#include <vector>

#include "structure/backbone_row.hpp"
#include "structure/selection.hpp"
#include "structure/structure_file.hpp"

namespace gemmi {
struct Structure;
}

namespace phipsi {

struct BackboneFile {
    std::vector<BackboneRow> rows;
    std::string error;  // why the file could not be read; empty when it was
    std::string note;   // worth saying though no error (no amino acids)
};

BackboneFile read_backbone(const std::string& path, const Selection& selection);

// Every note of a file whose rows are all made (`any_rows`: whether there
// are any): for a file without rows, whether it has no amino acids at all
// (`any_backbone`: some residue has N, CA and C) or none matched the
// selection; and what the PDB text showed (`facts`) that is worth saying.
std::string reading_note(bool any_rows, bool any_backbone, const PdbFacts& facts);

// The rows of a structure already read, for a caller that needs the
// structure itself too; a file is read once.
BackboneFile backbone_of(const gemmi::Structure& structure, const Selection& selection,
                         const PdbFacts& facts = {});

}  // namespace phipsi
