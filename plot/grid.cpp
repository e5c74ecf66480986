#include "plot/grid.hpp"

#include "driver/blocks.hpp"
#include "plot/border.hpp"
#include "plot/marks.hpp"

#include <cmath>
#include <cstring>
#include <string_view>

namespace phipsi {

int32_t column(float phi, int32_t ncol)
{
    float t = (phi + 180.0f) / 360.0f;
    float v = static_cast<float>(ncol) * t;
    v = v + 0.5f;
    float c = std::trunc(v);
    if (!(c >= 1.0f)) return 1;
    if (c > static_cast<float>(ncol)) return ncol;
    return static_cast<int32_t>(c);
}

void band(const Grid& g, int64_t j, float& lower, float& upper)
{
    float step = static_cast<float>(j) * g.dy;
    lower = 180.0f - step;
    upper = lower + g.dy;
}

namespace {

// One printed line's cells: cell 1 the left frame, cells 2..ncol+1 the plot
// columns, cell ncol+2 the right frame. cells[0] is not used.
struct Row {
    char cells[256];
};

void frame(Out& iout, const Grid& g, std::string_view lead, Row& r)
{
    char* c = r.cells;
    c[1] = '+';
    std::memset(c + 2, '-', static_cast<std::size_t>(g.ncol));
    c[g.ncol + 2] = '+';
    c[g.ncol / 4 + 1] = '+';
    c[g.ncol / 2 + 1] = '+';
    c[3 * g.ncol / 4 + 1] = '+';
    put(iout, lead);
    line(iout, std::string_view(c + 1, static_cast<std::size_t>(g.ncol + 2)));
}

// Adds residue k to its cell: a symbol alone, then digits 2..9, then mk(10).
void mark(char& cell, int k)
{
    const char* mk = marks.mk;
    if (cell == ' ') {
        cell = atom.resnum[k] < 0 ? mk[11] : mk[1];
        return;
    }
    if (cell == mk[10]) return;
    for (int m = 2; m <= 9; ++m)
        if (cell == mk[m]) {
            cell = mk[m + 1];
            return;
        }
    cell = mk[2];
}

void drawrow(Out& iout, const Grid& g, int64_t j, Row& r)
{
    char* c = r.cells;
    std::memset(c + 1, ' ', static_cast<std::size_t>(g.ncol + 2));
    float lower, upper;
    band(g, j, lower, upper);
    for (int k = 1; k <= atom.nuse; ++k) {
        float phi = atom.phi[k], psi = atom.psi[k];
        if (!(std::fabs(phi) <= 180.0f) || !(std::fabs(psi) <= 180.0f)) continue;
        if (g.noglycine == 1 && atom.resnum[k] < 0) continue;
        if (!(lower <= psi && psi < upper)) continue;
        if (g.mode == 1) marks.mk[1] = cha.code[k];
        mark(c[column(phi, g.ncol) + 1], k);
    }
    char side = (j == g.nrow / 4 || j == 3 * g.nrow / 4) ? '+' : '|';
    c[1] = side;
    if (j == g.nrow / 2) {
        c[1] = '+';
        for (int i = 1; i <= g.ncol + 2; ++i)
            if (c[i] == ' ') c[i] = marks.mdot3;
        c[g.ncol + 2] = '+';
        put(iout, "    0");
    } else {
        c[g.ncol + 2] = side;
        char& zero = c[g.ncol / 2 + 1];
        if (zero == ' ') zero = marks.mdot3;
        int32_t list[maxborder], n;
        border(lower, upper, g.ncol, list, n);
        for (int i = 0; i < n; ++i) {
            char& b = c[list[i] + 1];
            if (b == ' ') b = marks.mdot;
        }
        put(iout, "     ");
    }
    line(iout, std::string_view(c + 1, static_cast<std::size_t>(g.ncol + 2)));
}

}  // namespace

void drawgrid(Out& iout, const Grid& g)
{
    Row r;
    put(iout, "  psi");
    putn(iout, ' ', 10);
    line(iout, std::string_view(cell.title, 80));
    frame(iout, g, "  180", r);
    for (int64_t j = 1; j <= g.nrow; ++j) drawrow(iout, g, j, r);
    frame(iout, g, " -180", r);

    int32_t half = g.ncol / 2;
    put(iout, "   -180");
    putn(iout, ' ', half - 2);
    put(iout, '0');
    putn(iout, ' ', half - 1);
    line(iout, "180");
    // "phi" stands under the "180" just written.
    long long before = 7 + (half - 2 > 0 ? half - 2 : 0) + 1 + (half - 1 > 0 ? half - 1 : 0);
    putn(iout, ' ', before);
    line(iout, "phi");
}

}  // namespace phipsi
