// The fast reader against gemmi's reading: every entry of tests/data, PDB or
// mmCIF, as it is and written out again as mmCIF by gemmi, plain and
// gzip-compressed, must give the same rows through both, and the same facts,
// Rama-Z cells, phenix.ramalyze text and Rama-Z text from the structures the
// two readers build (both readings of a PDB file); the fast reader must read
// them itself but for the few listed. Then hand-made mmCIF and PDB text that
// tries the rules one by one: either both readers give the same output (or
// the same refusal), or the fast reader declines.
#include "coordinates/fast_structure.hpp"
#include "coordinates/read_rows.hpp"

#include "support/atom_site.hpp"
#include "support/files.hpp"
#include "support/shell_run.hpp"
#include "support/structure_outputs.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include <zlib.h>

#include "formats/table_columns.hpp"
#include "formats/table_stream.hpp"
#include "structure/structure_file.hpp"

namespace phipsi {
namespace {

namespace fs = std::filesystem;

std::string describe(const BackboneRow& r)
{
    std::ostringstream s;
    s << "model " << r.model << " chain '" << r.chain << "' " << r.resname << " " << r.seqnum << r.icode
      << " altloc " << (r.altloc ? r.altloc : '-');
    return s.str();
}

// Exact equality, the angles to the bit: the rows are all every format prints.
void expect_same_rows(const std::vector<BackboneRow>& fast, const std::vector<BackboneRow>& gemmi,
                      const std::string& what)
{
    ASSERT_EQ(fast.size(), gemmi.size()) << what;
    for (std::size_t i = 0; i < fast.size(); ++i) {
        const BackboneRow &a = fast[i], &b = gemmi[i];
        ASSERT_TRUE(a == b) << what << ": row " << i << ": " << describe(a) << " / " << describe(b);
    }
}

void write_gzip(const std::string& path, const std::string& text)
{
    gzFile f = gzopen(path.c_str(), "wb6");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(gzwrite(f, text.data(), static_cast<unsigned>(text.size())), static_cast<int>(text.size()));
    gzclose(f);
}

// The grouping a structure has: each model's name, then its chains' names
// and residue counts.
using Grouping = std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::size_t>>>>;

Grouping grouping(const gemmi::Structure& st)
{
    Grouping out;
    for (const gemmi::Model& m : st.models) {
        out.emplace_back(m.name, std::vector<std::pair<std::string, std::size_t>>{});
        for (const gemmi::Chain& c : m.chains) out.back().second.emplace_back(c.name, c.residues.size());
    }
    return out;
}

// What a streamed reading hands over, checked as it comes: one chain at a
// time, in order, each model ended once.
struct GroupingSink final : ChainSink {
    Grouping seen;
    bool ended = true, last_seen = false;
    void chain(const gemmi::Structure& piece, std::size_t model_index, std::size_t chain_index) override
    {
        ASSERT_EQ(piece.models.size(), 1u);
        ASSERT_EQ(piece.models[0].chains.size(), 1u);
        if (ended)
            seen.emplace_back(piece.models[0].name, std::vector<std::pair<std::string, std::size_t>>{});
        ended = false;
        EXPECT_EQ(model_index + 1, seen.size());
        EXPECT_EQ(chain_index, seen.back().second.size());
        const gemmi::Chain& chain = piece.models[0].chains[0];
        seen.back().second.emplace_back(chain.name, chain.residues.size());
    }
    void model_end(const gemmi::Structure& piece, std::size_t model_index, bool last,
                   const PdbFacts&) override
    {
        ASSERT_EQ(piece.models.size(), 1u);
        EXPECT_TRUE(piece.models[0].chains.empty());
        EXPECT_FALSE(last_seen);
        if (ended)
            seen.emplace_back(piece.models[0].name, std::vector<std::pair<std::string, std::size_t>>{});
        EXPECT_EQ(model_index + 1, seen.size());
        ended = true;
        last_seen = last;
    }
};

// Both readers on one file; `fast_reads` whether the fast reader must read
// it itself rather than decline.
void compare(const std::string& path, bool fast_reads, const Selection& selection = {})
{
    const BackboneFile gemmi = read_rows(path, selection, Reader::gemmi);
    const BackboneFile fast = read_rows(path, selection, Reader::fast);
    const BackboneFile automatic = read_rows(path, selection, Reader::automatic);
    if (fast_reads) {
        ASSERT_EQ(fast.error, "") << path;
        EXPECT_EQ(fast.note, gemmi.note) << path;
        EXPECT_EQ(gemmi.error, "") << path;
        expect_same_rows(fast.rows, gemmi.rows, path);
        // Each reading of a PDB file (mmCIF has one): what the text showed,
        // and what the formats print from the structure.
        for (const ReadAs names : {ReadAs::meant, ReadAs::phenix}) {
            const std::optional<FastReading> slim = fast_read(path, Reader::fast, names);
            ASSERT_TRUE(slim.has_value());
            PdbFacts facts;
            const gemmi::Structure whole = read_structure_file(path, &facts, names);
            EXPECT_EQ(slim->structure.input_format, whole.input_format) << path;
            EXPECT_EQ(slim->facts.model_records, facts.model_records) << path;
            EXPECT_EQ(slim->facts.left_justified_names, facts.left_justified_names) << path;
            EXPECT_EQ(test::structure_outputs(slim->structure, fast.rows, selection, slim->facts),
                      test::structure_outputs(whole, gemmi.rows, selection, facts))
                << path << (names == ReadAs::phenix ? " as phenix reads it" : " as meant");
        }
        // Streamed, the same models and chains come one at a time.
        GroupingSink sink;
        ASSERT_TRUE(fast_stream(path, Reader::fast, sink).has_value());
        EXPECT_TRUE(sink.last_seen);
        EXPECT_EQ(sink.seen, grouping(read_structure_file(path))) << path;
        // The tables' reading, a chain at a time, against gemmi's whole
        // structure: the same rows, notes and Rama-Z cells.
        std::vector<BackboneRow> rows;
        std::string text;
        TableStream stream(
            selection, [&](const std::vector<BackboneRow>& chain, const RamaZByModel& scores, std::size_t) {
                EXPECT_FALSE(chain.empty()) << path;
                rows.insert(rows.end(), chain.begin(), chain.end());
                text += test::table_text(chain, &scores);
            });
        const std::optional<PdbFacts> streamed_facts = fast_stream(path, Reader::fast, stream);
        ASSERT_TRUE(streamed_facts.has_value());
        const StreamedTable streamed = stream.finish(*streamed_facts);
        EXPECT_FALSE(streamed.reread) << path;
        EXPECT_EQ(streamed.rows, rows.size()) << path;
        const TableFile whole = read_table_file(path, selection);
        ASSERT_EQ(whole.file.error, "") << path;
        EXPECT_EQ(streamed.note, whole.file.note) << path;
        expect_same_rows(rows, whole.file.rows, path + ", streamed");
        EXPECT_EQ(text, test::table_text(whole.file.rows, whole.rama_z.get())) << path << ", streamed";
        // Handed on from a thread of their own, as a large file's chains
        // are: the same text.
        std::string text_behind;
        TableStream behind(selection, [&](const std::vector<BackboneRow>& chain, const RamaZByModel& scores,
                                          std::size_t) { text_behind += test::table_text(chain, &scores); });
        const std::optional<PdbFacts> behind_facts =
            fast_stream(path, Reader::fast, behind, ReadAs::meant, 0);
        ASSERT_TRUE(behind_facts.has_value());
        EXPECT_FALSE(behind.finish(*behind_facts).reread) << path;
        EXPECT_EQ(text_behind, text) << path << ", streamed from a thread of their own";
    } else {
        EXPECT_NE(fast.error, "") << path << ": the fast reader was expected to decline";
        // For the first reason in the file, whether the coordinates are
        // read on the reader's thread or on the one behind it.
        const FastOutcome alone = fast_structure(path);
        for (const std::size_t ahead_from : {chains_ahead_from, std::size_t{0}}) {
            TableStream stream(selection,
                               [](const std::vector<BackboneRow>&, const RamaZByModel&, std::size_t) {});
            EXPECT_FALSE(fast_stream(path, Reader::automatic, stream, ReadAs::meant, ahead_from).has_value())
                << path;
            TableStream again(selection,
                              [](const std::vector<BackboneRow>&, const RamaZByModel&, std::size_t) {});
            const FastOutcome streamed = fast_stream(path, ReadAs::meant, again, ahead_from);
            EXPECT_FALSE(streamed.structure.has_value()) << path;
            EXPECT_EQ(streamed.declined, alone.declined) << path << ", from " << ahead_from;
        }
    }
    EXPECT_EQ(automatic.error, gemmi.error) << path;
    EXPECT_EQ(automatic.note, gemmi.note) << path;
    expect_same_rows(automatic.rows, gemmi.rows, path);
}

// A CIF value as a writer would quote it.
std::string cif_value(const std::string& v)
{
    if (v.empty()) return ".";
    if (v.find_first_of(" \t'\"") == std::string::npos && v.find_first_of("_#$;[]") != 0 && v != "." &&
        v != "?")
        return v;
    return v.find('\'') == std::string::npos ? "'" + v + "'" : "\"" + v + "\"";
}

// A structure's atoms as an mmCIF atom table, auth_* and label_* fields both
// given, the columns in an order of their own, numbers as printf writes them.
std::string as_mmcif(const gemmi::Structure& st)
{
    std::ostringstream out;
    out << "data_written\n_entry.id written\n#\nloop_\n";
    for (const char* tag :
         {"pdbx_PDB_model_num", "auth_asym_id", "auth_seq_id", "pdbx_PDB_ins_code", "auth_comp_id",
          "auth_atom_id", "label_alt_id", "Cartn_x", "Cartn_y", "Cartn_z", "id", "type_symbol",
          "label_asym_id", "label_comp_id", "label_atom_id", "occupancy", "B_iso_or_equiv"})
        out << "_atom_site." << tag << "\n";
    int serial = 0;
    char xyz[100];
    for (const gemmi::Model& m : st.models)
        for (const gemmi::Chain& ch : m.chains)
            for (const gemmi::Residue& r : ch.residues)
                for (const gemmi::Atom& a : r.atoms) {
                    std::snprintf(xyz, sizeof xyz, "%.3f %.3f %.3f", a.pos.x, a.pos.y, a.pos.z);
                    out << m.name << ' ' << cif_value(ch.name) << ' ' << r.seqid.num.value << ' '
                        << (r.seqid.icode == ' ' ? std::string("?") : std::string(1, r.seqid.icode)) << ' '
                        << cif_value(r.name) << ' ' << cif_value(a.name) << ' '
                        << (a.altloc ? std::string(1, a.altloc) : std::string(".")) << ' ' << xyz << ' '
                        << ++serial << ' ' << cif_value(a.element.uname()) << ' ' << cif_value(ch.name) << ' '
                        << cif_value(r.name) << ' ' << cif_value(a.name) << " 1 20\n";
                }
    return out.str();
}

std::vector<std::string> entries()
{
    std::vector<std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(TEST_DATA_DIR)) {
        const std::string name = e.path().filename().string();
        if (e.is_regular_file() &&
            (name.ends_with(".pdb") || name.ends_with(".cif") || name.ends_with(".gz")))
            out.push_back(e.path().string());
    }
    return out;
}

// The entries the fast reader leaves to gemmi, and why.
const std::vector<std::pair<std::string, std::string>> declined_entries = {
    // gemmi reads the number of a MODEL record cut short from what an
    // earlier, longer line left in its buffer
    {"a_structure.pdb", "a model record without its number"},
    // a coordinate that is not a number (the tests of bad input)
    {"quirks.pdb", "a coordinate that is not a number"},
};

bool declined_entry(const std::string& path)
{
    const std::string name = fs::path(path).filename().string();
    return std::any_of(declined_entries.begin(), declined_entries.end(),
                       [&](const auto& entry) { return entry.first == name; });
}

std::string decompressed(const std::string& path)
{
    gzFile f = gzopen(path.c_str(), "rb");
    std::string text;
    char buf[1 << 16];
    for (int n; f && (n = gzread(f, buf, sizeof buf)) > 0;) text.append(buf, static_cast<std::size_t>(n));
    if (f) gzclose(f);
    return text;
}

TEST(FastReader, EveryEntryAsItIsAsMmcifPlainAndGzip)
{
    test::TempDir tmp;
    const std::vector<std::string> all = entries();
    ASSERT_GE(all.size(), 20u);
    for (const std::string& path : all) {
        SCOPED_TRACE(path);
        const bool cif = path.ends_with(".cif") || path.ends_with(".cif.gz");
        compare(path, !declined_entry(path));
        const std::string name = fs::path(path).filename().string();
        if (!cif) {
            // A PDB entry the other way round: compressed when it is plain,
            // plain when it is compressed.
            const std::string text = decompressed(path);
            const bool gz = path.ends_with(".gz");
            const fs::path other = tmp / (name + (gz ? ".plain" : ".gz"));
            if (gz)
                test::write_file(other, text);
            else
                write_gzip(other, text);
            compare(other, !declined_entry(path));
        }
        // The same structure written again: other quoting, other column
        // order, and every PDB entry as mmCIF too.
        gemmi::Structure st;
        try {
            st = read_structure_file(path);
        } catch (const std::exception&) {
            continue;  // a broken file of the tests of bad input: compared above
        }
        const std::string text = as_mmcif(st);
        test::write_file(tmp / (name + ".cif"), text);
        compare(tmp / (name + ".cif"), true);
        write_gzip(tmp / (name + ".cif.gz"), text);
        compare(tmp / (name + ".cif.gz"), true);
        if (HasFatalFailure()) return;
    }
}

// A residue that keeps only side-chain atoms is still a residue of the CA
// finder's chains: three such in 1orc, and one residue without its O, make
// the finder choose CA-only chains, and so other secondary structure and
// Rama-Z, which it would not do without those three.
TEST(FastReader, ResiduesWithoutMainChainAtoms)
{
    gemmi::Structure st = read_structure_file(std::string(TEST_DATA_DIR) + "/structures/1orc.cif");
    std::vector<gemmi::Residue>& residues = st.models.at(0).chains.at(0).residues;
    ASSERT_GT(residues.size(), 45u);
    const auto remove = [](gemmi::Residue& r, std::initializer_list<std::string_view> names) {
        std::erase_if(r.atoms, [&](const gemmi::Atom& a) {
            return std::find(names.begin(), names.end(), a.name) != names.end();
        });
    };
    remove(residues[10], {"O"});
    for (std::size_t i : {40, 41, 42}) remove(residues[i], {"N", "CA", "C", "O", "CB"});
    test::TempDir tmp;
    test::write_file(tmp / "side-chains-only.cif", as_mmcif(st));
    compare(tmp / "side-chains-only.cif", true);
}

TEST(FastReader, SelectionsAgree)
{
    const std::string path = std::string(TEST_DATA_DIR) + "/structures/1GBT.cif";
    Selection chain, model, range, none;
    chain.chains = {"B"};
    model.model = 2;
    range.first = ResidueBound{20};
    range.last = ResidueBound{40};
    none.chains = {"no such chain"};
    for (const Selection& s : {chain, model, range, none}) compare(path, true, s);
}

// A damaged gzip entry reads as gemmi's reading through zlib has it, error
// or rows: the fast reader declines it. Several members are read by both.
TEST(FastReader, DamagedGzipGoesToGemmi)
{
    const std::string text = test::read_file(std::string(TEST_DATA_DIR) + "/structures/1GBT.cif");
    const fs::path dir = fs::temp_directory_path() / "phipsi-fast-damaged";
    fs::create_directories(dir);
    write_gzip(dir / "whole.gz", text);
    const std::string whole = test::read_file(dir / "whole.gz");
    write_gzip(dir / "first.gz", text.substr(0, text.size() / 3));
    write_gzip(dir / "rest.gz", text.substr(text.size() / 3));
    auto flipped = [&](std::size_t at) {
        std::string s = whole;
        s[at] = static_cast<char>(s[at] ^ 0x20);
        return s;
    };
    const std::vector<std::tuple<std::string, std::string, bool>> cases = {
        {"two members", test::read_file(dir / "first.gz") + test::read_file(dir / "rest.gz"), true},
        {"cut short", whole.substr(0, whole.size() - 100), false},
        {"wrong CRC", flipped(whole.size() - 8), false},
        {"a changed byte", flipped(whole.size() / 2), false},
        {"text after it", whole + "REMARK", false},
    };
    for (const auto& [what, bytes, fast_reads] : cases) {
        SCOPED_TRACE(what);
        test::write_file(dir / "case.gz", bytes);
        compare(dir / "case.gz", fast_reads);
    }
    fs::remove_all(dir);
}

// Three alanines, the atom table's columns in the given order.
const std::vector<std::string>& columns = test::atom_site_columns;

std::string atom_table(const std::vector<std::size_t>& order, const std::vector<std::string>& models = {"1"})
{
    static const char* const atoms[] = {"ATOM 1 N N . ALA A 1 1 ? 0.000 0.000 0.000 1 10 1 A",
                                        "ATOM 2 C CA . ALA A 1 1 ? 1.458 0.000 0.000 1 10 1 A",
                                        "ATOM 3 C C . ALA A 1 1 ? 2.009 1.420 0.000 1 10 1 A",
                                        "ATOM 4 N N . ALA A 1 2 ? 3.332 1.536 0.000 1 10 2 A",
                                        "ATOM 5 C CA . ALA A 1 2 ? 3.970 2.846 0.000 1 10 2 A",
                                        "ATOM 6 C C . ALA A 1 2 ? 5.486 2.705 0.000 1 10 2 A",
                                        "ATOM 7 N N . ALA A 1 3 ? 6.009 3.922 0.000 1 10 3 A",
                                        "ATOM 8 C CA . ALA A 1 3 ? 7.453 3.975 0.420 1 10 3 A",
                                        "ATOM 9 C C . ALA A 1 3 ? 8.000 5.300 1.000 1 10 3 A"};
    std::string text = "data_test\n#\nloop_\n";
    for (std::size_t c : order) text += "_atom_site." + columns[c] + "\n";
    for (const std::string& model : models)
        for (const char* atom : atoms) {
            std::vector<std::string> fields;
            std::istringstream words(std::string(atom) + " " + model);
            for (std::string w; words >> w;) fields.push_back(w);
            for (std::size_t c : order) text += fields[c] + " ";
            text.back() = '\n';
        }
    return text;
}

std::vector<std::size_t> file_order()
{
    std::vector<std::size_t> order(columns.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    return order;
}

std::string replaced(std::string text, const std::string& from, const std::string& to)
{
    const std::size_t at = text.find(from);
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// The line that starts with `start`, moved to the end of the text.
std::string moved_to_end(std::string text, const std::string& start)
{
    const std::size_t at = text.find("\n" + start) + 1;
    const std::size_t end = text.find('\n', at) + 1;
    const std::string line = text.substr(at, end - at);
    text.erase(at, end - at);
    return text + line;
}

// A one-row _struct_conn table, from residue 1's N to residue `seqnum`'s C.
std::string struct_conn(const std::string& category, const std::string& seqnum)
{
    std::string text = "loop_\n";
    for (const char* tag : {"id", "conn_type_id", "ptnr1_auth_asym_id", "ptnr1_auth_seq_id",
                            "ptnr1_label_comp_id", "ptnr1_label_atom_id", "ptnr2_auth_asym_id",
                            "ptnr2_auth_seq_id", "ptnr2_label_comp_id", "ptnr2_label_atom_id"})
        text += category + "." + tag + "\n";
    return text + "c1 covale A 1 ALA N A " + seqnum + " ALA C\n";
}

// `count` single items of a category of their own, then `after`.
std::string many_tags(int count, const std::string& after)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += "_extra.tag_" + std::to_string(i) + " " + std::to_string(i) + "\n";
    return text + after;
}

TEST(FastReader, HandMadeMmcif)
{
    const std::string base = atom_table(file_order());
    std::vector<std::size_t> reversed = file_order();
    std::reverse(reversed.begin(), reversed.end());
    std::vector<std::size_t> no_model = file_order();
    no_model.pop_back();
    struct Case {
        const char* name;
        std::string text;
        bool fast_reads;
    };
    const std::vector<Case> cases = {
        {"plain", base, true},
        {"upper-case tags",
         replaced(replaced(base, "_atom_site.Cartn_x", "_ATOM_SITE.CARTN_X"), "_atom_site.auth_seq_id",
                  "_Atom_Site.Auth_Seq_Id"),
         true},
        {"columns in reverse order", atom_table(reversed), true},
        {"no model numbers", atom_table(no_model), true},
        {"two models", atom_table(file_order(), {"1", "2"}), true},
        {"a model that comes back", atom_table(file_order(), {"1", "2", "1"}), false},
        {"a model that is not a number", atom_table(file_order(), {"first"}), false},
        {"quoted names and chains",
         replaced(replaced(base, "ATOM 2 C CA . ALA A 1 1 ? 1.458 0.000 0.000 1 10 1 A 1",
                           "ATOM 2 'C' \"CA\" . 'ALA' A 1 1 ? 1.458 0.000 0.000 1 10 1 A 1"),
                  "1 10 3 A 1\n", "1 10 3 'A' 1\n"),
         true},
        {"embedded quotes", base + "_struct.title 'it's a title'\n_struct.pdbx_descriptor \"a \"b c\"\n",
         true},
        {"text fields and other loops",
         base + "_struct_keywords.text\n;first line\n second 'line\n;\nloop_\n_entity.id\n_entity.type\n"
                "1 polymer 2 'non-polymer'\n",
         true},
        {"second data block", base + "data_other\n_cell.length_a 12\nloop_\n_x.a\n1 2 3 4\n", true},
        {"insertion codes and alternate locations",
         replaced(replaced(base, "ATOM 5 C CA . ALA A 1 2 ? 3.970", "ATOM 5 C CA A ALA A 1 2 ? 3.970"),
                  "ATOM 6 C C . ALA A 1 2 ?", "ATOM 6 C C . ALA A 1 2 X"),
         true},
        // Alternates of CB and H give rows of their own, one that starts
        // beyond CB none.
        {"alternates at CB, H and CG only",
         base + "ATOM 10 C CB A ALA A 1 2 ? 3.500 3.500 1.200 0.5 10 2 A 1\n"
                "ATOM 11 C CB B ALA A 1 2 ? 3.500 3.600 -1.200 0.5 10 2 A 1\n"
                "ATOM 12 H H A ALA A 1 3 ? 5.500 4.700 0.000 0.5 10 3 A 1\n"
                "ATOM 13 C CG C ALA A 1 1 ? 1.500 -1.000 1.000 0.5 10 1 A 1\n",
         true},
        {"auth_seq_id with a letter", replaced(base, " 10 2 A 1\n", " 10 2B A 1\n"), false},
        {"coordinate with uncertainty", replaced(base, "3.975", "3.975(3)"), false},
        // Whichever reason comes first in the file is the file's.
        {"a coordinate that is no number, then an unterminated quote",
         replaced(base, "3.975", "3.975(3)") + "_struct.title 'no end\n", false},
        {"a residue number with a letter, then a coordinate that is no number",
         replaced(replaced(base, " 10 1 A 1\n", " 10 1B A 1\n"), "3.975", "3.975(3)"), false},
        {"null coordinate", replaced(base, "3.975", "?"), false},
        // gemmi reads it as NaN, and no output looks at a side chain's place.
        {"a side chain's coordinates that are not numbers",
         base + "ATOM 13 C CG . ALA A 1 1 ? ? 1.2.3 abc 1 10 1 A 1\n", true},
        {"carriage returns", replaced(base, "\n", "\r\n"), false},
        {"unterminated quote", base + "_struct.title 'no end\n", false},
        {"unterminated text field", base + "_struct.title\n;no end\n", false},
        {"loop cut mid-row", base.substr(0, base.rfind(" 10 3 A 1")), false},
        {"a tag without value", base + "_struct.title\n", false},
        {"duplicate tag", base + "_cell.length_a 1\n_cell.length_a 2\n", false},
        {"a tag given twice in two letter cases", base + "_cell.length_a 1\n_CELL.Length_A 2\n", false},
        // Enough tags to make the reader's table of them grow, then one of
        // the first again, or none.
        {"many tags", base + many_tags(300, ""), true},
        {"many tags, one of the first again", base + many_tags(300, "_Extra.Tag_7 again\n"), false},
        // gemmi refuses a block for a value in a table its structure
        // reading looks at, whatever the case of the tags.
        {"a bond to a residue number that is not a number", base + struct_conn("_struct_conn", "x"), false},
        {"the same in upper-case tags", base + struct_conn("_STRUCT_CONN", "x"), false},
        {"a bond that gemmi reads", base + struct_conn("_Struct_Conn", "2"), true},
        {"binary", base + std::string("\x01\x02", 2), false},
        {"no data block", "loop_\n_a.b\n1\n", false},
        {"empty", "", false},
        // gemmi's grouping: a residue's atoms apart still make one residue,
        // insertion codes match whatever their case, a chain ID that comes
        // back starts another chain.
        {"a residue that comes back", moved_to_end(base, "ATOM 3 "), true},
        {"insertion codes in two cases, apart",
         moved_to_end(moved_to_end(replaced(replaced(replaced(base, "ALA A 1 2 ? 3.332", "ALA A 1 2 a 3.332"),
                                                     "ALA A 1 2 ? 3.970", "ALA A 1 2 A 3.970"),
                                            "ALA A 1 2 ? 5.486", "ALA A 1 2 A 5.486"),
                                   "ATOM 5 "),
                      "ATOM 6 "),
         true},
        // What the slim structure keeps: main-chain names in lower case
        // (phenix's walk ignores case), a residue of side-chain atoms only
        // (a residue of the CA finder's chain all the same), a CA-only one.
        {"lower-case main-chain names",
         replaced(replaced(base, "ATOM 5 C CA . ALA", "ATOM 5 C ca . ALA"), "ATOM 4 N N . ALA",
                  "ATOM 4 N n . ALA"),
         true},
        {"an alternate location of a lower-case CB only",
         base + "ATOM 10 C cb A ALA A 1 2 ? 3.500 3.500 1.200 0.5 10 2 A 1\n", true},
        {"side-chain atoms only, and CA only",
         base + "ATOM 10 C CG . LYS A 1 4 ? 9.000 6.000 1.000 1 10 4 A 1\n"
                "ATOM 11 C CA . GLY A 1 5 ? 11.000 6.500 1.500 1 10 5 A 1\n"
                "ATOM 12 C CD A LYS A 1 6 ? 13.000 7.000 2.000 1 10 6 A 1\n",
         true},
        {"a chain that comes back",
         replaced(base, "3.332 1.536 0.000 1 10 2 A", "3.332 1.536 0.000 1 10 2 B"), true},
    };
    test::TempDir tmp;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::write_file(tmp / "case.cif", c.text);
        compare(tmp / "case.cif", c.fast_reads);
    }
}

// The rest of the first block is checked as gemmi's structure reading would
// refuse it: a value gemmi reads as an integer, a letter or a residue
// number that is none, a row it looks up that is not there, a table that
// must have one row, an impossible cell. What it reads without a way to
// fail (and the reader need not copy) does not stop the fast reader. Each
// case says whether gemmi refuses it, and gemmi is asked too.
TEST(FastReader, RestOfTheBlockRefusedWhereGemmiRefusesIt)
{
    const std::string base = atom_table(file_order());
    const std::string entity = "_entity.id 1\n_entity.type polymer\n";
    const std::string sheet_range =
        "loop_\n_struct_sheet_range.sheet_id\n_struct_sheet_range.id\n_struct_sheet_range.beg_auth_asym_id\n"
        "_struct_sheet_range.beg_label_comp_id\n_struct_sheet_range.beg_auth_seq_id\n"
        "_struct_sheet_range.end_auth_asym_id\n_struct_sheet_range.end_label_comp_id\n"
        "_struct_sheet_range.end_auth_seq_id\n";
    const std::string sheet_hbond =
        "loop_\n_pdbx_struct_sheet_hbond.sheet_id\n_pdbx_struct_sheet_hbond.range_id_2\n"
        "_pdbx_struct_sheet_hbond.range_1_auth_asym_id\n_pdbx_struct_sheet_hbond.range_1_label_comp_id\n"
        "_pdbx_struct_sheet_hbond.range_1_auth_seq_id\n_pdbx_struct_sheet_hbond.range_1_label_atom_id\n"
        "_pdbx_struct_sheet_hbond.range_2_auth_asym_id\n_pdbx_struct_sheet_hbond.range_2_label_comp_id\n"
        "_pdbx_struct_sheet_hbond.range_2_auth_seq_id\n_pdbx_struct_sheet_hbond.range_2_label_atom_id\n";
    const std::string cell = "loop_\n_cell.length_a\n_cell.length_b\n_cell.length_c\n_cell.angle_alpha\n"
                             "_cell.angle_beta\n_cell.angle_gamma\n";
    const std::string struct_ref = "_struct_ref.id 1\n_struct_ref.entity_id 1\n_struct_ref.db_name UNP\n"
                                   "_struct_ref.db_code X_HUMAN\n";
    const std::string ref_seq = "loop_\n_struct_ref_seq.ref_id\n_struct_ref_seq.seq_align_beg\n"
                                "_struct_ref_seq.seq_align_end\n_struct_ref_seq.db_align_beg\n"
                                "_struct_ref_seq.db_align_end\n";
    const std::string sifts = "loop_\n_pdbx_sifts_xref_db.entity_id\n_pdbx_sifts_xref_db.asym_id\n"
                              "_pdbx_sifts_xref_db.seq_id_ordinal\n_pdbx_sifts_xref_db.seq_id\n"
                              "_pdbx_sifts_xref_db.observed\n_pdbx_sifts_xref_db.unp_res\n"
                              "_pdbx_sifts_xref_db.unp_num\n_pdbx_sifts_xref_db.unp_acc\n";
    std::string ncs = "loop_\n_struct_ncs_oper.id\n";
    for (const char* m :
         {"matrix[1][1]", "matrix[1][2]", "matrix[1][3]", "vector[1]", "matrix[2][1]", "matrix[2][2]",
          "matrix[2][3]", "vector[2]", "matrix[3][1]", "matrix[3][2]", "matrix[3][3]", "vector[3]"})
        ncs += std::string("_struct_ncs_oper.") + m + "\n";
    struct Case {
        const char* name;
        std::string text;  // after the atom table
        bool gemmi_refuses;
    };
    const std::vector<Case> cases = {
        {"a reflection count that is not an integer",
         "_refine.pdbx_refine_id 'X-RAY DIFFRACTION'\n_refine.ls_number_reflns_obs 12.5\n", true},
        {"a resolution that is not a number",
         "_refine.pdbx_refine_id 'X-RAY DIFFRACTION'\n_refine.ls_d_res_high high\n", false},
        {"a crystal count that is not an integer",
         "_exptl.method 'X-RAY DIFFRACTION'\n_exptl.crystals_number one\n", true},
        {"a count of unique reflections that is not an integer",
         "_exptl.method 'X-RAY DIFFRACTION'\n_reflns.pdbx_diffrn_id 1\n_reflns.number_obs 1e4\n", true},
        {"a program's ordinal that is not an integer",
         "_software.name REFMAC\n_software.pdbx_ordinal first\n", true},
        {"two cells", cell + "10 10 10 90 90 90\n20 20 20 90 90 90\n", true},
        {"an impossible cell angle", cell + "10 10 10 0 90 90\n", true},
        {"a sequence position that is not an integer",
         entity +
             "loop_\n_entity_poly_seq.entity_id\n_entity_poly_seq.num\n_entity_poly_seq.mon_id\n1 x ALA\n",
         true},
        {"the same for an entity that is not there",
         entity +
             "loop_\n_entity_poly_seq.entity_id\n_entity_poly_seq.num\n_entity_poly_seq.mon_id\n9 x ALA\n",
         false},
        {"a reference that is not there", entity + struct_ref + ref_seq + "9 1 3 1 3\n", true},
        {"a reference's numbers that are not integers", entity + struct_ref + ref_seq + "1 a b c d\n", true},
        {"a cis peptide's residue number that is not one",
         "loop_\n_struct_mon_prot_cis.pdbx_PDB_model_num\n_struct_mon_prot_cis.auth_asym_id\n"
         "_struct_mon_prot_cis.auth_seq_id\n_struct_mon_prot_cis.label_comp_id\n1 A ab ALA\n",
         true},
        {"a helix's residue number that is not one",
         "loop_\n_struct_conf.conf_type_id\n_struct_conf.beg_auth_asym_id\n_struct_conf.beg_label_comp_id\n"
         "_struct_conf.beg_auth_seq_id\n_struct_conf.end_auth_asym_id\n_struct_conf.end_label_comp_id\n"
         "_struct_conf.end_auth_seq_id\nHELX_P A ALA x1 A ALA 3\n",
         true},
        {"a strand's residue number that is not one", sheet_range + "S1 1 A ALA x1 A ALA 3\n", true},
        {"a sheet's hydrogen bond to a residue number that is not one",
         "_struct_sheet.id S1\n" + sheet_range + "S1 1 A ALA 1 A ALA 3\n" + sheet_hbond +
             "S1 1 A ALA x1 N A ALA 3 O\n",
         true},
        {"the same in a sheet that is not there",
         sheet_range + "S1 1 A ALA 1 A ALA 3\n" + sheet_hbond + "S9 1 A ALA x1 N A ALA 3 O\n", false},
        {"an assembly's count that is not an integer",
         "_pdbx_struct_assembly.id 1\n_pdbx_struct_assembly.details author_defined_assembly\n"
         "_pdbx_struct_assembly.method_details ?\n_pdbx_struct_assembly.oligomeric_details monomeric\n"
         "_pdbx_struct_assembly.oligomeric_count one\n",
         true},
        {"a cross-reference to an entity that is not there", entity + sifts + "9 A 1 1 y A 5 P12345\n", true},
        {"a bond whose partners have neither chain nor number",
         "loop_\n_struct_conn.id\n_struct_conn.conn_type_id\n_struct_conn.ptnr1_label_comp_id\n"
         "_struct_conn.ptnr1_label_atom_id\n_struct_conn.ptnr2_label_comp_id\n_struct_conn.ptnr2_label_atom_id\n"
         "c1 covale ALA N ALA C\n",
         true},
        // A tag outside the loop of its category is absent to gemmi.
        {"a bond's residue number given apart from its table",
         replaced(replaced(struct_conn("_struct_conn", "2"), "_struct_conn.ptnr1_auth_seq_id\n", ""),
                  "c1 covale A 1 ALA", "c1 covale A ALA") +
             "_struct_conn.ptnr1_auth_seq_id 1\n",
         true},
        {"a bond by the label's numbering, one that is not a number",
         "loop_\n_struct_conn.id\n_struct_conn.conn_type_id\n_struct_conn.ptnr1_label_asym_id\n"
         "_struct_conn.ptnr1_label_seq_id\n_struct_conn.ptnr1_label_comp_id\n_struct_conn.ptnr1_label_atom_id\n"
         "_struct_conn.ptnr2_label_asym_id\n_struct_conn.ptnr2_label_seq_id\n_struct_conn.ptnr2_label_comp_id\n"
         "_struct_conn.ptnr2_label_atom_id\nc1 covale A 1 ALA N A x ALA C\n",
         true},
        {"an assembly of a range of operators",
         "_pdbx_struct_assembly_gen.assembly_id 1\n_pdbx_struct_assembly_gen.oper_expression (1-3)\n"
         "_pdbx_struct_assembly_gen.asym_id_list A\n",
         false},
        {"a helix's insertion code in quotes",
         "loop_\n_struct_conf.conf_type_id\n_struct_conf.beg_auth_asym_id\n_struct_conf.beg_label_comp_id\n"
         "_struct_conf.beg_auth_seq_id\n_struct_conf.pdbx_beg_PDB_ins_code\n_struct_conf.end_auth_asym_id\n"
         "_struct_conf.end_label_comp_id\n_struct_conf.end_auth_seq_id\nHELX_P A ALA 1 'B' A ALA 3\n",
         false},
        // Read without a way to fail.
        {"a space group gemmi does not know", "_symmetry.space_group_name_H-M 'Q 9 9 9'\n", false},
        {"an NCS operator that is not numbers", ncs + "1 a b c d e f g h i j k l\n", false},
        {"a diffraction temperature that is not a number",
         "_exptl_crystal.id 1\n_diffrn.id 1\n_diffrn.crystal_id 1\n_diffrn.ambient_temp hot\n", false},
        {"a polymer type of an entity that is not there",
         entity + "_entity_poly.entity_id 9\n_entity_poly.type x\n", false},
        {"an asymmetric unit of an entity that is not there", "_struct_asym.id A\n_struct_asym.entity_id 9\n",
         false},
        {"a strand order that names nothing",
         "loop_\n_struct_sheet_order.sheet_id\n_struct_sheet_order.range_id_2\n_struct_sheet_order.sense\nS9 9 ?\n",
         false},
    };
    test::TempDir tmp;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = tmp / "case.cif";
        test::write_file(path, base + c.text);
        EXPECT_EQ(read_rows(path, {}, Reader::gemmi).error != "", c.gemmi_refuses);
        compare(path, !c.gemmi_refuses);
    }
}

