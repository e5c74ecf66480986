#include "coordinates/cif_atoms.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <unordered_set>
#include <vector>

#include <gemmi/cifdoc.hpp>

#if defined(__SSE2__) && !defined(PHIPSI_PORTABLE)
#include <emmintrin.h>
#endif

#include "coordinates/cif_numbers.hpp"
#include "coordinates/gemmi_refusal.hpp"
#include "coordinates/short_text.hpp"
#include "coordinates/slim_structure.hpp"
#include "coordinates/word_bits.hpp"
#include "structure/structure_file.hpp"

namespace phipsi {

namespace {

using std::string_view;

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

std::string lowered(string_view s)
{
    std::string out(s);
    for (char& c : out) c = lower(c);
    return out;
}

bool istarts(string_view s, string_view prefix)
{
    if (s.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (lower(s[i]) != prefix[i]) return false;
    return true;
}

// Text as gemmi's grammar surely takes it: printable ASCII and tabs.
bool printable(string_view s)
{
    for (char c : s) {
        const auto u = static_cast<unsigned char>(c);
        if ((u < 0x20 && c != '\t') || u >= 0x7f) return false;
    }
    return true;
}

inline bool is_null(string_view v) { return v.size() == 1 && (v[0] == '?' || v[0] == '.'); }

// gemmi's as_string: nulls empty, quotes taken off (text fields never reach here).
// Made where it is called: four times a row.
[[gnu::always_inline]] inline string_view unquoted(string_view v)
{
    if (is_null(v)) return {};
    if (!v.empty() && (v[0] == '\'' || v[0] == '"')) return v.substr(1, v.size() - 2);
    return v;
}

// What from_chars reads of the forms the short readings leave: apart, so
// that the short ones are made where they are called.
[[gnu::noinline]] bool long_integer(string_view v, int& out)
{
    const char* b = v.data();
    const char* e = b + v.size();
    if (b != e && *b == '+') ++b;
    if (b == e || (*b == '-' && b + 1 == e)) return false;
    auto [p, ec] = std::from_chars(b, e, out);
    return ec == std::errc() && p == e && (*b != '-' || b[1] >= '0');
}

// A plain integer as gemmi's strict reading takes it.
inline bool integer(string_view v, int& out) { return short_integer(v, out) || long_integer(v, out); }

// Bit i: byte i of the 64 at p is a space or a tab. `odd` gets the bytes
// that are neither those nor printable ASCII. Without a branch per byte: a
// row's twenty-odd word edges would each cost a mispredicted branch.
#if defined(__SSE2__) && !defined(PHIPSI_PORTABLE)
std::uint64_t blank_bits(const char* p, std::uint64_t& odd)
{
    const __m128i space = _mm_set1_epi8(' '), tab = _mm_set1_epi8('\t');
    const __m128i printable_from = _mm_set1_epi8(0x21), del = _mm_set1_epi8(0x7f);
    std::uint64_t blank = 0, outside = 0;
    for (int i = 0; i < 4; ++i) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
        const __m128i b = _mm_or_si128(_mm_cmpeq_epi8(v, space), _mm_cmpeq_epi8(v, tab));
        // A signed comparison: the bytes from 0x80 are below 0x21 too.
        const __m128i o = _mm_or_si128(_mm_cmplt_epi8(v, printable_from), _mm_cmpeq_epi8(v, del));
        blank |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(b))} << (16 * i);
        outside |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(o))} << (16 * i);
    }
    odd = outside & ~blank;
    return blank;
}
#else
std::uint64_t blank_bits(const char* p, std::uint64_t& odd)
{
    std::uint64_t blank = 0, outside = 0;
    for (int i = 0; i < 64; ++i) {
        const auto u = static_cast<unsigned char>(p[i]);
        blank |= std::uint64_t{u == ' ' || u == '\t'} << i;
        outside |= std::uint64_t{u < 0x21 || u >= 0x7f} << i;
    }
    odd = outside & ~blank;
    return blank;
}
#endif

