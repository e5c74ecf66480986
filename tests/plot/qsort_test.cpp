/*
 * Checks a sort that works in place on the shared atom, cha and oth blocks, putting slots 1..n in
 * ascending order of phi. Each test loads the blocks, calls qsort and reads the same blocks back,
 * so they must be refilled before every sort. Since the fields are filled from the original slot
 * number, the checks can tell where a slot came from and whether its fields travelled together.
 */
#include "plot/qsort.hpp"

#include "driver/blocks.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace phipsi {
namespace {

// Slot k gets phi[k-1] and a one-letter name 'A' + k - 1 in label and code;
// omega marks the slot itself.
void fill(const std::vector<float>& phi)
{
    resetblocks();
    for (std::size_t i = 0; i < phi.size(); ++i) {
        int k = static_cast<int>(i) + 1;
        char name = static_cast<char>('A' + i);
        atom.phi[k] = phi[i];
        atom.psi[k] = static_cast<float>(k);
        atom.resnum[k] = k;
        // Copies exactly four characters with no terminator; the fourth is then replaced by the
        // name, so slot 2 reads "ALAB".
        std::memcpy(cha.label[k], "ALA ", 4);
        cha.label[k][3] = name;
        cha.code[k] = name;
        oth.omega[k] = 100.0f + static_cast<float>(k);
    }
}

// Names of slots 1..n in order; each slot's five fields must still belong together.
std::string order(int n)
{
    std::string s;
    for (int k = 1; k <= n; ++k) {
        char name = cha.code[k];
        // Recovers the original slot from the name: 'C' gives 3, which resnum and psi must then
        // match.
        int was = name - 'A' + 1;
        EXPECT_EQ(cha.label[k][3], name) << "slot " << k;
        EXPECT_EQ(atom.resnum[k], was) << "slot " << k;
        EXPECT_EQ(atom.psi[k], static_cast<float>(was)) << "slot " << k;
        s += name;
    }
    return s;
}

TEST(Qsort, TiesComeOutInTheOrderOfTheSteps)
{
    struct Case {
        std::vector<float> phi;
        const char* expected;
    };
    // These strings pin the exact order of equal phi, not just sortedness. Three equal values must
    // come out as CBA, so a stable sort, which would give ABC, fails here.
    const Case cases[] = {
        {{5}, "A"},
        {{7, 7, 7}, "CBA"},
        {{7, 7, 7, 7}, "CDAB"},
        {{-60, -60, 30, -60, 30}, "DBAEC"},
        // The pivot of an even range is the lower of the two middle slots.
        {{2, 1, 2, 1}, "DBAC"},
    };
    for (const Case& c : cases) {
        fill(c.phi);
        int n = static_cast<int>(c.phi.size());
        qsort(n);
        EXPECT_EQ(order(n), c.expected);
        // omega does not travel with the residue: slot 1 must still hold 101 whichever name ended
        // up there.
        for (int k = 1; k <= n; ++k) EXPECT_EQ(oth.omega[k], 100.0f + static_cast<float>(k));
    }
}

TEST(Qsort, OneSlotAndTheSlotsBeyondAreLeftAlone)
{
    // The values descend, so a sort reaching past slot 1 would change the order.
    fill({9, 1, -3});
    qsort(1);
    EXPECT_EQ(order(3), "ABC");
    EXPECT_EQ(atom.phi[2], 1.0f);
}

TEST(Qsort, SortsAnyInputAsAPermutation)
{
    std::mt19937 gen(20240611);
    std::vector<std::vector<float>> inputs;
    for (int n : {2, 3, 10, 100, 1000, 1999, 2000}) {
        // Only seven distinct values, so 2000 slots hold long runs of equal phi.
        std::uniform_int_distribution<int> few(-3, 3);  // many ties
        std::uniform_real_distribution<float> any(-180.0f, 180.0f);
        std::vector<float> ties(static_cast<std::size_t>(n)), spread(static_cast<std::size_t>(n));
        for (auto& v : ties) v = static_cast<float>(few(gen));
        for (auto& v : spread) v = any(gen);
        inputs.push_back(ties);
        inputs.push_back(spread);
    }
    std::vector<float> up(2000), same(2000, 12.5f);
    for (std::size_t i = 0; i < up.size(); ++i) up[i] = static_cast<float>(i) * 0.1f - 100.0f;
    std::vector<float> down(up.rbegin(), up.rend());
    inputs.push_back(up);
    inputs.push_back(down);
    inputs.push_back(same);

    for (const auto& phi : inputs) {
        const int n = static_cast<int>(phi.size());
        // Every field of the slot moves with its phi: psi and resnum carry
        // the original slot number, label and code a name derived from it.
        resetblocks();
        for (int k = 1; k <= n; ++k) {
            atom.phi[k] = phi[static_cast<std::size_t>(k - 1)];
            atom.psi[k] = static_cast<float>(k);
            atom.resnum[k] = -k;
            // Stores the bytes of k itself, which relies on a four-byte int. This keeps labels
            // unique, whereas code repeats after 97 slots: slots 1 and 98 both get 1.
            std::memcpy(cha.label[k], &k, 4);
            cha.code[k] = static_cast<char>(k % 97);
            oth.omega[k] = static_cast<float>(k) + 0.5f;
        }
        qsort(n);
        std::vector<bool> seen(static_cast<std::size_t>(n) + 1, false);
        for (int k = 1; k <= n; ++k) {
            int was = -atom.resnum[k];
            // The range is tested before was indexes seen, and a failure stops the test before phi
            // is indexed with it. With n slots, no repeats and all values in 1..n, the result must
            // be a permutation.
            ASSERT_TRUE(was >= 1 && was <= n && !seen[static_cast<std::size_t>(was)]) << "n " << n;
            seen[static_cast<std::size_t>(was)] = true;
            int label;
            std::memcpy(&label, cha.label[k], 4);
            ASSERT_EQ(label, was);
            ASSERT_EQ(cha.code[k], static_cast<char>(was % 97));
            ASSERT_EQ(atom.psi[k], static_cast<float>(was));
            // Exact float equality is right here because values are moved, never recomputed.
            ASSERT_EQ(atom.phi[k], phi[static_cast<std::size_t>(was - 1)]);
            ASSERT_EQ(oth.omega[k], static_cast<float>(k) + 0.5f);
            if (k > 1) {
                ASSERT_LE(atom.phi[k - 1], atom.phi[k]) << "n " << n << ", slot " << k;
            }
        }
    }
}

}  // namespace
}  // namespace phipsi
