// Bad input for the command line, one table row per case: every option with
// a wrong value; files that are broken, hostile, huge or oddly named, each
// read between two good files; output that cannot be written. Every run is
// checked the same way: its exit status, one line on standard error naming
// the file and the reason, the good files' rows complete, and the output
// still parseable (TSV fields line up, each JSON Lines line is one object
// with the header's keys, strings escaped so that they decode to the bytes
// of the names).
#include "support/atom_site.hpp"
#include "support/files.hpp"
#include "support/json.hpp"
#include "support/shell_run.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

namespace phipsi {
namespace {

namespace fs = std::filesystem;
using test::quoted;
using test::shell;
using test::ShellRun;

const std::string exe = quoted(PHIPSIPLOT);
const std::string data = TEST_DATA_DIR "/";

std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

std::vector<std::string> fields_of(const std::string& line)
{
    std::vector<std::string> f(1);
    for (char c : line)
        if (c == '\t')
            f.emplace_back();
        else
            f.back() += c;
    return f;
}

std::string tsv_escaped(const std::string& s)
{
    std::string out;
    for (char c : s) {
        if (c == '\t')
            out += "\\t";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\\')
            out += "\\\\";
        else
            out += c;
    }
    return out;
}

// ---------------------------------------------------------------------------
// Options: each wrong value ends the run before any file is read, with the
// usage on standard error and status 2.

TEST(BadOptions, EachWrongValueIsAUsageError)
{
    const std::string file = quoted(data + "pept.pdb");
    struct Case {
        std::string args;
        std::string says;  // part of the first line
    };
    const std::vector<Case> cases = {
        {"--format xml", "--format"},
        {"--format ''", "--format"},
        {"--format TSV", "--format"},
        {"--model two", "--model"},
        {"--model 1.5", "--model"},
        {"--model 99999999999", "--model"},
        {"--model 0", "model numbers start at 1"},
        {"--model -3", "model numbers start at 1"},
        {"--range 5", "--range"},
        {"--range a:b", "--range"},
        {"--range 9:1", "--range"},
        {"--range 1:2:3", "--range"},
        {"--range 9B:9A", "FIRST is after LAST"},
        {"--range 9AB:12", "--range"},
        {"--range A:12", "--range"},
        {"--format report --range 9A:12", "insertion codes"},
        {"--range ''", "--range"},
        {"-j 0", "--jobs"},
        {"-j -1", "--jobs"},
        {"-j 1025", "--jobs"},
        {"--jobs x", "--jobs"},
        {"--quiet=x", "--quiet"},
        {"--files-from /nonexistent/list", "/nonexistent/list"},
        {"--files-from " + quoted(data), "Is a directory"},
        {"--chain-number x", "--chain-number"},
        {"--symbol ab", "--symbol"},
        {"--symbol ''", "--symbol"},
        {"--glycine-symbol x", "--glycine-symbol"},
        {"--columns x", "--columns"},
        {"--rows x", "--rows"},
        {"--table", "--table"},
        {"--bogus", "--bogus"},
        {"-o", "-o"},
    };
    for (const Case& c : cases) {
        ShellRun r = shell(exe + " " + file + " " + c.args);
        EXPECT_EQ(r.status, 2) << c.args;
        EXPECT_EQ(r.out, "") << c.args;
        std::vector<std::string> err = lines_of(r.err);
        ASSERT_FALSE(err.empty()) << c.args;
        EXPECT_EQ(err[0].rfind("phipsiplot: ", 0), 0u) << c.args << ": " << r.err;
        EXPECT_NE(err[0].find(c.says), std::string::npos) << c.args << ": " << r.err;
        EXPECT_LE(err.size(), 3u) << c.args << ": " << r.err;
    }
}

// An option's value next to the files does not take a file for itself.
TEST(BadOptions, ListOptionsStopAtTheFile)
{
    ShellRun r = shell("cd " + quoted(data) + " && " + exe + " --format tsv --chain E pept.pdb");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(lines_of(r.out).size(), 14u);
}

// ---------------------------------------------------------------------------
// Files.

struct Bad {
    std::string name;
    std::string bytes;
    int status;          // of a run with this file between two good ones
    std::string reason;  // part of its line on standard error; "" when none
    bool note = false;   // the line is a note, not an error
};

std::string gzip_of(const std::string& bytes, const std::string& dir)
{
    test::write_file(dir + "/plain", bytes);
    shell("gzip -n -f " + quoted(dir + "/plain"));
    std::string gz = test::read_file(dir + "/plain.gz");
    fs::remove(dir + "/plain.gz");
    return gz;
}

// An 80-column ATOM record.
std::string atom(int serial, const std::string& name, char altloc, const std::string& res, int seq, double x,
                 double y, double z)
{
    char line[96];
    std::snprintf(line, sizeof line, "ATOM  %5d %-4s%c%3s A%4d    %8.3f%8.3f%8.3f  1.00  0.00          %2s\n",
                  serial % 100000, name.size() < 4 ? (" " + name).c_str() : name.c_str(),
                  altloc ? altloc : ' ', res.c_str(), seq, x, y, z, name.substr(0, 1).c_str());
    return line;
}

// Two residues of a million atoms between them: the first with 500,000
// side-chain atoms, the second with 500,000 nitrogens named N in 52
// conformer letters. Nothing here has a backbone; each N of the second asks
// whether the first has a C to bond to in its conformer.
std::string million_atoms()
{
    std::string s;
    s.reserve(81'000'000);
    const std::string side = atom(1, "CB", '\0', "ALA", 1, 1.0, 2.0, 3.0);
    std::string n = atom(2, "N", 'A', "GLY", 2, 1.0, 2.0, 8.0);
    for (int i = 0; i < 500'000; ++i) s += side;
    const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    for (int i = 0; i < 500'000; ++i) {
        n[16] = letters[i % letters.size()];
        s += n;
    }
    return s;
}

const std::vector<std::string>& atom_site_tags = test::atom_site_columns;

// An mmCIF file of one _atom_site loop, without the column named left_out.
struct Cif {
    std::string left_out;
    std::string text = "data_test\nloop_\n";
    int serial = 0;

    explicit Cif(std::string without = "") : left_out(std::move(without))
    {
        for (const std::string& t : atom_site_tags)
            if (t != left_out) text += "_atom_site." + t + "\n";
    }

    // A dipeptide's backbone (from 1hpv), residue name and chain ID as
    // given (already quoted for CIF), in model m.
    void dipeptide(const std::string& resname, const std::string& chain, int m)
    {
        struct A {
            const char *el, *name;
            int seq;
            const char *x, *y, *z;
        };
        static const A atoms[] = {
            {"N", "N", 1, "-3.145", "5.127", "30.464"},  {"C", "CA", 1, "-3.784", "3.818", "30.336"},
            {"C", "C", 1, "-2.823", "2.773", "29.790"},  {"N", "N", 2, "-3.255", "1.511", "29.779"},
            {"C", "CA", 2, "-2.425", "0.430", "29.278"}, {"C", "C", 2, "-1.067", "0.369", "29.962"}};
        for (const A& a : atoms) {
            const std::string seq = std::to_string(a.seq);
            const std::vector<std::string> values = {"ATOM", std::to_string(++serial),
                                                     a.el,   a.name,
                                                     ".",    resname,
                                                     chain,  "1",
                                                     seq,    "?",
                                                     a.x,    a.y,
                                                     a.z,    "1",
                                                     "0",    seq,
                                                     chain,  std::to_string(m)};
            std::string line;
            for (std::size_t i = 0; i < values.size(); ++i)
                if (atom_site_tags[i] != left_out) line += (line.empty() ? "" : " ") + values[i];
            text += line + "\n";
        }
    }
};

std::string ten_thousand_models()
{
    Cif cif;
    for (int m = 1; m <= 10'000; ++m) cif.dipeptide("ALA", "A", m);
    return cif.text;
}

// The lines of a PDB file with the first ATOM record's x field replaced.
std::string with_x(const std::string& pdb, const std::string& field)
{
    std::string s = pdb;
    std::size_t at = s.rfind("\nATOM", s.find("ATOM  ")) + 1;
    s.replace(at + 30, 8, field);
    return s;
}

class BadFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Readable by anyone: one case runs the program as another user.
        fs::permissions(tmp.path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                      fs::perms::others_read | fs::perms::others_exec);
        fs::copy_file(data + "structures/rnase_frag.pdb", tmp / "good1.pdb");
        fs::copy_file(data + "1LCD.pdb", tmp / "good2.pdb");
    }

    std::string run(const std::string& args)
    {
        return "cd " + quoted(tmp.path.string()) + " && " + exe + " " + args;
    }

    // Runs the bad file between the two good ones, in each format and with
    // one and two jobs (large files: TSV with two jobs only), and checks
    // everything the run must keep. Returns the last run.
    ShellRun check(const Bad& b, bool large = false)
    {
        SCOPED_TRACE(b.name);
        const std::string name = quoted(b.name);
        ShellRun last;
        for (const std::string format : {"tsv", "jsonl"})
            for (const std::string jobs : {"1", "2"}) {
                if (large && (format != "tsv" || jobs != "2")) continue;
                SCOPED_TRACE(format + " -j " + jobs);
                const std::string opts = "--format " + format + " -j " + jobs + " ";
                ShellRun r = shell(run(opts + "good1.pdb " + name + " good2.pdb"));
                const ShellRun& goods = goods_alone(opts);
                EXPECT_EQ(r.status, b.status) << r.err;

                // One line on standard error, naming the file.
                std::vector<std::string> err = lines_of(r.err);
                if (b.reason.empty() && !b.note) {
                    EXPECT_EQ(r.err, "");
                } else {
                    EXPECT_EQ(err.size(), 1u) << r.err;
                    const std::string start =
                        std::string(b.note ? "phipsiplot: note: " : "phipsiplot: ") + b.name + ": ";
                    const std::string line = err.empty() ? "" : err[0];
                    EXPECT_EQ(line.rfind(start, 0), 0u) << line;
                    EXPECT_NE(line.find(b.reason), std::string::npos) << line;
                }

                // The good files' rows, whole and in order, around the bad one's.
                std::vector<std::string> all = lines_of(r.out), good = lines_of(goods.out);
                std::vector<std::string> kept;
                for (const std::string& line : all) {
                    bool bad = format == "tsv" ? fields_of(line)[0] == tsv_escaped(b.name)
                                               : line.find("{\"file\":\"good") != 0;
                    if (!bad) kept.push_back(line);
                }
                EXPECT_EQ(kept, good);
                check_parseable(r.out, format);
                last = r;
            }
        return last;
    }

    // The good files alone, run once per set of options: every bad file is
    // compared with the same run.
    const ShellRun& goods_alone(const std::string& opts)
    {
        auto [at, added] = goods_by_options.try_emplace(opts);
        if (added) at->second = shell(run(opts + "good1.pdb good2.pdb"));
        return at->second;
    }

    static void check_parseable(const std::string& out, const std::string& format)
    {
        ASSERT_TRUE(out.empty() || out.back() == '\n');
        std::vector<std::string> lines = lines_of(out);
        if (format == "tsv") {
            ASSERT_FALSE(lines.empty());
            const std::size_t n = fields_of(lines[0]).size();
            for (const std::string& line : lines) EXPECT_EQ(fields_of(line).size(), n) << line;
            return;
        }
        std::vector<std::string> keys;
        for (const std::string& line : lines) {
            auto v = test::parsejson(line);
            ASSERT_TRUE(v && v->kind == test::Json::Object) << line;
            if (keys.empty()) keys = v->keys;
            EXPECT_EQ(v->keys, keys) << line;
        }
    }

    test::TempDir tmp;
    std::map<std::string, ShellRun> goods_by_options;
};

TEST_F(BadFiles, BrokenFilesAreReportedAndSkipped)
{
    const std::string gz = test::read_file(data + "structures/1cbs.cif.gz");
    const std::string pept = test::read_file(data + "pept.pdb");
    Cif no_y("Cartn_y"), pair;
    no_y.dipeptide("ALA", "A", 1);
    // Good atoms, then text gemmi refuses further on.
    pair.dipeptide("ALA", "A", 1);
    const std::vector<Bad> cases = {
        {"empty.pdb", "", 2, "empty file"},
        {"binary.pdb",
         std::string("\x7f"
                     "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0\x02\0\x3e\0",
                     20),
         2, "binary"},
        {"page.cif", "<!DOCTYPE html>\n<html><body><h1>404 Not Found</h1></body></html>\n", 2, "HTML"},
        {"cut.cif.gz", gz.substr(0, gz.size() * 2 / 3), 2, "truncated"},
        {"garbage.pdb.gz", gzip_of("", tmp.path.string()).substr(0, 10) + std::string(200, '\x5a'), 2,
         "gzip"},
        {"loop.cif", Cif().text + "ATOM 1 N N . ALA A 1 1 ? 1 2 3 1 0 1 A 1\nATOM 2 C\n", 2, "loop"},
        {"quote.cif", Cif().text + "ATOM 1 N N . 'ALA A 1 1 ? 1 2 3 1 0 1 A 1\n", 2, "line 21"},
        {"text.cif", pair.text + "_struct.title\n;a text field never ended\n", 2, "unterminated text field"},
        {"late.cif", pair.text + "data_second\n_cell.length_a 'no closing quote\n", 2, "line"},
        {"column.cif", no_y.text, 2, "Cartn_y"},
        {"coordinates.pdb", with_x(pept, "  1x.3-2"), 2, "line"},
    };
    for (const Bad& b : cases) test::write_file(tmp / b.name, b.bytes);
    for (const Bad& b : cases) check(b);
    // One endless line is refused once 64 MB of it are read, by either reader.
    const Bad endless{"endless.cif", pair.text + "_struct.title " + std::string((64 << 20) + 10, 'x') + "\n",
                      2, "is longer than 64 MB"};
    test::write_file(tmp / endless.name, endless.bytes);
    check(endless, true);
    EXPECT_NE(shell(run("--reader gemmi endless.cif")).err.find("is longer than 64 MB"), std::string::npos);
}

// Files that read, however odd: numbers out of the ordinary give empty
// angles, never wrong ones; sizes out of the ordinary take their time and
// memory but finish.
TEST_F(BadFiles, OddButReadableFilesGiveRows)
{
    const std::string pept = test::read_file(data + "pept.pdb");
    Cif nan, huge;
    nan.dipeptide("ALA", "A", 1);
    nan.text.replace(nan.text.find("-3.784"), 6, "NaN");
    huge.dipeptide("ALA", "A", 1);
    huge.text.replace(huge.text.find("-3.784"), 6, "1e308");
    const std::vector<Bad> cases = {
        {"nan.pdb", with_x(pept, "     nan"), 0, ""},
        {"huge.pdb", with_x(pept, "9.99e307"), 0, ""},
        {"nan.cif", nan.text, 0, ""},
        {"huge.cif", huge.text, 0, ""},
    };
    for (const Bad& b : cases) test::write_file(tmp / b.name, b.bytes);
    for (const Bad& b : cases) check(b);
    // gemmi looks each model up among those before it: ten thousand take
    // seconds in a sanitizer build, so these two run once each.
    const Bad models{"models.cif", ten_thousand_models(), 0, ""};
    test::write_file(tmp / models.name, models.bytes);
    std::vector<std::string> rows = lines_of(check(models, true).out);
    auto starting = [](std::string prefix) {
        return [prefix](const std::string& l) { return l.rfind(prefix, 0) == 0; };
    };
    EXPECT_EQ(std::count_if(rows.begin(), rows.end(), starting("models.cif\t")), 20'000);
    EXPECT_EQ(std::count_if(rows.begin(), rows.end(), starting("models.cif\t10000\tA\t2\t")), 1);
    const Bad million{"million.pdb", million_atoms(), 0, "no amino-acid residues", true};
    test::write_file(tmp / million.name, million.bytes);
    check(million, true);

    // Angles that need the CA that is not a number are empty: psi of the
    // first residue, omega of the second; phi of the second does not need it.
    ShellRun nan_run = shell(run("--format tsv nan.cif"));
    std::vector<std::string> nan_rows = lines_of(nan_run.out);
    ASSERT_EQ(nan_rows.size(), 3u);
    EXPECT_EQ(fields_of(nan_rows[1])[8], "");
    EXPECT_EQ(fields_of(nan_rows[2])[9], "");
    EXPECT_NE(fields_of(nan_rows[2])[7], "");
}

TEST_F(BadFiles, NamesWithTabsQuotesAndOtherBytes)
{
    // A file name, a chain ID and a residue name, each with a tab, both
    // quotes, a backslash, a UTF-8 letter and a byte that is not UTF-8.
    const std::string odd = "t\tq\"'\\\xc3\xa9\xff";
    const std::string file = "name " + odd + ".cif", chain = "C" + odd, resname = "R" + odd;
    Cif cif;
    cif.dipeptide("\"" + resname + "\"", "\"" + chain + "\"", 1);
    test::write_file(tmp / file, cif.text);
    check({file, cif.text, 0, ""});

    ShellRun tsv = shell(run("--format tsv " + quoted(file)));
    std::vector<std::string> f = fields_of(lines_of(tsv.out).at(1));
    EXPECT_EQ(f[0], tsv_escaped(file));
    EXPECT_EQ(f[2], tsv_escaped(chain));
    EXPECT_EQ(f[6], tsv_escaped(resname));
    // In JSON the byte that is not UTF-8 becomes the character of that value.
    auto utf8 = [](std::string s) { return s.replace(s.find('\xff'), 1, "\xc3\xbf"); };
    ShellRun jsonl = shell(run("--format jsonl " + quoted(file)));
    auto v = test::parsejson(lines_of(jsonl.out).at(0));
    ASSERT_TRUE(v);
    EXPECT_EQ(v->find("file")->text, utf8(file));
    EXPECT_EQ(v->find("chain")->text, utf8(chain));
    EXPECT_EQ(v->find("resname")->text, utf8(resname));
}

TEST_F(BadFiles, FilesThatCannotBeOpened)
{
    fs::create_directory(tmp / "folder.pdb");
    check({"folder.pdb", "", 2, "directory"});
    check({"missing.pdb", "", 2, "No such file"});

    // Permission bits do not stop root: as root, the program runs as nobody.
    test::write_file(tmp / "locked.pdb", test::read_file(data + "pept.pdb"));
    fs::permissions(tmp / "locked.pdb", fs::perms::none);
    if (::geteuid() != 0) {
        check({"locked.pdb", "", 2, "Permission denied"});
    } else {
        if (shell("command -v setpriv").status != 0)
            GTEST_SKIP() << "root, and no setpriv to run as another user";
        // As nobody, who may read the good files but not this one.
        const std::string nobody = "setpriv --reuid=65534 --regid=65534 --clear-groups sh -c ";
        for (const std::string jobs : {"1", "2"}) {
            ShellRun r =
                shell(nobody + quoted(run("--format tsv -j " + jobs + " good1.pdb locked.pdb good2.pdb")));
            EXPECT_EQ(r.status, 2);
            EXPECT_EQ(r.err, "phipsiplot: locked.pdb: Permission denied\n");
            EXPECT_EQ(r.out, goods_alone("--format tsv -j " + jobs + " ").out);
        }
    }
}

// ---------------------------------------------------------------------------
// Output.

// Every file in the folder with its bytes.
std::map<std::string, std::string> snapshot(const fs::path& dir)
{
    std::map<std::string, std::string> files;
    for (const auto& e : fs::directory_iterator(dir))
        files[e.path().filename().string()] = e.is_regular_file() ? test::read_file(e.path().string()) : "";
    return files;
}

// An output named as an input, however it is spelled, or as another output:
// refused before anything is read or written, with one line naming both.
TEST_F(BadFiles, OutputThatIsAnInputOrAnotherOutput)
{
    fs::create_symlink("good1.pdb", tmp / "soft.pdb");
    fs::create_hard_link(tmp / "good1.pdb", tmp / "hard.pdb");
    // An input named as --svg-dir would name the figure of good2.pdb.
    fs::copy_file(tmp / "good2.pdb", tmp / "good2.pdb.svg");
    test::write_file(tmp / "list.txt", "good1.pdb\n");
    const std::string abs = (tmp.path / "good1.pdb").string();
    struct Case {
        std::string args;
        std::string output, input;  // both named on the line
    };
    const std::vector<Case> cases = {
        {"-o good1.pdb good1.pdb", "good1.pdb", "good1.pdb"},
        {"-o ./good1.pdb good1.pdb", "./good1.pdb", "good1.pdb"},
        {"-o " + quoted(abs) + " good1.pdb", abs, "good1.pdb"},
        {"-o soft.pdb good1.pdb", "soft.pdb", "good1.pdb"},
        {"-o good1.pdb soft.pdb", "good1.pdb", "soft.pdb"},
        {"-o hard.pdb good1.pdb", "hard.pdb", "good1.pdb"},
        {"--format csv -o good2.pdb good1.pdb good2.pdb", "good2.pdb", "good2.pdb"},
        {"--format jsonl -j 2 -o ./good2.pdb good1.pdb good2.pdb", "./good2.pdb", "good2.pdb"},
        {"--svg good1.pdb good1.pdb", "good1.pdb", "good1.pdb"},
        {"--format report -o good1.pdb good1.pdb", "good1.pdb", "good1.pdb"},
        {"--format ramalyze -o hard.pdb soft.pdb", "hard.pdb", "soft.pdb"},
        {"--svg-dir . good2.pdb good2.pdb.svg", "./good2.pdb.svg", "good2.pdb.svg"},
        {"--svg-dir " + quoted(tmp.path.string()) + " good2.pdb.svg good2.pdb", "good2.pdb.svg",
         "good2.pdb.svg"},
        {"--files-from list.txt -o list.txt", "list.txt", "list.txt"},
        {"-o new.tsv --svg new.tsv good1.pdb", "new.tsv", "new.tsv"},
        {"-o new.tsv --svg ./new.tsv good1.pdb", "./new.tsv", "new.tsv"},
    };
    const auto before = snapshot(tmp.path);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        ShellRun r = shell(run(c.args));
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        ASSERT_EQ(lines_of(r.err).size(), 1u) << r.err;
        EXPECT_EQ(r.err.rfind("phipsiplot: ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find(c.output + " "), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(" " + c.input), std::string::npos) << r.err;
        EXPECT_EQ(snapshot(tmp.path), before);
    }
}

// Standard input named but closed: one line, status 2, in every format, and
// no output file.
TEST_F(BadFiles, ClosedStandardInput)
{
    for (const std::string format : {"plot", "ramalyze", "tsv", "csv", "jsonl", "report"})
        for (const std::string output : {"", " -o out.txt"}) {
            SCOPED_TRACE(format + output);
            ShellRun r = shell(run("--format " + format + output + " - <&-"));
            EXPECT_EQ(r.status, 2);
            EXPECT_EQ(r.err, "phipsiplot: -: Bad file descriptor\n");
            EXPECT_EQ(r.out, "");
            EXPECT_FALSE(fs::exists(tmp / "out.txt"));
        }
    // Standard input as the list, or named by it.
    test::write_file(tmp / "dash.txt", "-\n");
    for (const std::string list : {"-", "dash.txt"}) {
        ShellRun r = shell(run("--format tsv --files-from " + list + " <&-"));
        EXPECT_EQ(r.status, 2) << list;
        EXPECT_EQ(r.err, "phipsiplot: -: Bad file descriptor\n") << list;
        EXPECT_EQ(r.out, "") << list;
    }
}

TEST_F(BadFiles, OutputThatCannotBeWritten)
{
    // Found before any input is read: nothing on standard output either.
    fs::create_directory(tmp / "folder");
    for (const std::string args : {"-o no/such/folder/out.tsv", "--svg no/such/folder/out.svg", "-o folder",
                                   "--format report -o no/such/folder/out.tsv", "--svg good1.pdb/x.svg"}) {
        ShellRun missing = shell(run(args + " good1.pdb"));
        EXPECT_EQ(missing.status, 2) << args;
        EXPECT_EQ(missing.out, "") << args;
        EXPECT_EQ(lines_of(missing.err).size(), 1u) << missing.err;
        EXPECT_NE(missing.err.find(args.substr(args.rfind(' ') + 1)), std::string::npos) << missing.err;
    }
    EXPECT_FALSE(fs::exists(tmp / "no"));

    for (const std::string format : {"tsv", "jsonl", "plot"}) {
        ShellRun full = shell(run("--format " + format + " -o /dev/full good1.pdb good2.pdb"));
        EXPECT_EQ(full.status, 2);
        EXPECT_EQ(full.err, "phipsiplot: writing /dev/full: No space left on device\n");
    }

    // A reader that stops early: no error text, status 0, whatever the
    // amount of output still to come.
    std::string many;
    for (int i = 0; i < 50; ++i) many += "good1.pdb good2.pdb ";
    for (const std::string format : {"tsv", "plot"})
        for (const std::string jobs : {"1", "2"}) {
            const std::string args = "--format " + format + " -j " + jobs + " " + many;
            ShellRun head = shell("{ " + run(args) + "; echo status $? >&2; } | head -n 2");
            EXPECT_EQ(lines_of(head.out).size(), 2u) << format;
            EXPECT_EQ(head.err, "status 0\n") << format;
        }
    // The report of one file, far longer than a pipe holds. Standard error
    // has the reading's summary, as the dialogue's console does, and no error.
    ShellRun head = shell("{ " + run("--format report --table --columns 250 --rows 3000 good1.pdb") +
                          "; echo status $? >&2; } | head -n 2");
    EXPECT_EQ(lines_of(head.out).size(), 2u);
    EXPECT_TRUE(head.err.ends_with("residues\r\nstatus 0\n")) << head.err;
    EXPECT_EQ(head.err.find("phipsiplot"), std::string::npos) << head.err;
}

}  // namespace
}  // namespace phipsi
