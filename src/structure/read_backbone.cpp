/*
 * Makes the rows, note and error of one structure, whether read from a path or already in memory.
 * Both entry points give rows_of a callable that fills the facts and yields the structure; rows_of
 * runs it, makes the rows and then words the note from them.
 */
#include "structure/read_backbone.hpp"

#include <exception>
#include <new>

#include "structure/backbone_rows.hpp"
#include "structure/structure_file.hpp"

namespace phipsi {

namespace {

template <class Reading>
BackboneFile rows_of(const Reading& read, const Selection& selection)
{
    BackboneFile out;
    try {
        PdbFacts facts;
        // Called inside the try, so that a failed reading ends up in out.error. The reference is
        // used after the call, so it must not be to a local of the callable.
        const gemmi::Structure& st = read(facts);
        out.rows = backbone_rows(st, selection);
        out.note = reading_note(!out.rows.empty(), has_backbone(st), facts);
    } catch (const std::bad_alloc&) {
        out.rows = {};
        out.error = "out of memory";
    } catch (const std::exception& e) {
        out.rows = {};
        out.error = e.what();
        // An empty error means success, so an exception without a message still needs some text.
        if (out.error.empty()) out.error = "unreadable";
    }
    return out;
}

}  // namespace

std::string reading_note(bool any_rows, bool any_backbone, const PdbFacts& facts)
{
    // any_backbone counts only when there are no rows.
    std::string note = any_rows       ? ""
                       : any_backbone ? "no residue matches the selection"
                                      : "no amino-acid residues (none has N, CA and C)";
    if (facts.left_justified_names)
        note += std::string(note.empty() ? "" : "; ") +
                "atom names start in column 13 and no element is given: N, CA and C read by name";
    return note;
}

BackboneFile read_backbone(const std::string& path, const Selection& selection)
{
    // Declared outside the lambda because rows_of goes on using it after the lambda returns.
    gemmi::Structure st;
    return rows_of(
        [&](PdbFacts& facts) -> const gemmi::Structure& { return st = read_structure_file(path, &facts); },
        selection);
}

BackboneFile backbone_of(const gemmi::Structure& structure, const Selection& selection,
                         const PdbFacts& read_facts)
{
    return rows_of(
        [&](PdbFacts& facts) -> const gemmi::Structure& {
            // rows_of starts with blank facts; without this copy the note would miss what the
            // earlier reading found.
            facts = read_facts;
            return structure;
        },
        selection);
}

}  // namespace phipsi