// The end of the word at p: the first byte from p on that is not printable
// ASCII (a blank most often), or e. The bytes after e may be read
// (LineBlocks::readable_after), and are not looked at.
#if defined(__SSE2__) && !defined(PHIPSI_PORTABLE)
const char* word_end(const char* p, const char* e)
{
    const __m128i printable_from = _mm_set1_epi8(0x21), del = _mm_set1_epi8(0x7f);
    for (; p < e; p += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        // A signed comparison: the bytes from 0x80 are below 0x21 too.
        const auto outside = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_or_si128(_mm_cmplt_epi8(v, printable_from), _mm_cmpeq_epi8(v, del))));
        if (outside != 0) return std::min(p + __builtin_ctz(outside), e);
    }
    return e;
}
#else
const char* word_end(const char* p, const char* e)
{
    for (; p < e; ++p) {
        const auto u = static_cast<unsigned char>(*p);
        if (u <= 0x20 || u >= 0x7f) break;
    }
    return p;
}
#endif

// How the tokenizer takes a word by its first character: as a value
// whatever follows, as a value unless it is a keyword, or otherwise (a
// tag, a quote, a comment, a text field, a reserved character).
enum class Start : unsigned char { value, keyword, other };

constexpr std::array<Start, 256> word_starts = [] {
    std::array<Start, 256> t{};
    for (unsigned char c : std::string_view("_'\"#$[];")) t[c] = Start::other;
    for (unsigned char c : std::string_view("dlsgDLSG")) t[c] = Start::keyword;
    return t;
}();

bool keyword(string_view t)
{
    return t.size() >= 5 && (istarts(t, "data_") || istarts(t, "loop_") || istarts(t, "save_") ||
                             istarts(t, "stop_") || istarts(t, "global_"));
}

// The _atom_site columns gemmi reads; required ones first.
enum Column {
    c_id,
    c_type_symbol,
    c_label_alt_id,
    c_label_asym_id,
    c_x,
    c_y,
    c_z,
    c_occupancy,
    c_b_iso,
    c_auth_seq_id,
    c_label_atom_id,
    c_label_comp_id,
    c_label_seq_id,
    c_ins_code,
    c_formal_charge,
    c_auth_comp_id,
    c_auth_asym_id,
    c_auth_atom_id,
    c_model_num,
    c_count
};
constexpr int required_columns = c_auth_seq_id + 1;
constexpr std::array<string_view, c_count> column_names = {"id",
                                                           "type_symbol",
                                                           "label_alt_id",
                                                           "label_asym_id",
                                                           "cartn_x",
                                                           "cartn_y",
                                                           "cartn_z",
                                                           "occupancy",
                                                           "b_iso_or_equiv",
                                                           "auth_seq_id",
                                                           "label_atom_id",
                                                           "label_comp_id",
                                                           "label_seq_id",
                                                           "pdbx_pdb_ins_code",
                                                           "pdbx_formal_charge",
                                                           "auth_comp_id",
                                                           "auth_asym_id",
                                                           "auth_atom_id",
                                                           "pdbx_pdb_model_num"};

// TagSet hashes a tag's bytes as they lie in memory, as tag_hash reads them.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__);

// The tags of a block in lower case, for the check that none is given
// twice: one buffer holds them all, and a table of their places finds
// them. A tag is copied, lowered and hashed eight bytes at a time, and
// allocates nothing.
class TagSet {
public:
    void clear()
    {
        used_ = 0;
        entries_.clear();
        std::fill(slots_.begin(), slots_.end(), std::size_t{0});
    }

