/*
 * Turns gemmi atoms, model names and chains into angles, model numbers and runs of residues. The
 * pointer form of dihedral only screens for missing atoms and hands the positions to the other
 * form, so both give the same angle.
 */
#include "structure/backbone_walk.hpp"

#include <charconv>
#include <cmath>

#include <gemmi/calculate.hpp>

namespace phipsi {

std::optional<double> dihedral(const gemmi::Atom* a, const gemmi::Atom* b, const gemmi::Atom* c,
                               const gemmi::Atom* d)
{
    if (!a || !b || !c || !d) return std::nullopt;
    return dihedral(a->pos, b->pos, c->pos, d->pos);
}

std::optional<double> dihedral(const gemmi::Position& a, const gemmi::Position& b, const gemmi::Position& c,
                               const gemmi::Position& d)
{
    const gemmi::Vec3 b0 = b - a;
    const gemmi::Vec3 b1 = c - b;
    const gemmi::Vec3 b2 = d - c;
    // A zero cross product means three successive points on one line or two that coincide; without
    // this test such points could come back as an ordinary-looking angle.
    if (b1.cross(b0).length_sq() == 0 || b2.cross(b1).length_sq() == 0) return std::nullopt;
    const double r = gemmi::calculate_dihedral(a, b, c, d);
    if (std::isnan(r)) return std::nullopt;
    const double deg = gemmi::deg(r);
    // -180 becomes 180, so that one direction has one value.
    return deg <= -180.0 ? deg + 360.0 : deg;
}

int model_number(const gemmi::Model& model, int index)
{
    int number = 0;
    const char* b = model.name.data();
    const char* e = b + model.name.size();
    auto [p, ec] = std::from_chars(b, e, number);
    // The whole name must parse: "2" gives 2, while "2a" or an empty name gives index.
    return ec == std::errc() && p == e ? number : index;
}

std::vector<Position> positions(const gemmi::Chain& chain)
{
    std::vector<Position> out;
    const auto& res = chain.residues;
    const auto same = [](const gemmi::SeqId& a, const gemmi::SeqId& b) {
        // gemmi's own comparison ignores the insertion code's case; a file
        // (and phenix) tells 52A from 52a.
        return a.num == b.num && a.icode == b.icode;
    };
    for (std::size_t i = 0; i < res.size();) {
        std::size_t j = i + 1;
        while (j < res.size() && same(res[j].seqid, res[i].seqid)) ++j;
        // The span points into chain.residues, so the chain must outlive it unchanged. Only
        // neighbours merge: 52, 52, 52A, 52 gives lengths 2, 1, 1.
        out.emplace_back(res.data() + i, j - i);
        i = j;
    }
    return out;
}

}  // namespace phipsi
