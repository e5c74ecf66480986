// The arithmetic of Rama-Z worked by hand: bilinear interpolation between
// bin centres (on a bin, between bins, across the wrap at +-180), a table's
// count-weighted mean and deviation, a residue's z, and a class's calibrated
// mean with its leave-one-out uncertainty.
#include "ramaz/rama_z_score.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace phipsi {
namespace {

struct Synthetic {
    std::array<std::int32_t, rama_z_bins * rama_z_bins> counts{};
    void set(int phi_bin, int psi_bin, int value)
    {
        counts[static_cast<std::size_t>(phi_bin * rama_z_bins + psi_bin)] = value;
    }
    ZTable table() const { return {std::span<const std::int32_t, rama_z_bins * rama_z_bins>(counts), 0, 1}; }
};

TEST(InterpolateCounts, OnACentreBetweenCentresAndAcrossTheWrap)
{
    Synthetic s;
    s.set(10, 20, 100);  // phi -138, psi -98
    s.set(11, 20, 200);  // phi -134
    s.set(10, 21, 300);  // psi -94
    s.set(11, 21, 400);
    s.set(89, 89, 40);  // phi 178, psi 178
    s.set(0, 89, 80);   // phi -178 (= 182)
    s.set(89, 0, 120);  // psi -178
    s.set(0, 0, 160);
    const ZTable t = s.table();
    EXPECT_DOUBLE_EQ(interpolate_counts(t, -138, -98), 100);
    // Halfway in phi, a quarter in psi: 150 on the low psi edge, 350 on the
    // high one, then 150 + 0.25 * 200.
    EXPECT_DOUBLE_EQ(interpolate_counts(t, -136, -97), 200);
    // phi 179 is a quarter of the way from 178 to 182; psi -179 three
    // quarters of the way from -182 (bin 89) to -178 (bin 0).
    // Low psi edge: 40 + 0.25 * 40 = 50; high: 120 + 0.25 * 40 = 130;
    // then 50 + 0.75 * 80 = 110.
    EXPECT_DOUBLE_EQ(interpolate_counts(t, 179, -179), 110);
    // Below -178 on phi: from -182 (bin 89) to -178 (bin 0), psi on a centre.
    EXPECT_DOUBLE_EQ(interpolate_counts(t, -180, 178), 60);
}

// The table as the data file gives it, read independently of the build.
std::vector<long long> table_from_file(const std::string& ss, const std::string& type)
{
    std::ifstream in(std::string(PROJECT_DIR) + "/data/rama_z/rama_z_counts.txt");
    std::string line;
    std::vector<long long> counts;
    bool inside = false;
    while (std::getline(in, line)) {
        if (line.rfind("table ", 0) == 0) {
            if (inside) break;
            inside = line == "table " + ss + " " + type;
            continue;
        }
        if (!inside) continue;
        std::istringstream fields(line);
        long long v;
        while (fields >> v) counts.push_back(v);
    }
    return counts;
}

TEST(RamaZTable, MeanAndDeviationAreCountWeighted)
{
    for (const auto& [ss, ss_name, type, type_name] :
         {std::tuple{SsClass::Helix, "H", ZType::Ala, "ALA"},
          std::tuple{SsClass::Sheet, "S", ZType::Gly, "GLY"},
          std::tuple{SsClass::Loop, "L", ZType::CisPro, "cisPRO"}}) {
        const std::vector<long long> counts = table_from_file(ss_name, type_name);
        ASSERT_EQ(counts.size(), 8100u) << ss_name << type_name;
        long double sum = 0, squares = 0;
        for (const long long c : counts) {
            sum += c;
            squares += static_cast<long double>(c) * c;
        }
        const long double mean = squares / sum;
        long double spread = 0;
        for (const long long c : counts) spread += c * (c - mean) * (c - mean);
        const ZTable t = rama_z_table(ss, type);
        EXPECT_NEAR(t.mean, static_cast<double>(mean), 1e-9 * static_cast<double>(mean))
            << ss_name << type_name;
        EXPECT_NEAR(t.deviation, static_cast<double>(std::sqrt(spread / (sum - 1))), 1e-9 * t.deviation);
        for (std::size_t i = 0; i < counts.size(); i += 97) ASSERT_EQ(t.counts[i], counts[i]) << i;

        // On a bin centre the z is the count's distance from the mean in
        // deviations.
        const ZResidue r{type, ss, -178 + 4.0 * 16, -178 + 4.0 * 30};
        const double count = static_cast<double>(counts[16 * 90 + 30]);
        EXPECT_NEAR(*residue_z(r), (count - t.mean) / t.deviation, 1e-12);
    }
}

TEST(RamaZResidue, CisProlineAlwaysUsesTheLoopTable)
{
    const ZResidue in_helix{ZType::CisPro, SsClass::Helix, -75, 150};
    const ZResidue in_loop{ZType::CisPro, SsClass::Loop, -75, 150};
    EXPECT_EQ(residue_z(in_helix), residue_z(in_loop));
}

TEST(CalibratedScore, MeanAndLeaveOneOutSpread)
{
    // z 1, 2, 3: mean 2; leaving one out gives 2.5, 2, 1.5, whose population
    // deviation is sqrt(1/6); times sqrt(2) that is 1/sqrt(3).
    const std::vector<double> z{1, 2, 3};
    ClassScore s = calibrated_score(z, 0, 1);
    EXPECT_DOUBLE_EQ(*s.value, 2);
    EXPECT_NEAR(*s.uncertainty, 1 / std::sqrt(3.0), 1e-15);
    EXPECT_EQ(s.residues, 3);
    // Calibrated by (0.5, 2): (2 - 0.5) / 2, and the spread halves.
    s = calibrated_score(z, 0.5, 2);
    EXPECT_DOUBLE_EQ(*s.value, 0.75);
    EXPECT_NEAR(*s.uncertainty, 0.5 / std::sqrt(3.0), 1e-15);
    // One residue: a value, no uncertainty; none: neither.
    s = calibrated_score(std::vector<double>{1.5}, 0.5, 2);
    EXPECT_DOUBLE_EQ(*s.value, 0.5);
    EXPECT_FALSE(s.uncertainty);
    s = calibrated_score({}, 0, 1);
    EXPECT_FALSE(s.value);
    EXPECT_EQ(s.residues, 0);
}

TEST(RamaZ, ClassesAndWholeUseTheirOwnCalibration)
{
    const std::vector<ZResidue> residues{{ZType::Ala, SsClass::Helix, -60, -45},
                                         {ZType::Leu, SsClass::Helix, -65, -40},
                                         {ZType::Val, SsClass::Sheet, -120, 130},
                                         {ZType::Gly, SsClass::Loop, 80, 10}};
    const RamaZ r = rama_z(residues);
    ASSERT_EQ(r.z.size(), 4u);
    EXPECT_EQ(r.helix.residues, 2);
    EXPECT_EQ(r.sheet.residues, 1);
    EXPECT_EQ(r.loop.residues, 1);
    EXPECT_EQ(r.whole.residues, 4);
    EXPECT_NEAR(*r.helix.value, ((*r.z[0] + *r.z[1]) / 2 - -0.045355950779513175) / 0.1951165524439217,
                1e-12);
    EXPECT_NEAR(*r.whole.value,
                ((*r.z[0] + *r.z[1] + *r.z[2] + *r.z[3]) / 4 - -0.016806654295023003) / 0.12044960331869274,
                1e-12);
    EXPECT_FALSE(r.sheet.uncertainty);
    EXPECT_TRUE(r.whole.uncertainty);
    EXPECT_EQ(std::string(rama_z_verdict(-1.99)), "good");
    EXPECT_EQ(std::string(rama_z_verdict(2.5)), "suspicious");
    EXPECT_EQ(std::string(rama_z_verdict(-3.2)), "bad");
}

}  // namespace
}  // namespace phipsi
