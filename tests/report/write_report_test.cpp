// The report API against the dialogue: for the same coordinates and the
// equivalent choices, write_report writes exactly the dialogue's report file
// (date masked) and, as diagnostics, exactly what the dialogue's console
// shows while reading.
#include "report/write_report.hpp"

#include "support/capture.hpp"

#include <gtest/gtest.h>

#include <string>

namespace phipsi {
namespace {

struct Written {
    ReportResult result;
    std::string report, diagnostics;
};

Written api(const ReportChoices& choices, const std::string& pdb)
{
    Written w;
    PdbSource source(pdb);
    {
        Out report(w.report), diagnostics(w.diagnostics);
        w.result = write_report(choices, source, report, diagnostics);
    }
    return w;
}

// What the dialogue's console shows between the range answer and the next question.
std::string reading_part(const std::string& console)
{
    const std::string after = "start & end [CR=all]: ", before = "\r\n > Output to file?";
    std::size_t from = console.find(after);
    if (from == std::string::npos) return "<no range prompt>";
    from += after.size();
    std::size_t to = console.find(before, from);
    return console.substr(from, to == std::string::npos ? std::string::npos : to - from);
}

struct AnswerSet {
    const char* entry;
    const char* answers;  // the file name first: x.pdb
    ReportChoices choices;
};

std::vector<AnswerSet> answer_sets()
{
    std::vector<AnswerSet> sets;
    ReportChoices defaults;
    defaults.output_name = report_file_name("x.pdb");

    ReportChoices table = defaults;
    table.table = true;
    sets.push_back({"1hpv.pdb", "x.pdb\n\n\n\n\ny\n\n\n\n\n\n", table});

    // Every question of the plot, with the rules applied to the answers.
    ReportChoices all = defaults;
    all.chain = 2;
    all.range = residue_range(10, 50);
    all.title = title_from("Chain B, residues 10 to 50");
    all.plot.mode = symbol_mode(2);
    all.plot.symbol = '#';
    all.plot.keep_glycine = true;
    all.plot.glycine_symbol = '@';
    all.plot.columns = plot_columns(81);
    all.plot.rows = plot_rows(31, all.plot.columns);
    sets.push_back(
        {"1hpv.pdb", "x.pdb\nB2\n10 50\n\nChain B, residues 10 to 50\nn\n2\n#\nN\n@\n81\n31\n\n", all});

    ReportChoices wide = defaults;
    wide.table = true;
    wide.plot.keep_glycine = true;
    wide.plot.columns = plot_columns(300);
    wide.plot.rows = plot_rows(0, wide.plot.columns);
    sets.push_back({"il2.pdb", "x.pdb\n\n\n\n\ny\n1\nn\n300\n\n\n", wide});

    // No residue with bad angles: the dialogue ends without its pause.
    sets.push_back({"3al1.pdb", "x.pdb\n\n\n\n\n\n\n\n\n\n", defaults});

    // Only a range start: no range.
    ReportChoices start = defaults;
    start.range = residue_range(5, 0);
    sets.push_back({"pept.pdb", "x.pdb\n\n5\n\n\n\n\n\n\n\n\n", start});
    return sets;
}

TEST(WriteReport, SameBytesAsTheDialoguesReportFile)
{
    for (const AnswerSet& set : answer_sets()) {
        SCOPED_TRACE(std::string(set.entry) + " " + testing::PrintToString(std::string(set.answers)));
        const std::string pdb = test::data_file(set.entry);
        test::Result dialogue = test::run_in_memory(set.answers, pdb);
        ASSERT_EQ(dialogue.status, 0) << dialogue.errors;
        ASSERT_NE(dialogue.output, "");
        Written w = api(set.choices, pdb);
        EXPECT_EQ(w.result.status, ReportStatus::written);
        EXPECT_EQ(test::mask_date(w.report), test::mask_date(dialogue.output));
        EXPECT_EQ(w.diagnostics, reading_part(dialogue.console));
    }
}

TEST(WriteReport, FourthMainChainAtomStopsBeforeTheReport)
{
    const std::string pdb = test::data_file("a_structure.pdb");
    test::Result dialogue = test::run_in_memory("x.pdb\n\n\n", pdb);
    ReportChoices choices;
    choices.output_name = "x.txt";
    Written w = api(choices, pdb);
    EXPECT_EQ(w.result.status, ReportStatus::stopped_before_report);
    EXPECT_EQ(w.report, "");
    const std::string line =
        "     Too many main-chain atoms in one residue: C    ARGA   -3.361    6.101   15.403\r\n";
    EXPECT_EQ(w.diagnostics, line);
    EXPECT_EQ(reading_part(dialogue.console), line);
}

}  // namespace
}  // namespace phipsi