    // Adds the tag; false when the set holds it already, in any letter
    // case. `lowered`: the tag in lower case, valid until the next call;
    // `hash`: tag_hash(lowered).
    bool insert(string_view tag, string_view& lowered, std::uint64_t& hash)
    {
        constexpr std::uint64_t ones = 0x0101010101010101;
        const std::size_t at = used_, n = tag.size();
        // Eight zeros after the tag, so that its last bytes are read and
        // written as a whole word; zeros stay zeros.
        if (names_.size() < at + n + 8) names_.resize(2 * (at + n + 8));
        char* const p = names_.data() + at;
        std::memcpy(p, tag.data(), n);
        std::memset(p + n, 0, 8);
        hash = n;
        for (std::size_t k = 0; k < n; k += 8) {
            std::uint64_t w;
            std::memcpy(&w, p + k, 8);
            // Bytes from 'A' to 'Z' (no high bit, not below 'A', not above
            // 'Z') get 0x20 added.
            const std::uint64_t upper =
                (w + ones * (0x80 - 'A')) & ~(w + ones * (0x80 - 'Z' - 1)) & ~w & ones * 0x80;
            w |= upper >> 2;
            std::memcpy(p + k, &w, 8);
            hash = mixed(hash, w);
        }
        lowered = string_view(p, n);
        if (2 * (entries_.size() + 1) > slots_.size()) grow();
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
            if (slots_[i] == 0) {
                entries_.push_back({hash, at, n});
                slots_[i] = entries_.size();
                used_ = at + n;
                return true;
            }
            const Entry& e = entries_[slots_[i] - 1];
            if (e.hash == hash && string_view(names_.data() + e.at, e.size) == lowered) {
                lowered = string_view(names_.data() + e.at, e.size);
                return false;
            }
        }
    }

private:
    struct Entry {
        std::uint64_t hash;
        std::size_t at, size;  // in names_
    };

    void grow()
    {
        slots_.assign(std::max<std::size_t>(64, 2 * slots_.size()), 0);
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t k = 0; k < entries_.size(); ++k) {
            std::size_t i = entries_[k].hash & mask;
            while (slots_[i] != 0) i = (i + 1) & mask;
            slots_[i] = k + 1;
        }
    }

    std::vector<char> names_;
    std::size_t used_ = 0;  // of names_
    std::vector<Entry> entries_;
    std::vector<std::size_t> slots_;  // 1 + an index into entries_; 0: free
};

class CifStream {
public:
    CifStream(AtomSink& atoms, std::string& declined)
        : atoms_(atoms), declined_(declined), sink_reads_coordinates_(atoms.reads_coordinates())
    {
    }

    bool line(string_view s);
    bool finish();

private:
    enum class Expect { item, pair_value, loop_tags, loop_values };

    bool decline(std::string why)
    {
        declined_ = std::move(why);
        return false;
    }
    bool token(string_view t, bool quoted, bool text_field);
    bool tag(string_view t);
    bool value(string_view t, bool quoted);
    bool end_item();
    bool start_block(string_view name);
    // `in_line`: the fields lie in the line, and the bytes after it may be
    // read (LineBlocks::readable_after).
    bool atom_row(bool in_line);
    int plain_atom_row(string_view s);
    bool plain_row_passed_over(string_view s);
    bool rest_of_block_readable();

    AtomSink& atoms_;
    std::string& declined_;
    const bool sink_reads_coordinates_;

    int block_ = 0;  // data blocks begun; 1 is the one that is read
    std::unordered_set<std::string> block_names_;
    TagSet tags_;
    Expect expect_ = Expect::item;
    std::string pending_tag_;
    std::size_t loop_tags_ = 0, row_position_ = 0;  // values given to the current row
    bool in_text_ = false;
    std::string text_;

    // The values of the first block that can make gemmi's structure reading
    // refuse it (the tags gemmi_refusal names), for surely_accepted to look
    // at, or gemmi to read as a check when they might not pass.
    gemmi::cif::Block rest_;
    bool keep_ = false;               // the current item goes into rest_
    std::vector<bool> kept_columns_;  // of the current loop, those that go into rest_
    int pending_kept_ = -1;           // the pending tag's index as a refusable tag
    TagPlaces places_;                // of the refusable tags in rest_

    // The atom table of the first block.
    bool atom_loop_ = false, atom_loop_seen_ = false;
    std::array<int, c_count> column_{};  // loop position of each column, -1: absent
    std::vector<int> wanted_;            // for each loop position, the Column or -1
    std::array<string_view, c_count + 1> field_{};
    std::array<std::string, c_count> owned_{};
    // For each loop position, where its value goes in field_: its column, or
    // the slot past them for the values not read.
    std::vector<std::size_t> slot_;
    std::vector<std::size_t> word_start_;  // of a plain row's words
    std::vector<std::string> models_;
    std::string model_, chain_;
    StreamedAtom atom_;
    bool chain_open_ = false;
};

