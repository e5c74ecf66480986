// Rama-Z (Sobolev et al. 2020): how typical a model's phi/psi distribution
// is, for the whole model and for its helix, sheet and loop residues, scored
// as phenix.rama_z scores it.
#pragma once
#include <optional>
#include <span>
#include <vector>

#include "ramaz/rama_z_tables.hpp"

namespace phipsi {

// The table's count at (phi, psi) in degrees, bilinear between the four bin
// centres around it; the axes wrap, so a point beyond the outermost centres
// is interpolated with the bins of the other side.
double interpolate_counts(const ZTable& table, double phi, double psi);

struct ZResidue {
    ZType type;
    SsClass ss;
    double phi = 0;  // degrees
    double psi = 0;
};

// The residue's z: its interpolated count against its table's mean and
// standard deviation. A cis-proline is always scored against the loop table,
// whatever its own class. None when the table has no spread.
std::optional<double> residue_z(const ZResidue& residue);
// Fetches ahead the table memory residue_z will read for the residue: the
// tables are larger than the caches, and a lookup is mostly a wait for memory.
void prefetch_residue_z(const ZResidue& residue);

struct ClassScore {
    std::optional<double> value;        // none for no residues
    std::optional<double> uncertainty;  // none below two residues
    int residues = 0;
};

struct RamaZ {
    std::vector<std::optional<double>> z;  // per residue, in the order given
    ClassScore whole, helix, sheet, loop;
};

// The score of one class from its residues' z: the mean z less `mean`, over
// `spread`; the uncertainty is the population standard deviation of the same
// score with each residue left out in turn, times sqrt(n - 1).
ClassScore calibrated_score(std::span<const double> z, double mean, double spread);

// The mean z of a class, calibrated by that class's fixed pair (the mean and
// spread of the same mean over the reference set), and its uncertainty from
// the spread of the leave-one-out means (jackknife).
RamaZ rama_z(std::span<const ZResidue> residues);

// |Z| < 2 "good", 2 to 3 "suspicious", above 3 "bad".
const char* rama_z_verdict(double z);

}  // namespace phipsi
