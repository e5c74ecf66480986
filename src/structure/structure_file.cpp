#include "structure/structure_file.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <exception>
#include <string>
#include <string_view>

#include <gemmi/cif.hpp>
#include <gemmi/mmcif.hpp>
#include <gemmi/pdb.hpp>

#include "structure/parent_code.hpp"
#include "structure/read_error.hpp"
#include "structure/text_source.hpp"

namespace phipsi {

namespace {

// How far into a file its format must show.
constexpr std::size_t head_size = 4096;

bool starts_with_nocase(std::string_view text, std::string_view word)
{
    if (text.size() < word.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(text[i])) != word[i]) return false;
    return true;
}

// Record names a PDB file can open with, refinement and modelling programs'
// output included.
bool is_pdb_record(std::string_view line)
{
    static constexpr std::array<std::string_view, 44> records = {
        "HEADER", "OBSLTE", "TITLE ", "SPLIT ", "CAVEAT", "COMPND", "SOURCE", "KEYWDS", "EXPDTA",
        "NUMMDL", "MDLTYP", "AUTHOR", "REVDAT", "SPRSDE", "JRNL  ", "REMARK", "DBREF",  "SEQADV",
        "SEQRES", "MODRES", "HET   ", "HETNAM", "HETSYN", "FORMUL", "HELIX ", "SHEET ", "SSBOND",
        "LINK  ", "CISPEP", "SITE  ", "CRYST1", "ORIGX",  "SCALE",  "MTRIX",  "MODEL ", "ATOM  ",
        "ANISOU", "TER",    "HETATM", "ENDMDL", "CONECT", "MASTER", "END",    "USER  "};
    std::string padded(line.substr(0, 6));
    padded.resize(6, ' ');
    for (std::string_view r : records)
        if (starts_with_nocase(padded, r)) return true;
    return false;
}

// A line of an ATOM/HETATM record whose columns 73-80 hold an old-style
// entry code and serial number instead of segment, element and charge would
// make gemmi stop on the charge field; such columns carry nothing we use, so
// the line is cut before them and gemmi infers the element from the name.
void drop_old_style_id(char* line)
{
    if (std::strncmp(line, "ATOM  ", 6) != 0 && std::strncmp(line, "HETATM", 6) != 0) return;
    const std::size_t len = std::strlen(line);
    if (len <= 76) return;
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    bool old_style = digit(line[76]) || (len > 77 && digit(line[77]));
    if (len > 78) {
        // The test gemmi applies to the charge field, columns 79-80.
        char d = line[78], s = line[79];
        if (digit(s)) std::swap(d, s);
        if (digit(d) && !(s == '+' || s == '-' || s == '\0' || std::isspace(static_cast<unsigned char>(s))))
            old_style = true;
    }
    if (!old_style) return;
    line[72] = '\n';
    line[73] = '\0';
}

// gemmi reads a LINK or SSBOND record's distance from columns 74-78, and a
// LINKR record's name from columns 73-80, whenever the record is longer
// than 73 characters (its newline counted): past the end of a record that
// stops in between. Padded with blanks to column 80, such a record is read
// within itself; nothing here looks at those fields.
void pad_connection_record(char* line)
{
    const std::size_t len = std::strlen(line);
    if (len <= 73 || len >= 80) return;
    // gemmi tells these records by their first four letters, in any case.
    const auto record = [&](const char* name) {
        for (int i = 0; i < 4; ++i)
            if (std::toupper(static_cast<unsigned char>(line[i])) != name[i]) return false;
        return true;
    };
    if (!record("LINK") && !record("SSBO")) return;
    const bool newline = line[len - 1] == '\n';
    std::memset(line + len - newline, ' ', 80 - (len - newline));
    std::size_t end = 80;
    if (newline) line[end++] = '\n';
    line[end] = '\0';
}

// A field as coordinates are written ("-12.345"): from_chars surely reads
// it whole, and is not asked.
bool plain_decimal(std::string_view field)
{
    if (!field.empty() && field[0] == '-') field.remove_prefix(1);
    bool digit = false, point = false;
    for (const char c : field) {
        if (c >= '0' && c <= '9') {
            digit = true;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    return digit;
}

// gemmi takes a coordinate field up to its first character that cannot be
// part of a number, without a word: "  12.3x5" as 12.3, "abc.def" as 0. Such
// a field would give wrong angles, so it makes the file unreadable instead.
void check_coordinates(const char* line, long number)
{
    // The record names as gemmi tells them: four letters, any case.
    if (!starts_with_nocase(line, "ATOM") && !starts_with_nocase(line, "HETA")) return;
    if (std::strlen(line) < 55) return;  // gemmi names the line as too short
    for (std::size_t f = 0; f < 3; ++f) {
        std::string_view field(line + 30 + 8 * f, 8);
        while (!field.empty() && field.front() == ' ') field.remove_prefix(1);
        while (!field.empty() && field.back() == ' ') field.remove_suffix(1);
        const std::string_view digits = field.substr(!field.empty() && field.front() == '+' ? 1 : 0);
        if (plain_decimal(digits)) continue;
        double value;
        const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size())
            throw ReadError("line " + std::to_string(number) + ": the " + "xyz"[f] +
                            " coordinate is not a number: '" + std::string(field) + "'");
    }
}

// Sets the backbone names of an ATOM/HETATM line's name field as `names`
// asks; true when a name was read from column 13 as its writer meant it.
bool place_backbone_name(char* line, ReadAs names)
{
    if (std::strncmp(line, "ATOM  ", 6) != 0 && std::strncmp(line, "HETATM", 6) != 0) return false;
    const std::size_t len = std::strlen(line);
    if (len < 20) return false;
    char* field = line + 12;
    std::string_view name(field, 4);
    name.remove_prefix(std::min(name.size(), name.find_first_not_of(' ')));
    name = name.substr(0, name.find_last_not_of(' ') + 1);
    if (name != "N" && name != "CA" && name != "C") return false;
    char placed[5] = "    ";
    std::memcpy(placed + 1, name.data(), name.size());
    if (std::memcmp(field, placed, 4) == 0) return false;
    if (names == ReadAs::phenix) {
        for (int i = 0; i < 4; ++i)
            field[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(field[i])));
        return false;
    }
    // gemmi's test for an element in columns 77-78.
    const bool element = len > 76 && (std::isalpha(static_cast<unsigned char>(line[76])) ||
                                      std::isalpha(static_cast<unsigned char>(line[77])));
    std::string resname(line + 17, 3);
    resname.erase(std::remove(resname.begin(), resname.end(), ' '), resname.end());
    if (element || field[0] == ' ' || parent_code(resname) == 'X') return false;
    std::memcpy(field, placed, 4);
    return true;
}

// gemmi's PDB reader pulls lines through this, one line a call.
struct PdbLines {
    TextSource& source;
    PdbFacts* facts;
    ReadAs names;
    long number = 0;
    char* gets(char* line, int size)
    {
        char* got = source.gets(line, size);
        if (!got) return got;
        const std::size_t len = std::strlen(line);
        const bool unended = len > 0 && line[len - 1] != '\n';
        prepare_pdb_line(line, ++number, names, facts);
        // gemmi skips the rest of a line longer than it reads, seeing that
        // the line it was given has no end. A line the preparing cut short
        // has one: its rest is skipped here, as gemmi skips it, or it
        // would be read as the next line.
        const std::size_t now = std::strlen(line);
        if (unended && now > 0 && line[now - 1] == '\n')
            for (int c = source.getc(); c > 0 && c != '\n'; c = source.getc()) {
            }
        return got;
    }
    int getc() { return source.getc(); }
};

// What gemmi's read_pdb takes: an input that hands out a stream of lines.
// Ours is our own line source (gzip told by content, the coordinate fields
// checked), given to gemmi as an already uncompressing stream.
struct PdbInput {
    PdbLines lines;
    const std::string& name;
    bool is_stdin() const { return false; }
    bool is_compressed() const { return true; }
    const std::string& path() const { return name; }
    PdbLines get_uncompressing_stream() const { return lines; }
};

// The first line with more than blanks on it (and, for mmCIF, not a comment).
std::string_view first_content_line(std::string_view head, bool skip_hash_comments)
{
    std::size_t at = 0;
    while (at < head.size()) {
        std::size_t end = head.find('\n', at);
        if (end == std::string_view::npos) end = head.size();
        std::string_view line = head.substr(at, end - at);
        std::size_t first = line.find_first_not_of(" \t\r");
        if (first != std::string_view::npos && !(skip_hash_comments && line[first] == '#')) return line;
        at = end + 1;
    }
    return {};
}

// gemmi reads an _atom_site table that lacks a column it needs as no atoms
// at all; that is a broken file, not an empty one.
void check_atom_site(const gemmi::cif::Block& block)
{
    static const char* const needed[] = {
        "id",      "type_symbol", "label_alt_id", "label_asym_id",  "Cartn_x",
        "Cartn_y", "Cartn_z",     "occupancy",    "B_iso_or_equiv", "auth_seq_id"};
    bool any = false;
    for (const gemmi::cif::Item& item : block.items) {
        if (item.type == gemmi::cif::ItemType::Pair && gemmi::istarts_with(item.pair[0], "_atom_site."))
            any = true;
        if (item.type == gemmi::cif::ItemType::Loop && !item.loop.tags.empty() &&
            gemmi::istarts_with(item.loop.tags[0], "_atom_site."))
            any = true;
    }
    if (!any) return;
    for (const char* tag : needed)
        if (!block.has_tag(std::string("_atom_site.") + tag))
            throw ReadError(std::string("PDBx/mmCIF: _atom_site has no ") + tag + " column");
}

}  // namespace

