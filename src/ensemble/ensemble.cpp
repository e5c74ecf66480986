/*
 * Gathers statistics of each residue over a set of rows and writes them as tab-separated lines.
 * ensemble_residues groups the rows by a key without a model, so the same residue in several
 * models meets in one group, and adds each row's angles and evaluation to that group's
 * EnsembleStats. ensemble_cells turns the totals into cells, which write_ensemble_rows prints
 * under the header's columns.
 */
#include "ensemble/ensemble.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <tuple>

#include "formats/field_text.hpp"
#include "validation/rama_validation.hpp"

namespace phipsi {

namespace {

constexpr double to_radians = std::numbers::pi / 180.0;

std::optional<double> fraction(std::size_t part, std::size_t whole)
{
    if (whole == 0) return std::nullopt;
    return static_cast<double>(part) / static_cast<double>(whole);
}

Cell cell(std::optional<double> value, int decimals)
{
    return value ? Cell::of(*value, decimals) : Cell::none();
}

// Takes a reference because the view points at the character itself, which must outlive it; a copy
// would leave the view dangling.
std::string_view one_char(const char& c)
{
    return c == ' ' || c == '\0' ? std::string_view{} : std::string_view(&c, 1);
}

}  // namespace

// Each angle is summed as a unit vector, so 179 and -179 average to 180 and not to 0.
void CircularMean::add(double degrees)
{
    sin_ += std::sin(degrees * to_radians);
    cos_ += std::cos(degrees * to_radians);
    ++n_;
}

std::optional<double> CircularMean::mean() const
{
    // A sum of exactly zero has no direction, hence no mean.
    if (n_ == 0 || (sin_ == 0 && cos_ == 0)) return std::nullopt;
    const double d = std::atan2(sin_, cos_) / to_radians;
    // atan2 can give -180 as well as 180; folding the first into the second keeps the result above
    // -180 and up to 180.
    return d <= -180.0 ? d + 360.0 : d;
}

std::optional<double> CircularMean::spread() const
{
    if (!mean()) return std::nullopt;
    // Rounding can make R of identical samples a hair above 1.
    const double r = std::min(1.0, std::hypot(sin_, cos_) / static_cast<double>(n_));
    // R is the length of the mean vector, 1 when all angles agree. For 0 and 90 degrees it is
    // 0.7071, and the root of -2 ln R is 0.8326 radians, or 47.7 degrees. The max also turns the
    // minus zero that R = 1 gives into plain zero.
    return std::sqrt(std::max(0.0, -2.0 * std::log(r))) / to_radians;
}

void EnsembleStats::add(std::optional<double> phi_deg, std::optional<double> psi_deg,
                        std::optional<Evaluation> evaluation)
{
    ++count;
    if (phi_deg) phi.add(*phi_deg);
    if (psi_deg) psi.add(*psi_deg);
    if (!evaluation) return;
    // The fractions divide by this and not by count: of 10 rows with 8 evaluated and 6 favored,
    // the favored fraction is 0.75.
    ++validated;
    switch (*evaluation) {
    case Evaluation::Favored: ++favored; break;
    case Evaluation::Allowed: ++allowed; break;
    case Evaluation::Outlier: ++outliers; break;
    }
}

std::array<Cell, 8> ensemble_cells(const EnsembleStats& s)
{
    // The order must match ensemble_column_names, which the header prints.
    return {Cell::of(static_cast<double>(s.count), 0),
            cell(fraction(s.favored, s.validated), 4),
            cell(fraction(s.allowed, s.validated), 4),
            cell(fraction(s.outliers, s.validated), 4),
            cell(s.phi.mean(), 3),
            cell(s.phi.spread(), 3),
            cell(s.psi.mean(), 3),
            cell(s.psi.spread(), 3)};
}

std::vector<EnsembleResidue> ensemble_residues(std::span<const BackboneRow> rows)
{
    std::vector<EnsembleResidue> out;
    std::map<std::tuple<std::string, int, char, char, std::string>, std::size_t> index;
    for (const BackboneRow& row : rows) {
        // out.size() is the place a new residue will take, used only when the key is new. The map
        // serves for lookup alone; the output keeps the order of first appearance.
        const auto [at, fresh] =
            index.try_emplace({row.chain, row.seqnum, row.icode, row.altloc, row.resname}, out.size());
        if (fresh) out.push_back({row, {}});
        const std::optional<RamaValidation> v = validate_rama(row);
        out[at->second].stats.add(row.phi, row.psi, v ? std::optional(v->evaluation) : std::nullopt);
    }
    return out;
}

void write_ensemble_header(std::string& out)
{
    out += "file\tchain\tresseq\ticode\taltloc\tresname";
    for (std::string_view name : ensemble_column_names) {
        out += '\t';
        out += name;
    }
    out += '\n';
}

void write_ensemble_rows(TextBlocks& blocks, std::string_view file, std::span<const EnsembleResidue> residues)
{
    std::string& out = blocks.text();
    for (const EnsembleResidue& r : residues) {
        append_tsv_text(out, file);
        out += '\t';
        append_tsv_text(out, r.residue.chain);
        out += '\t';
        append_int(out, r.residue.seqnum);
        out += '\t';
        append_tsv_text(out, one_char(r.residue.icode));
        out += '\t';
        append_tsv_text(out, one_char(r.residue.altloc));
        out += '\t';
        append_tsv_text(out, r.residue.resname);
        for (const Cell& c : ensemble_cells(r.stats)) {
            out += '\t';
            // A cell without a value prints nothing after its tab, which keeps the columns
            // aligned.
            if (c.kind == Cell::Kind::number)
                append_fixed(out, c.number, c.decimals);
            else if (c.kind == Cell::Kind::text)
                append_tsv_text(out, c.text);
        }
        out += '\n';
        blocks.line_end();
    }
}

}  // namespace phipsi