// A row looks up the scores of the model whose number is its own: with
// models numbered 1 and 01 the rows of both find the first model's scores
// first, which the second model's rows, handed on alone, would not. The
// stream says so, and the program reads such a file whole.
TEST(FastReader, ModelNumbersThatRepeatAreReadWhole)
{
    std::string text = atom_table(file_order(), {"1", "01"});
    // The second model's middle CA moved out of the plane: its own scores
    // are not the first's.
    text.replace(text.rfind("2.846 0.000"), 11, "2.846 0.600");
    test::TempDir tmp;
    const std::string path = tmp / "numbers.cif";
    test::write_file(path, text);
    TableStream stream({}, [](const std::vector<BackboneRow>&, const RamaZByModel&, std::size_t) {});
    const std::optional<PdbFacts> facts = fast_stream(path, Reader::fast, stream);
    ASSERT_TRUE(facts.has_value());
    EXPECT_TRUE(stream.finish(*facts).reread);
    const std::string command = test::quoted(PHIPSIPLOT) + " --format tsv " + test::quoted(path);
    const test::ShellRun fast = test::shell(command + " --reader fast");
    const test::ShellRun gemmi = test::shell(command + " --reader gemmi");
    EXPECT_EQ(gemmi.status, 0) << gemmi.err;
    EXPECT_EQ(fast.status, 0) << fast.err;
    EXPECT_EQ(fast.out, gemmi.out);
    // Written to a file, the first model's lines go out as they are made:
    // they are taken back before gemmi's reading is written.
    const test::ShellRun to_file =
        test::shell(command + " --reader fast -o " + test::quoted(tmp / "out.tsv"));
    EXPECT_EQ(to_file.status, 0) << to_file.err;
    EXPECT_EQ(test::read_file(tmp / "out.tsv"), gemmi.out);
}