bool CifStream::start_block(string_view name)
{
    if (!end_item()) return false;
    if (name.empty()) return decline("a data block without a name");
    if (!block_names_.insert(lowered(name)).second) return decline("two data blocks of one name");
    if (block_ == 1 && !rest_of_block_readable()) return false;
    ++block_;
    tags_.clear();
    if (block_ == 1) rest_.name.assign(name);
    return true;
}

bool CifStream::tag(string_view t)
{
    if (expect_ == Expect::pair_value) return decline("a tag without a value");
    if (expect_ == Expect::loop_values && !end_item()) return false;
    if (block_ == 0) return decline("a tag before the first data block");
    string_view low;
    std::uint64_t hash;
    if (!tags_.insert(t, low, hash)) return decline("a tag given twice in a block");
    const bool atom_site = low.substr(0, 11) == "_atom_site.";
    if (expect_ == Expect::loop_tags) {
        const bool first = loop_tags_ == 0;
        ++loop_tags_;
        if (block_ == 1) {
            if (first) {
                atom_loop_ = atom_site;
                if (atom_site) {
                    if (atom_loop_seen_) return decline("_atom_site in more than one item");
                    atom_loop_seen_ = true;
                    column_.fill(-1);
                    wanted_.clear();
                }
                keep_ = false;
                kept_columns_.clear();
            } else if (atom_site != atom_loop_) {
                return decline("_atom_site columns mixed with others in a loop");
            }
            if (atom_loop_) {
                const string_view name = low.substr(11);
                int col = -1;
                for (int c = 0; c < c_count; ++c)
                    if (name == column_names[c]) col = c;
                if (col >= 0) column_[col] = static_cast<int>(wanted_.size());
                wanted_.push_back(col);
            } else {
                const int kept = refusable_tag(low, hash);
                kept_columns_.push_back(kept >= 0);
                if (kept >= 0) {
                    // The loop goes into rest_ with its first column kept.
                    if (!keep_) rest_.items.emplace_back(gemmi::cif::LoopArg{});
                    keep_ = true;
                    std::vector<std::string>& columns = rest_.items.back().loop.tags;
                    places_[static_cast<std::size_t>(kept)] = {static_cast<int>(rest_.items.size() - 1),
                                                               static_cast<int>(columns.size())};
                    columns.emplace_back(t);
                }
            }
        }
        return true;
    }
    if (block_ == 1 && atom_site) return decline("_atom_site given as single items");
    expect_ = Expect::pair_value;
    pending_kept_ = block_ == 1 ? refusable_tag(low, hash) : -1;
    keep_ = pending_kept_ >= 0;
    pending_tag_.assign(t);
    return true;
}

bool CifStream::value(string_view t, bool quoted)
{
    switch (expect_) {
    case Expect::item: return decline("a value without a tag");
    case Expect::pair_value:
        if (keep_) {
            places_[static_cast<std::size_t>(pending_kept_)] = {static_cast<int>(rest_.items.size()), -1};
            rest_.items.emplace_back(pending_tag_, std::string(t));
        }
        expect_ = Expect::item;
        return true;
    case Expect::loop_tags:
        if (loop_tags_ == 0) return decline("a loop without tags");
        expect_ = Expect::loop_values;
        if (atom_loop_) {
            for (int c = 0; c < required_columns; ++c)
                if (column_[c] < 0) return decline("_atom_site lacks a column gemmi needs");
            if (column_[c_label_comp_id] < 0 && column_[c_auth_comp_id] < 0)
                return decline("_atom_site has no residue names");
            if (column_[c_label_atom_id] < 0 && column_[c_auth_atom_id] < 0)
                return decline("_atom_site has no atom names");
            word_start_.resize(loop_tags_);
            slot_.resize(loop_tags_);
            for (std::size_t i = 0; i < loop_tags_; ++i)
                slot_[i] = wanted_[i] >= 0 ? static_cast<std::size_t>(wanted_[i]) : std::size_t{c_count};
        }
        [[fallthrough]];
    case Expect::loop_values: break;
    }
    const std::size_t position = row_position_;
    row_position_ = position + 1 == loop_tags_ ? 0 : position + 1;
    if (atom_loop_) {
        const int col = wanted_[position];
        if (col >= 0) {
            if (quoted && (col == c_x || col == c_y || col == c_z || col == c_auth_seq_id ||
                           col == c_model_num || col == c_label_alt_id || col == c_ins_code))
                return decline("a quoted value where a number or a letter is expected");
            field_[col] = t;
        }
        if (position + 1 == loop_tags_) return atom_row(false);
    } else if (keep_ && kept_columns_[position]) {
        rest_.items.back().loop.values.emplace_back(t);
    }
    return true;
}

