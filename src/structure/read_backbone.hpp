// A structure file to backbone rows: the whole reading stage of the command
// line for one file. Never throws for a bad file: the reason comes back.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "structure/backbone_row.hpp"
#include "structure/selection.hpp"

namespace gemmi {
struct Structure;
}

namespace phipsi {

struct BackboneFile {
    std::vector<BackboneRow> rows;
    std::string error;  // why the file could not be read; empty when it was
    std::string note;   // worth saying though no error (no amino acids)
};

// `also`, when given, sees the structure read (and whether a PDB file had
// MODEL records) before it is freed, so that a second use needs no second
// reading, which standard input would not allow.
BackboneFile read_backbone(const std::string& path, const Selection& selection,
                           const std::function<void(const gemmi::Structure&, bool)>& also = {});

}  // namespace phipsi
