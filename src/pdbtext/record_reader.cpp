#include "pdbtext/record_reader.hpp"

#include "text/fixed_fields.hpp"
#include "text/scan_numbers.hpp"

#include <cstdint>
#include <cstring>
#include <string_view>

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

// Whether the scanner finds a number in the 8 columns from c1, settled
// cheaply when the field holds exactly one '.': the scan takes the point, and
// without a second point nothing can end the number under way unfinished.
// Any other field is scanned in full.
bool numbered(const char* line, int c1)
{
    uint64_t w;
    std::memcpy(&w, line + c1 - 1, 8);
    uint64_t x = w ^ 0x2e2e2e2e2e2e2e2eULL;  // bytes equal to '.' become 0
    constexpr uint64_t low7 = 0x7f7f7f7f7f7f7f7fULL;
    uint64_t points = ~(((x & low7) + low7) | x) & ~low7;  // top bit of each 0 byte
    if (points != 0 && (points & (points - 1)) == 0) return true;
    return scan_numbers(line, c1, c1 + 7).count != 0;
}

// The residue number of columns 23-29 as the scanner and rounded give it.
// The usual field, blanks around one run of at most seven digits, is read as
// an integer: such a value and every step towards it are exact in single
// precision, so the scanner would find the same number.
int32_t residue_number(const char* line)
{
    const char* f = line + 22;
    int i = 0;
    while (i < 7 && f[i] == ' ') ++i;
    int32_t v = 0;
    while (i < 7 && f[i] >= '0' && f[i] <= '9') v = v * 10 + (f[i++] - '0');
    while (i < 7 && f[i] == ' ') ++i;
    if (i == 7) return v;
    return rounded(scan_numbers(line, 23, 29).values[0]);
}

}  // namespace

RecordKind read_record(PdbSource& source, const std::optional<ResidueRange>& range, Out& diagnostics,
                       AtomRecord& record)
{
    const char* line = source.next_line();
    if (!line) return RecordKind::end_of_data;
    if (std::memcmp(line, "ATOM", 4) != 0 && std::memcmp(line, "HETA", 4) != 0)
        return std::memcmp(line, "END ", 4) == 0 ? RecordKind::end_of_data : RecordKind::other;
    record.residue_number = residue_number(line);
    if (!in_range(range, record.residue_number)) {
        // Most records of a large file end here: their coordinates are only
        // checked for the diagnostic, not converted.
        for (int c = 31; c <= 47; c += 8)
            if (!numbered(line, c)) coordinate(line, c, c + 7, diagnostics);
        return RecordKind::atom;
    }
    record.xyz[0] = coordinate(line, 31, 38, diagnostics);
    record.xyz[1] = coordinate(line, 39, 46, diagnostics);
    record.xyz[2] = coordinate(line, 47, 54, diagnostics);
    record.atom_name = packed(line, 13, 16);
    record.residue_text = packed(line, 17, 22);
    return RecordKind::atom;
}

}  // namespace phipsi
