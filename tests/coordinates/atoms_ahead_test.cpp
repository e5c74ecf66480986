// Atoms built into chains on a thread of their own: the sink is given the
// calls the chain builder would have made on the reader's thread, in their
// order and with what they hold, and what the sink throws comes back to the
// reader, with no call after it.
#include "coordinates/atoms_ahead.hpp"

#include "coordinates/cif_numbers.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace phipsi {
namespace {

// Each call it is given, written out with what the piece holds, every atom
// with its name, alternate location, element and position.
class LoggingSink final : public ChainSink {
public:
    std::vector<std::string> log;
    std::size_t throw_at = std::numeric_limits<std::size_t>::max();  // the chain call that throws, from 0

    void chain(const gemmi::Structure& piece, std::size_t model_index, std::size_t chain_index) override
    {
        const gemmi::Model& model = piece.models.back();
        std::string line = "chain " + std::to_string(model_index) + "." + std::to_string(chain_index) + " " +
                           model.name + "/" + model.chains.back().name + ", chains " +
                           std::to_string(model.chains.size()) + ":";
        for (const gemmi::Residue& r : model.chains.back().residues) {
            line += " " + std::to_string(r.seqid.num.value) + r.seqid.icode + r.name + "[" + r.segment + "]";
            for (const gemmi::Atom& a : r.atoms)
                line += " " + a.name + "." + (a.altloc ? std::string(1, a.altloc) : "") + "." +
                        a.element.name() + "@" + std::to_string(a.pos.x) + "," + std::to_string(a.pos.z);
        }
        log.push_back(line);
        if (chains_++ == throw_at) throw std::runtime_error("no room at chain " + std::to_string(throw_at));
    }
    void model_end(const gemmi::Structure& piece, std::size_t model_index, bool last,
                   const PdbFacts& so_far) override
    {
        log.push_back("end " + std::to_string(model_index) + " " + piece.models.back().name + ", chains " +
                      std::to_string(piece.models.back().chains.size()) + (last ? ", last" : "") +
                      (so_far.model_records ? ", MODEL" : "") +
                      (so_far.left_justified_names ? ", left" : ""));
    }

private:
    std::size_t chains_ = 0;
};

struct Shape {
    int models, chains, residues;
};

// How the reader gives a kept atom's coordinates: as numbers; as texts to
// a sink that reads them itself; the same, one of them not a number.
enum class Coordinates { numbers, texts, one_bad };

// What a streaming reader does, with the facts changing as it goes: models
// opened by a record or by a chain's model name, residues of side-chain
// atoms in several alternate locations, a residue that comes back, atoms
// named only by an element, long texts. False: the reader declined the
// file at the coordinate that is not a number, and gave nothing more.
bool feed(AtomSink& atoms, PdbFacts& facts, const Shape& shape, Coordinates how = Coordinates::numbers)
{
    static const char* const names[] = {"N", "CA", "C", "O", "CB", "CG", "CD1", "CD2", "OG"};
    for (int m = 0; m < shape.models; ++m) {
        const std::string model = std::to_string(m + 1);
        if (m % 2 == 1) atoms.add_model(model);
        facts.model_records = m > 0;
        for (int c = 0; c < shape.chains; ++c) {
            atoms.start_chain(model,
                              c == 2 ? std::string(300, 'L') : std::string(1, static_cast<char>('A' + c)));
            facts.left_justified_names = c % 2 == 1;
            for (int r = 0; r < shape.residues; ++r) {
                // Residue 3 comes back after residue 4.
                const int number = r == 4 ? 3 : r + 1;
                for (int k = 0; k < 9; ++k) {
                    StreamedAtom a;
                    a.residue_name = number == 7            ? "A_RESIDUE_NAMED_AT_LENGTH"
                                     : (m + c + number) % 3 ? "ALA"
                                                            : "GLY";
                    a.seqnum = number;
                    a.icode = r == 5 ? 'a' : ' ';
                    a.segment = r % 7 == 6 ? "SEG1" : "";
                    a.name = names[k];
                    a.altloc = (k + r) % 4 == 0 ? 'B' : (k > 5 && r % 2 ? 'A' : '\0');
                    if (k % 2)
                        a.element = "C";
                    else
                        a.el = gemmi::El::N;
                    // Short coordinates, and now and then one too long to
                    // lie beside the names.
                    char x[32], y[32], z[32];
                    std::snprintf(x, sizeof x, "%.3f", m + 0.5 * k);
                    std::snprintf(y, sizeof y, "%.2f", 0.125 * r);
                    std::snprintf(z, sizeof z, "%.3f", r % 5 == 0 ? -12345.125 - c : -r - 0.25 * c);
                    const bool bad = how == Coordinates::one_bad && m == 0 && c == 1 && r == 2 && k == 1;
                    if (bad) std::snprintf(x, sizeof x, "1.2.3");
                    if (how != Coordinates::numbers && atoms.reads_coordinates() &&
                        SlimStructure::keeps(a.name)) {
                        a.coordinates_unread = true;
                        a.coordinate_texts = {x, y, z};
                    } else if (bad) {
                        return false;
                    } else {
                        a.x = std::strtod(x, nullptr);
                        a.y = std::strtod(y, nullptr);
                        a.z = std::strtod(z, nullptr);
                    }
                    atoms.add(a);
                }
            }
        }
    }
    return true;
}

LoggingSink built_here(const Shape& shape, std::size_t throw_at = std::numeric_limits<std::size_t>::max())
{
    LoggingSink sink;
    sink.throw_at = throw_at;
    PdbFacts facts;
    SlimStructure slim(gemmi::CoorFormat::Pdb, sink, facts);
    try {
        feed(slim, facts, shape);
        slim.finish();
    } catch (const std::runtime_error&) {
    }
    return sink;
}

TEST(AtomsAhead, GivesTheSinkWhatTheChainBuilderWouldInOrder)
{
    // From none to more calls than the room held ahead.
    for (const Shape shape : {Shape{1, 1, 0}, Shape{3, 4, 40}, Shape{40, 2, 3}, Shape{2, 3, 20000}}) {
        const std::string what = std::to_string(shape.models) + " models of " + std::to_string(shape.chains) +
                                 " chains of " + std::to_string(shape.residues);
        const LoggingSink direct = built_here(shape);
        for (const Coordinates how : {Coordinates::numbers, Coordinates::texts}) {
            LoggingSink behind;
            PdbFacts facts;
            {
                AtomsAhead ahead(gemmi::CoorFormat::Pdb, behind, facts);
                feed(ahead, facts, shape, how);
                EXPECT_EQ(ahead.has_models(), shape.models > 0) << what;
                ahead.finish(true);
                EXPECT_EQ(ahead.declined(), "") << what;
                EXPECT_EQ(ahead.take().models.size(), shape.models > 0 ? 1U : 0U) << what;
            }
            EXPECT_EQ(behind.log, direct.log) << what;
        }
    }
}

TEST(AtomsAhead, WhatTheSinkThrowsComesBackAndNoCallFollowsIt)
{
    const Shape shape{2, 5, 3000};
    const LoggingSink direct = built_here(shape, 6);
    LoggingSink behind;
    behind.throw_at = 6;
    PdbFacts facts;
    AtomsAhead ahead(gemmi::CoorFormat::Pdb, behind, facts);
    try {
        feed(ahead, facts, shape);
        ahead.finish(true);
        ADD_FAILURE() << "the sink's throw did not come back";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "no room at chain 6");
    }
    EXPECT_EQ(behind.log, direct.log);
}

