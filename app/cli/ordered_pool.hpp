// Work on n items with several threads, results handed over in item order
// on the calling thread. At most 16 results per thread wait ahead of the one
// being handed over, and no item is started while the waiting ones hold more
// than a limit of memory, so memory stays bounded however many items there
// are and whatever their sizes.
#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "cli/held_text.hpp"
#include "figure/rama_figure.hpp"

namespace phipsi::cli {

struct ItemResult {
    HeldText text;                  // the output for the item
    std::string error;              // why it failed; empty when it did not
    std::string note;               // a remark worth a line on standard error
    bool missed = false;            // a selection was given and took no residue of the file
    std::vector<RamaPoint> points;  // with --combine, the item's share of the one figure

    // The memory the result holds while it waits for its turn.
    std::size_t held_bytes() const;
};

// deliver returns false to stop early (the output is gone): no more items
// are started, and run_in_order returns once the running ones end.
// turn, when given, is told on the calling thread when an item's turn
// begins: every item before it delivered, and none delivered until it ends;
// n when none comes. waiting_bytes: what the finished results waiting for
// their turn may hold before no more items are started (each worker may then
// finish one more).
void run_in_order(std::size_t n, unsigned jobs, const std::function<ItemResult(std::size_t)>& work,
                  const std::function<bool(std::size_t, ItemResult&)>& deliver,
                  const std::function<void(std::size_t)>& turn = {},
                  std::size_t waiting_bytes = std::size_t{64} << 20);

}  // namespace phipsi::cli