// One file large enough that its chains are scored and written on a thread
// of their own while the next are read (one file, two jobs): gemmi's bytes,
// to standard output or to a file; when the fast reader declines the file,
// or finds it must be read whole, after thousands of models went out, what
// went out to the file is taken back.
TEST(FastReader, LargeFileScoredBehindTheReadingGivesGemmisBytes)
{
    std::vector<std::string> frames;
    for (int m = 1; m <= 9000; ++m) frames.push_back(std::to_string(m));
    std::vector<std::string> back = frames;
    back.push_back("1");  // a model that comes back: declined at the end
    std::vector<std::string> renumbered = frames;
    renumbered.push_back("01");  // a number that repeats: read whole again
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
        {"frames", frames},
        {"a model that comes back last", back},
        {"a number that repeats last", renumbered}};
    test::TempDir tmp;
    for (const auto& [name, models] : cases) {
        const std::string text = atom_table(file_order(), models);
        ASSERT_GE(text.size(), chains_ahead_from) << name;
        const std::string path = tmp / "large.cif";
        test::write_file(path, text);
        const std::string command = test::quoted(PHIPSIPLOT) + " --format tsv -j 2 " + test::quoted(path);
        const test::ShellRun gemmi = test::shell(command + " --reader gemmi");
        const test::ShellRun automatic = test::shell(command);
        const test::ShellRun to_file = test::shell(command + " -o " + test::quoted(tmp / "out.tsv"));
        ASSERT_EQ(gemmi.status, 0) << name << ": " << gemmi.err;
        EXPECT_GT(gemmi.out.size(), text.size() / 4) << name;
        EXPECT_EQ(automatic.status, 0) << name << ": " << automatic.err;
        EXPECT_EQ(automatic.out, gemmi.out) << name;
        EXPECT_EQ(to_file.status, 0) << name << ": " << to_file.err;
        EXPECT_EQ(test::read_file(tmp / "out.tsv"), gemmi.out) << name;
    }
}

