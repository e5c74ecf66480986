// A coordinate file read into gemmi's model: PDB or PDBx/mmCIF, either of
// them gzip-compressed, recognised by content rather than by name.
#pragma once
#include <string>

#include <gemmi/model.hpp>

namespace phipsi {

enum class CoordinateFormat { pdb, mmcif };

// The format the first bytes of a (decompressed) file show. Throws ReadError
// naming what the bytes look like instead (empty, binary, not a structure).
CoordinateFormat sniff_format(std::string_view head);

// "-" is standard input. Throws ReadError with the reason.
gemmi::Structure read_structure_file(const std::string& path);

}  // namespace phipsi
