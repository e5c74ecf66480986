// A file's text kept until its turn: in memory within a budget, the rest in
// a temporary file; given back in order whichever way it was kept, and a
// temporary file that cannot grow fails the file with one line.
#include "cli/file_run.hpp"
#include "cli/held_text.hpp"
#include "formats/text_blocks.hpp"
#include "support/files.hpp"
#include "support/shell_run.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace phipsi::cli {
namespace {

// Lines of many lengths, numbered so that a block out of order shows.
std::vector<std::string> numbered_blocks(std::size_t count, std::size_t line)
{
    std::vector<std::string> blocks;
    for (std::size_t b = 0; b < count; ++b) {
        std::string block;
        for (std::size_t i = 0; i < 50; ++i)
            block += std::to_string(b) + ":" + std::to_string(i) + std::string(line + i % 7, 'x') + "\n";
        blocks.push_back(std::move(block));
    }
    return blocks;
}

std::string sent(const HeldText& text)
{
    std::string out, problem;
    EXPECT_TRUE(text.send(
        [&](std::string_view bytes) {
            out.append(bytes);
            return true;
        },
        problem));
    EXPECT_EQ(problem, "");
    return out;
}

TEST(HeldText, GivesBackTheBytesInOrderHoweverKept)
{
    struct Case {
        const char* name;
        std::size_t budget, per_file, blocks, line;
    };
    const Case cases[] = {
        {"all in memory", 1 << 20, 1 << 20, 6, 100},
        {"nothing in memory", 0, 1 << 20, 6, 100},
        {"the file's limit reached part way", 1 << 20, 12000, 6, 100},
        {"the run's budget reached part way", 12000, 1 << 20, 6, 100},
        {"blocks larger than the copying buffer", 0, 0, 3, 30000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HoldBudget budget(c.budget);
        HeldText text(budget, c.per_file);
        std::string whole;
        // What the rule keeps in memory: whole blocks, in order, while both
        // the file's limit and the budget allow each block's buffer.
        std::size_t in_memory = 0, counted = 0;
        bool spilling = false;
        for (std::string block : numbered_blocks(c.blocks, c.line)) {
            whole += block;
            const std::size_t cost = block.capacity();
            spilling = spilling || counted + cost > c.per_file || counted + cost > c.budget;
            if (!spilling) {
                counted += cost;
                in_memory += block.size();
            }
            text.take(block);
        }
        EXPECT_EQ(text.size(), whole.size());
        EXPECT_EQ(text.spilled(), whole.size() - in_memory);
        EXPECT_EQ(sent(text), whole);
        // Sent twice, the same: the text stays until dropped.
        EXPECT_EQ(sent(text), whole);
    }
}

TEST(HeldText, TheBudgetIsSharedAndComesBackWhenATextGoes)
{
    HoldBudget budget(100000);
    std::string block(60000, 'a');
    const std::size_t cost = block.capacity();
    HeldText first(budget, 1 << 20);
    first.take(block);
    EXPECT_EQ(first.spilled(), 0u);
    std::string second_block(60000, 'b');
    {
        HeldText second(budget, 1 << 20);
        second.take(second_block);
        EXPECT_EQ(second.spilled(), 60000u);  // the first holds the budget
    }
    // Moved, the first text keeps its share; dropped, it gives it back.
    HeldText moved = std::move(first);
    EXPECT_FALSE(budget.take(100000 - cost + 1));
    moved = HeldText();
    EXPECT_TRUE(budget.take(100000));
}

TEST(HeldText, AReceiverThatStopsStopsTheSending)
{
    HoldBudget budget(0);
    HeldText text(budget, 0);
    for (std::string block : numbered_blocks(4, 30000)) text.take(block);
    std::size_t calls = 0;
    std::string problem;
    EXPECT_FALSE(text.send([&](std::string_view) { return ++calls < 2; }, problem));
    EXPECT_EQ(calls, 2u);
    EXPECT_EQ(problem, "");
}

// In its turn a text goes straight to an output that can take it back; a
// text dropped without being kept (its file failed) is taken back, and the
// output reads as if it had never been written.
TEST(HeldText, InItsTurnTheTextGoesOutAndIsTakenBackUnlessKept)
{
    test::TempDir tmp;
    const std::string path = tmp / "out.tsv";
    OutputSink sink(path);
    ASSERT_EQ(sink.error(), "");
    ASSERT_TRUE(sink.can_take_back());
    EXPECT_FALSE(OutputSink("").can_take_back());  // standard output
    ASSERT_EQ(sink.write("header\n"), OutputSink::Status::ok);
    OutputTurn turn(sink);
    HoldBudget budget(1 << 20);
    std::vector<std::string> blocks = numbered_blocks(3, 40);
    {
        HeldText failed(budget, 1 << 20, &turn, 0);
        std::string early = blocks[0];
        failed.take(early);  // before its turn: held
        EXPECT_FALSE(failed.went_out());
        turn.begin(0);
        std::string late = blocks[1];
        failed.take(late);
        EXPECT_TRUE(failed.went_out());
        EXPECT_FALSE(std::filesystem::exists(path));  // written to its temporary until finish()
    }
    turn.begin(1);
    HeldText kept(budget, 1 << 20, &turn, 1);
    std::string block = blocks[2];
    kept.take(block);
    ASSERT_TRUE(kept.went_out());
    EXPECT_EQ(kept.out_status(), OutputSink::Status::ok);
    kept.keep();
    EXPECT_EQ(sink.finish(), OutputSink::Status::ok);
    EXPECT_EQ(test::read_file(path), "header\n" + blocks[2]);
}

// A writer's blocks: whole lines, each block but the last at least a block's
// size, and no more held than a block and a line.
TEST(TextBlocks, HandsOnWholeLinesInBlocks)
{
    struct Collect : TextReceiver {
        std::vector<std::string> blocks;
        void take(std::string& block) override { blocks.push_back(std::move(block)); }
    } collect;
    TextBlocks out(collect);
    std::string whole;
    std::size_t longest = 0, most_held = 0;
    for (std::size_t i = 0; i < 5000; ++i) {
        const std::string line = std::to_string(i) + std::string(i % 97 == 0 ? 70000 : i % 131, '-') + "\n";
        longest = std::max(longest, line.size());
        out.text() += line;
        whole += line;
        most_held = std::max(most_held, out.text().size());
        out.line_end();
    }
    out.flush();
    ASSERT_GT(collect.blocks.size(), 2u);
    std::string joined;
    for (std::size_t b = 0; b < collect.blocks.size(); ++b) {
        if (b + 1 < collect.blocks.size()) {
            EXPECT_GE(collect.blocks[b].size(), TextBlocks::block_size);
        }
        EXPECT_EQ(collect.blocks[b].back(), '\n');
        joined += collect.blocks[b];
    }
    EXPECT_EQ(joined, whole);
    EXPECT_LE(most_held, TextBlocks::block_size + longest);
}

// Every format's text of several files, kept wholly on disk, is the text
// kept in memory.
TEST(HeldText, EveryFormatTheSameFromTheTemporaryFile)
{
    Options o;
    o.files = {TEST_DATA_DIR "/structures/1GBT.cif", TEST_DATA_DIR "/1hpv.pdb",
               TEST_DATA_DIR "/structures/1cbs.cif.gz"};
    for (Format f :
         {Format::plot, Format::ramalyze, Format::rama_z, Format::tsv, Format::jsonl, Format::ensemble}) {
        o.format = f;
        SCOPED_TRACE(std::string(format_entry(f).name));
        HoldBudget none(0);
        const FileRun in_memory = file_run(o, false);
        const FileRun on_disk = file_run(o, false, &none, 0);
        for (std::size_t i = 0; i < o.files.size(); ++i) {
            const ItemResult kept = process_file(in_memory, i);
            const ItemResult spilled = process_file(on_disk, i);
            EXPECT_EQ(kept.error, "");
            EXPECT_EQ(spilled.error, "");
            EXPECT_EQ(kept.text.spilled(), 0u);
            EXPECT_EQ(spilled.text.spilled(), spilled.text.size());
            EXPECT_GT(kept.text.size(), 0u);
            EXPECT_EQ(sent(spilled.text), sent(kept.text));
        }
    }
}

// A temporary file that cannot grow (a file size limit stands for a full
// disk): the file fails with one line naming the reason, and keeps no text.
TEST(HeldText, ATemporaryFileThatCannotGrowFailsTheFile)
{
    int channel[2];
    ASSERT_EQ(::pipe(channel), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::close(channel[0]);
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        Options o;
        o.files = {TEST_DATA_DIR "/structures/1GBT.cif"};
        o.format = Format::tsv;
        HoldBudget none(0);
        const ItemResult r = process_file(file_run(o, false, &none, 0), 0);
        const std::string report = r.error + (r.text.empty() ? "" : " (with text)");
        const bool whole =
            ::write(channel[1], report.data(), report.size()) == static_cast<ssize_t>(report.size());
        ::_exit(whole ? 0 : 1);
    }
    ::close(channel[1]);
    std::string report;
    char buffer[512];
    for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) > 0;) report.append(buffer, n);
    ::close(channel[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(report, std::string("cannot keep the output in a temporary file: ") + std::strerror(EFBIG));
}

}  // namespace
}  // namespace phipsi::cli
