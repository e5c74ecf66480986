// The six residue classes of the Top8000 reference distributions, and which
// one a residue belongs to.
#pragma once
#include <array>
#include <optional>
#include <string_view>

#include "structure/backbone_row.hpp"

namespace phipsi {

// The order is the order of the bundled tables; see top8000.hpp.
enum class RamaClass { General, Glycine, TransPro, CisPro, PrePro, IleVal };

inline constexpr std::array<RamaClass, 6> rama_classes{RamaClass::General,  RamaClass::Glycine,
                                                       RamaClass::TransPro, RamaClass::CisPro,
                                                       RamaClass::PrePro,   RamaClass::IleVal};

// "General", "Glycine", "trans-Pro", "cis-Pro", "pre-Pro", "Ile/Val".
std::string_view rama_class_name(RamaClass c);

// The class with that name (as rama_class_name spells it, any letter case).
std::optional<RamaClass> rama_class_named(std::string_view name);

// The class of a residue, by precedence: GLY; PRO, cis when its own omega lies
// strictly between -30 and 30 and trans otherwise, also when omega is
// undefined (as phenix.ramalyze decides); the residue before a proline; ILE
// or VAL; everything else, modified residues such as MSE included, General.
// Only the residue name counts: a D-amino acid or MSE is General.
RamaClass classify(const BackboneRow& row);

// The same with the residue taken as `resname` (a modified residue as its parent).
RamaClass classify(const BackboneRow& row, std::string_view resname);

}  // namespace phipsi
