#include "coordinates/pdb_atoms.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <exception>
#include <string_view>
#include <vector>

#include <gemmi/pdb.hpp>

#include "coordinates/slim_structure.hpp"

namespace phipsi {

namespace {

using gemmi::pdb_impl::is_record_type;
using gemmi::pdb_impl::is_record_type3;
using std::string_view;

// read_pdb's read_string on a line whose only control characters are its
// line end: the field up to the line end, blanks trimmed; a view, not a copy.
string_view field(const char* p, std::size_t width)
{
    std::size_t n = 0;
    while (n < width && p[n] != '\n' && p[n] != '\r' && p[n] != '\0') ++n;
    string_view f(p, n);
    while (!f.empty() && f.front() == ' ') f.remove_prefix(1);
    while (!f.empty() && f.back() == ' ') f.remove_suffix(1);
    return f;
}

bool digits(string_view s)
{
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool alphanumeric(string_view s)
{
    return std::all_of(s.begin(), s.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    });
}

// Columns 23-26 as a number read_pdb reads the way it is written: right
// justified decimal, or four hybrid-36 characters. Anything else read_pdb
// reads partly (up to a stray character) or as no number at all.
bool plain_residue_number(const char* p)
{
    const string_view text(p, 4);
    if (p[0] >= 'A') return alphanumeric(text);
    string_view number = text.substr(std::min(text.size(), text.find_first_not_of(' ')));
    if (!number.empty() && number.front() == '-') number.remove_prefix(1);
    return digits(number);
}

// read_pdb's element of an atom line: columns 77-78 when they hold a
// letter, else what the name tells.
gemmi::El element_of(const char* line, std::size_t len)
{
    const auto alpha = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    if (len > 76 && (alpha(line[76]) || alpha(line[77]))) return gemmi::Element(line + 76).elem;
    if (gemmi::alpha_up(line[12]) == 'H' && line[15] != ' ') return gemmi::El::H;
    if (gemmi::is_digit(line[12])) return gemmi::impl::find_single_letter_element(line[13]);
    if (gemmi::is_digit(line[13])) return gemmi::impl::find_single_letter_element(line[12]);
    return gemmi::Element(line + 12).elem;
}

class PdbStream {
public:
    PdbStream(ReadAs names, AtomSink& atoms, PdbFacts& facts, std::string& declined)
        : names_(names), atoms_(atoms), facts_(facts), declined_(declined)
    {
    }

    enum class Next { more, end, declined };
    Next line(string_view text, bool newline);
    bool finish();

private:
    Next decline(std::string why)
    {
        declined_ = std::move(why);
        return Next::declined;
    }
    Next atom(std::size_t len);
    Next model(std::size_t len);
    bool open_model(const std::string& name);

