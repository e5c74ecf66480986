// A coordinate file read into gemmi's model: PDB or PDBx/mmCIF, either of
// them gzip-compressed, recognised by content rather than by name.
#pragma once
#include <cstddef>
#include <string>

#include <gemmi/model.hpp>

namespace gemmi::cif {
struct Block;
}

namespace phipsi {

enum class CoordinateFormat { pdb, mmcif };

// The longest line of a PDBx/mmCIF file that is read: no real file comes
// near it (CIF itself allows 2048 characters), and a file of one line of
// gigabytes is refused once this much is read, not held.
inline constexpr std::size_t longest_cif_line = std::size_t{64} << 20;

// The format the first bytes of a (decompressed) file show. Throws ReadError
// naming what the bytes look like instead (empty, binary, not a structure).
CoordinateFormat sniff_format(std::string_view head);

// How a PDB file is read where readers differ.
enum class ReadAs {
    // As its writer meant: an amino acid's N, CA or C starting in column 13
    // ("CA  ", as simulation packages write them) in a line without an
    // element is that backbone atom, not calcium.
    meant,
    // As phenix.ramalyze reads it: only the name fields " N  ", " CA ",
    // " C  " are main-chain atoms (any other placement of those names is
    // read as a lower-case name, which it keeps but never takes for the
    // backbone), and a TER record ends a chain even where the same chain ID
    // goes on after it.
    phenix,
};

// What a PDB file's text shows that gemmi's structure does not keep.
struct PdbFacts {
    bool model_records = false;         // MODEL records (phenix.ramalyze's labels depend on them)
    bool left_justified_names = false;  // some backbone names were read from column 13 as meant
};

// The most of a PDB line gemmi's read_pdb reads; the rest of a longer line
// is skipped.
constexpr int pdb_line_limit = 120;

// One line of a PDB file, as gemmi's reading of it was handed it (at most
// pdb_line_limit characters, with its newline when that fits), made into
// the line gemmi reads: a coordinate that is not a number is a ReadError
// naming line `number`, old-style identifiers are cut off, backbone names
// placed as `names` asks, and a LINK or SSBOND record that ends within its
// last fields padded with blanks to column 80 (the buffer holds at least
// 82 bytes); `facts`, when given, gathers what it shows. Every reader of
// PDB text goes through this, so that none reads a line otherwise.
void prepare_pdb_line(char* line, long number, ReadAs names, PdbFacts* facts);

// "-" is standard input. Throws ReadError with the reason. `facts`, when
// given, is filled for a PDB file.
gemmi::Structure read_structure_file(const std::string& path, PdbFacts* facts = nullptr,
                                     ReadAs names = ReadAs::meant);

// The same from a file's text already read whole (and decompressed), for a
// caller that also reads it another way; `name` names it in messages.
gemmi::Structure read_structure_text(std::string text, const std::string& name, PdbFacts* facts = nullptr,
                                     ReadAs names = ReadAs::meant);

// gemmi's structure of one PDBx/mmCIF data block, as the readings above
// make it; throws what gemmi throws. Here, once: gemmi's structure reading
// is the slowest code of the project to compile.
gemmi::Structure structure_of_block(const gemmi::cif::Block& block);

}  // namespace phipsi
