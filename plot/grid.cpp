#include "plot/grid.hpp"

#include "driver/blocks.hpp"
#include "plot/border.hpp"
#include "plot/marks.hpp"

#include <algorithm>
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

// Whether slot k is drawn at all: both angles computed and in range, and not
// a glycine when glycines are left out.
bool drawable(const Grid& g, int k)
{
    float phi = atom.phi[k], psi = atom.psi[k];
    if (!(std::fabs(phi) <= 180.0f) || !(std::fabs(psi) <= 180.0f)) return false;
    return !(g.noglycine == 1 && atom.resnum[k] < 0);
}

// Row j with the residues of slots[0..n), in that order, marked in it.
void drawrow(Out& iout, const Grid& g, int64_t j, const int32_t* slots, int32_t n, Row& r)
{
    char* c = r.cells;
    std::memset(c + 1, ' ', static_cast<std::size_t>(g.ncol + 2));
    float lower, upper;
    band(g, j, lower, upper);
    for (int32_t i = 0; i < n; ++i) {
        int32_t k = slots[i];
        if (g.mode == 1) marks.mk[1] = cha.code[k];
        mark(c[column(atom.phi[k], g.ncol) + 1], k);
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
        int32_t list[maxborder], count;
        border(lower, upper, g.ncol, list, count);
        for (int i = 0; i < count; ++i) {
            char& b = c[list[i] + 1];
            if (b == ' ') b = marks.mdot;
        }
        put(iout, "     ");
    }
    line(iout, std::string_view(c + 1, static_cast<std::size_t>(g.ncol + 2)));
}

// The rows of one residue: first..last, empty when first > last. Both band
// bounds only fall as j grows (every step of band() is a monotone rounding of
// a monotone function of j), so the rows whose band holds psi are one run:
// from the first row with lower <= psi to the last with psi < upper. Each end
// is found by bisection with the exact band test, which stays right where
// float(j) rounds and whole runs of rows share one band.
void rowsofpsi(const Grid& g, float psi, int64_t& first, int64_t& last)
{
    float lower, upper;
    int64_t lo = 1, hi = g.nrow + 1;
    while (lo < hi) {
        int64_t mid = lo + (hi - lo) / 2;
        band(g, mid, lower, upper);
        if (lower <= psi)
            hi = mid;
        else
            lo = mid + 1;
    }
    first = lo;
    lo = 0, hi = g.nrow;
    while (lo < hi) {
        int64_t mid = hi - (hi - lo) / 2;
        band(g, mid, lower, upper);
        if (psi < upper)
            lo = mid;
        else
            hi = mid - 1;
    }
    last = lo;
}

// The drawn residues by the rows they fall in, found once before the rows are
// drawn, so that a plot costs rows plus residues instead of their product.
// Static: nothing is allocated while drawing.
struct Span {
    int64_t first, last;  // rows
    int32_t slot;
};
Span spans[maxres];
int32_t active[maxres];  // slots of the spans that cover the current row, ascending
int64_t ends[maxres + 1];  // last row of each active slot

}  // namespace

void rowsof(const Grid& g, int k, int64_t& first, int64_t& last)
{
    if (!drawable(g, k)) {
        first = 1;
        last = 0;
        return;
    }
    rowsofpsi(g, atom.psi[k], first, last);
}

void drawrows(Out& iout, const Grid& g, int64_t from, int64_t to)
{
    Row r;
    int32_t nspan = 0;
    for (int k = 1; k <= atom.nuse; ++k) {
        Span& s = spans[nspan];
        rowsof(g, k, s.first, s.last);
        if (s.first > s.last || s.last < from || s.first > to) continue;
        if (s.first < from) s.first = from;
        s.slot = k;
        ++nspan;
    }
    std::sort(spans, spans + nspan, [](const Span& a, const Span& b) {
        return a.first != b.first ? a.first < b.first : a.slot < b.slot;
    });
    int32_t next = 0, nactive = 0;
    for (int64_t j = from; j <= to; ++j) {
        int32_t kept = 0;
        for (int32_t i = 0; i < nactive; ++i)
            if (ends[active[i]] >= j) active[kept++] = active[i];
        nactive = kept;
        for (; next < nspan && spans[next].first == j; ++next) {
            int32_t k = spans[next].slot, i = nactive++;
            ends[k] = spans[next].last;
            for (; i > 0 && active[i - 1] > k; --i) active[i] = active[i - 1];
            active[i] = k;
        }
        drawrow(iout, g, j, active, nactive, r);
    }
}

void scanrows(Out& iout, const Grid& g, int64_t from, int64_t to)
{
    Row r;
    int32_t slots[maxres];
    for (int64_t j = from; j <= to; ++j) {
        float lower, upper;
        band(g, j, lower, upper);
        int32_t n = 0;
        for (int k = 1; k <= atom.nuse; ++k) {
            if (!drawable(g, k)) continue;
            float psi = atom.psi[k];
            if (lower <= psi && psi < upper) slots[n++] = k;
        }
        drawrow(iout, g, j, slots, n, r);
    }
}

void drawgrid(Out& iout, const Grid& g)
{
    Row r;
    put(iout, "  psi");
    putn(iout, ' ', 10);
    line(iout, std::string_view(cell.title, 80));
    frame(iout, g, "  180", r);
    drawrows(iout, g, 1, g.nrow);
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
