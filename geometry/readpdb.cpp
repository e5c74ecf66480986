#include "geometry/readpdb.hpp"

#include "driver/alan.hpp"
#include "driver/textout.hpp"
#include "geometry/pdbsource.hpp"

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

}  // namespace

void readpdb(float& x, float& y, float& z, int32_t& resno, char atname[4], char restext[4],
             int32_t& status)
{
    char line[80];
    if (!nextline(line)) {
        status = endofdata;
        return;
    }
    if (std::memcmp(line, "ATOM", 4) != 0 && std::memcmp(line, "HETA", 4) != 0) {
        status = std::memcmp(line, "END ", 4) == 0 ? endofdata : otherline;
        return;
    }
    status = atomrecord;
    float val[10];
    int32_t nval;
    alan(val, nval, 23, 29, line);
    resno = rounded(val[0]);
    x = coordinate(line, 31, 38);
    y = coordinate(line, 39, 46);
    z = coordinate(line, 47, 54);
    packed(atname, line, 13, 16);
    packed(restext, line, 17, 22);
}

}  // namespace phipsi
