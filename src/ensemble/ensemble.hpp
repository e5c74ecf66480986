// Per-residue statistics over the models of a file or the frames of a
// trajectory: how often the residue is favoured, allowed or an outlier, and
// where its phi and psi sit on the circle and how widely they spread.
#pragma once
#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "formats/cell.hpp"
#include "formats/text_blocks.hpp"
#include "structure/backbone_row.hpp"
#include "validation/evaluation.hpp"

namespace phipsi {

// Angles average on the circle: -179 and 179 average to 180, not 0.
class CircularMean {
public:
    void add(double degrees);
    // The direction of the mean vector, degrees in (-180, 180]; nothing
    // without samples or when they cancel out exactly.
    std::optional<double> mean() const;
    // The circular standard deviation sqrt(-2 ln R), R the mean vector's
    // length, in degrees: 0 when every sample agrees; nothing when mean is.
    std::optional<double> spread() const;

private:
    double sin_ = 0, cos_ = 0;
    std::size_t n_ = 0;
};

struct EnsembleStats {
    std::size_t count = 0;      // models or frames in which the residue has a row
    std::size_t validated = 0;  // of them, those with phi and psi (an evaluation)
    std::size_t favored = 0, allowed = 0, outliers = 0;
    CircularMean phi, psi;

    void add(std::optional<double> phi_deg, std::optional<double> psi_deg,
             std::optional<Evaluation> evaluation);
};

// count favored allowed outlier phi_mean phi_spread psi_mean psi_spread:
// the fractions are of the validated samples (empty without any).
inline constexpr std::array<std::string_view, 8> ensemble_column_names{
    "count", "favored", "allowed", "outlier", "phi_mean", "phi_spread", "psi_mean", "psi_spread"};
std::array<Cell, 8> ensemble_cells(const EnsembleStats& stats);

// The residues of one file's rows, each once (one per conformer), in the
// order they first appear, with their statistics over every model.
struct EnsembleResidue {
    BackboneRow residue;  // its first row: chain, number, insertion code, conformer, name
    EnsembleStats stats;
};
std::vector<EnsembleResidue> ensemble_residues(std::span<const BackboneRow> rows);

// `--format ensemble`: the header line, and one TSV line per residue.
// Columns: file chain resseq icode altloc resname, then ensemble_column_names.
void write_ensemble_header(std::string& out);
void write_ensemble_rows(TextBlocks& out, std::string_view file, std::span<const EnsembleResidue> residues);
inline void write_ensemble_rows(std::string& out, std::string_view file,
                                std::span<const EnsembleResidue> residues)
{
    TextBlocks whole(out);
    write_ensemble_rows(whole, file, residues);
}

}  // namespace phipsi
