// PDBx/mmCIF text streamed line by line: the atoms of the first data block's
// _atom_site table go to the chain builder; the rest of the file is checked
// only as far as gemmi would refuse it.
#pragma once
#include <string>

#include "coordinates/atom_sink.hpp"
#include "coordinates/line_blocks.hpp"

namespace phipsi {

// False, with the reason, when the text holds anything this reader cannot
// vouch to read as gemmi does; the atoms given so far are then meaningless.
bool read_cif_atoms(LineBlocks& lines, AtomSink& atoms, std::string& declined);

}  // namespace phipsi
