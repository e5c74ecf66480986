// A structure file to backbone rows: the whole reading stage of the command
// line for one file. Never throws for a bad file: the reason comes back.
#pragma once
#include <string>
#include <vector>

#include "structure/backbone_row.hpp"
#include "structure/selection.hpp"

namespace phipsi {

struct BackboneFile {
    std::vector<BackboneRow> rows;
    std::string error;  // why the file could not be read; empty when it was
    std::string note;   // worth saying though no error (no amino acids)
};

// Which reader turns the file into rows. gemmi reads everything and is the
// reference; the fast reader streams the file and declines what it cannot
// read with certainty. `automatic` tries the fast reader and gives what it
// declines to gemmi; `fast` reports the file as unreadable instead, so that
// a test can tell the fast reader read it.
enum class Reader { automatic, gemmi, fast };

BackboneFile read_backbone(const std::string& path, const Selection& selection,
                           Reader reader = Reader::automatic);

}  // namespace phipsi
