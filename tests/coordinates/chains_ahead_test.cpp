// Chains handed on from a thread of their own: the sink is given the calls a
// reader makes, in its order and with what they hold, and what the sink
// throws comes back to the reader, with no call after it.
#include "coordinates/chains_ahead.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace phipsi {
namespace {

// Each call it is given, written out with what the piece holds.
class LoggingSink final : public ChainSink {
public:
    std::vector<std::string> log;
    std::size_t throw_at = std::numeric_limits<std::size_t>::max();  // the chain call that throws, from 0

    void chain(const gemmi::Structure& piece, std::size_t model_index, std::size_t chain_index) override
    {
        const gemmi::Model& model = piece.models.back();
        std::string line = "chain " + std::to_string(model_index) + "." + std::to_string(chain_index) + " " +
                           model.name + "/" + model.chains.back().name + ", chains " +
                           std::to_string(model.chains.size()) + ", " + piece.name + ":";
        for (const gemmi::Residue& r : model.chains.back().residues)
            line += " " + std::to_string(r.seqid.num.value) + r.name + "/" + std::to_string(r.atoms.size());
        log.push_back(line);
        if (chains_++ == throw_at) throw std::runtime_error("no room at chain " + std::to_string(throw_at));
    }
    void model_end(const gemmi::Structure& piece, std::size_t model_index, bool last,
                   const PdbFacts& so_far) override
    {
        log.push_back("end " + std::to_string(model_index) + " " + piece.models.back().name + ", chains " +
                      std::to_string(piece.models.back().chains.size()) + (last ? ", last" : "") +
                      (so_far.model_records ? ", MODEL" : ""));
    }

private:
    std::size_t chains_ = 0;
};

struct Shape {
    int models, chains, residues;
};

// What a streaming reader does: each chain built in the piece, taken, and
// dropped from it; each model's end with what the text has shown so far.
void feed(ChainSink& sink, const Shape& shape)
{
    gemmi::Structure st;
    st.name = "entry";
    st.input_format = gemmi::CoorFormat::Pdb;
    PdbFacts facts;
    for (int m = 0; m < shape.models; ++m) {
        st.models.assign(1, gemmi::Model(std::to_string(m + 1)));
        for (int c = 0; c < shape.chains; ++c) {
            gemmi::Chain& chain =
                st.models.back().chains.emplace_back(std::string(1, static_cast<char>('A' + c)));
            for (int r = 0; r < shape.residues; ++r) {
                gemmi::Residue& residue = chain.residues.emplace_back();
                residue.seqid.num = r + 1;
                residue.name = (m + c + r) % 3 ? "ALA" : "GLY";
                residue.atoms.resize(1 + static_cast<std::size_t>((m + c + r) % 4));
            }
            sink.take_chain(st, static_cast<std::size_t>(m), static_cast<std::size_t>(c));
            st.models.back().chains.pop_back();
        }
        facts.model_records = m > 0;
        sink.model_end(st, static_cast<std::size_t>(m), m + 1 == shape.models, facts);
    }
}

TEST(ChainsAhead, GivesTheSinkTheReadersCallsInOrder)
{
    // Chains of every size against the room held ahead, which is counted
    // in residues: none, many small ones, ones larger than the room.
    for (const Shape shape : {Shape{1, 1, 0}, Shape{3, 7, 40}, Shape{40, 2, 3}, Shape{2, 3, 20000}}) {
        const std::string what = std::to_string(shape.models) + " models of " + std::to_string(shape.chains) +
                                 " chains of " + std::to_string(shape.residues);
        LoggingSink direct;
        feed(direct, shape);
        LoggingSink behind;
        {
            ChainsAhead ahead(behind);
            feed(ahead, shape);
            ahead.finish();
        }
        EXPECT_EQ(behind.log, direct.log) << what;
    }
}

TEST(ChainsAhead, WhatTheSinkThrowsComesBackAndNoCallFollowsIt)
{
    const Shape shape{2, 5, 30};
    LoggingSink direct;
    direct.throw_at = 6;
    EXPECT_THROW(feed(direct, shape), std::runtime_error);
    LoggingSink behind;
    behind.throw_at = 6;
    ChainsAhead ahead(behind);
    try {
        feed(ahead, shape);
        ahead.finish();
        ADD_FAILURE() << "the sink's throw did not come back";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "no room at chain 6");
    }
    EXPECT_EQ(behind.log, direct.log);
}

TEST(ChainsAhead, LeftUnfinishedItHandsOnNoMoreThanItWasGiven)
{
    // A reader that throws leaves it unfinished: it stops, having given
    // the sink a part of the calls in their order.
    const Shape shape{3, 4, 500};
    LoggingSink direct;
    feed(direct, shape);
    LoggingSink behind;
    {
        ChainsAhead ahead(behind);
        feed(ahead, shape);
    }
    ASSERT_LE(behind.log.size(), direct.log.size());
    for (std::size_t i = 0; i < behind.log.size(); ++i) EXPECT_EQ(behind.log[i], direct.log[i]) << i;
}

}  // namespace
}  // namespace phipsi