// A model of many residues has its Rama-Z scored in two halves at once,
// given two at once: the same text as in one pass, whichever half runs
// first or whether they run on two threads, and from the command line
// gemmi's bytes. The model is 1tii's chains copied, each copy moved away.
TEST(FastReader, LargeModelScoredInTwoHalvesGivesTheSameText)
{
    gemmi::Structure st = read_structure_file(std::string(TEST_DATA_DIR) + "/1tii.pdb");
    st.models.erase(st.models.begin() + 1, st.models.end());
    const std::vector<gemmi::Chain> chains = st.models[0].chains;
    std::size_t residues = 0;
    for (const gemmi::Chain& chain : chains) residues += chain.residues.size();
    for (int copy = 1; residues * static_cast<std::size_t>(copy) < 26000; ++copy)
        for (gemmi::Chain chain : chains) {
            chain.name += std::to_string(copy);
            for (gemmi::Residue& r : chain.residues)
                for (gemmi::Atom& a : r.atoms) a.pos.x += 80.0 * copy;
            st.models[0].chains.push_back(std::move(chain));
        }
    test::TempDir tmp;
    const std::string path = tmp / "model.cif";
    test::write_file(path, as_mmcif(st));
    const auto streamed = [&](TwoAtOnce two) {
        std::string text;
        TableStream stream(
            {},
            [&](const std::vector<BackboneRow>& rows, const RamaZByModel& scores, std::size_t) {
                text += test::table_text(rows, &scores);
            },
            std::move(two));
        const std::optional<PdbFacts> facts = fast_stream(path, Reader::fast, stream, ReadAs::meant, 0);
        EXPECT_TRUE(facts.has_value());
        EXPECT_FALSE(stream.finish(facts.value_or(PdbFacts{})).reread);
        return text;
    };
    const std::string once = streamed({});
    EXPECT_GT(std::count(once.begin(), once.end(), '\n'), 20000);
    const auto in_order = [](const std::function<void()>& here, const std::function<void()>& there) {
        here();
        there();
    };
    const auto reversed = [](const std::function<void()>& here, const std::function<void()>& there) {
        there();
        here();
    };
    const auto threads = [](const std::function<void()>& here, const std::function<void()>& there) {
        std::thread other(there);
        here();
        other.join();
    };
    EXPECT_EQ(streamed(in_order), once);
    EXPECT_EQ(streamed(reversed), once);
    EXPECT_EQ(streamed(threads), once);
    const std::string command = test::quoted(PHIPSIPLOT) + " --format tsv -j 2 " + test::quoted(path);
    const test::ShellRun gemmi = test::shell(command + " --reader gemmi");
    const test::ShellRun fast = test::shell(command + " --reader fast");
    ASSERT_EQ(gemmi.status, 0) << gemmi.err;
    EXPECT_EQ(fast.status, 0) << fast.err;
    EXPECT_EQ(fast.out, gemmi.out);
}

