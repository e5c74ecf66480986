/*
 * Picks a residue's reference class from its name, omega and the residue after it, and converts
 * classes to and from their names.
 */
#include "validation/rama_class.hpp"

#include <algorithm>
#include <cctype>

namespace phipsi {

std::string_view rama_class_name(RamaClass c)
{
    switch (c) {
    case RamaClass::General: return "General";
    case RamaClass::Glycine: return "Glycine";
    case RamaClass::TransPro: return "trans-Pro";
    case RamaClass::CisPro: return "cis-Pro";
    case RamaClass::PrePro: return "pre-Pro";
    case RamaClass::IleVal: return "Ile/Val";
    }
    return "General";
}

std::optional<RamaClass> rama_class_named(std::string_view name)
{
    // The casts matter: tolower is undefined for a negative char.
    const auto same = [name](std::string_view known) {
        return std::ranges::equal(name, known, [](char a, char b) {
            return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
        });
    };
    // Searching through rama_class_name keeps a single list of spellings for both directions.
    for (RamaClass c : rama_classes)
        if (same(rama_class_name(c))) return c;
    return std::nullopt;
}

RamaClass classify(const BackboneRow& row) { return classify(row, row.resname); }

RamaClass classify(const BackboneRow& row, std::string_view resname)
{
    if (resname == "GLY") return RamaClass::Glycine;
    if (resname == "PRO") {
        // An omega of 45 gives TransPro here, although peptide_bond calls that bond twisted.
        const bool cis = row.omega && *row.omega > -30.0 && *row.omega < 30.0;
        return cis ? RamaClass::CisPro : RamaClass::TransPro;
    }
    // Has to stay between the tests around it: ILE before a proline is PrePro, but GLY before one
    // stays Glycine.
    if (row.before_proline) return RamaClass::PrePro;
    if (resname == "ILE" || resname == "VAL") return RamaClass::IleVal;
    return RamaClass::General;
}

}  // namespace phipsi
