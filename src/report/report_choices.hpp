// Everything a report depends on besides the coordinates, filled by the
// dialogue from its answers or by the command line from its options.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "plot/plot_choices.hpp"
#include "residues/residue_range.hpp"

namespace phipsi {

using Title = std::array<char, 80>;

// The first 80 characters of text, blank-padded, as the dialogue keeps an answer.
Title title_from(std::string_view text);

// The report file the dialogue writes for a coordinate file of this name.
std::string report_file_name(std::string_view coordinate_name);

struct ReportChoices {
    std::string output_name;            // named on the report's header line
    std::optional<ResidueRange> range;  // see residue_range()
    int32_t chain = 0;                  // reported only; 0: all chains
    Title title = title_from("");
    bool table = false;  // the list of all angles
    PlotChoices plot;
};

}  // namespace phipsi
