// The Ramachandran plot as a standalone SVG 1.1 document: one panel per
// residue class, each with its reference regions and its residues.
//
// The input is plain values, so that whoever scores residues only has to
// fill them in: the grid and thresholds of each class, and per residue its
// angles, evaluation and label.
#pragma once
#include <string>
#include <vector>

#include "figure/density.hpp"
#include "figure/periodic_grid.hpp"

namespace phipsi::figure {

enum class Evaluation { Favored, Allowed, Outlier };

struct Marker {
    double phi = 0, psi = 0;  // degrees
    Evaluation evaluation = Evaluation::Favored;
    std::string label;  // the residue id, written next to an outlier
};

struct Panel {
    std::string name;    // the class, as the panel's heading
    PeriodicGrid grid;   // the class's reference table
    double favored = 0;  // a value at least this is favoured
    double allowed = 0;  // a value at least this (and below favored) is allowed
    std::vector<Marker> markers;
    // When not empty, drawn under the markers with the regions as outlines
    // only; the markers are then usually the outliers alone.
    Density density = {};
};

// The residues the summary counts (whoever makes the figure decides which).
struct Summary {
    long favored = 0, allowed = 0, outliers = 0;
};

struct Figure {
    std::string title;  // the input's file name
    Summary summary;
    std::vector<Panel> panels;  // drawn left to right, three to a row
    std::string credit;         // a line at the foot: where the regions come from
};

// The whole document, UTF-8 with an XML declaration. The same figure always
// gives the same bytes.
std::string render_svg(const Figure& figure);

}  // namespace phipsi::figure
