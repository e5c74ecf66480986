#include "pdbtext/record_reader.hpp"

#include "text/fixed_fields.hpp"
#include "text/scan_numbers.hpp"

#include <cstdint>
#include <cstring>
#include <string_view>
#if defined(__SSE2__) && !defined(PHIPSI_PORTABLE)
#include <emmintrin.h>
#endif

namespace phipsi {

namespace {

// The non-blank characters of columns c1..c2, packed to the left, at most 4.
std::array<char, 4> packed(const char* line, int c1, int c2)
{
    std::array<char, 4> out = {' ', ' ', ' ', ' '};
    int k = 0;
    for (int c = c1; c <= c2 && k < 4; ++c)
        if (line[c - 1] != ' ') out[k++] = line[c - 1];
    return out;
}

float coordinate(const char* line, int c1, int c2, Out& diagnostics)
{
    ScannedNumbers s = scan_numbers(line, c1, c2);
    if (s.count == 0) {
        diagnostics.put(" PDB_CHECK> ");
        diagnostics.put(std::string_view(line, 70));
        diagnostics.end_line();
        diagnostics.put(" PDB_XYZ> ");
        for (int i = 0; i < 3; ++i) put_fixed(diagnostics, s.values[i], 12, 4);
        diagnostics.end_line();
    }
    return s.values[0];
}

// The coordinate fields (columns 31-38, 39-46, 47-54) whose scan is settled
// without doing it, as bits 0-2: a field holding exactly one '.' always has a
// number, since the scan takes the point, and without a second point nothing
// can end the number under way unfinished.
unsigned settled_fields(const char* line)
{
    unsigned points;  // bit k: column 31 + k is a '.'
#if defined(__SSE2__) && !defined(PHIPSI_PORTABLE)
    const __m128i point = _mm_set1_epi8('.');
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line + 30));
    const __m128i b = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(line + 46));
    points = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(a, point))) |
             (static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(b, point))) & 0xff) << 16;
#else
    points = 0;
    for (int k = 0; k < 24; ++k) points |= static_cast<unsigned>(line[30 + k] == '.') << k;
#endif
    unsigned settled = 0;
    for (int f = 0; f < 3; ++f) {
        const unsigned field = (points >> (8 * f)) & 0xff;
        if (field != 0 && (field & (field - 1)) == 0) settled |= 1u << f;
    }
    return settled;
}

// The residue number of columns 23-29 as the scanner and rounded give it.
// The usual field, blanks around one run of at most seven digits, is read as
// an integer: such a value and every step towards it are exact in single
// precision, so the scanner would find the same number.
[[gnu::noinline]] int32_t scanned_residue_number(const char* line)
{
    return rounded(scan_numbers(line, 23, 29).values[0]);
}

int32_t residue_number(const char* line)
{
    const char* f = line + 22;
#if defined(__SSE2__) && !defined(PHIPSI_PORTABLE)
    // Which of the seven columns are blank and which digits, all at once.
    const __m128i v = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(f));
    const __m128i x = _mm_sub_epi8(v, _mm_set1_epi8('0'));
    const unsigned digit =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(x, _mm_set1_epi8(9)), x))) & 0x7f;
    const unsigned blank =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(' ')))) & 0x7f;
    if ((digit | blank) == 0x7f) {
        if (digit == 0) return 0;
        const int first = __builtin_ctz(digit), n = __builtin_ctz(~(digit >> first));
        if ((digit >> first) == (1u << n) - 1) {  // one run of digits
            // The digits as the low bytes of a word, first digit lowest,
            // moved up behind leading zeros to make eight, then combined
            // pairwise: 8 digits to 4 of 0-99, to 2 of 0-9999, to 1.
            uint64_t w;
            std::memcpy(&w, f, 8);
            w = (w >> (8 * first)) & ((uint64_t{1} << (8 * n)) - 1);
            w = (w - (0x3030303030303030ULL & ((uint64_t{1} << (8 * n)) - 1))) << (8 * (8 - n));
            w = (w * 10 + (w >> 8)) & 0x00ff00ff00ff00ffULL;
            w = (w * 100 + (w >> 16)) & 0x0000ffff0000ffffULL;
            w = (w * 10000 + (w >> 32)) & 0xffffffffULL;
            return static_cast<int32_t>(w);
        }
    }
#else
    int i = 0;
    while (i < 7 && f[i] == ' ') ++i;
    int32_t v = 0;
    while (i < 7 && f[i] >= '0' && f[i] <= '9') v = v * 10 + (f[i++] - '0');
    while (i < 7 && f[i] == ' ') ++i;
    if (i == 7) return v;
#endif
    return scanned_residue_number(line);
}

// The rest of an atom record in the range. Kept out of line, with the check
// of fields that do not settle at once, so that the path most records of a
// large file take stays short.
[[gnu::noinline]] void read_fields(const char* line, Out& diagnostics, AtomRecord& record)
{
    record.xyz[0] = coordinate(line, 31, 38, diagnostics);
    record.xyz[1] = coordinate(line, 39, 46, diagnostics);
    record.xyz[2] = coordinate(line, 47, 54, diagnostics);
    record.atom_name = packed(line, 13, 16);
    record.residue_text = packed(line, 17, 22);
}

// The scan of each field not settled, for its diagnostic lines.
[[gnu::noinline]] void check_fields(const char* line, unsigned settled, Out& diagnostics)
{
    for (int f = 0; f < 3; ++f)
        if (!(settled >> f & 1)) coordinate(line, 31 + 8 * f, 38 + 8 * f, diagnostics);
}

}  // namespace

RecordKind read_record(PdbSource& source, const std::optional<ResidueRange>& range, Out& diagnostics,
                       AtomRecord& record)
{
    for (;;) {
        const char* line = source.next_line();
        if (!line) return RecordKind::end_of_data;
        if (std::memcmp(line, "ATOM", 4) != 0 && std::memcmp(line, "HETA", 4) != 0)
            return std::memcmp(line, "END ", 4) == 0 ? RecordKind::end_of_data : RecordKind::other;
        const int32_t number = residue_number(line);
        if (in_range(range, number)) {
            record.residue_number = number;
            read_fields(line, diagnostics, record);
            return RecordKind::atom;
        }
        // Most records of a large file end here, in this loop: their
        // coordinates are only checked for the diagnostic, not converted.
        if (const unsigned settled = settled_fields(line); settled != 7)
            check_fields(line, settled, diagnostics);
    }
}

}  // namespace phipsi