// One ATOM or HETATM line in the fixed columns; `name` is the four-column
// name field as written, `element` columns 77-78 (blank: none given).
std::string pdb_atom(const char* record, const char* name, char altloc, const char* resname,
                     const char* chain, const char* seq, double x, double y, double z,
                     const char* element = " C")
{
    char line[100];
    std::snprintf(line, sizeof line, "%-6s%5d %-4s%c%-3s%2s%5s   %8.3f%8.3f%8.3f  1.00 20.00          %2s\n",
                  record, 1, name, altloc, resname, chain, seq, x, y, z, element);
    return line;
}

// Three alanines of chain `chain`, numbered from `first` (five columns:
// number and insertion code), the middle one's CA at `middle_altloc`.
std::string three_alanines(const char* chain = "A", char middle_altloc = ' ')
{
    struct Atom {
        const char* name;
        const char* seq;
        double x, y, z;
    };
    static const Atom atoms[] = {
        {" N  ", "   1 ", 0.000, 0.000, 0.000}, {" CA ", "   1 ", 1.458, 0.000, 0.000},
        {" C  ", "   1 ", 2.009, 1.420, 0.000}, {" O  ", "   1 ", 1.251, 2.390, 0.000},
        {" N  ", "   2 ", 3.332, 1.536, 0.000}, {" CA ", "   2 ", 3.970, 2.846, 0.000},
        {" C  ", "   2 ", 5.486, 2.705, 0.000}, {" N  ", "   3 ", 6.009, 3.922, 0.000},
        {" CA ", "   3 ", 7.453, 3.975, 0.420}, {" C  ", "   3 ", 8.000, 5.300, 1.000}};
    std::string text;
    for (const Atom& a : atoms)
        text += pdb_atom("ATOM", a.name,
                         std::string_view(a.name) == " CA " && a.seq[3] == '2' ? middle_altloc : ' ', "ALA",
                         chain, a.seq, a.x, a.y, a.z, std::string_view(a.name) == " O  " ? " O" : " C");
    return text;
}

