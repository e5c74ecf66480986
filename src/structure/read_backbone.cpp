#include "structure/read_backbone.hpp"

#include <exception>
#include <new>

#include "structure/backbone_rows.hpp"
#include "structure/structure_file.hpp"

namespace phipsi {

BackboneFile read_backbone(const std::string& path, const Selection& selection,
                           const std::function<void(const gemmi::Structure&, bool)>& also)
{
    BackboneFile out;
    try {
        bool model_records = false;
        const gemmi::Structure st = read_structure_file(path, also ? &model_records : nullptr);
        out.rows = backbone_rows(st, selection);
        if (also) also(st, model_records);
        if (out.rows.empty())
            out.note = has_backbone(st) ? "no residue matches the selection"
                                        : "no amino-acid residues (none has N, CA and C)";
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
