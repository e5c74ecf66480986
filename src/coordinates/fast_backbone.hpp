// The command line's fast path from a coordinate file to backbone rows: the
// file is streamed, only what the rows need is kept, and each chain's atoms
// are let go once its rows are made. It reads what it can read with
// certainty and otherwise declines, giving the reason, so that the caller can
// read the file the ordinary way (gemmi): the rows never depend on which
// reader ran.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "structure/backbone_row.hpp"
#include "structure/selection.hpp"

namespace phipsi {

struct FastRows {
    std::vector<BackboneRow> rows;
    bool any_backbone = false;  // some residue of the file has N, CA and C
};

struct FastOutcome {
    std::optional<FastRows> read;  // empty: declined
    std::string declined;          // why
};

FastOutcome fast_backbone(const std::string& path, const Selection& selection);

}  // namespace phipsi
