#include "coordinates/fast_structure.hpp"

#include <exception>
#include <new>
#include <optional>
#include <system_error>

#include "coordinates/atoms_ahead.hpp"
#include "coordinates/cif_atoms.hpp"
#include "coordinates/line_blocks.hpp"
#include "coordinates/pdb_atoms.hpp"
#include "coordinates/slim_structure.hpp"
#include "structure/structure_file.hpp"

namespace phipsi {

namespace {

FastOutcome read_fast(const std::string& path, ReadAs names, ChainSink* sink, std::size_t ahead_from)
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
        // A large file's atoms are built into chains, and these handed on,
        // on a thread of their own while the next are read.
        std::optional<AtomsAhead> ahead;
        if (sink && lines.size_hint() >= ahead_from) {
            try {
                ahead.emplace(as, *sink, out.facts);
            } catch (const std::system_error&) {
                // No thread to be had: built and handed on here, as read.
            }
        }
        SlimStructure slim = sink && !ahead ? SlimStructure(as, *sink, out.facts) : SlimStructure(as);
        AtomSink& atoms = ahead ? static_cast<AtomSink&>(*ahead) : slim;
        if (pdb ? !read_pdb_atoms(lines, names, atoms, out.facts, out.declined)
                : !read_cif_atoms(lines, atoms, out.declined)) {
            // Declined: the sink is still given what was read before, as
            // it would have been without the thread. An atom before the
            // reader's reason may have declined the file first.
            if (ahead) {
                ahead->finish(false);
                if (!ahead->declined().empty()) out.declined = ahead->declined();
            }
            return out;
        }
        if (ahead) {
            ahead->finish(true);
            if (!ahead->declined().empty()) {
                out.declined = ahead->declined();
                return out;
            }
            out.structure = ahead->take();
        } else {
            slim.finish();
            out.structure = slim.take();
        }
    } catch (const std::bad_alloc&) {
        out.declined = "out of memory";
    }
    return out;
}

}  // namespace

FastOutcome fast_structure(const std::string& path, ReadAs names)
{
    return read_fast(path, names, nullptr, 0);
}

FastOutcome fast_stream(const std::string& path, ReadAs names, ChainSink& sink, std::size_t ahead_from)
{
    return read_fast(path, names, &sink, ahead_from);
}

}  // namespace phipsi
