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

FastOutcome read_fast(const std::string& path, ReadAs names, ChainSink* sink)
{
    FastOutcome out;
    try {
        // A longer line is declined: gemmi refuses it in mmCIF, reads it in PDB.
        LineBlocks lines(path, longest_cif_line);
        if (!lines.ok()) {
            out.declined = lines.problem();
            return out;
        }
        CoordinateFormat format;
        try {
            const std::string_view head = lines.peek(4096);
            if (!lines.ok()) {
                out.declined = lines.problem();
                return out;
            }
            format = sniff_format(head);
        } catch (const std::exception& e) {
            out.declined = e.what();
            return out;
        }
        const bool pdb = format == CoordinateFormat::pdb;
        const gemmi::CoorFormat as = pdb ? gemmi::CoorFormat::Pdb : gemmi::CoorFormat::Mmcif;
        SlimStructure slim = sink ? SlimStructure(as, *sink, out.facts) : SlimStructure(as);
        if (pdb ? !read_pdb_atoms(lines, names, slim, out.facts, out.declined)
                : !read_cif_atoms(lines, slim, out.declined))
            return out;
        slim.finish();
        out.structure = slim.take();
    } catch (const std::bad_alloc&) {
        out.declined = "out of memory";
    }
    return out;
}

}  // namespace

FastOutcome fast_structure(const std::string& path, ReadAs names) { return read_fast(path, names, nullptr); }

FastOutcome fast_stream(const std::string& path, ReadAs names, ChainSink& sink)
{
    return read_fast(path, names, &sink);
}

}  // namespace phipsi