void prepare_pdb_line(char* line, long number, ReadAs names, PdbFacts* facts)
{
    check_coordinates(line, number);
    drop_old_style_id(line);
    pad_connection_record(line);
    const bool left_justified = place_backbone_name(line, names);
    if (facts) {
        facts->left_justified_names = facts->left_justified_names || left_justified;
        if (std::strncmp(line, "MODEL ", 6) == 0) facts->model_records = true;
    }
}

CoordinateFormat sniff_format(std::string_view head)
{
    if (head.empty()) throw ReadError("empty file");
    const auto control = [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u < 0x20 && u != '\t' && u != '\n' && u != '\r' && u != '\f' && u != '\v';
    };
    // Eight bytes at a time; only a word with a byte below 0x20 in it (a
    // line's end, most often) is looked at byte by byte.
    constexpr std::uint64_t ones = 0x0101010101010101;
    std::size_t i = 0;
    for (; i + 8 <= head.size(); i += 8) {
        std::uint64_t w;
        std::memcpy(&w, head.data() + i, 8);
        if (((w - ones * 0x20) & ~w & ones * 0x80) == 0) continue;
        for (std::size_t k = i; k < i + 8; ++k)
            if (control(head[k])) throw ReadError("binary data, not a PDB or PDBx/mmCIF file");
    }
    for (; i < head.size(); ++i)
        if (control(head[i])) throw ReadError("binary data, not a PDB or PDBx/mmCIF file");
    std::string_view cif_line = first_content_line(head, true);
    cif_line.remove_prefix(std::min(cif_line.size(), cif_line.find_first_not_of(" \t")));
    if (starts_with_nocase(cif_line, "DATA_")) return CoordinateFormat::mmcif;
    // PDB records start in column 1.
    std::string_view line = first_content_line(head, false);
    if (is_pdb_record(line)) return CoordinateFormat::pdb;
    if (line.empty()) throw ReadError("nothing but blanks");
    if (line.find_first_not_of(" \t") < line.size() && line[line.find_first_not_of(" \t")] == '<')
        throw ReadError("HTML or XML, not a PDB or PDBx/mmCIF file");
    throw ReadError("not a PDB or PDBx/mmCIF file");
}

