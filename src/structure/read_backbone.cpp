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
        const gemmi::Structure& st = read();
        out.rows = backbone_rows(st, selection);
        note_when_empty(out, has_backbone(st));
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

}  // namespace

void note_when_empty(BackboneFile& file, bool any_backbone)
{
    if (file.rows.empty())
        file.note = any_backbone ? "no residue matches the selection" : "no amino-acid residues (none has N, CA and C)";
}

BackboneFile read_backbone(const std::string& path, const Selection& selection)
{
    gemmi::Structure st;
    return rows_of([&]() -> const gemmi::Structure& { return st = read_structure_file(path); }, selection);
}

BackboneFile backbone_of(const gemmi::Structure& structure, const Selection& selection)
{
    return rows_of([&]() -> const gemmi::Structure& { return structure; }, selection);
}

}  // namespace phipsi
