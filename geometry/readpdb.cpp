#include "geometry/readpdb.hpp"

#include "driver/alan.hpp"
#include "driver/blocks.hpp"
#include "driver/textout.hpp"
#include "geometry/pdbsource.hpp"

#include <cstdint>
#include <cstring>
#include <string_view>

namespace phipsi {

namespace {

// The non-blank characters of columns c1..c2, packed to the left, at most 4.
void packed(char out[4], const char* line, int c1, int c2)
{
    std::memset(out, ' ', 4);
    int k = 0;
    for (int c = c1; c <= c2 && k < 4; ++c)
        if (line[c - 1] != ' ') out[k++] = line[c - 1];
}

float coordinate(const char* line, int c1, int c2)
{
    float val[10];
    int32_t nval;
    alan(val, nval, c1, c2, line);
    if (nval == 0) {
        put(con, " PDB_CHECK> ");
        put(con, std::string_view(line, 70));
        eol(con);
        put(con, " PDB_XYZ> ");
        for (int i = 0; i < 3; ++i) putfix(con, val[i], 12, 4);
        eol(con);
    }
    return val[0];
}

// Whether alan finds a number in the 8 columns from c1, settled cheaply when
// the field holds exactly one '.': the scan takes the point, and without a
// second point nothing can end the number under way unfinished. Any other
// field is scanned in full.
bool numbered(const char* line, int c1)
{
    uint64_t w;
    std::memcpy(&w, line + c1 - 1, 8);
    uint64_t x = w ^ 0x2e2e2e2e2e2e2e2eULL;  // bytes equal to '.' become 0
    constexpr uint64_t low7 = 0x7f7f7f7f7f7f7f7fULL;
    uint64_t points = ~(((x & low7) + low7) | x) & ~low7;  // top bit of each 0 byte
    if (points != 0 && (points & (points - 1)) == 0) return true;
    float val[10];
    int32_t nval;
    alan(val, nval, c1, c1 + 7, line);
    return nval != 0;
}

// The residue number of columns 23-29 as alan and rounded give it. The usual
// field, blanks around one run of at most seven digits, is read as an integer:
// such a value and every step towards it are exact in single precision, so
// alan would find the same number.
int32_t residuenumber(const char* line)
{
    const char* f = line + 22;
    int i = 0;
    while (i < 7 && f[i] == ' ') ++i;
    int32_t v = 0;
    while (i < 7 && f[i] >= '0' && f[i] <= '9') v = v * 10 + (f[i++] - '0');
    while (i < 7 && f[i] == ' ') ++i;
    if (i == 7) return v;
    float val[10];
    int32_t nval;
    alan(val, nval, 23, 29, line);
    return rounded(val[0]);
}

}  // namespace

bool inrange(int32_t resno)
{
    return cell.ilast == 0 || (resno >= cell.ifirst && resno <= cell.ilast);
}

void readpdb(float& x, float& y, float& z, int32_t& resno, char atname[4], char restext[4],
             int32_t& status)
{
    const char* line = nextline();
    if (!line) {
        status = endofdata;
        return;
    }
    if (std::memcmp(line, "ATOM", 4) != 0 && std::memcmp(line, "HETA", 4) != 0) {
        status = std::memcmp(line, "END ", 4) == 0 ? endofdata : otherline;
        return;
    }
    status = atomrecord;
    resno = residuenumber(line);
    if (!inrange(resno)) {
        // Most records of a large file end here: their coordinates are only
        // checked for the diagnostic, not converted.
        for (int c = 31; c <= 47; c += 8)
            if (!numbered(line, c)) coordinate(line, c, c + 7);
        return;
    }
    x = coordinate(line, 31, 38);
    y = coordinate(line, 39, 46);
    z = coordinate(line, 47, 54);
    packed(atname, line, 13, 16);
    packed(restext, line, 17, 22);
}

}  // namespace phipsi
