#include "coordinates/fast_structure.hpp"

#include <exception>
#include <new>

#include "coordinates/cif_atoms.hpp"
#include "coordinates/line_blocks.hpp"
#include "coordinates/pdb_atoms.hpp"
#include "coordinates/slim_structure.hpp"
#include "structure/structure_file.hpp"

namespace phipsi {

namespace {

// Longer lines are left to gemmi, whose reading of them is the reference
// (and whose limits the tests of bad input hold).
constexpr std::size_t longest_line = std::size_t{64} << 20;

}  // namespace

FastOutcome fast_structure(const std::string& path, ReadAs names)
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
        if (format == CoordinateFormat::pdb) {
            SlimStructure slim(gemmi::CoorFormat::Pdb);
            if (!read_pdb_atoms(lines, names, slim, out.facts, out.declined)) return out;
            out.structure = slim.take();
            return out;
        }
        SlimStructure slim;
        if (!read_cif_atoms(lines, slim, out.declined)) return out;
        out.structure = slim.take();
    } catch (const std::bad_alloc&) {
        out.declined = "out of memory";
    }
    return out;
}

}  // namespace phipsi