bool CifStream::end_item()
{
    if (expect_ == Expect::pair_value) return decline("a tag without a value");
    if (expect_ == Expect::loop_tags) return decline("a loop without values");
    if (expect_ == Expect::loop_values && row_position_ != 0)
        return decline("a loop whose last row is cut short");
    expect_ = Expect::item;
    atom_loop_ = false;
    keep_ = false;
    return true;
}

// One row of the atom table, the way gemmi's structure reading takes it.
bool CifStream::atom_row(bool in_line)
{
    auto has = [&](Column c) { return column_[c] >= 0; };
    auto has2 = [&](Column c) { return has(c) && !is_null(field_[c]); };
    int ignored;
    if (has2(c_formal_charge) && !integer(field_[c_formal_charge], ignored))
        return decline("a formal charge that is not an integer");
    if (has2(c_label_seq_id) && !integer(field_[c_label_seq_id], ignored))
        return decline("a label_seq_id that is not an integer");

    const string_view chain = unquoted(field_[has(c_auth_asym_id) ? c_auth_asym_id : c_label_asym_id]);
    bool new_chain = !chain_open_ || !same_text(chain, chain_);
    if (has(c_model_num)) {
        const string_view model = field_[c_model_num];
        if (!chain_open_ || !same_text(model, model_)) {
            int n;
            if (!integer(model, n) || model[0] == '+')
                return decline("a model number that is not a plain integer");
            for (const std::string& seen : models_)
                if (seen == model) return decline("a model whose atoms are not together");
            models_.emplace_back(model);
            model_.assign(model);
            new_chain = true;
        }
    } else if (!chain_open_) {
        model_ = "1";
        models_.emplace_back(model_);
    }
    if (new_chain) {
        chain_.assign(chain);
        atoms_.start_chain(model_, chain_);
        chain_open_ = true;
    }

    // One atom made once and overwritten row by row rather than a fresh
    // one cleared for each: what a row does not give (an insertion code
    // without its column, a segment) never changes.
    StreamedAtom& atom = atom_;
    atom.residue_name = unquoted(field_[has(c_auth_comp_id) ? c_auth_comp_id : c_label_comp_id]);
    atom.name = unquoted(field_[has(c_auth_atom_id) ? c_auth_atom_id : c_label_atom_id]);
    if (!integer(field_[c_auth_seq_id], atom.seqnum) || field_[c_auth_seq_id][0] == '+')
        return decline("a residue number that is not a plain integer");
    if (has(c_ins_code)) {
        const string_view icode = field_[c_ins_code];
        if (icode.size() != 1) return decline("an insertion code of more than one letter");
        atom.icode = is_null(icode) ? ' ' : icode[0];
    }
    const string_view alt = field_[c_label_alt_id];
    if (alt.size() != 1) return decline("an alternate location of more than one letter");
    atom.altloc = is_null(alt) ? '\0' : alt[0];
    atom.element = unquoted(field_[c_type_symbol]);
    // gemmi reads any coordinate (one that is not a number is NaN), and only
    // the atoms the slim structure keeps whole have theirs looked at: only
    // theirs are read, and only theirs can make the file declined. A sink
    // that reads them itself is given their texts.
    atom.coordinates_unread = false;
    if (SlimStructure::keeps(atom.name)) {
        if (sink_reads_coordinates_) {
            atom.coordinates_unread = true;
            atom.coordinate_texts = {field_[c_x], field_[c_y], field_[c_z]};
        } else if (!plain_number(field_[c_x], atom.x, in_line) ||
                   !plain_number(field_[c_y], atom.y, in_line) ||
                   !plain_number(field_[c_z], atom.z, in_line)) {
            return decline(coordinate_not_a_number);
        }
    }
    atoms_.add(atom);
    return true;
}

