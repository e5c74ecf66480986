// The dialogue's reading of one coordinate line: ATOM and HETATM records by
// their fixed columns, numbers by the free-format scanner.
#pragma once
#include <array>
#include <cstdint>
#include <optional>

#include "geometry/vector_products.hpp"
#include "pdbtext/pdb_source.hpp"
#include "residues/residue_range.hpp"
#include "text/out.hpp"

namespace phipsi {

enum class RecordKind {
    atom,         // an ATOM or HETATM record
    other,        // any other line
    end_of_data,  // an END record, or no line left
};

struct AtomRecord {
    int32_t residue_number = 0;          // columns 23-29, rounded
    Vec3 xyz = {0, 0, 0};                // columns 31-38, 39-46, 47-54
    std::array<char, 4> atom_name{};     // non-blank characters of 13-16, packed left
    std::array<char, 4> residue_text{};  // non-blank characters of 17-22, at most 4
};

// Reads lines of the source up to the next one that is not an atom record
// outside the range, and tells what it is. For an atom record (in the range,
// or any when there is no range) sets every item. A coordinate field without
// a number reads 0.0 and writes two diagnostic lines; the fields of records
// passed over outside the range are still checked, so the same lines appear.
RecordKind read_record(PdbSource& source, const std::optional<ResidueRange>& range, Out& diagnostics,
                       AtomRecord& record);

}  // namespace phipsi
