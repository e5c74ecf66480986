#include "dialogue/console_input.hpp"

#include "dialogue/questions.hpp"
#include "text/fatal_error.hpp"
#include "text/out.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <future>
#include <string>
#include <unistd.h>
#include <vector>

namespace phipsi {
namespace {

std::string padded(std::string s)
{
    s.resize(80, ' ');
    return s;
}

std::string next(ConsoleInput& in)
{
    Answer a = in.read();
    return std::string(a.text.data(), 80);
}

// Reads every answer there is, then one more, which must end the run with a
// fatal error. Returns the answers read.
std::vector<std::string> allanswers(const std::string& input)
{
    ConsoleInput in(input);
    std::vector<std::string> got;
    for (;;) {
        try {
            got.push_back(next(in));
        } catch (const FatalError& e) {
            EXPECT_STREQ(e.what(), "end of the console input reached");
            return got;
        }
        if (got.size() > 10) {
            ADD_FAILURE() << "the input never ended";
            return got;
        }
    }
}

TEST(Console, AnswerLinesAndTheEndOfInput)
{
    const struct {
        std::string input;
        std::vector<std::string> answers;
    } rows[] = {
        {"", {}},
        {"abc\n", {"abc"}},
        {"abc\ndef\n", {"abc", "def"}},
        {"abc\rdef\r", {"abc", "def"}},
        {"abc\r\ndef\r\n", {"abc", "def"}},
        {"abc\n\r\n\rdef", {"abc", "", "", "def"}},
        // an LF is skipped only right after a CR: CR CR LF is two answers
        {"a\r\r\nb\n", {"a", "", "b"}},
        {"a\n\nb", {"a", "", "b"}},
        // a last line without a line end still counts
        {"xyz", {"xyz"}},
        // a lone line end is one empty answer, and nothing is left after it
        {"\n", {""}},
        {"\r\n", {""}},
        {"\r", {""}},
        // no blank is removed: leading and trailing blanks stay
        {"  name.pdb  \n", {"  name.pdb  "}},
    };
    for (const auto& r : rows) {
        std::vector<std::string> want;
        for (const auto& a : r.answers) want.push_back(padded(a));
        EXPECT_EQ(allanswers(r.input), want) << "input " << testing::PrintToString(r.input);
    }
}

TEST(Console, OnlyTheFirst80CharactersAreKept)
{
    std::string eighty;
    for (int i = 0; i < 80; ++i) eighty += static_cast<char>('0' + i % 10);
    std::string huge = eighty;
    huge.append(10000 - 80, 'x');

    const std::vector<std::string> want = {eighty, eighty, padded("next"), eighty};
    EXPECT_EQ(allanswers(eighty + "\n" + huge + "\r\nnext\n" + eighty + "y\n"), want);
}

TEST(Console, EveryByteIsAnOrdinaryCharacter)
{
    const std::string odd("\t1\x01\xff\x7f", 5);
    const std::string nul("a\0b", 3);
    const std::vector<std::string> want = {padded(odd), padded(nul), padded("\t")};
    EXPECT_EQ(allanswers(odd + "\n" + nul + "\r\n\t"), want);
}

TEST(Console, LongerAnswersAreMarked)
{
    // Only characters other than blanks beyond column 80 make an answer longer.
    const std::string eighty(80, 'n');
    const struct {
        std::string line;
        bool longer;
    } rows[] = {
        {eighty, false},         {eighty + "   ", false}, {eighty + "x", true},
        {eighty + "  \t", true}, {"short", false},
    };
    for (const auto& r : rows) {
        const std::string input = r.line + "\n";
        ConsoleInput in(input);
        EXPECT_EQ(in.read().longer, r.longer) << r.line.size();
    }
}

TEST(Console, PromptsReachTheConsoleBeforeTheAnswerIsRead)
{
    std::string text;
    Out out(text);
    ConsoleInput in(std::string_view("yes\n"));
    Console console{out, in};
    out.put_line("a line");
    out.put(" > Question: ");
    // Written lines wait in the buffer; the answer flushes them.
    EXPECT_EQ(text, "");
    Answer a = console.answer();
    EXPECT_EQ(std::string(a.text.data(), 80), padded("yes"));
    EXPECT_EQ(text, "a line\r\n > Question: ");
}

// The descriptor path reads in blocks; answers that straddle a block end
// must come out the same as from memory.
TEST(Console, AnswersFromADescriptorAcrossReadBlocks)
{
    std::FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    std::string first(4095, 'a');  // its CR is the last byte of the first block
    std::string input = first + "\r\nsecond\n" + std::string(9000, 'b') + "\nlast";
    ASSERT_EQ(std::fwrite(input.data(), 1, input.size(), f), input.size());
    std::fflush(f);
    std::rewind(f);

    ConsoleInput in(fileno(f));
    EXPECT_EQ(next(in), first.substr(0, 80));
    EXPECT_EQ(next(in), padded("second"));
    EXPECT_EQ(next(in), std::string(80, 'b'));
    EXPECT_EQ(next(in), padded("last"));
    EXPECT_THROW(next(in), FatalError);
    std::fclose(f);
}

// A CR ends the answer at once: the program must not wait for the byte after
// it, which a person at a terminal may never send.
TEST(Console, CarriageReturnDoesNotWaitForMoreInput)
{
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    ASSERT_EQ(::write(fds[1], "abc\r", 4), 4);

    ConsoleInput in(fds[0]);
    auto reading = std::async(std::launch::async, [&in] { return next(in); });
    bool prompt = reading.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
    ::close(fds[1]);  // lets a reader that waits for more input finish
    EXPECT_TRUE(prompt) << "the answer waited for the byte after the CR";
    EXPECT_EQ(reading.get(), padded("abc"));
    ::close(fds[0]);
}

}  // namespace
}  // namespace phipsi
