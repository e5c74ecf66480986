/*
 * Draws a Ramachandran plot as text and writes the validation summary under it. The rows are
 * validated once, and that list feeds both the panels and the counts, while the peptide lists go
 * back to the rows themselves. A panel fills a grid of cells from the class's reference values,
 * lays the residues over it, then prints it between borders and axis labels. The validated entries
 * point into the caller's rows, which must stay in place until the text is done.
 */
#include "formats/terminal_plot.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>
#include <vector>

#include "formats/rama_z_text.hpp"
#include "validation/interpolation.hpp"
#include "validation/peptide_bond.hpp"
#include "validation/rama_validation.hpp"
#include "validation/tally.hpp"

namespace phipsi {

namespace {

// What a cell shows, in drawing order: a residue hides the region under it,
// and an outlier hides how many share its cell (the list under the plot
// names every one), so no text-only reader misses it.
enum class Cell { Outside, Allowed, Favored, Residue, Outlier };

// The count matters just for Residue cells: 7 gives '7' by adding to the digit '0', and '*' from
// ten on keeps the cell one character wide.
char cell_char(Cell c, int residues)
{
    switch (c) {
    case Cell::Outside: return ' ';
    case Cell::Allowed: return '.';
    case Cell::Favored: return ':';
    case Cell::Residue: return residues == 1 ? 'o' : residues <= 9 ? static_cast<char>('0' + residues) : '*';
    case Cell::Outlier: return 'X';
    }
    return ' ';
}

std::string_view cell_colour(Cell c)
{
    switch (c) {
    case Cell::Outside: return "";
    case Cell::Allowed: return "\x1b[36m";
    case Cell::Favored: return "\x1b[34m";
    case Cell::Residue: return "\x1b[1m";
    case Cell::Outlier: return "\x1b[1;31m";
    }
    return "";
}

constexpr std::string_view reset = "\x1b[0m";

// The grid's shape for a line width: cells across (even, so phi 0 starts a
// cell) and half as many down; a 5-column margin and two borders around.
struct Shape {
    int across;
    int down;
};

// 80 columns less 7 for margin and borders leave 73, made even at 72: 72 by 36 cells of 5 by 10
// degrees. A width under the minimum of 27 is raised to it and gives 20 by 10.
Shape shape_for(int columns)
{
    int across = std::max(columns, plot_columns_minimum) - 7;
    across -= across % 2;
    return {across, across / 2};
}

// A cell includes its lower edge: -60 from -180 over 72 cells is 120 / 360 * 72 = 24. Exactly 180
// would give 72, one past the end, and the clamp puts it in cell 71.
int cell_of(double degrees, double from, int cells)
{
    const int i = static_cast<int>(std::floor((degrees - from) / 360.0 * cells));
    return std::clamp(i, 0, cells - 1);
}

std::string fixed2(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

struct Validated {
    const BackboneRow* row;
    RamaValidation rama;
};

// Rows for which validate_rama gives nothing are dropped. The panels and the summary read phi and
// psi of the rest without a test, so they rely on a result meaning that both exist.
std::vector<Validated> validate_all(std::span<const BackboneRow> rows, ModifiedResidues modified)
{
    std::vector<Validated> out;
    for (const BackboneRow& row : rows)
        if (const auto rama = validate_rama(row, TablePrecision::Published, modified))
            out.push_back({&row, *rama});
    return out;
}

// With no rows the predicate is not called, so rows.front() is not reached.
bool several_models(std::span<const BackboneRow> rows)
{
    return std::any_of(rows.begin(), rows.end(),
                       [&](const BackboneRow& r) { return r.model != rows.front().model; });
}

// Gives for instance "model 2, A 52A SER (altloc B)". An absent insertion code is a space here but
// an absent altloc is NUL, hence the two different tests.
std::string residue_id(const BackboneRow& row, bool with_model)
{
    std::string id;
    if (with_model) id += "model " + std::to_string(row.model) + ", ";
    id += row.chain + " " + std::to_string(row.seqnum);
    if (row.icode != ' ') id += row.icode;
    id += " " + row.resname;
    if (row.altloc != '\0') id += std::string(" (altloc ") + row.altloc + ")";
    return id;
}

void append_colour(std::string& out, bool colour, std::string_view code, std::string_view text)
{
    if (colour && !code.empty()) {
        out += code;
        out += text;
        out += reset;
    } else {
        out += text;
    }
}

int residues_of(const std::vector<Validated>& validated, RamaClass c)
{
    return static_cast<int>(std::count_if(validated.begin(), validated.end(),
                                          [c](const Validated& v) { return v.rama.rama_class == c; }));
}

// Where a label for an angle goes: the cell (or row) that many degrees from
// the axis's start in reading order, so 0 marks the first cell right of
// phi = 0 and the first row below psi = 0 (the row across it when the rows
// are odd), where the plot has always put it.
int label_cell(double from_start, int cells)
{
    return static_cast<int>(std::floor(from_start / 360.0 * cells));
}

void write_panel(const std::vector<Validated>& validated, RamaClass c, const Shape& s, bool colour,
                 std::string& out)
{
    const auto at = [&s](int r, int i) { return static_cast<std::size_t>(r * s.across + i); };
    std::vector<Cell> cells(static_cast<std::size_t>(s.across * s.down));
    std::vector<int> residues(cells.size(), 0);
    const RamaGrid grid = top8000_grid(c);
    for (int r = 0; r < s.down; ++r)
        for (int i = 0; i < s.across; ++i) {
            // The reference is sampled at the cell's centre: at 72 by 36 the top left cell stands
            // for phi -177.5 and psi 175.
            const double phi = -180.0 + (i + 0.5) * 360.0 / s.across;
            const double psi = 180.0 - (r + 0.5) * 360.0 / s.down;
            const Evaluation e = evaluate(c, interpolate(grid, phi, psi));
            cells[at(r, i)] = e == Evaluation::Favored   ? Cell::Favored
                              : e == Evaluation::Allowed ? Cell::Allowed
                                                         : Cell::Outside;
        }
    for (const Validated& v : validated) {
        if (v.rama.rama_class != c) continue;
        const int i = cell_of(*v.row->phi, -180.0, s.across);
        // cell_of counts psi upwards but rows are printed from the top, so the index is flipped:
        // psi -47 on 36 rows is cell 13 from below, which is row 22.
        const int r = s.down - 1 - cell_of(*v.row->psi, -180.0, s.down);
        Cell& cell = cells[at(r, i)];
        // Relies on the order of the Cell values: a residue replaces the region, and an outlier
        // stays when a favored residue falls in the same cell later.
        cell = std::max(cell, v.rama.evaluation == Evaluation::Outlier ? Cell::Outlier : Cell::Residue);
        ++residues[at(r, i)];
    }

    const int count = residues_of(validated, c);
    out += std::string(rama_class_name(c)) + " (" + std::to_string(count) +
           (count == 1 ? " residue)\n" : " residues)\n");
    out += " psi\n";
    std::string border(static_cast<std::size_t>(s.across + 2), '-');
    border.front() = '+';
    border.back() = '+';
    out += " 180 ";
    out += border;
    out += '\n';
    // Rows count down from psi 180, so psi 90, 0 and -90 are 90, 180 and 270 degrees from the
    // start: rows 9, 18 and 27 of 36.
    const int psi_90 = label_cell(90.0, s.down), psi_0 = label_cell(180.0, s.down),
              psi_minus_90 = label_cell(270.0, s.down);
    for (int r = 0; r < s.down; ++r) {
        out += r == psi_90 ? "  90 |" : r == psi_0 ? "   0 |" : r == psi_minus_90 ? " -90 |" : "     |";
        Cell current = Cell::Outside;
        for (int i = 0; i < s.across; ++i) {
            const Cell cell = cells[at(r, i)];
            // Codes are written where the kind of cell changes, not per character. The reset comes
            // first because terminal attributes add up: without it the bold of a residue would
            // carry over into the region after it.
            if (colour && cell != current) {
                if (!cell_colour(current).empty()) out += reset;
                out += cell_colour(cell);
                current = cell;
            }
            out += cell_char(cell, residues[at(r, i)]);
        }
        // Closes a colour still open at the row's end, so that the border stays plain.
        if (colour && !cell_colour(current).empty()) out += reset;
        out += "|\n";
    }
    out += "-180 ";
    out += border;
    out += '\n';
    // -180 under the left border, 180 ending under the right border; the
    // others with their first digit over their cell (the margin and the left
    // border take the first 6 columns).
    std::string axis(static_cast<std::size_t>(s.across + 7), ' ');
    // Does no bounds check, so a label must end within the across + 7 characters of the axis. The
    // last one, three long from 4 + across, ends exactly there.
    const auto put = [&axis](std::size_t at, std::string_view label) {
        std::copy(label.begin(), label.end(), axis.begin() + static_cast<std::ptrdiff_t>(at));
    };
    put(5, "-180");
    // The minus sign goes one column further left: with 72 cells it is in column 23, counted from
    // 0, and the 9 in column 24, under cell 18.
    put(static_cast<std::size_t>(5 + label_cell(90.0, s.across)), "-90");
    put(static_cast<std::size_t>(6 + label_cell(180.0, s.across)), "0");
    put(static_cast<std::size_t>(6 + label_cell(270.0, s.across)), "90");
    put(static_cast<std::size_t>(4 + s.across), "180");
    out += axis;
    out += '\n';
    out += std::string(static_cast<std::size_t>(5 + s.across / 2), ' ') + "phi\n";
}

void write_summary(const std::vector<Validated>& validated, std::span<const BackboneRow> rows, bool colour,
                   const std::optional<PlotRamaZ>& rama_z, std::string& out)
{
    std::vector<Evaluation> counted;
    for (const Validated& v : validated)
        if (v.row->counted_conformer) counted.push_back(v.rama.evaluation);
    const Tally t = tally(counted);
    // The total is the largest of the numbers, so its digits set the width that lines up the three
    // counts.
    const int width = static_cast<int>(std::to_string(t.total()).size());
    // label and goal reach %s through data(), which needs a terminating NUL: pass string literals,
    // not parts of a longer string.
    const auto line = [&](std::string_view label, long n, std::string_view goal) {
        char text[128];
        std::snprintf(text, sizeof text, "  %s %*ld  %6.2f%%%s\n", label.data(), width, n, t.percent(n),
                      goal.data());
        out += text;
    };
    out += "Residues with phi and psi: " + std::to_string(t.total()) +
           " (alternate location A where there are several)\n";
    line("Favored", t.favored, "  (goal > 98%)");
    line("Allowed", t.allowed, "");
    line("OUTLIER", t.outliers, "  (goal < 0.2%)");
    if (rama_z) out += rama_z_summary_line(*rama_z) + "\n";

    const bool with_model = several_models(rows);
    // Outliers of any conformer are listed, so the list can be longer than the OUTLIER count
    // above, which is limited to counted_conformer rows.
    std::vector<const Validated*> outliers;
    for (const Validated& v : validated)
        if (v.rama.evaluation == Evaluation::Outlier) outliers.push_back(&v);
    out += "Outliers: " + (outliers.empty() ? std::string("none") : std::to_string(outliers.size())) + "\n";
    for (const Validated* v : outliers) {
        std::string text = "  " + residue_id(*v->row, with_model) + "  " +
                           std::string(rama_class_name(v->rama.rama_class)) + "  score " +
                           fixed2(v->rama.score_percent()) + "%  phi " + fixed2(*v->row->phi) + "  psi " +
                           fixed2(*v->row->psi);
        append_colour(out, colour, cell_colour(Cell::Outlier), text);
        out += '\n';
    }

    // Goes over rows, not validated, so a bond is listed even where its residue has no validation
    // result. A row's omega is taken as that of the bond leading into it, so a row named PRO
    // counts as before proline: of 5 found, 3 of them PRO, it prints 3 and 2. Reading omega below
    // relies on these two kinds being reported just for rows that have one.
    for (const PeptideBond kind : {PeptideBond::Cis, PeptideBond::Twisted}) {
        std::vector<const BackboneRow*> found;
        int before_proline = 0;
        for (const BackboneRow& row : rows)
            if (peptide_bond(row.omega) == kind) {
                found.push_back(&row);
                before_proline += row.resname == "PRO";
            }
        out += kind == PeptideBond::Cis ? "Cis peptides: " : "Twisted peptides: ";
        out += std::to_string(before_proline) + " before proline, " +
               std::to_string(found.size() - static_cast<std::size_t>(before_proline)) +
               " before other residues\n";
        for (const BackboneRow* row : found)
            out += "  " + residue_id(*row, with_model) + "  omega " + fixed2(*row->omega) + "\n";
    }
}

}  // namespace

void write_terminal_plot(std::span<const BackboneRow> rows, const PlotOptions& options, std::string& out)
{
    const Shape s = shape_for(options.columns);
    const std::vector<Validated> validated = validate_all(rows, options.modified);
    if (!options.title.empty()) out += options.title + "\n";
    out += "Ramachandran plot: ':' favored, '.' allowed, 'X' a cell with an outlier\n";
    out += "Residues in a cell: 'o' one, '2' to '9' that many, '*' ten or more\n";
    // A class asked for by itself is drawn even when it has no residues.
    if (options.rama_class) {
        write_panel(validated, *options.rama_class, s, options.color, out);
    } else {
        // All six asked for: a class without residues would be a bare grid.
        std::string empty;
        for (const RamaClass c : rama_classes) {
            if (residues_of(validated, c) > 0) {
                write_panel(validated, c, s, options.color, out);
            } else {
                empty += (empty.empty() ? "" : ", ") + std::string(rama_class_name(c));
            }
        }
        if (!empty.empty()) out += "No residues, not drawn: " + empty + "\n";
    }
    write_summary(validated, rows, options.color, options.rama_z, out);
}

std::string rama_z_summary_line(const PlotRamaZ& r)
{
    std::string line = "Rama-Z";
    if (r.models > 1)
        line += " of model " + std::to_string(r.model) + " (of " + std::to_string(r.models) + ")";
    line += ": " + rama_z_value_text(r.whole);
    // Without a value there is no verdict to add, but the residue count still ends the line.
    if (r.whole.value) line += std::string("  ") + rama_z_verdict(*r.whole.value);
    line += "  (" + std::to_string(r.whole.residues) + " residues; Sobolev et al. 2020)";
    return line;
}

}  // namespace phipsi
