// Which admitted residues the walker lists and counts, against the rule
// written out with ordered sets: a residue is listed when it is labelled
// with an altloc or its (model ID, chain ID, number, insertion code) was not
// listed before; it is counted when its label is blank or 'A' and its key was
// not counted before.
#include "ramalyze/ramalyze_selection.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace phipsi {
namespace {

struct Admitted {
    std::size_t model = 0;  // index; model i is named i + 1
    std::size_t chain_index = 0;
    std::string chain;
    int number = 0;
    char icode = ' ';
    char altloc = '\0';
};

void expect_as_the_rule_says(const std::vector<Admitted>& sequence, bool labelled, const std::string& name)
{
    const Selection all;
    RamalyzeWalker walker(false, all);
    using Key = std::tuple<std::string, std::string, int, char>;
    std::set<Key> listed;
    std::set<Key> counted;
    for (std::size_t i = 0; i < sequence.size(); ++i) {
        const Admitted& r = sequence[i];
        const RamalyzeModel model =
            ramalyze_model(false, labelled, std::to_string(r.model + 1), static_cast<int>(r.model + 1));
        const RamalyzeWalker::Admission a =
            walker.admit(model, r.chain, r.model, r.chain_index, r.number, r.icode, r.altloc);
        // A labelled model's label replaces the conformer's (blank below model 10).
        const char label =
            model.altloc_column ? (*model.altloc_column == ' ' ? '\0' : *model.altloc_column) : r.altloc;
        ASSERT_EQ(a.altloc, label) << name << ", admission " << i;
        const Key key(model.id, r.chain, r.number, r.icode);
        const bool want_listed = label != '\0' || !listed.contains(key);
        if (want_listed) listed.insert(key);
        const bool want_counted = (label == '\0' || label == 'A') && counted.insert(key).second;
        ASSERT_EQ(a.listed, want_listed)
            << name << ", admission " << i << " (" << r.chain << ' ' << r.number << r.icode << ')';
        ASSERT_EQ(a.counted, want_counted) << name << ", admission " << i;
    }
}

// A chain walked residue by residue: numbers one after another, with a gap.
std::vector<Admitted> run(std::size_t model, std::size_t chain_index, const std::string& chain, int first,
                          int last, char altloc = '\0')
{
    std::vector<Admitted> out;
    for (int n = first; n <= last; ++n) out.push_back({model, chain_index, chain, n, ' ', altloc});
    return out;
}

std::vector<Admitted> joined(std::initializer_list<std::vector<Admitted>> parts)
{
    std::vector<Admitted> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

TEST(RamalyzeWalker, ListsAndCountsAsTheRuleSays)
{
    const std::vector<Admitted> inserted = {{0, 0, "A", 9, ' '},  {0, 0, "A", 10, ' '}, {0, 0, "A", 10, 'A'},
                                            {0, 0, "A", 10, 'B'}, {0, 0, "A", 11, ' '}, {0, 0, "A", 10, 'A'},
                                            {0, 0, "A", 11, 'A'}, {0, 0, "A", 12, ' '}, {0, 0, "A", 10, ' '}};
    const struct {
        const char* name;
        std::vector<Admitted> sequence;
        bool labelled;
    } cases[] = {
        {"consecutive, a gap, then the numbers again",
         joined({run(0, 0, "A", 1, 5), run(0, 0, "A", 8, 9), run(0, 0, "A", 3, 9)}), false},
        {"insertion codes, then keys behind", inserted, false},
        {"negative numbers and zero", joined({run(0, 0, "A", -3, 2), run(0, 0, "A", -5, -2)}), false},
        {"numbers going backwards",
         joined({run(0, 0, "A", 20, 20), run(0, 0, "A", 19, 19), run(0, 0, "A", 18, 18),
                 run(0, 0, "A", 19, 21)}),
         false},
        {"conformers: A, then B over the same numbers, then a blank one",
         joined({run(0, 0, "A", 1, 6, 'A'), run(0, 0, "A", 2, 5, 'B'), run(0, 0, "A", 1, 7)}), false},
        {"a chain ID that comes back after another chain",
         joined({run(0, 0, "A", 1, 4), run(0, 1, "B", 1, 4), run(0, 2, "A", 3, 8), run(0, 3, "B", 5, 5)}),
         false},
        {"models without labels share their keys", joined({run(0, 0, "A", 1, 4), run(1, 0, "A", 1, 5)}),
         false},
        {"labelled models have their own keys, and model 10 its altloc",
         joined({run(0, 0, "A", 1, 4), run(1, 0, "A", 1, 5), run(9, 0, "A", 1, 3), run(9, 0, "A", 2, 3)}),
         true},
        {"the extremes of int",
         {{0, 0, "A", 2147483647, ' '},
          {0, 0, "A", -2147483647 - 1, ' '},
          {0, 0, "A", 2147483647, ' '},
          {0, 0, "A", -2147483647 - 1, ' '}},
         false},
    };
    for (const auto& c : cases) expect_as_the_rule_says(c.sequence, c.labelled, c.name);
}

// Chains of numbers that wander (forwards mostly, with repeats, jumps back
// and insertion codes), conformers and chain IDs that come back.
TEST(RamalyzeWalker, WanderingNumbersAsTheRuleSays)
{
    std::uint32_t state = 12345;
    const auto next = [&](std::uint32_t below) {
        state = state * 1103515245U + 12345U;
        return (state >> 16) % below;
    };
    for (int round = 0; round < 20; ++round) {
        std::vector<Admitted> sequence;
        for (std::size_t c = 0; c < 12; ++c) {
            const std::string chain(1, static_cast<char>('A' + next(3)));
            int number = static_cast<int>(next(40)) - 5;
            const char altloc = next(4) == 0 ? static_cast<char>('A' + next(3)) : '\0';
            for (int i = 0, length = static_cast<int>(next(30)); i < length; ++i) {
                const std::uint32_t move = next(10);
                if (move < 6)
                    ++number;
                else if (move < 7)
                    number -= static_cast<int>(next(8));
                else if (move < 8)
                    number += static_cast<int>(next(5));
                const char icode = next(6) == 0 ? static_cast<char>('A' + next(2)) : ' ';
                sequence.push_back({c / 6, c, chain, number, icode, altloc});
            }
        }
        expect_as_the_rule_says(sequence, round % 2 == 0, "round " + std::to_string(round));
    }
}

}  // namespace
}  // namespace phipsi
