// A residue's place and angles, as Rama-Z tells conformers apart: those that
// share their backbone atoms have the same, and are scored once.
#pragma once
#include <cstddef>
#include <functional>

namespace phipsi {

struct SeenSite {
    std::size_t chain;  // in the model
    int number;
    char icode;
    double phi;
    double psi;
    bool operator==(const SeenSite&) const = default;
};

struct SeenSiteHash {
    std::size_t operator()(const SeenSite& k) const
    {
        // Equal angles hash alike, -0.0 and 0.0 included.
        const auto bits = [](double v) { return std::hash<double>{}(v == 0 ? 0.0 : v); };
        std::size_t h = std::hash<std::size_t>{}(k.chain);
        for (const std::size_t part : {static_cast<std::size_t>(k.number), static_cast<std::size_t>(k.icode),
                                       bits(k.phi), bits(k.psi)})
            h = (h ^ part) * 0x100000001B3ULL;
        return h;
    }
};

}  // namespace phipsi
