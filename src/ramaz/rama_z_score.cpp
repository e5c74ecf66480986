/*
 * Turns phi/psi angles into z values and then into scores with uncertainties. For each residue,
 * residue_z picks a table, interpolates its counts at the two angles and measures the result
 * against that table's mean and deviation. rama_z gathers these values by class and passes each
 * list, with that class's fixed calibration, through calibrated_score. A single residue without a
 * z leaves its class and the whole model without a score. No state is kept between calls.
 */
#include "ramaz/rama_z_score.hpp"

#include <cmath>

namespace phipsi {

namespace {

// The bin below `angle` on one axis: its index (-1 for the last bin, reached
// across the wrap) and its centre; the next centre is 4 degrees above.
struct Below {
    int bin;
    double centre;
};

// Expects an angle within -180 to 180. For example, -171 is 7 degrees above the first centre, so
// floor(7 / 4) = 1 gives bin 1 centred at -174. At 179 the result is bin -1 with centre 178, and
// at -179 it is bin -1 with centre -182: the same bin, seen from either side of the wrap.
Below bin_below(double angle)
{
    if (angle < -178) return {-1, -182};
    if (angle > 178) return {-1, 178};
    const double steps = std::floor(std::abs(-178 - angle) / 4);
    return {static_cast<int>(steps), -178 + steps * 4};
}

double linear(double x, double x1, double x2, double y1, double y2)
{
    return y1 + (y2 - y1) * (x - x1) / (x2 - x1);
}

// The fixed pairs: the mean and standard deviation of a model's mean z per
// class over the reference set, from the published method.
struct Calibration {
    double mean;
    double spread;
};
constexpr Calibration helix_calibration{-0.045355950779513175, 0.1951165524439217};
constexpr Calibration sheet_calibration{-0.0425581278436754, 0.20068584887814633};
constexpr Calibration loop_calibration{-0.018457764754231075, 0.15788374669456848};
constexpr Calibration whole_calibration{-0.016806654295023003, 0.12044960331869274};

// A class with an unscored residue gets no value, since a mean over the rest would pass for the
// whole class; its residue count is still reported.
ClassScore score(const std::vector<double>& z, int residues, bool scored, Calibration calibration)
{
    if (residues == 0 || !scored) return ClassScore{std::nullopt, std::nullopt, residues};
    ClassScore s = calibrated_score(z, calibration.mean, calibration.spread);
    s.residues = residues;
    return s;
}

}  // namespace

ClassScore calibrated_score(std::span<const double> z, double calibration_mean, double spread)
{
    ClassScore s;
    s.residues = static_cast<int>(z.size());
    if (z.empty()) return s;
    double sum = 0;
    for (const double v : z) sum += v;
    const double n = static_cast<double>(z.size());
    s.value = (sum / n - calibration_mean) / spread;
    // A lone residue keeps its value but has no uncertainty: leaving it out would divide by n - 1
    // = 0.
    if (z.size() < 2) return s;
    std::vector<double> left_out;
    left_out.reserve(z.size());
    double mean = 0;
    for (const double v : z) {
        // Taking v from the sum gives each leave-one-out mean without adding up the list again.
        // With z values 1 and 3, calibration mean 0 and spread 1, the value is 2, the left-out
        // scores are 3 and 1, and the uncertainty is sqrt(2 / 2) * sqrt(1) = 1.
        left_out.push_back(((sum - v) / (n - 1) - calibration_mean) / spread);
        mean += left_out.back();
    }
    mean /= n;
    double squares = 0;
    for (const double v : left_out) squares += (v - mean) * (v - mean);
    s.uncertainty = std::sqrt(squares / n) * std::sqrt(n - 1);
    return s;
}

double interpolate_counts(const ZTable& table, double phi, double psi)
{
    // Angles come in (-180, 180]; others are brought there first.
    if (std::abs(phi) > 180) phi = std::remainder(phi, 360.0);
    if (std::abs(psi) > 180) psi = std::remainder(psi, 360.0);
    const Below x = bin_below(phi);
    const Below y = bin_below(psi);
    const auto at = [&](int i, int j) {
        // Adding the bin count first keeps the remainder from going negative: -1 becomes 89, and
        // 90 becomes 0.
        const auto wrap = [](int k) { return (k + rama_z_bins) % rama_z_bins; };
        return static_cast<double>(table.counts[static_cast<std::size_t>(wrap(i) * rama_z_bins + wrap(j))]);
    };
    const double x2 = x.centre + 4;
    const double y2 = y.centre + 4;
    // Interpolates along phi at the lower and the upper psi centre, then along psi between the two
    // results. At phi = -177 the lower centre is -178, so the upper bin weighs a quarter.
    const double low = linear(phi, x.centre, x2, at(x.bin, y.bin), at(x.bin + 1, y.bin));
    const double high = linear(phi, x.centre, x2, at(x.bin, y.bin + 1), at(x.bin + 1, y.bin + 1));
    return linear(psi, y.centre, y2, low, high);
}

std::optional<double> residue_z(const ZResidue& residue)
{
    // A NaN or infinite angle has no bin, and converting it to an integer index would be
    // undefined.
    if (!std::isfinite(residue.phi) || !std::isfinite(residue.psi)) return std::nullopt;
    const SsClass ss = residue.type == ZType::CisPro ? SsClass::Loop : residue.ss;
    const ZTable table = rama_z_table(ss, residue.type);
    if (table.deviation == 0) return std::nullopt;
    return (interpolate_counts(table, residue.phi, residue.psi) - table.mean) / table.deviation;
}

void prefetch_residue_z(const ZResidue& residue)
{
    // Written as negated comparisons so that NaN is turned away too. Angles out of range are not
    // wrapped here; skipping them loses only the head start, not the score.
    if (!(std::abs(residue.phi) <= 180) || !(std::abs(residue.psi) <= 180)) return;
    const SsClass ss = residue.type == ZType::CisPro ? SsClass::Loop : residue.ss;
    const ZTable table = rama_z_table(ss, residue.type);
    const Below x = bin_below(residue.phi);
    const int y = (bin_below(residue.psi).bin + rama_z_bins) % rama_z_bins;
    // The two rows of bins interpolate_counts reads.
    for (const int i : {x.bin, x.bin + 1})
        __builtin_prefetch(
            &table.counts[static_cast<std::size_t>(((i + rama_z_bins) % rama_z_bins) * rama_z_bins + y)]);
}

RamaZ rama_z(std::span<const ZResidue> residues)
{
    RamaZ out;
    out.z.reserve(residues.size());
    std::vector<double> all, helix, sheet, loop;
    int counts[3] = {0, 0, 0};
    bool scored[3] = {true, true, true};
    for (const ZResidue& r : residues) {
        const std::optional<double> z = residue_z(r);
        // Pushed even when empty, so that out.z stays in step with the residues given.
        out.z.push_back(z);
        // Counts by the residue's own class: a cis-proline in a helix is scored against the loop
        // table but still belongs to the helix score.
        const auto k = static_cast<std::size_t>(r.ss);
        ++counts[k];
        if (!z) {
            scored[k] = false;
            continue;
        }
        all.push_back(*z);
        (r.ss == SsClass::Helix ? helix : r.ss == SsClass::Sheet ? sheet : loop).push_back(*z);
    }
    const int total = counts[0] + counts[1] + counts[2];
    out.whole = score(all, total, scored[0] && scored[1] && scored[2], whole_calibration);
    out.helix = score(helix, counts[0], scored[0], helix_calibration);
    out.sheet = score(sheet, counts[1], scored[1], sheet_calibration);
    out.loop = score(loop, counts[2], scored[2], loop_calibration);
    return out;
}

const char* rama_z_verdict(double z)
{
    // The sign is dropped, so -2.5 is as suspicious as 2.5. Exactly 2 and exactly 3 both count as
    // suspicious.
    const double size = std::abs(z);
    if (size < 2) return "good";
    if (size <= 3) return "suspicious";
    return "bad";
}

}  // namespace phipsi
