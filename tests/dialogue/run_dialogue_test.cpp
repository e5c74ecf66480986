// Whole runs in this process, for the points of the dialogue that the
// whole-program cases do not show plainly: the file header with its date,
// the output file name, a read summary past five digits, and how the chain
// and range answers reach the plot's summary lines.
#include "dialogue/run_dialogue.hpp"

#include "support/capture.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace phipsi {
namespace {

// The answers of a run that ends after the plot: output to a file, no
// table, default symbols, a plot of 2 columns (and so 2 rows).
std::string dialogue(const std::string& name, const std::string& chain, const std::string& range,
                     const std::string& output = "", const std::string& rows = "")
{
    return name + "\n" + chain + "\n" + range + "\n" + output + "\n\n\n\n\n2\n" + rows + "\n";
}

std::string padded40(const char* s)
{
    std::string t(s);
    t.resize(40, ' ');
    return t;
}

TEST(Dialogue, OutputFileHeader)
{
    std::time_t before = std::time(nullptr);
    test::Result r = test::run_in_memory(dialogue("x.pdb", "", ""), "");
    std::time_t after = std::time(nullptr);
    ASSERT_EQ(r.status, 0) << r.errors;

    const std::string head =
        " N O N - G R A P H I C A L   R A M A C H A N D R A N   P L O T     v.18-JAN-2002\r\n"
        " > Outout file is x.pdb.DHPL.txt\r\n"
        " > DATE ";
    const std::string tail = "\r\n"
                             " > Use mono-space font to print\r\n"
                             "\r\n"
                             "\r\n";
    ASSERT_GE(r.output.size(), head.size() + 40 + tail.size());
    EXPECT_EQ(r.output.substr(0, head.size()), head);
    EXPECT_EQ(r.output.substr(head.size() + 40, tail.size()), tail);

    // The date is the local time of the run as "%c" gives it, blank-padded to
    // 40 characters; the clock may tick during the run.
    std::string date = r.output.substr(head.size(), 40);
    bool found = false;
    for (std::time_t t = before; t <= after && !found; ++t) {
        std::tm tm{};
        char text[64];
        ASSERT_NE(localtime_r(&t, &tm), nullptr);
        ASSERT_GT(std::strftime(text, sizeof text, "%c", &tm), 0u);
        found = date == padded40(text);
    }
    EXPECT_TRUE(found) << "date field \"" << date << "\"";
    EXPECT_NE(date.find_first_not_of(' '), std::string::npos);

    // The plot follows the header directly, with the blank title.
    EXPECT_EQ(r.output.substr(head.size() + 40 + tail.size(), 102),
              "  psi" + std::string(90, ' ') + "\r\n  180");
}

TEST(Dialogue, OutputFileName)
{
    const std::string full80 = std::string(71, 'd') + "/long.pdb";  // 80 characters
    const struct {
        std::string answer, outname;
    } rows[] = {
        {"x.pdb", "x.pdb.DHPL.txt"},
        {"model.pdb      ", "model.pdb.DHPL.txt"},  // trailing blanks removed
        {"  lead.pdb", "  lead.pdb.DHPL.txt"},      // leading blanks belong to the name
        {"a b.pdb ", "a b.pdb.DHPL.txt"},
        {full80, full80 + ".DHPL.txt"},
        {full80 + "   ", full80 + ".DHPL.txt"},  // blanks beyond column 80 are no part of it
    };
    for (const auto& row : rows) {
        test::Result r = test::run_in_memory(dialogue(row.answer, "", ""), "");
        EXPECT_EQ(r.status, 0) << r.errors;
        EXPECT_NE(r.console.find("\r\n >> Outout file is " + row.outname + "\r\n"), std::string::npos)
            << row.answer;
        EXPECT_NE(r.output.find("\r\n > Outout file is " + row.outname + "\r\n"), std::string::npos)
            << row.answer;
    }
}

TEST(Dialogue, ConsoleOutputWritesNoHeader)
{
    for (const char* no : {"N", "no", "n"}) {
        test::Result r = test::run_in_memory(dialogue("x.pdb", "", "", no), "");
        EXPECT_EQ(r.status, 0) << r.errors;
        EXPECT_EQ(r.output, "") << no;
        EXPECT_EQ(r.console.find("Outout file"), std::string::npos) << no;
        EXPECT_EQ(r.console.find("DATE"), std::string::npos) << no;
        // The plot went to the console instead.
        EXPECT_NE(r.console.find("\r\n    *All chains are plotted\r\n"), std::string::npos) << no;
    }
}

TEST(Dialogue, ReadSummaryCountsPastFiveDigits)
{
    // One water molecule with many records: every record is taken, one slot,
    // no recognised residue.
    const std::string water = test::atom_line("O", "HOH", 'A', 1, 1.0f, 2.0f, 3.0f);
    const struct {
        int records;
        const char* count;
    } rows[] = {{99999, "99999"}, {100000, "*****"}};
    for (const auto& row : rows) {
        std::string pdb;
        pdb.reserve(water.size() * static_cast<std::size_t>(row.records));
        for (int i = 0; i < row.records; ++i) pdb += water;
        test::Result r = test::run_in_memory(dialogue("w.pdb", "", ""), pdb);
        EXPECT_EQ(r.status, 0) << r.errors;
        const std::string summary = std::string("[CR=all]: \r\n") + "\t\tRead " + row.count +
                                    " atoms\r\n"
                                    "\t\t         1 residues\r\n"
                                    "\r\n"
                                    "\t\t Use     0 residues\r\n"
                                    "\r\n"
                                    " > Output to file? [*Yes/No]: ";
        EXPECT_NE(r.console.find(summary), std::string::npos) << row.records << " records";
        EXPECT_NE(r.output.find("\r\n    *Total    1 residues are read from input\r\n"), std::string::npos);
    }
}

TEST(Dialogue, ChainAnswerInTheSummary)
{
    const struct {
        const char* answer;
        const char* line;
    } rows[] = {
        {"", "    *All chains are plotted"},        {"A", "    *All chains are plotted"},
        {"0", "    *All chains are plotted"},       {"B2", "    *Chain  2 is chosed to plot"},
        {"2.5", "    *Chain  3 is chosed to plot"}, {"-0.7", "    *Chain -1 is chosed to plot"},
        {"1e5", "    *Chain  1 is chosed to plot"}, {"1234", "    *Chain*** is chosed to plot"},
    };
    for (const auto& row : rows) {
        test::Result r = test::run_in_memory(dialogue("x.pdb", row.answer, ""), "");
        EXPECT_EQ(r.status, 0) << r.errors;
        EXPECT_NE(r.output.find(std::string("\r\n") + row.line + "\r\n"), std::string::npos)
            << "chain answer \"" << row.answer << "\"";
    }
}

TEST(Dialogue, RangeAnswerFiltersAndReports)
{
    // Residues 9, 10 and 11, one CA record each: recognised, but never given
    // angles, so the run ends after the plot.
    const std::string pdb = test::atom_line("CA", "ALA", 'A', 9, 1, 1, 1) +
                            test::atom_line("CA", "ALA", 'A', 10, 2, 2, 2) +
                            test::atom_line("CA", "ALA", 'A', 11, 3, 3, 3);
    const struct {
        const char* answer;
        const char* taken;  // 5-wide count, for records, slots and use alike
        const char* line;
    } rows[] = {
        {"", "    3", "    *All    3 AA-residues are plotted"},
        // a start without an end is no range
        {"10", "    3", "    *All    3 AA-residues are plotted"},
        {"10 0", "    3", "    *All    3 AA-residues are plotted"},
        {"10 11", "    2", "    *Plotted    2 AA-residues are from   10 to   11"},
        {"10,50", "    2", "    *Plotted    2 AA-residues are from   10 to   50"},
        {"-5 10", "    2", "    *Plotted    2 AA-residues are from   -5 to   10"},
        {"9.5 10.5", "    2", "    *Plotted    2 AA-residues are from   10 to   11"},
        {"11 10", "    0", "    *Plotted    0 AA-residues are from   11 to   10"},
    };
    for (const auto& row : rows) {
        test::Result r = test::run_in_memory(dialogue("x.pdb", "", row.answer), pdb);
        EXPECT_EQ(r.status, 0) << r.errors;
        const std::string t = row.taken;
        const std::string summary =
            "\t\tRead " + t + " atoms\r\n\t\t     " + t + " residues\r\n\r\n\t\t Use " + t + " residues\r\n";
        EXPECT_NE(r.console.find(summary), std::string::npos) << "range answer \"" << row.answer << "\"";
        EXPECT_NE(r.output.find(std::string("\r\n") + row.line + "\r\n"), std::string::npos)
            << "range answer \"" << row.answer << "\"";
    }
}

TEST(Dialogue, FailedWriteNamesTheOutputFile)
{
    namespace fs = std::filesystem;
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    const fs::path dir = fs::path(testing::TempDir()) / "driver-full";
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string name = (dir / "x.pdb").string();
    ASSERT_LE(name.size(), 80u);
    fs::create_symlink("/dev/full", name + ".DHPL.txt");

    // /dev/full refuses every byte. A small plot is refused when the file is
    // closed, at an end that would otherwise have status 0; a tall one
    // (10000 rows of 11 bytes) overflows the buffer and is refused while the
    // plot is being written.
    for (const char* rows : {"", "10000"}) {
        const std::string answers = dialogue(name, "", "", "", rows);
        const std::string_view pdb;
        std::string console, errors;
        ConsoleInput in(answers);
        int status;
        {
            Out con(console), err(errors);
            DialogueSetup s{in, con, err};
            s.coordinates = &pdb;
            status = run_dialogue(s);
        }
        EXPECT_EQ(status, 2) << "rows " << rows;
        // One line, with the reason and the file's name.
        EXPECT_NE(errors.find("cannot write"), std::string::npos) << errors;
        EXPECT_NE(errors.find(name + ".DHPL.txt"), std::string::npos) << errors;
        EXPECT_EQ(errors.find('\n'), errors.size() - 1) << errors;
    }
    fs::remove_all(dir);
}

// A name that cannot be kept whole is not cut: the run ends before opening
// anything, saying why.
TEST(Dialogue, FileNameLongerThan80CharactersIsFatal)
{
    const std::string name = std::string(80, 'd') + ".pdb";
    test::Result r = test::run_in_memory(dialogue(name, "", ""), "");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.errors, "phipsiplot: the coordinate file name is longer than 80 characters\n");
    const std::string prompt = "\r\n\r\n > Input PDB file: ";
    ASSERT_GE(r.console.size(), prompt.size());
    EXPECT_EQ(r.console.substr(r.console.size() - prompt.size()), prompt);
    EXPECT_EQ(r.output, "");
}

// Standard output on a full disk: the console text is lost, so the run ends
// at once with one line on standard error, like a failed output file.
TEST(Dialogue, FailedWriteToStandardOutputIsFatal)
{
    namespace fs = std::filesystem;
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    const fs::path dir = fs::path(testing::TempDir()) / ("stdout-full-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "answers.txt", std::ios::binary) << "x.pdb\n\n\n\n\n\n\n\n\n\n";
    std::ofstream(dir / "x.pdb");
    const std::string cmd =
        "cd '" + dir.string() + "' && '" PHIPSIPLOT "' < answers.txt > /dev/full 2> errors.out";
    int raw = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), 2);
    EXPECT_EQ(test::read_file((dir / "errors.out").string()),
              "phipsiplot: cannot write the standard output (No space left on device)\n");
    // It stopped at the first question: no output file was made.
    EXPECT_FALSE(fs::exists(dir / "x.pdb.DHPL.txt"));
    fs::remove_all(dir);
}

}  // namespace
}  // namespace phipsi