// The text with every occurrence of `from` replaced.
std::string replaced_all(std::string text, const std::string& from, const std::string& to)
{
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// The text with its `nth` line (from 1) cut to `columns` characters.
std::string line_cut(std::string text, std::size_t nth, std::size_t columns)
{
    std::size_t at = 0;
    for (std::size_t i = 1; i < nth; ++i) at = text.find('\n', at) + 1;
    const std::size_t end = text.find('\n', at);
    if (end - at > columns) text.erase(at + columns, end - at - columns);
    return text;
}

// The text with `lines` put before its `nth` line (from 1).
std::string inserted(std::string text, std::size_t nth, const std::string& lines)
{
    std::size_t at = 0;
    for (std::size_t i = 1; i < nth; ++i) at = text.find('\n', at) + 1;
    return text.insert(at, lines);
}

// The row of atom `serial` of atom_table's text, blanks added after its
// first value so that the line is `length` characters long.
std::string padded_row(const std::string& text, int serial, std::size_t length)
{
    const std::string start = "\nATOM " + std::to_string(serial) + " ";
    const std::size_t at = text.find(start) + 1;
    const std::size_t end = text.find('\n', at);
    std::string row = text.substr(at, end - at);
    row.insert(4, length - row.size(), ' ');
    return replaced(text, text.substr(at, end - at), row);
}

// A row of the atom table that is alone on its line and made of plain words
// is read where it lies, without the tokenizer; anything else on the line
// leaves it to the tokenizer. Either way both readers agree, or the fast
// reader declines.
TEST(FastReader, AtomRowsAloneOnTheirLineOrNot)
{
    const std::string base = atom_table(file_order());
    const std::string row5 = "ATOM 5 C CA . ALA A 1 2 ? 3.970 2.846 0.000 1 10 2 A 1";
    const std::string row6 = "ATOM 6 C C . ALA A 1 2 ? 5.486 2.705 0.000 1 10 2 A 1";
    struct Case {
        const char* name;
        std::string text;
        bool fast_reads;
    };
    const std::vector<Case> cases = {
        {"a row over two lines", replaced(base, "ALA A 1 2 ? 3.970", "ALA A 1 2 ?\n3.970"), true},
        {"two rows on one line", replaced(base, row5 + "\n", row5 + " "), true},
        {"a row over two lines, then a row",
         replaced(base, row5 + "\n" + row6, "ATOM 5 C CA\n" + row5.substr(12) + " " + row6), true},
        {"a quoted value", replaced(base, "ATOM 6 C C . ALA", "ATOM 6 C C . \"ALA\""), true},
        {"a comment after a row", replaced(base, row6, row6 + " # the C"), true},
        {"a comment before a row", replaced(base, row6, "# the C\n" + row6), true},
        {"tabs between values", replaced(base, row6, replaced_all(row6, " ", "\t")), true},
        {"blanks before and after a row", replaced(base, row6, "  \t" + row6 + " \t"), true},
        {"values that begin like keywords", replaced_all(base, " ALA A 1 ", " ALA Dummy 1 "), true},
        {"values beginning with reserved characters", replaced(base, row6, replaced(row6, " A 1", " $A 1")),
         false},
        {"a value that is a tag", replaced(base, row6, replaced(row6, " A 1", " _A 1")), false},
        {"a data block begun within a row", replaced(base, row6, replaced(row6, " A 1 2 ?", " data_x 1 2 ?")),
         false},
        {"a loop begun within a row", replaced(base, row6, replaced(row6, " A 1 2 ?", " loop_ 1 2 ?")),
         false},
        {"a byte outside ASCII", replaced(base, row6, replaced(row6, " A 1", " \xc3\xa9 1")), false},
        {"a control character", replaced(base, row6, replaced(row6, " A 1", " \x0b 1")), false},
        // Where the line's bytes are looked at 64 at a time: a word up to the
        // 64th and the 128th byte, one across the 64th, lines longer still.
        {"a line of 64 characters", padded_row(base, 5, 64), true},
        {"a line of 128 characters", padded_row(base, 5, 128), true},
        // The row ends "... 10 2 A 1": its "10" across the 64th and 65th.
        {"a word across the 64th character", padded_row(base, 5, 71), true},
        {"lines of 129, 135 and 300 characters",
         padded_row(padded_row(padded_row(base, 4, 129), 5, 135), 6, 300), true},
        {"a long line with a quoted value",
         replaced(padded_row(base, 5, 200), "ALA A 1 2 ? 3.970", "'ALA' A 1 2 ? 3.970"), true},
        // The coordinates' forms: signs, points at either end, more digits
        // than are read a word at a time, an exponent.
        {"coordinates of many forms",
         replaced(replaced(replaced(base, "3.970 2.846 0.000", "-0.000 .5 5."), "5.486 2.705 0.000",
                           "+1.5 123456.789 0.1234567"),
                  "7.453 3.975 0.420", "1.5e1 -.25 -12345678"),
         true},
    };
    test::TempDir tmp;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::write_file(tmp / "case.cif", c.text);
        compare(tmp / "case.cif", c.fast_reads);
    }
}

