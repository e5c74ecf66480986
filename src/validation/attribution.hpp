// The credit the Top8000 tables' licence (CC BY 4.0) asks for, in the words
// the program prints with --version.
#pragma once
#include <string_view>

namespace phipsi {

inline constexpr std::string_view top8000_attribution =
    "Ramachandran validation uses the Top8000 reference tables of the Richardson Laboratory,\n"
    "Duke University (CC BY 4.0, https://creativecommons.org/licenses/by/4.0/),\n"
    "converted to C++ arrays compiled into this program. Please cite:\n"
    "Williams CJ et al. (2018) MolProbity: More and better reference data for improved\n"
    "all-atom structure validation. Protein Science 27:293-315. doi:10.1002/pro.3330\n";

}  // namespace phipsi
