// Which part of a structure the user asked for. Empty means all of it.
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace phipsi {

struct Selection {
    std::optional<int> model;         // model number as the file gives it
    std::vector<std::string> chains;  // chain IDs
    std::optional<int> first, last;   // residue numbers, inclusive

    bool wants_model(int number) const { return !model || *model == number; }
    bool wants_chain(const std::string& id) const
    {
        if (chains.empty()) return true;
        for (const std::string& c : chains)
            if (c == id) return true;
        return false;
    }
    bool wants_residue(int seqnum) const
    {
        return (!first || seqnum >= *first) && (!last || seqnum <= *last);
    }
};

}  // namespace phipsi
