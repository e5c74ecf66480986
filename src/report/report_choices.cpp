/*
 * Shapes text into a fixed-width title and a report name.
 */
#include "report/report_choices.hpp"

#include <algorithm>

namespace phipsi {

Title title_from(std::string_view text)
{
    Title t;
    t.fill(' ');
    std::copy_n(text.begin(), std::min(text.size(), t.size()), t.begin());
    return t;
}

std::string report_file_name(std::string_view coordinate_name)
{
    // The extension stays: x.pdb gives x.pdb.DHPL.txt.
    return std::string(coordinate_name) + ".DHPL.txt";
}

}  // namespace phipsi
