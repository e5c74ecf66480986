/*
 * Tests that sort_by_phi puts residues in ascending phi, moves whole rows, and leaves equal phi in
 * one fixed order. Small hand-made cases name the rows by letter and compare the exact order, ties
 * included. Larger inputs, random and regular, check only that the result is sorted and is a
 * permutation, using fields that record where a row came from.
 */
#include "report/sort_by_phi.hpp"

#include "support/residues.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace phipsi {
namespace {

// Row i gets phi[i] and a one-letter name 'A' + i in its label and symbol.
std::vector<Residue> rows(const std::vector<float>& phi)
{
    // The position is stored four times: in label, symbol, number (i + 1) and psi (i). Names are
    // capital letters only up to 26 rows.
    std::vector<Residue> v;
    for (std::size_t i = 0; i < phi.size(); ++i) {
        char name = static_cast<char>('A' + i);
        Residue r = test::residue("ALA ", static_cast<int32_t>(i) + 1, phi[i], static_cast<float>(i));
        r.label[3] = name;
        r.symbol = name;
        v.push_back(r);
    }
    return v;
}

// The names in order; each row's fields must still belong together.
std::string order(const std::vector<Residue>& v)
{
    // Uses EXPECT, not ASSERT, because ASSERT returns without a value and so compiles only in
    // functions returning void.
    std::string s;
    for (const Residue& r : v) {
        int was = r.symbol - 'A';
        EXPECT_EQ(r.label[3], r.symbol);
        EXPECT_EQ(r.number, was + 1);
        EXPECT_EQ(r.psi.degrees, static_cast<float>(was));
        s += r.symbol;
    }
    return s;
}

// The strings fit a quicksort that also swaps equal rows from both ends. Four equal rows first
// become DCBA, then each half of two is swapped, giving CDAB. A stable sort would give ABCD.
TEST(SortByPhi, TiesComeOutInTheOrderOfTheSteps)
{
    struct Case {
        std::vector<float> phi;
        const char* expected;
    };
    const Case cases[] = {
        {{}, ""},
        {{5}, "A"},
        {{7, 7, 7}, "CBA"},
        {{7, 7, 7, 7}, "CDAB"},
        {{-60, -60, 30, -60, 30}, "DBAEC"},
        // The pivot of an even range is the lower of the two middle rows.
        {{2, 1, 2, 1}, "DBAC"},
    };
    for (const Case& c : cases) {
        std::vector<Residue> v = rows(c.phi);
        sort_by_phi(v);
        EXPECT_EQ(order(v), c.expected);
    }
}

TEST(SortByPhi, SortsAnyInputAsAPermutation)
{
    // The fixed seed repeats the same inputs on each run with the same standard library.
    std::mt19937 gen(20240611);
    std::vector<std::vector<float>> inputs;
    for (int n : {2, 3, 10, 100, 1000, 1999, 2000}) {
        std::uniform_int_distribution<int> few(-3, 3);  // many ties
        std::uniform_real_distribution<float> any(-180.0f, 180.0f);
        std::vector<float> ties(static_cast<std::size_t>(n)), spread(static_cast<std::size_t>(n));
        for (auto& v : ties) v = static_cast<float>(few(gen));
        for (auto& v : spread) v = any(gen);
        inputs.push_back(ties);
        inputs.push_back(spread);
    }
    // Rising, falling and constant phi, 2000 rows each. The rising one goes from -100 to about
    // 99.9.
    std::vector<float> up(2000), same(2000, 12.5f);
    for (std::size_t i = 0; i < up.size(); ++i) up[i] = static_cast<float>(i) * 0.1f - 100.0f;
    std::vector<float> down(up.rbegin(), up.rend());
    inputs.push_back(up);
    inputs.push_back(down);
    inputs.push_back(same);

    for (const auto& phi : inputs) {
        const int n = static_cast<int>(phi.size());
        // Every field moves with its phi: psi and the number carry the
        // original position, the label a text derived from it.
        std::vector<Residue> v;
        for (int k = 1; k <= n; ++k) {
            Residue r = test::residue("ALAA", k, phi[static_cast<std::size_t>(k - 1)],
                                      static_cast<float>(k) + 0.25f, static_cast<float>(k) + 0.5f);
            // The label holds the raw bytes of k, not digits, so it is read back with memcpy as
            // well.
            std::memcpy(r.label.data(), &k, 4);
            v.push_back(r);
        }
        sort_by_phi(v);
        std::vector<bool> seen(static_cast<std::size_t>(n) + 1, false);
        for (int k = 1; k <= n; ++k) {
            const Residue& r = v[static_cast<std::size_t>(k - 1)];
            int was = r.number;
            // The range is tested first, as it guards the index into seen and phi. n different
            // numbers within 1 to n mean that no row was lost or doubled.
            ASSERT_TRUE(was >= 1 && was <= n && !seen[static_cast<std::size_t>(was)]) << "n " << n;
            seen[static_cast<std::size_t>(was)] = true;
            int label;
            std::memcpy(&label, r.label.data(), 4);
            ASSERT_EQ(label, was);
            // Quarters and halves are exact in a float at this size, so equality is a fair test,
            // and the different fractions would reveal psi and omega changing places.
            ASSERT_EQ(r.psi.degrees, static_cast<float>(was) + 0.25f);
            ASSERT_EQ(r.omega.degrees, static_cast<float>(was) + 0.5f);
            ASSERT_EQ(r.phi.degrees, phi[static_cast<std::size_t>(was - 1)]);
            if (k > 1) {
                ASSERT_LE(v[static_cast<std::size_t>(k - 2)].phi.degrees, r.phi.degrees)
                    << "n " << n << ", row " << k;
            }
        }
    }
}

}  // namespace
}  // namespace phipsi