TEST(FastReader, HandMadePdb)
{
    const std::string chain_a = three_alanines();
    const std::string header =
        "HEADER    TEST\nCRYST1   10.000   20.000   30.000  90.00  90.00  90.00 P 1           1\n";
    const std::string water = pdb_atom("HETATM", " O  ", ' ', "HOH", "A", " 101 ", 9.0, 9.0, 9.0, " O");
    struct Case {
        const char* name;
        std::string text;
        bool fast_reads;
    };
    const std::vector<Case> cases = {
        {"plain", header + chain_a + "END\n", true},
        {"no END, no header", chain_a, true},
        // gemmi's grouping: TER ends a chain only as phenix reads it; a chain
        // ID that comes back starts another chain; HETATM after TER.
        {"TER inside a chain", inserted(chain_a, 5, "TER\n"), true},
        {"TER with a serial and names", inserted(chain_a, 8, "TER       8      ALA A   2\n"), true},
        {"TER then waters of the same chain", chain_a + "TER\n" + water, true},
        {"a chain ID that comes back", chain_a + three_alanines("B") + water, true},
        {"chain A again after B", three_alanines("A") + three_alanines("B") + three_alanines("A"), true},
        {"two-letter chain IDs", three_alanines("AB") + three_alanines("A"), true},
        {"models", "MODEL        1\n" + chain_a + "ENDMDL\nMODEL        2\n" + chain_a + "ENDMDL\nEND\n",
         true},
        {"MODEL without ENDMDL", "MODEL        1\n" + chain_a + "MODEL        2\n" + chain_a, false},
        {"atoms after ENDMDL without MODEL", "MODEL        1\n" + chain_a + "ENDMDL\n" + chain_a, true},
        {"atoms after ENDMDL between models", "MODEL        2\n" + chain_a + "ENDMDL\n" + chain_a, false},
        {"a model number twice", "MODEL        1\n" + chain_a + "ENDMDL\nMODEL        1\n" + chain_a, false},
        {"MODEL without its number", "MODEL\n" + chain_a, false},
        {"alternate locations",
         three_alanines("A", 'A') + pdb_atom("ATOM", " CA ", 'B', "ALA", "A", "   2 ", 4.0, 2.9, 0.3) +
             pdb_atom("ATOM", " CB ", 'C', "ALA", "A", "   2 ", 3.5, 3.5, 1.2),
         true},
        {"insertion codes in two cases",
         chain_a + replaced_all(replaced_all(chain_a, "   2 ", "   2A"), "   3 ", "   2a"), true},
        {"segment IDs tell residues apart", chain_a + replaced_all(chain_a, "          ", "      SEG1"),
         true},
        {"left-justified names, no element",
         replaced_all(replaced_all(chain_a, " CA  ALA", "CA   ALA"), " C\n", "  \n"), true},
        {"calcium named in column 13",
         chain_a + pdb_atom("HETATM", "CA  ", ' ', "CA", "A", " 201 ", 1, 1, 1, "CA"), true},
        {"hydrogens by name",
         chain_a + pdb_atom("ATOM", " H  ", ' ', "ALA", "A", "   2 ", 3.0, 1.0, 0.0, "  ") +
             pdb_atom("ATOM", "1HB ", ' ', "ALA", "A", "   2 ", 3.5, 3.5, 1.0, "  "),
         true},
        {"hybrid-36 serial and residue number",
         replaced_all(replaced_all(chain_a, "ATOM      1", "ATOM  A0000"), "   3 ", "A000 "), true},
        {"carriage returns", replaced_all(chain_a, "\n", "\r\n"), true},
        {"lines cut after the coordinates", line_cut(line_cut(chain_a, 2, 54), 3, 60), true},
        {"an atom line too short", line_cut(chain_a, 2, 50), false},
        {"the last line cut without its newline", chain_a.substr(0, chain_a.size() - 1), true},
        {"the last atom line of 54 columns, with its newline", line_cut(chain_a, 10, 54), true},
        {"the last atom line of 54 columns, without",
         [&] {
             std::string t = line_cut(chain_a, 10, 54);
             t.pop_back();
             return t;
         }(),
         false},
        {"lines longer than gemmi reads", replaced_all(chain_a, "\n", std::string(60, ' ') + "X\n"), true},
        {"old-style identifiers in columns 73-80",
         replaced_all(chain_a, "           C\n", "      1ABC 123\n"), true},
        {"ANISOU after its atom",
         inserted(chain_a, 2,
                  "ANISOU    1  N   ALA A   1      100    200    300     10     20     30       N\n"),
         true},
        {"ANISOU away from its atom",
         "ANISOU    1  N   ALA A   1      100    200    300     10     20     30\n" + chain_a, false},
        {"coordinate with an exponent", replaced_all(chain_a, "   7.453", " 7.453e0"), true},
        {"coordinate that is not a number", replaced_all(chain_a, "   7.453", "  7.4.53"), false},
        {"residue number with a stray character", replaced_all(chain_a, "   3 ", "  3x "), false},
        {"lower-case atom record", replaced_all(chain_a, "ATOM  ", "atom  "), false},
        {"a tab", replaced_all(chain_a, "ALA A   1", "ALA\tA   1"), false},
        {"an impossible cell", "CRYST1   10.000   20.000   30.000   0.00  90.00  90.00 P 1\n" + chain_a,
         false},
        {"anything after END", chain_a + "END\n" + "ATOM  garbage\nMODEL\n", true},
        // gemmi reads a connection's last fields wherever a record is
        // longer than 73 characters: records that end among them.
        {"LINK, LINKR and SSBOND records that end within their last fields",
         [] {
             const std::string link =
                 "LINK         O   ALA A   1                 N   ALA A   2     1555   1555 ";
             const std::string ssbond =
                 "SSBOND   1 CYS A    1    CYS A    3                          1555   1555 ";
             std::string records;
             for (std::size_t extra = 0; extra < 7; ++extra)
                 for (const std::string& r : {link, "LINKR" + link.substr(5), ssbond})
                     records += r + std::string("2.055LINK").substr(0, extra) + "\n";
             return records;
         }() +
             chain_a,
         true},
        {"a data_ line", chain_a + "data_x\n", false},
        {"a header without atoms", header, true},
    };
    test::TempDir tmp;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::write_file(tmp / "case.pdb", c.text);
        compare(tmp / "case.pdb", c.fast_reads);
    }
    // gemmi reads the first 120 characters of a line and skips the rest,
    // also of a line whose old-style identifier is cut off: the rest, an
    // atom record here, is no line of its own to either reader.
    {
        SCOPED_TRACE("an old-style identifier on a line longer than gemmi reads");
        const std::string tail = pdb_atom("ATOM", " CA ", ' ', "ALA", "A", "   9 ", 7.0, 8.0, 9.0);
        const std::size_t second = chain_a.find('\n') + 1;
        const std::size_t end = chain_a.find('\n', second);
        std::string line = chain_a.substr(second, end - second);
        line = line.substr(0, 72) + "    1ABC 123";
        line += std::string(120 - line.size(), ' ');
        const std::string text = chain_a.substr(0, second) + line + tail + chain_a.substr(end);
        test::write_file(tmp / "case.pdb", text);
        compare(tmp / "case.pdb", true);
        test::write_file(tmp / "cut.pdb", chain_a.substr(0, second) + line + chain_a.substr(end));
        const BackboneFile whole = read_rows(tmp / "case.pdb", {}, Reader::gemmi);
        const BackboneFile cut = read_rows(tmp / "cut.pdb", {}, Reader::gemmi);
        ASSERT_EQ(whole.error, "");
        EXPECT_EQ(whole.rows.size(), cut.rows.size());
        expect_same_rows(whole.rows, cut.rows, "the line cut at 120 characters");
    }
    // A byte that is not printable ASCII anywhere in an atom line (the line
    // is scanned eight bytes at a time) declines the file; a carriage
    // return does too, but at the line's end.
    const std::size_t second = chain_a.find('\n') + 1;
    const std::size_t width = chain_a.find('\n', second) - second;
    for (const std::size_t column : {std::size_t{0}, std::size_t{7}, std::size_t{8}, std::size_t{15},
                                     std::size_t{30}, std::size_t{53}, width - 2, width - 1})
        for (const char byte : {'\x01', '\x1f', '\x7f', '\x80', '\xc3', '\r'}) {
            SCOPED_TRACE("byte " + std::to_string(static_cast<unsigned char>(byte)) + " in column " +
                         std::to_string(column + 1));
            std::string text = chain_a;
            text[second + column] = byte;
            test::write_file(tmp / "case.pdb", text);
            compare(tmp / "case.pdb", byte == '\r' && column + 1 == width);
        }
}

}  // namespace
}  // namespace phipsi

