#include "coordinates/fast_backbone.hpp"

#include <exception>
#include <stdexcept>
#include <new>

#include "coordinates/chain_atoms.hpp"
#include "coordinates/cif_atoms.hpp"
#include "coordinates/line_blocks.hpp"
#include "structure/structure_file.hpp"

namespace phipsi {

namespace {

// Longer lines are left to gemmi, whose reading of them is the reference
// (and whose limits the tests of bad input hold).
constexpr std::size_t longest_line = std::size_t{64} << 20;

// A row takes three atom records at least, of some 80 bytes in the archive's
// files: the row count a text of a given size is unlikely to exceed.
constexpr std::size_t bytes_per_row_at_least = 320;

}  // namespace

FastOutcome fast_backbone(const std::string& path, const Selection& selection)
{
    FastOutcome out;
    try {
        LineBlocks lines(path, longest_line);
        if (!lines.ok()) {
            out.declined = lines.problem();
            return out;
        }
        CoordinateFormat format;
        try {
            format = sniff_format(lines.peek(4096));
        } catch (const std::exception& e) {
            out.declined = e.what();
            return out;
        }
        if (format != CoordinateFormat::mmcif) {
            out.declined = "PDB format";
            return out;
        }
        FastRows read;
        // Room for the rows up front: grown by doubling, the vector would
        // hold its old and new copies at once at the end of a large file,
        // and touch every page twice. Room not used is never touched.
        try {
            read.rows.reserve(lines.size_hint() / bytes_per_row_at_least);
        } catch (const std::bad_alloc&) {
        } catch (const std::length_error&) {
        }
        ChainAtoms atoms(selection, read.rows);
        if (!read_cif_atoms(lines, atoms, out.declined)) return out;
        read.any_backbone = atoms.any_backbone();
        out.read = std::move(read);
    } catch (const std::bad_alloc&) {
        out.declined = "out of memory";
    }
    return out;
}

}  // namespace phipsi