TEST(AtomsAhead, EndedUnwholeOrLeftUnfinishedItHandsOnNoMoreThanTheBuilderWould)
{
    const Shape shape{3, 4, 500};
    LoggingSink direct;
    {
        PdbFacts facts;
        SlimStructure slim(gemmi::CoorFormat::Pdb, direct, facts);
        feed(slim, facts, shape);  // a reading that stops here: not finished
    }
    LoggingSink ended;
    {
        PdbFacts facts;
        AtomsAhead ahead(gemmi::CoorFormat::Pdb, ended, facts);
        feed(ahead, facts, shape);
        ahead.finish(false);
    }
    EXPECT_EQ(ended.log, direct.log);
    // A reader that throws leaves it unfinished: it stops, having given
    // the sink a part of the calls in their order.
    LoggingSink left;
    {
        PdbFacts facts;
        AtomsAhead ahead(gemmi::CoorFormat::Pdb, left, facts);
        feed(ahead, facts, shape);
    }
    ASSERT_LE(left.log.size(), direct.log.size());
    for (std::size_t i = 0; i < left.log.size(); ++i) EXPECT_EQ(left.log[i], direct.log[i]) << i;
}

TEST(AtomsAhead, ACoordinateThatIsNoNumberDeclinesTheFileWhereTheReaderWould)
{
    // The reader alone stops at that atom, its chain unfinished; behind
    // it, the calls after that atom are dropped (those of later batches
    // too), and the reason is told.
    const Shape shape{2, 3, 400};
    LoggingSink direct;
    {
        PdbFacts facts;
        SlimStructure slim(gemmi::CoorFormat::Pdb, direct, facts);
        ASSERT_FALSE(feed(slim, facts, shape, Coordinates::one_bad));
    }
    LoggingSink behind;
    PdbFacts facts;
    AtomsAhead ahead(gemmi::CoorFormat::Pdb, behind, facts);
    EXPECT_TRUE(feed(ahead, facts, shape, Coordinates::one_bad));
    ahead.finish(true);
    EXPECT_EQ(ahead.declined(), coordinate_not_a_number);
    EXPECT_EQ(behind.log, direct.log);
    EXPECT_FALSE(behind.log.empty());
}

}  // namespace
}  // namespace phipsi