// A row of the atom table alone on its line, every value a word the
// tokenizer would take as a plain value: the fields are taken where the
// words lie, as the tokenizer would give them. -1: the line is not such a
// row, for the tokenizer to read (the fields set here are then set again);
// otherwise whether the row was taken.
int CifStream::plain_atom_row(string_view s)
{
    const std::size_t n = s.size();
    // Bit i: byte `at + i` is in a word; those past the line's end are not.
    const auto words = [&](std::size_t at, std::uint64_t& odd) {
        std::uint64_t blank = blank_bits(s.data() + at, odd);
        if (n - at < 64) {
            const std::uint64_t past = ~std::uint64_t{0} << (n - at);
            blank |= past;
            odd &= ~past;
        }
        return ~blank;
    };
    bool other = false;
    if (n == 0) return -1;
    if (n <= 128) {
        // A row's usual line, in two passes: the edges of its words taken
        // from the masks first, then the fields set from them, so that
        // neither loop waits on the other's bit arithmetic.
        std::uint64_t odd_lo = 0, odd_hi = 0;
        const std::uint64_t lo = words(0, odd_lo);
        const std::uint64_t hi = n > 64 ? words(64, odd_hi) : 0;
        if ((odd_lo | odd_hi) != 0) return -1;
        // Bit 0 of the upper half follows bit 63 of the lower.
        const std::uint64_t before_hi = hi << 1 | lo >> 63;
        const std::uint64_t first_lo = lo & ~(lo << 1), first_hi = hi & ~before_hi;
        const std::uint64_t after_lo = ~lo & lo << 1, after_hi = ~hi & before_hi;
        // 128 bytes hold at most 64 words.
        std::array<std::uint8_t, 64> begin, end;
        std::size_t k = 0;
        for (std::uint64_t m = first_lo; m != 0; m &= m - 1)
            begin[k++] = static_cast<std::uint8_t>(trailing_zeros(m));
        for (std::uint64_t m = first_hi; m != 0; m &= m - 1)
            begin[k++] = static_cast<std::uint8_t>(64 + trailing_zeros(m));
        if (k != loop_tags_) return -1;
        k = 0;
        for (std::uint64_t m = after_lo; m != 0; m &= m - 1)
            end[k++] = static_cast<std::uint8_t>(trailing_zeros(m));
        for (std::uint64_t m = after_hi; m != 0; m &= m - 1)
            end[k++] = static_cast<std::uint8_t>(64 + trailing_zeros(m));
        // A word that runs to byte 128 has no blank after it.
        if (k < loop_tags_) end[k] = 128;
        for (std::size_t i = 0; i < loop_tags_; ++i) {
            const string_view w(s.data() + begin[i], static_cast<std::size_t>(end[i] - begin[i]));
            const Start how = word_starts[static_cast<unsigned char>(w[0])];
            other |= how == Start::other || (how == Start::keyword && keyword(w));
            field_[slot_[i]] = w;
        }
    } else {
        std::size_t starts = 0, ends = 0;
        std::uint64_t carry = 0;  // the byte before the piece is in a word
        for (std::size_t at = 0; at < n; at += 64) {
            std::uint64_t odd;
            const std::uint64_t word = words(at, odd);
            if (odd != 0) return -1;
            const std::uint64_t before = word << 1 | carry;
            std::uint64_t first = word & ~before, after = ~word & before;
            carry = word >> 63;
            for (; first != 0; first &= first - 1) {
                if (starts == loop_tags_) return -1;
                word_start_[starts++] = at + static_cast<std::size_t>(trailing_zeros(first));
            }
            // Every end follows a start counted: no more ends than starts.
            for (; after != 0; after &= after - 1) {
                const std::size_t e = at + static_cast<std::size_t>(trailing_zeros(after));
                const std::size_t b = word_start_[ends];
                const string_view w(s.data() + b, e - b);
                const Start how = word_starts[static_cast<unsigned char>(w[0])];
                other |= how == Start::other || (how == Start::keyword && keyword(w));
                field_[slot_[ends++]] = w;
            }
        }
        if (carry != 0) {
            const string_view w = s.substr(word_start_[ends]);
            const Start how = word_starts[static_cast<unsigned char>(w[0])];
            other |= how == Start::other || (how == Start::keyword && keyword(w));
            field_[slot_[ends++]] = w;
        }
        if (starts != loop_tags_) return -1;
    }
    if (other) return -1;
    return atom_row(true) ? 1 : 0;
}

