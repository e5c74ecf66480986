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
// `pdb_model_records`, when given, is set to whether a PDB file has MODEL
// records, which the structure does not keep (phenix.ramalyze's labels
// depend on it).
gemmi::Structure read_structure_file(const std::string& path, bool* pdb_model_records = nullptr);

// The same from a file's text already read whole (and decompressed), for a
// caller that also reads it another way; `name` names it in messages.
gemmi::Structure read_structure_text(std::string text, const std::string& name,
                                     bool* pdb_model_records = nullptr);

}  // namespace phipsi