    ReadAs names_;
    AtomSink& atoms_;
    PdbFacts& facts_;
    std::string& declined_;
    long number_ = 0;
    // What read_pdb reads a line into; it is not cleared between lines.
    char line_[pdb_line_limit + 2] = {};
    bool model_open_ = false, chain_open_ = false, after_atom_ = false;
    std::string model_, chain_;
    std::vector<std::string> models_;
    // The records of the cell and its symmetry, which read_pdb can refuse
    // (an impossible angle): given to it at the end, alone.
    std::string cell_records_;
};

bool PdbStream::open_model(const std::string& name)
{
    if (std::find(models_.begin(), models_.end(), name) != models_.end()) return false;
    models_.push_back(name);
    atoms_.add_model(name);
    model_ = name;
    model_open_ = true;
    chain_open_ = false;
    return true;
}

PdbStream::Next PdbStream::atom(std::size_t len)
{
    char* const line = line_;
    if (std::strncmp(line, "ATOM  ", 6) != 0 && std::strncmp(line, "HETATM", 6) != 0)
        return decline("an atom record spelled otherwise than ATOM or HETATM");
    if (len < 55) return decline("an atom line too short");  // read_pdb refuses it
    if (!plain_residue_number(line + 22)) return decline("a residue number read_pdb reads otherwise");
    const string_view chain = field(line + 20, 2);
    if (!chain_open_ || chain != chain_) {
        if (!model_open_ && !open_model(std::to_string(models_.size() + 1)))
            return decline("atoms between models");  // read_pdb refuses them
        chain_.assign(chain);
        atoms_.start_chain(model_, chain_);
        chain_open_ = true;
    }
    const gemmi::SeqId seqid = gemmi::pdb_impl::read_seq_id(line + 22);
    StreamedAtom a;
    a.residue_name = field(line + 17, 3);
    a.seqnum = seqid.num.value;
    a.icode = seqid.icode;
    if (len > 72) a.segment = field(line + 72, 4);
    a.name = field(line + 12, 4);
    a.altloc = gemmi::pdb_impl::read_altloc(line[16]);
    if (SlimStructure::keeps(a.name)) a.el = element_of(line, len);
    a.x = gemmi::pdb_impl::read_double(line + 30, 8);
    a.y = gemmi::pdb_impl::read_double(line + 38, 8);
    a.z = gemmi::pdb_impl::read_double(line + 46, 8);
    atoms_.add(a);
    after_atom_ = true;
    return Next::more;
}

PdbStream::Next PdbStream::model(std::size_t len)
{
    // read_pdb reads columns 11-14 of any line, short or not.
    if (len < 14) return decline("a MODEL record without its number");
    if (std::strncmp(line_, "MODEL ", 6) != 0) return decline("a model record spelled otherwise than MODEL");
    if (model_open_) return decline("MODEL before the model before it ended");
    if (!digits(field(line_ + 10, 4))) return decline("a model number that is not a plain number");
    if (!open_model(std::to_string(gemmi::pdb_impl::read_int(line_ + 10, 4))))
        return decline("a model number given twice");
    return Next::more;
}

PdbStream::Next PdbStream::line(string_view text, bool newline)
{
    ++number_;
    // Eight bytes at a time while each is printable ASCII (no byte below
    // 0x20, none from 0x7f: no borrow of w - 0x20, no high bit in w or in
    // w + 1), then byte by byte from the first word that is not.
    constexpr std::uint64_t ones = 0x0101010101010101;
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t w;
        std::memcpy(&w, text.data() + i, 8);
        if ((((w - ones * 0x20) | w | (w + ones)) & ones * 0x80) != 0) break;
    }
    for (; i < text.size(); ++i) {
        const auto u = static_cast<unsigned char>(text[i]);
        if ((u < 0x20 || u >= 0x7f) && !(text[i] == '\r' && i + 1 == text.size()))
            return decline("control characters or bytes outside ASCII");
    }
    // The line as read_pdb is handed it: its first characters, with the
    // newline when that fits.
    const auto limit = static_cast<std::size_t>(pdb_line_limit);
    std::size_t len = std::min(text.size(), limit);
    std::memcpy(line_, text.data(), len);
    if (newline && len < limit) line_[len++] = '\n';
    line_[len] = '\0';
    try {
        prepare_pdb_line(line_, number_, names_, &facts_);
    } catch (const std::exception& e) {
        return decline(e.what());
    }
    len = std::strlen(line_);
    const bool after_atom = after_atom_;
    after_atom_ = false;
    // The records in read_pdb's order of tests; a record it reads without
    // any effect on the atoms or a way to fail is passed over.
    if (is_record_type(line_, "ATOM") || is_record_type(line_, "HETATM")) return atom(len);
    if (is_record_type(line_, "ANISOU"))
        return after_atom ? Next::more : decline("ANISOU not right after its atom");
    if (is_record_type(line_, "CRYST1") || is_record_type(line_, "MTRIXn") ||
        is_record_type(line_, "SCALEn") || is_record_type(line_, "ORIGX")) {
        cell_records_.append(line_, len);
        if (line_[len - 1] != '\n') cell_records_ += '\n';
        return Next::more;
    }
    if (is_record_type(line_, "MODEL")) return model(len);
    if (is_record_type(line_, "ENDMDL")) {
        model_open_ = chain_open_ = false;
        return Next::more;
    }
    if (is_record_type3(line_, "TER")) {
        // phenix's reading: TER ends a chain even where its ID goes on.
        if (names_ == ReadAs::phenix) chain_open_ = false;
        return Next::more;
    }
    if (is_record_type3(line_, "END")) return Next::end;
    if (is_record_type(line_, "data") || is_record_type(line_, "{\"da"))
        return decline("a line that read_pdb takes for another format");
    return Next::more;
}

bool PdbStream::finish()
{
    if (!atoms_.has_models()) atoms_.add_model("1");
    try {
        (void)gemmi::read_pdb_string(cell_records_, "cell");
    } catch (const std::exception& e) {
        declined_ = std::string("gemmi refuses the cell: ") + e.what();
        return false;
    }
    return true;
}

}  // namespace

bool read_pdb_atoms(LineBlocks& lines, ReadAs names, AtomSink& atoms, PdbFacts& facts, std::string& declined)
{
    facts = {};
    PdbStream pdb(names, atoms, facts, declined);
    string_view line;
    while (lines.next(line)) {
        const PdbStream::Next next = pdb.line(line, !lines.last_line_unterminated());
        if (next == PdbStream::Next::declined) return false;
        if (next == PdbStream::Next::end) {
            // gemmi reads no further, but how far ahead its source finds a
            // damaged compressed stream is its own: such a file is left to it.
            while (lines.next(line)) {
            }
            break;
        }
    }
    if (!lines.ok()) {
        declined = lines.problem();
        return false;
    }
    return pdb.finish();
}

}  // namespace phipsi
