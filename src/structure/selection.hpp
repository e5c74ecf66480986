// Which part of a structure the user asked for. Empty means all of it.
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace phipsi {

// One end of a residue range: a number, and an insertion code or none. A
// bare number takes in every insertion code of that number, so that 10:12
// keeps 12A; insertion codes order as letters, after the blank one.
struct ResidueBound {
    int number = 0;
    char icode = '\0';  // '\0': any insertion code of the number

    friend bool operator==(const ResidueBound&, const ResidueBound&) = default;
};

struct Selection {
    std::optional<int> model;                 // model number as the file gives it
    std::vector<std::string> chains;          // chain IDs
    std::optional<ResidueBound> first, last;  // inclusive

    bool wants_model(int number) const { return !model || *model == number; }
    bool wants_chain(const std::string& id) const
    {
        if (chains.empty()) return true;
        for (const std::string& c : chains)
            if (c == id) return true;
        return false;
    }
    // icode: the residue's insertion code, ' ' or '\0' when it has none.
    bool wants_residue(int seqnum, char icode) const
    {
        const auto code = static_cast<unsigned char>(icode == '\0' ? ' ' : icode);
        const bool from_first = !first || seqnum > first->number ||
                                (seqnum == first->number &&
                                 (first->icode == '\0' || code >= static_cast<unsigned char>(first->icode)));
        const bool to_last = !last || seqnum < last->number ||
                             (seqnum == last->number &&
                              (last->icode == '\0' || code <= static_cast<unsigned char>(last->icode)));
        return from_first && to_last;
    }
};

}  // namespace phipsi
