// PDB text streamed line by line: each line made into the line gemmi's
// read_pdb would read (prepare_pdb_line), its atoms grouped into models and
// chains the way read_pdb groups them, read with read_pdb's own field
// readers. A record whose reading it cannot vouch for, or that gemmi would
// refuse, declines the file.
#pragma once
#include <string>

#include "coordinates/atom_sink.hpp"
#include "coordinates/line_blocks.hpp"
#include "structure/structure_file.hpp"

namespace phipsi {

// False, with the reason, when the text holds anything this reader cannot
// vouch to read as gemmi does; the atoms and facts are then meaningless.
bool read_pdb_atoms(LineBlocks& lines, ReadAs names, AtomSink& atoms, PdbFacts& facts, std::string& declined);

}  // namespace phipsi
