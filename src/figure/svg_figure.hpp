// The Ramachandran plot as a standalone SVG 1.1 document: one panel per
// residue class, each with its reference regions and its residues.
//
// The input is plain values, so that whoever scores residues only has to
// fill them in: the grid and thresholds of each class, and per residue its
// angles, evaluation and id.
#pragma once
#include <string>
#include <vector>

#include "figure/density.hpp"
#include "figure/label_placement.hpp"
#include "figure/periodic_grid.hpp"

namespace phipsi::figure {

enum class Evaluation { Favored, Allowed, Outlier };

struct Marker {
    double phi = 0, psi = 0;  // degrees
    Evaluation evaluation = Evaluation::Favored;
    std::string id;    // the residue, shown on hover and written next to an outlier
    double score = 0;  // the reference value there: the lowest outliers are labelled first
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

// How big the figure is printed. Text is sized for that width, so that a
// font size in points is what the page shows.
struct Page {
    double width_mm = 0;  // 0: 60 mm a column of panels, and a size in pixels
    double font_pt = 8;   // the body text; no text is smaller
    int labels = 20;      // at most this many outliers named in a panel
};

struct Figure {
    std::string title;      // the input's file name
    std::string selection;  // what of it was read (model, chains, range)
    std::string rama_z;     // the whole-model Rama-Z line, when scored
    Summary summary;
    std::vector<Panel> panels;  // drawn left to right, up to three to a row
    std::string credit;         // a line at the foot: where the regions come from
    Page page;
};

struct Dot {
    double x = 0, y = 0, radius = 0;
};

// Where things went, in user units: what render_svg draws, for checks.
struct PanelLayout {
    Box plot;                 // the square of angles
    std::vector<Dot> dots;    // one per marker, in the panel's order
    std::vector<Box> labels;  // the outlier labels drawn
    int unlabelled = 0;       // outliers left without a label
};

struct Layout {
    double width = 0, height = 0;  // the canvas
    double font = 0;               // the body text's size in user units
    std::vector<PanelLayout> panels;
    std::vector<Box> texts;  // every text's box but the labels
};

// Nothing when the font does not fit the width: a page of text, not a figure.
std::string layout_problem(const Page& page, int panels);

Layout layout_of(const Figure& figure);

// The width the figure is laid out for: the page's, or 60 mm a column.
double printed_width_mm(const Page& page, int panels);

// The whole document, UTF-8 with an XML declaration. The same figure always
// gives the same bytes.
std::string render_svg(const Figure& figure);

}  // namespace phipsi::figure
