#include "coordinates/read_rows.hpp"

#include "coordinates/fast_backbone.hpp"

namespace phipsi {

BackboneFile read_rows(const std::string& path, const Selection& selection, Reader reader)
{
    // Standard input cannot be read a second time by gemmi after the fast
    // reader declined it.
    if (reader == Reader::fast || (reader == Reader::automatic && path != "-")) {
        FastOutcome fast = fast_backbone(path, selection);
        BackboneFile out;
        if (fast.read) {
            out.rows = std::move(fast.read->rows);
            note_when_empty(out, fast.read->any_backbone);
            return out;
        }
        if (reader == Reader::fast) {
            out.error = "the fast reader declines it: " + fast.declined;
            return out;
        }
    }
    return read_backbone(path, selection);
}

}  // namespace phipsi
