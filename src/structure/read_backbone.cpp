#include "structure/read_backbone.hpp"

#include <exception>
#include <new>

#include "coordinates/fast_backbone.hpp"
#include "structure/backbone_rows.hpp"
#include "structure/structure_file.hpp"

namespace phipsi {

namespace {

void add_note(BackboneFile& file, bool any_backbone)
{
    if (file.rows.empty())
        file.note = any_backbone ? "no residue matches the selection" : "no amino-acid residues (none has N, CA and C)";
}

}  // namespace

BackboneFile read_backbone(const std::string& path, const Selection& selection, Reader reader)
{
    BackboneFile out;
    // Standard input cannot be read a second time by gemmi after the fast
    // reader declined it.
    if (reader == Reader::fast || (reader == Reader::automatic && path != "-")) {
        FastOutcome fast = fast_backbone(path, selection);
        if (fast.read) {
            out.rows = std::move(fast.read->rows);
            add_note(out, fast.read->any_backbone);
            return out;
        }
        if (reader == Reader::fast) {
            out.error = "the fast reader declines it: " + fast.declined;
            return out;
        }
    }
    try {
        const gemmi::Structure st = read_structure_file(path);
        out.rows = backbone_rows(st, selection);
        add_note(out, has_backbone(st));
    } catch (const std::bad_alloc&) {
        out.rows = {};
        out.error = "out of memory";
    } catch (const std::exception& e) {
        out.rows = {};
        out.error = e.what();
        if (out.error.empty()) out.error = "unreadable";
    }
    return out;
}

}  // namespace phipsi
