// Whole runs of the command line: options, many files in order, bad files
// among good ones, the output going wrong, and the GNU parallel recipe.
#include "support/shell_run.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace phipsi {
namespace {

using test::quoted;
using test::shell;
using test::ShellRun;

// Quoted once here because it is pasted straight into shell command strings. run_in changes folder
// first, so the path has to resolve from any folder.
const std::string exe = quoted(PHIPSIPLOT);
const std::string data = TEST_DATA_DIR "/";
// Sixteen columns: the first ten, file to omega, come from reading the coordinates, and the six
// from class on are the validation columns. Tests compare it byte for byte, so a new or renamed
// column must be added here too.
const std::string header =
    "file\tmodel\tchain\tresseq\ticode\taltloc\tresname\tphi\tpsi\tomega\tclass\tscore\tevaluation\tpeptide\tss\trama_z\n";

// Changes into dir first so that file names in args can be relative and come back unchanged in the
// file column and in messages. args goes to the shell as it stands: names with special characters
// must already be quoted, and a redirection such as "> /dev/full" works.
std::string run_in(const std::string& dir, const std::string& args)
{
    return "cd " + quoted(dir) + " && " + exe + " " + args;
}

// Counts newline characters, so a last line without one is not counted: "a\nb" gives 1.
std::size_t count_lines(const std::string& text)
{
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// The fixtures as relative names, so the file column is short and stable.
const std::vector<std::string> good = {"structures/1orc.pdb",    "structures/5i55.cif",
                                       "structures/1cbs.cif.gz", "1LCD.pdb",
                                       "structures/3JQH.cif",    "1hpv.pdb"};

// Each name is followed by a space, the last one too, so the result can be put before or after
// other arguments.
std::string joined(const std::vector<std::string>& names)
{
    std::string s;
    for (const auto& n : names) s += quoted(n) + " ";
    return s;
}

TEST(CommandLine, HelpAndVersion)
{
    ShellRun help = shell(exe + " --help");
    EXPECT_EQ(help.status, 0);
    // Help that was asked for is a result, not an error: it goes to standard output and leaves
    // standard error empty.
    EXPECT_EQ(help.err, "");
    for (const char* option : {"--output", "--format", "--model", "--chain", "--range", "--files-from",
                               "--jobs", "--quiet", "--no-header", "--version", "Examples:"})
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
    ShellRun version = shell(exe + " --version");
    EXPECT_EQ(version.status, 0);
    // rfind with position 0 can match only at the very start, which makes it a prefix test; the
    // tests below use it in the same way.
    EXPECT_EQ(version.out.rfind("phipsiplot ", 0), 0u) << version.out;
}

TEST(CommandLine, WrongOptionsGiveUsageAndStatus2)
{
    const std::string file = quoted(data + "pept.pdb");
    // The last two entries name no file: -o lacks its value, and --quiet on its own leaves nothing
    // to read. Both have to end like a wrong value does, with the usage on standard error and
    // nothing on standard output.
    for (const std::string& args :
         std::vector<std::string>{"--bogus " + file, "--format xml " + file, "--jobs 0 " + file,
                                  "-j x " + file, "--model two " + file, "--range 5 " + file,
                                  "--range a:b " + file, "--range 9:1 " + file, "-o", "--quiet"}) {
        ShellRun r = shell(exe + " " + args);
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_EQ(r.out, "") << args;
        EXPECT_NE(r.err.find("Usage: phipsiplot"), std::string::npos) << args << ": " << r.err;
    }
}

TEST(CommandLine, OneFileOneHeaderRowsInFileOrder)
{
    ShellRun r = shell(run_in(data, "--format tsv structures/4oz7.pdb"));
    EXPECT_EQ(r.status, 0);
    // 4oz7's chains hold 22Q and 22W, which are not evaluated: one note.
    EXPECT_EQ(r.err.rfind("phipsiplot: note: structures/4oz7.pdb: ", 0), 0u) << r.err;
    // The first newline is also the last character, so the note is exactly one line.
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
    // An assertion that stops the test, because the first row is cut out below by skipping
    // header.size() characters.
    ASSERT_EQ(r.out.rfind(header, 0), 0u);
    // As many rows as gemmi's reference has, the first one with its values.
    const std::string ref = test::read_file(data + "structures/4oz7.pdb.rows.tsv");
    // One header line here against two lines of the reference that are not rows: a reference of
    // 102 lines asks for 101 lines of output.
    EXPECT_EQ(count_lines(r.out), 1 + count_lines(ref) - 2);
    // Searches from the "# model" line for the first line that begins with model 1; the + 1 steps
    // over the newline that the match starts with.
    const std::size_t first = ref.find("\n1\t", ref.find("# model")) + 1;
    std::vector<std::string> f;
    // Takes ten fields, each ending at a tab or newline. The reference row must hold at least ten,
    // or the loop would run on into the next row.
    for (std::size_t at = first; f.size() < 10; at = ref.find_first_of("\t\n", at) + 1)
        f.push_back(ref.substr(at, ref.find_first_of("\t\n", at) - at));
    // The reference writes a missing value as "-" or "nan", where the program leaves the cell
    // empty.
    auto cell = [](const std::string& v) { return v == "-" || v == "nan" ? std::string() : v; };
    // The reading columns; the validation columns after them are checked elsewhere.
    const std::string first_row =
        r.out.substr(header.size(), r.out.find('\n', header.size()) - header.size());
    // Ends on the tab after omega: the first pass searches from 0 and the other nine from just
    // past the previous tab. The text before it is the ten reading columns. The reference's f[6]
    // has no counterpart among them and is left out of the comparison.
    std::size_t tenth_tab = 0;
    for (int i = 0; i < 10; ++i) tenth_tab = first_row.find('\t', i == 0 ? 0 : tenth_tab + 1);
    EXPECT_EQ(first_row.substr(0, tenth_tab), "structures/4oz7.pdb\t" + f[0] + "\t" + f[1] + "\t" + f[2] +
                                                  "\t" + cell(f[3]) + "\t" + cell(f[4]) + "\t" + f[5] + "\t" +
                                                  cell(f[7]) + "\t" + cell(f[8]) + "\t" + cell(f[9]));
}

TEST(CommandLine, ManyFilesJobsGiveTheSameBytes)
{
    // The same six files with one, two and three jobs. The order of the rows must follow the
    // arguments, not which job ends first.
    ShellRun one = shell(run_in(data, "--format tsv -j 1 " + joined(good)));
    ShellRun two = shell(run_in(data, "--format tsv -j 2 " + joined(good)));
    ShellRun three = shell(run_in(data, "--format tsv --jobs=3 " + joined(good)));
    EXPECT_EQ(one.status, 0);
    EXPECT_EQ(one.err, "");  // no progress line: standard error is not a terminal
    EXPECT_EQ(one.out, two.out);
    EXPECT_EQ(one.out, three.out);
    // The header once, then each file's rows as a run of its own, in order.
    std::string expected = header;
    // Builds the expected text from separate runs without a header, so rows that are lost,
    // repeated or mixed between files show up as a difference.
    for (const std::string& f : good) {
        ShellRun single = shell(run_in(data, "--format tsv --no-header " + quoted(f)));
        expected += single.out;
    }
    EXPECT_EQ(one.out, expected);
}

TEST(CommandLine, FilesFromListAndStandardInput)
{
    test::TempDir tmp;
    // Only two names survive this list: comment lines go even when indented, blank lines are
    // skipped, and spaces, tabs and the carriage return around a name are stripped. 1hpv.pdb
    // stands behind a # and must not be read.
    test::write_file(tmp / "list",
                     "# entries of the test\n  structures/1orc.pdb \t\n\n   \n\t# 1hpv.pdb\n1LCD.pdb\r\n");
    ShellRun listed = shell(run_in(data, "--format tsv --files-from " + quoted(tmp / "list")));
    ShellRun named = shell(run_in(data, "--format tsv structures/1orc.pdb 1LCD.pdb"));
    EXPECT_EQ(listed.status, 0);
    EXPECT_EQ(listed.out, named.out);

    // The name "-" has no extension, so both the compression and the file format have to be found
    // from the bytes.
    ShellRun piped = shell(exe + " --format tsv --no-header - < " + quoted(data + "structures/1orc.cif.gz"));
    // Run from inside the structures folder so that the file column is the bare name, which the
    // loop below looks for.
    ShellRun direct = shell(run_in(data + "structures", "--format tsv --no-header 1orc.cif.gz"));
    EXPECT_EQ(piped.status, 0);
    // The file column of standard input is "-".
    std::string renamed;
    const std::string name = "1orc.cif.gz\t";
    // Swaps the name for "-" only at the start of a line, so the same text further along a row
    // would stay. end is one past the newline, which relies on each row being terminated.
    for (std::size_t at = 0; at < direct.out.size();) {
        std::size_t end = direct.out.find('\n', at) + 1;
        std::string line = direct.out.substr(at, end - at);
        renamed += line.rfind(name, 0) == 0 ? "-\t" + line.substr(name.size()) : line;
        at = end;
    }
    EXPECT_EQ(piped.out, renamed);
}

// Standard input through a pipe or from a file gives the bytes gemmi's
// reading of it gives, whether the fast reader reads it or declines it part
// way (a_structure.pdb, whose MODEL record is cut short) and gemmi reads it
// again; --reader fast reads it too.
TEST(CommandLine, StandardInputThroughEitherReader)
{
    for (const std::string name : {"1tii.pdb", "a_structure.pdb", "structures/1orc.cif.gz"})
        for (const std::string format : {"tsv", "ramalyze"}) {
            SCOPED_TRACE(name + " " + format);
            const std::string file = quoted(data + name);
            // The gemmi run is the reference for output and messages alike; the check that it is
            // not empty keeps two empty outputs from passing as equal.
            ShellRun gemmi = shell(exe + " --reader gemmi --format " + format + " - < " + file);
            // A pipe cannot be rewound and a redirected file can, so the two runs cover both kinds
            // of standard input when a second reader has to start again from the first byte.
            ShellRun piped = shell("cat " + file + " | " + exe + " --format " + format + " -");
            ShellRun redirected = shell(exe + " --format " + format + " - < " + file);
            ASSERT_EQ(gemmi.status, 0) << gemmi.err;
            EXPECT_NE(gemmi.out, "");
            for (const ShellRun* r : {&piped, &redirected}) {
                EXPECT_EQ(r->status, 0);
                EXPECT_EQ(r->out, gemmi.out);
                EXPECT_EQ(r->err, gemmi.err);
            }
            // a_structure.pdb is left out because the fast reader declines it, and with --reader
            // fast this test expects a complete reading.
            if (name != "a_structure.pdb") {
                ShellRun fast =
                    shell("cat " + file + " | " + exe + " --reader fast --format " + format + " -");
                EXPECT_EQ(fast.status, 0) << fast.err;
                EXPECT_EQ(fast.out, gemmi.out);
            }
        }
    // Named twice, its bytes would be shared between two readings.
    ShellRun twice = shell("cat " + quoted(data + "1tii.pdb") + " | " + exe + " -j 2 --format tsv - -");
    EXPECT_EQ(twice.status, 2);
    EXPECT_EQ(twice.out, "");
    EXPECT_EQ(twice.err, "phipsiplot: -: standard input is named more than once\n");
}

TEST(CommandLine, FormatsAndSelection)
{
    ShellRun csv = shell(run_in(data, "--format csv --model 2 --chain A --range 3:4 1LCD.pdb"));
    EXPECT_EQ(csv.status, 0);
    // The 101 characters are the 99 of the header, its newline and the "1" that begins 1LCD.pdb in
    // the first row.
    EXPECT_EQ(
        csv.out.substr(0, 101),
        "file,model,chain,resseq,icode,altloc,resname,phi,psi,omega,class,score,evaluation,peptide,ss,rama_z\n1");
    // The header and residues 3 and 4: both ends of the range are included.
    EXPECT_EQ(count_lines(csv.out), 3u);
    // A row of model 1, chain A would contain this text, so its absence shows that --model 2 was
    // applied.
    EXPECT_EQ(csv.out.find(",1,A,"), std::string::npos);
    ShellRun jsonl = shell(run_in(data, "--format jsonl --model 2 --chain A --range 3:4 1LCD.pdb"));
    // JSON Lines has no header line, so the same two residues give two lines rather than three.
    EXPECT_EQ(count_lines(jsonl.out), 2u);
    EXPECT_EQ(jsonl.out.rfind("{\"file\":\"1LCD.pdb\",\"model\":2,\"chain\":\"A\",\"resseq\":3,", 0), 0u);
}

// A selection that takes nothing from any file is status 1 with one line
// after each file's note, in every format, as grep says nothing matched; one
// file it matches is enough for status 0.
TEST(CommandLine, SelectionThatMatchesNothingAnywhere)
{
    const std::string last =
        "phipsiplot: the selection (--model, --chain, --range) matched no residue in any file\n";
    for (const char* format : {"plot", "tsv", "ramalyze"})
        for (const char* selection : {"--model 7", "--chain Z", "--range 900:", "--chain E --model 2"}) {
            // Two files per run, so that the closing line is seen to come once, after both notes,
            // and not once per file.
            const std::string args =
                std::string("--format ") + format + " " + selection + " 1LCD.pdb pept.pdb";
            ShellRun r = shell(run_in(data, args));
            EXPECT_EQ(r.status, 1) << args;
            EXPECT_EQ(r.err, "phipsiplot: note: 1LCD.pdb: no residue matches the selection\n"
                             "phipsiplot: note: pept.pdb: no residue matches the selection\n" +
                                 last)
                << args;
        }
    // 1LCD has three models of chains A to C, pept one model of chain E:
    // each part of the last selection above matches somewhere, never both.
    ShellRun some = shell(run_in(data, "--format tsv --model 3 1LCD.pdb pept.pdb"));
    EXPECT_EQ(some.status, 0);
    EXPECT_EQ(some.err, "phipsiplot: note: pept.pdb: no residue matches the selection\n");
}

// One input that must fail. reason is a part of its error line, not the whole; bytes is unused for
// "folder", which becomes a directory, and for "missing.pdb", which is never created.
struct Bad {
    std::string name, bytes, reason;
};

TEST(CommandLine, BadFilesAmongGoodOnes)
{
    test::TempDir tmp;
    const std::string gz = test::read_file(data + "structures/1cbs.cif.gz");
    const std::vector<Bad> bad = {
        {"binary.pdb", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), "binary"},
        {"empty.pdb", "", "empty file"},
        {"page.pdb", "<html><head><title>404 Not Found</title></head></html>\n", "HTML"},
        {"cut.cif.gz", gz.substr(0, gz.size() / 2), "truncated"},
        {"broken.cif", "data_1abc\nloop_\n_atom_site.id\n_atom_site.Cartn_x\n1 \"open\n", "line 5"},
        {"folder", "", "is a directory"},
        {"missing.pdb", "", "No such file or directory"},
    };
    std::filesystem::copy_file(data + "structures/rnase_frag.pdb", tmp / "good1.pdb");
    std::filesystem::copy_file(data + "1LCD.pdb", tmp / "good2.pdb");
    std::string args = "good1.pdb ";
    for (const Bad& b : bad) {
        if (b.name == "folder")
            std::filesystem::create_directory(tmp / b.name);
        else if (b.name != "missing.pdb")
            test::write_file(tmp / b.name, b.bytes);
        // Added unquoted, so names in this table must have no spaces or shell characters.
        args += b.name + " ";
    }
    args += "good2.pdb";
    for (const char* jobs : {"-j 1 ", "-j 2 "}) {
        ShellRun r = shell(run_in(tmp.path.string(), jobs + args));
        EXPECT_EQ(r.status, 2);
        // The reference run names just the two good files; equal output means the seven bad ones
        // between them added no rows and cost none.
        ShellRun goods = shell(run_in(tmp.path.string(), "good1.pdb good2.pdb"));
        EXPECT_EQ(r.out, goods.out) << "the good files' rows, whole";
        // One line per bad file, in argument order, naming it and the reason.
        std::string expected_lines;
        // at moves through standard error one line per bad file, in table order. When the loop
        // ends it must equal the length of the text, so an extra line fails the test as well as a
        // missing one.
        std::size_t at = 0;
        for (const Bad& b : bad) {
            const std::string start = "phipsiplot: " + b.name + ": ";
            std::size_t line_end = r.err.find('\n', at);
            // Stops the test here, since the line is cut out and at moved on from this newline.
            ASSERT_NE(line_end, std::string::npos) << r.err;
            const std::string line = r.err.substr(at, line_end - at);
            EXPECT_EQ(line.rfind(start, 0), 0u) << line;
            EXPECT_NE(line.find(b.reason), std::string::npos) << line;
            at = line_end + 1;
        }
        EXPECT_EQ(at, r.err.size()) << r.err;
    }
}

TEST(CommandLine, NoAminoAcidsIsANote)
{
    ShellRun r = shell(run_in(data, "--format tsv structures/1lzh.pdb.gz"));
    EXPECT_EQ(r.status, 0);
    // The header is still written, so a reader of the table gets a valid one with no rows.
    EXPECT_EQ(r.out, header);
    EXPECT_EQ(r.err,
              "phipsiplot: note: structures/1lzh.pdb.gz: no amino-acid residues (none has N, CA and C)\n");
}

TEST(CommandLine, OutputThatCannotBeWritten)
{
    test::TempDir tmp;
    // The path is quoted for the shell, but the message is expected to show it plain.
    ShellRun missing = shell(run_in(data, "-o " + quoted(tmp / "no/such/dir/out.tsv") + " pept.pdb"));
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(missing.err,
              "phipsiplot: cannot write " + tmp / "no/such/dir/out.tsv" + ": No such file or directory\n");
    // /dev/full opens normally and fails on writing, so this reaches the "writing" message, where
    // the missing folder above stops at "cannot write".
    ShellRun full = shell(run_in(data, "-o /dev/full pept.pdb 1hpv.pdb"));
    EXPECT_EQ(full.status, 2);
    EXPECT_EQ(full.err, "phipsiplot: writing /dev/full: No space left on device\n");
    // The redirection is part of the arguments and is carried out by the shell; the program sees
    // only its standard output, and names it so in the message.
    ShellRun full_stdout = shell(run_in(data, "pept.pdb > /dev/full"));
    EXPECT_EQ(full_stdout.status, 2);
    EXPECT_EQ(full_stdout.err, "phipsiplot: writing standard output: No space left on device\n");
    ShellRun to_file = shell(run_in(data, "-o " + quoted(tmp / "out.tsv") + " pept.pdb"));
    EXPECT_EQ(to_file.status, 0);
    EXPECT_EQ(to_file.out, "");
    EXPECT_EQ(test::read_file(tmp / "out.tsv"), shell(run_in(data, "pept.pdb")).out);
}

TEST(CommandLine, ClosedPipeEndsQuietly)
{
    // Eighty file names, to leave plenty of output still to come when head has its three lines and
    // closes the pipe.
    std::string many;
    for (int i = 0; i < 40; ++i) many += "1hpv.pdb 1LCD.pdb ";
    // The status is echoed to standard error because standard output is the pipe being closed. A
    // program killed by the broken pipe signal would show 141 (128 + 13) here, so "status 0" means
    // it ended by itself.
    ShellRun r = shell("cd " + quoted(data) + " && { " + exe + " -j 2 " + many +
                       "; echo status $? >&2; } | head -n 3");
    EXPECT_EQ(count_lines(r.out), 3u);
    EXPECT_EQ(r.err, "status 0\n");
}

// The README's survey recipe, run here with the local machine as the only
// "remote" one: parts written per file, concatenated, equal one run.
TEST(CommandLine, GnuParallelRecipe)
{
    const std::string files = joined(good);
    // -S : runs on this machine, -k keeps the parts in argument order, and -N 2 gives each run two
    // names, so the six files make three parts. Options after the program's name are its own;
    // --no-header is needed because each part would otherwise bring a header.
    ShellRun parts = shell("cd " + quoted(data) + " && parallel --will-cite -S : -k -N 2 -j 2 " + exe +
                           " --format tsv --no-header -q -j 1 {} ::: " + files);
    ShellRun whole = shell(run_in(data, "--format tsv --no-header " + files));
    EXPECT_EQ(parts.status, 0) << parts.err;
    EXPECT_EQ(parts.out, whole.out);
    // Guards against two empty outputs passing as equal.
    EXPECT_GT(count_lines(whole.out), 500u);
}

// The README's command-line examples are real runs of the bundled sample.
TEST(CommandLine, ReadmeExamplesAreRealRuns)
{
    const std::string root = data + "../../";
    const std::string readme = test::read_file(root + "README.md");
    // Each marker must be followed by a sh block and then a text block: each search starts where
    // the one before ended.
    for (const char* name : {"1hpv chain B", "1hpv plot"}) {
        const std::size_t marker = readme.find(std::string("<!-- command line: ") + name + " -->");
        ASSERT_NE(marker, std::string::npos) << name;
        // The program's path in the README is part of the search text, so only the arguments are
        // kept; run_in puts the tested program in its place.
        const std::string sh = "```sh\nbuild/phipsiplot ", text = "```text\n";
        const std::size_t cmd = readme.find(sh, marker) + sh.size();
        const std::string args = readme.substr(cmd, readme.find('\n', cmd) - cmd);
        const std::size_t block = readme.find(text, cmd) + text.size();
        // Runs up to the closing fence and keeps the newline before it, so it can equal the output
        // byte for byte.
        const std::string expected = readme.substr(block, readme.find("```\n", block) - block);
        ShellRun r = shell(run_in(root, args));
        EXPECT_EQ(r.status, 0) << name;
        EXPECT_EQ(r.out, expected) << name;
    }
    // The sample at the top: the first lines of a table.
    const std::string head = "$ phipsiplot --format tsv data/1hpv.pdb | head -3\n";
    const std::size_t at = readme.find(head);
    ASSERT_NE(at, std::string::npos);
    std::string shown;
    std::istringstream lines(readme.substr(at + head.size()));
    std::string line;
    // The README's indent is stripped and the newline that getline drops is put back. Each of the
    // three lines needs a character other than a space, as substr throws when none is found.
    for (int k = 0; k < 3 && std::getline(lines, line); ++k)
        shown += line.substr(line.find_first_not_of(' ')) + '\n';
    ShellRun r = shell(run_in(root, "--format tsv data/1hpv.pdb"));
    ASSERT_EQ(r.status, 0);
    std::string first;
    std::istringstream out(r.out);
    // Takes the first three lines in code, the header and two rows, in place of the "| head -3" of
    // the README's command.
    for (int k = 0; k < 3 && std::getline(out, line); ++k) first += line + '\n';
    EXPECT_EQ(shown, first);
}

}  // namespace
}  // namespace phipsi