// A line of plain words in a loop whose values go nowhere (neither the atom
// table nor the check of the rest of the block): only their number matters,
// and it is counted from where the line's blanks are, 64 bytes at a time.
// False: the line holds something else (a quote, a tag, a keyword, a text
// field, a comment, a byte outside printable ASCII), for the tokenizer.
bool CifStream::plain_row_passed_over(string_view s)
{
    const std::size_t n = s.size();
    if (n == 0) return false;
    std::size_t count = 0;
    std::uint64_t carry = 0;  // the byte before the piece is in a word
    bool other = false;
    for (std::size_t at = 0; at < n; at += 64) {
        std::uint64_t odd;
        std::uint64_t blank = blank_bits(s.data() + at, odd);
        if (n - at < 64) {
            const std::uint64_t past = ~std::uint64_t{0} << (n - at);
            blank |= past;
            odd &= ~past;
        }
        if (odd != 0) return false;
        const std::uint64_t word = ~blank;
        for (std::uint64_t first = word & ~(word << 1 | carry); first != 0; first &= first - 1) {
            const std::size_t b = at + static_cast<std::size_t>(trailing_zeros(first));
            const Start how = word_starts[static_cast<unsigned char>(s[b])];
            // The rest of the line begins like a keyword only if the word does.
            other |= how == Start::other || (how == Start::keyword && keyword(s.substr(b)));
            ++count;
        }
        carry = word >> 63;
    }
    if (other) return false;
    row_position_ = (row_position_ + count) % loop_tags_;
    return true;
}

bool CifStream::rest_of_block_readable()
{
    // Most blocks' values surely pass; gemmi is asked to read the others.
    if (surely_accepted(rest_, places_)) {
        rest_ = gemmi::cif::Block();
        return true;
    }
    // gemmi's reading of the other tables can fail on their values; a few of
    // those failures depend on the models present, so each model is given
    // one stand-in atom.
    gemmi::cif::Item& loop = rest_.items.emplace_back(gemmi::cif::LoopArg{});
    for (string_view t :
         {"id", "type_symbol", "label_alt_id", "label_asym_id", "label_comp_id", "label_atom_id", "Cartn_x",
          "Cartn_y", "Cartn_z", "occupancy", "B_iso_or_equiv", "auth_seq_id", "pdbx_PDB_model_num"})
        loop.loop.tags.push_back("_atom_site." + std::string(t));
    for (const std::string& model : models_)
        for (const char* v : {"1", "C", ".", "A", "ALA", "CA", "0", "0", "0", "1", "1", "1", model.c_str()})
            loop.loop.values.emplace_back(v);
    try {
        (void)structure_of_block(rest_);
    } catch (const std::exception& e) {
        return decline(std::string("gemmi refuses the block: ") + e.what());
    }
    rest_ = gemmi::cif::Block();
    return true;
}

