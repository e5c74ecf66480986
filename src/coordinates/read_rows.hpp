// The command line's rows of one file, by the reader the user chose.
#pragma once
#include <string>

#include "structure/read_backbone.hpp"
#include "structure/selection.hpp"

namespace phipsi {

// Which reader turns the file into rows. gemmi reads everything and is the
// reference; the fast reader streams the file and declines what it cannot
// read with certainty. `automatic` tries the fast reader and gives what it
// declines to gemmi; `fast` reports the file as unreadable instead, so that
// a test can tell the fast reader read it.
enum class Reader { automatic, gemmi, fast };

// Never throws for a bad file: the reason comes back.
BackboneFile read_rows(const std::string& path, const Selection& selection,
                       Reader reader = Reader::automatic);

}  // namespace phipsi