namespace phipsi {
namespace {

// A structure's atoms as PDB lines; `model_records[m]`: whether model m
// opens with a MODEL record (every model ends with ENDMDL when there are
// several).
std::string as_pdb(const gemmi::Structure& st, const std::vector<bool>& model_records)
{
    std::string out;
    for (std::size_t m = 0; m < st.models.size(); ++m) {
        if (model_records.at(m))
            out += "MODEL     " + std::string(4 - st.models[m].name.size(), ' ') + st.models[m].name + "\n";
        for (const gemmi::Chain& ch : st.models[m].chains)
            for (const gemmi::Residue& r : ch.residues) {
                char seq[8];
                std::snprintf(seq, sizeof seq, "%4d%c", r.seqid.num.value,
                              r.seqid.icode == '\0' ? ' ' : r.seqid.icode);
                for (const gemmi::Atom& a : r.atoms) {
                    const std::string element = a.element.uname();
                    const std::string name = a.name.size() < 4 && element.size() == 1 ? " " + a.name : a.name;
                    char field[5];
                    std::snprintf(field, sizeof field, "%-4s", name.c_str());
                    out += pdb_atom(r.het_flag == 'H' ? "HETATM" : "ATOM", field, a.altloc ? a.altloc : ' ',
                                    r.name.c_str(), ch.name.c_str(), seq, a.pos.x, a.pos.y, a.pos.z,
                                    (std::string(2 - element.size(), ' ') + element).c_str());
                }
            }
        if (st.models.size() > 1) out += "ENDMDL\n";
    }
    return out + "END\n";
}

// Where one chain ends and the next begins, and what the rows and Rama-Z
// keep across it: each case as PDB and as mmCIF, both read by gemmi and by
// the fast reader a chain at a time.
TEST(FastReader, ChainBoundaries)
{
    const gemmi::Structure entry = read_structure_file(std::string(TEST_DATA_DIR) + "/structures/1orc.cif");
    const gemmi::Chain& cro = entry.models.at(0).chains.at(0);
    ASSERT_GT(cro.residues.size(), 60u);
    const auto moved = [](gemmi::Chain c, const std::string& name, double x, double z = 0) {
        c.name = name;
        for (gemmi::Residue& r : c.residues)
            for (gemmi::Atom& a : r.atoms) a.pos += gemmi::Position(x, 0, z);
        return c;
    };
    const auto is_backbone = [](const gemmi::Atom& a) {
        return a.name == "N" || a.name == "CA" || a.name == "C" || a.name == "O";
    };
    // Residues [from, to) of the chain with their backbone in two conformers,
    // B a little off A.
    const auto two_conformers = [&](gemmi::Chain c, std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i) {
            std::vector<gemmi::Atom>& atoms = c.residues.at(i).atoms;
            std::vector<gemmi::Atom> second;
            for (gemmi::Atom& a : atoms)
                if (is_backbone(a)) {
                    a.altloc = 'A';
                    second.push_back(a);
                    second.back().altloc = 'B';
                    second.back().pos += gemmi::Position(0.3, -0.2, 0.25);
                }
            atoms.insert(atoms.end(), second.begin(), second.end());
        }
        return c;
    };
    const auto model = [](const std::string& name, std::vector<gemmi::Chain> chains) {
        gemmi::Model m(name);
        m.chains = std::move(chains);
        return m;
    };
    const auto structure = [](std::vector<gemmi::Model> models) {
        gemmi::Structure st;
        st.models = std::move(models);
        return st;
    };

    // Chain A again after B, with the same numbers and some angles changed:
    // phenix's residues of a chain ID are one list.
    gemmi::Chain again = moved(cro, "A", 60);
    for (std::size_t i = 0; i < again.residues.size(); i += 5)
        for (gemmi::Atom& a : again.residues[i].atoms)
            if (a.name == "CA") a.pos += gemmi::Position(0, 0.4, 0);
    // Chain A's residues parted by chain B.
    gemmi::Chain first_half = cro, second_half = cro;
    first_half.residues.resize(30);
    second_half.residues.erase(second_half.residues.begin(), second_half.residues.begin() + 30);
    // Forty chains, neighbours 4.5 A apart, one without an O: the finder
    // then pairs strands across chains.
    std::vector<gemmi::Chain> forty;
    for (int k = 0; k < 40; ++k) {
        const std::string name(1, static_cast<char>(k < 26 ? 'A' + k : 'a' + (k - 26)));
        forty.push_back(moved(cro, name, 4.5 * (k % 4), 50.0 * (k / 4)));
    }
    std::erase_if(forty[7].residues[20].atoms, [](const gemmi::Atom& a) { return a.name == "O"; });
    // Chains without amino acids: waters, side chains only, and a blank ID.
    gemmi::Chain waters("W");
    for (int i = 0; i < 4; ++i) {
        gemmi::Residue& w =
            waters.residues.emplace_back(gemmi::ResidueId{gemmi::SeqId(200 + i, ' '), "", "HOH"});
        w.het_flag = 'H';
        gemmi::Atom& o = w.atoms.emplace_back();
        o.name = "O";
        o.element = gemmi::El::O;
        o.pos = gemmi::Position(5.0 * i, 40, 40);
    }
    gemmi::Chain side_chains = moved(cro, "C", -40);
    for (gemmi::Residue& r : side_chains.residues)
        std::erase_if(r.atoms, [&](const gemmi::Atom& a) { return is_backbone(a) || a.name == "CB"; });
    // Conformers up to the end of chain A and from the start of chain B.
    const std::size_t n = cro.residues.size();
    const std::vector<gemmi::Chain> conformers = {two_conformers(cro, n - 2, n),
                                                  two_conformers(moved(cro, "B", 30), 0, 2)};

    struct Case {
        const char* name;
        gemmi::Structure st;
        std::vector<bool> model_records;
    };
    const std::vector<Case> cases = {
        {"a chain ID that comes back with its numbers",
         structure({model("1", {cro, moved(cro, "B", 30), again})}),
         {false}},
        {"a chain parted by another",
         structure({model("1", {first_half, moved(cro, "B", 30), second_half})}),
         {false}},
        {"a model of forty chains", structure({model("1", forty)}), {false}},
        {"chains without amino acids",
         structure({model("1", {cro, waters, moved(cro, "", 30), side_chains, moved(cro, "B", 60)})}),
         {false}},
        {"conformers across a chain end", structure({model("1", conformers)}), {false}},
        // Models label conformers their own way (mmCIF: when there are
        // several; PDB: when it has MODEL records, which may come late).
        {"conformers in the first of two models",
         structure({model("1", conformers), model("2", {cro})}),
         {true, true}},
        {"models without MODEL records, then one with",
         structure({model("1", conformers), model("2", conformers), model("3", conformers)}),
         {false, false, true}},
        {"an empty model between two",
         structure({model("1", conformers), model("2", {}), model("3", {cro})}),
         {true, true, true}},
        {"models 9 to 11",
         structure({model("9", conformers), model("10", conformers), model("11", {cro})}),
         {true, true, true}},
    };
    test::TempDir tmp;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::write_file(tmp / "case.pdb", as_pdb(c.st, c.model_records));
        compare(tmp / "case.pdb", true);
        test::write_file(tmp / "case.cif", as_mmcif(c.st));
        compare(tmp / "case.cif", true);
        if (HasFatalFailure()) return;
    }
}

}  // namespace
}  // namespace phipsi