bool CifStream::token(string_view t, bool quoted, bool text_field)
{
    if (quoted || text_field) {
        if (text_field && atom_loop_) return decline("a text field in the atom table");
        return value(t, true);
    }
    if (t[0] == '_') {
        if (t.size() < 2) return decline("an empty tag");
        return tag(t);
    }
    const char c = lower(t[0]);
    if (t.size() >= 5 && (c == 'd' || c == 'l' || c == 's' || c == 'g')) {
        if (istarts(t, "data_")) return start_block(t.substr(5));
        if (istarts(t, "loop_")) {
            if (t.size() != 5) return decline("a word that begins like loop_");
            if (expect_ == Expect::pair_value) return decline("a tag without a value");
            if (!end_item()) return false;
            if (block_ == 0) return decline("a loop before the first data block");
            expect_ = Expect::loop_tags;
            loop_tags_ = row_position_ = 0;
            return true;
        }
        if (istarts(t, "save_") || istarts(t, "stop_") || istarts(t, "global_"))
            return decline("save frames or global blocks");
    }
    if (c == '$' || c == '[' || c == ']' || c == ';')
        return decline("a value beginning with a reserved character");
    return value(t, false);
}

bool CifStream::line(string_view s)
{
    if (expect_ == Expect::loop_values && !in_text_) {
        if (atom_loop_) {
            if (row_position_ == 0)
                if (const int taken = plain_atom_row(s); taken >= 0) return taken == 1;
        } else if (!keep_ && plain_row_passed_over(s)) {
            return true;
        }
    }
    if (in_text_) {
        if (!s.empty() && s[0] == ';') {
            in_text_ = false;
            text_ += ';';
            if (!token(text_, false, true)) return false;
            s.remove_prefix(1);
            if (!s.empty() && s[0] != ' ' && s[0] != '\t')
                return decline("text after the end of a text field");
        } else {
            if (keep_) {
                text_.append(s);
                text_ += '\n';
            }
            return printable(s) || decline("control characters");
        }
    } else if (!s.empty() && s[0] == ';') {
        in_text_ = true;
        text_.clear();
        if (keep_) {
            text_.assign(s);
            text_ += '\n';
        }
        return printable(s) || decline("control characters");
    }
    const char* p = s.data();
    const char* const e = p + s.size();
    while (p < e) {
        const char c = *p;
        if (c == ' ' || c == '\t') {
            ++p;
            continue;
        }
        if (c == '#') {
            if (!printable(string_view(p, static_cast<std::size_t>(e - p))))
                return decline("control characters");
            break;
        }
        const char* start = p;
        if (c == '\'' || c == '"') {
            ++p;
            for (;; ++p) {
                if (p == e) return decline("a quoted value without its closing quote");
                if (*p == c && (p + 1 == e || p[1] == ' ' || p[1] == '\t')) break;
                if (!printable(string_view(p, 1))) return decline("control characters");
            }
            ++p;
            if (!token(string_view(start, static_cast<std::size_t>(p - start)), true, false)) return false;
            continue;
        }
        p = word_end(p, e);
        if (p < e && *p != ' ' && *p != '\t') return decline("characters outside printable ASCII");
        if (!token(string_view(start, static_cast<std::size_t>(p - start)), false, false)) return false;
    }
    if (expect_ == Expect::loop_values && atom_loop_ && row_position_ != 0) {
        // A row continues on the next line, which may be read into another
        // block: keep copies of what this line gave it.
        for (int c = 0; c < c_count; ++c)
            if (column_[c] >= 0 && static_cast<std::size_t>(column_[c]) < row_position_) {
                if (field_[c].data() != owned_[c].data()) owned_[c].assign(field_[c]);
                field_[c] = owned_[c];
            }
    }
    return true;
}

bool CifStream::finish()
{
    if (in_text_) return decline("a text field without its end");
    if (!end_item()) return false;
    if (block_ == 0) return decline("no data block");
    if (block_ == 1 && !rest_of_block_readable()) return false;
    if (!atom_loop_seen_) return decline("no atom table in the first data block");
    return true;
}

}  // namespace

bool read_cif_atoms(LineBlocks& lines, AtomSink& atoms, std::string& declined)
{
    CifStream cif(atoms, declined);
    string_view line;
    while (lines.next(line))
        if (!cif.line(line)) return false;
    if (!lines.ok()) {
        declined = lines.problem();
        return false;
    }
    return cif.finish();
}

}  // namespace phipsi
