#include "coordinates/read_rows.hpp"

#include <exception>

#include "coordinates/fast_structure.hpp"
#include "structure/read_error.hpp"

namespace phipsi {

std::optional<FastReading> fast_read(const std::string& path, Reader reader, ReadAs names)
{
    if (reader == Reader::gemmi) return std::nullopt;
    if (path == "-") {
        if (reader == Reader::fast)
            throw ReadError("the fast reader declines it: standard input cannot be read twice");
        return std::nullopt;
    }
    FastOutcome fast = fast_structure(path, names);
    if (!fast.structure) {
        if (reader == Reader::fast) throw ReadError("the fast reader declines it: " + fast.declined);
        return std::nullopt;
    }
    return FastReading{std::move(*fast.structure), fast.facts};
}

BackboneFile read_rows(const std::string& path, const Selection& selection, Reader reader)
{
    try {
        if (std::optional<FastReading> fast = fast_read(path, reader))
            return backbone_of(fast->structure, selection, fast->facts);
    } catch (const std::exception& e) {
        BackboneFile out;
        out.error = e.what();
        return out;
    }
    return read_backbone(path, selection);
}

}  // namespace phipsi
