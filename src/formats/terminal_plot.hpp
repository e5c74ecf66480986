// The command line's default output: a Ramachandran plot drawn in text for
// a terminal, then the validation summary.
#pragma once
#include <optional>
#include <span>
#include <string>

#include "ramaz/rama_z_score.hpp"
#include "structure/backbone_row.hpp"
#include "validation/evaluated_residue.hpp"
#include "validation/rama_class.hpp"

namespace phipsi {

// The whole-model Rama-Z the summary shows, and which model it is of.
struct PlotRamaZ {
    ClassScore whole;
    int model = 1;   // model number as the file gives it
    int models = 1;  // how many models the file has
};

struct PlotOptions {
    std::optional<RamaClass> rama_class = RamaClass::General;  // nothing: all six, one after another
    int columns = 80;                                          // the widest line; see plot_columns_minimum
    bool color = false;                                  // ANSI colours; the text is the same without them
    std::string title;                                   // a first line, e.g. the file name; none when empty
    ModifiedResidues modified = ModifiedResidues::skip;  // which residues are evaluated
    std::optional<PlotRamaZ> rama_z;                     // a line under the counts when given
};

inline constexpr int plot_columns_minimum = 27;

// Each plot is a grid of cells, phi from -180 (left) to 180, psi from 180
// (top) to -180, labelled at -180, -90, 0, 90 and 180; cells are twice as
// many across as down, 5 x 10 degrees at 80 columns. A cell shows ':' where
// the class's reference value at its centre is Favored, '.' where it is
// Allowed, blank elsewhere; where residues of the class fall, how many: 'o'
// for one, '2' to '9', '*' for ten or more, or 'X' when one of them is an
// outlier. All six classes leave out those without residues and name them
// in one line. Below: the Favored / Allowed / OUTLIER counts of all classes
// with the goals, the model's Rama-Z with its verdict, then the outliers, cis
// and twisted peptides, each with its full residue ID.
void write_terminal_plot(std::span<const BackboneRow> rows, const PlotOptions& options, std::string& out);

// "Rama-Z: -1.37 (0.56)  good  (194 residues; ...)", naming the model when
// the file has several; the SVG figure's title uses it too.
std::string rama_z_summary_line(const PlotRamaZ& rama_z);

}  // namespace phipsi