namespace {

gemmi::Structure read_structure(TextSource& source, const std::string& name, PdbFacts* facts, ReadAs names)
{
    if (facts) *facts = {};
    const CoordinateFormat format = sniff_format(source.peek(head_size));
    try {
        if (format == CoordinateFormat::pdb) {
            gemmi::PdbReadOptions options;
            options.split_chain_on_ter = names == ReadAs::phenix;
            return gemmi::read_pdb(PdbInput{PdbLines{source, facts, names}, name}, options);
        }
        gemmi::cif::Document doc;
        {
            const std::string text = source.read_rest(longest_cif_line);
            doc = gemmi::cif::read_memory(text.data(), text.size(), name.c_str());
        }
        if (doc.blocks.empty()) throw ReadError("PDBx/mmCIF without a data block");
        check_atom_site(doc.blocks[0]);
        return structure_of_block(doc.blocks[0]);
    } catch (const ReadError&) {
        throw;
    } catch (const std::bad_alloc&) {
        throw ReadError("out of memory");
    } catch (const std::exception& e) {
        std::string what = e.what();
        // The mmCIF parser starts with "NAME:LINE:COLUMN: "; the caller names the file.
        if (what.compare(0, name.size() + 1, name + ":") == 0) {
            const std::size_t line_end = what.find(':', name.size() + 1);
            const std::size_t col_end =
                line_end == std::string::npos ? line_end : what.find(':', line_end + 1);
            if (col_end != std::string::npos)
                what = "line " + what.substr(name.size() + 1, line_end - name.size() - 1) + ", column " +
                       what.substr(line_end + 1, col_end - line_end - 1) + ":" + what.substr(col_end + 1);
        }
        // Keep the report to one line: gemmi may quote the offending line.
        for (char& c : what)
            if (c == '\n' || c == '\r') c = ' ';
        while (!what.empty() && what.back() == ' ') what.pop_back();
        throw ReadError(what);
    }
}

}  // namespace

gemmi::Structure read_structure_file(const std::string& path, PdbFacts* facts, ReadAs names)
{
    TextSource source(path);
    return read_structure(source, path == "-" ? "stdin" : path, facts, names);
}

gemmi::Structure read_structure_text(std::string text, const std::string& name, PdbFacts* facts, ReadAs names)
{
    TextSource source(TextSource::InMemory{std::move(text)});
    return read_structure(source, name == "-" ? "stdin" : name, facts, names);
}

gemmi::Structure structure_of_block(const gemmi::cif::Block& block)
{
    return gemmi::make_structure_from_block(block);
}

}  // namespace phipsi
