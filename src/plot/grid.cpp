#include "plot/grid.hpp"

#include "plot/border.hpp"
#include "plot/marks.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace phipsi {

Grid make_grid(const PlotChoices& choices)
{
    Grid g{};
    g.ncol = choices.columns;
    g.nrow = choices.rows;
    g.dy = 360.0f / static_cast<float>(g.nrow);
    g.dx = 360.0f / static_cast<float>(g.ncol);
    g.choices = choices;
    return g;
}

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

bool drawable(const Grid& g, const Residue& r)
{
    if (!r.phi.computed() || !r.psi.computed()) return false;
    if (!(std::fabs(r.phi.degrees) <= 180.0f) || !(std::fabs(r.psi.degrees) <= 180.0f)) return false;
    return !(!g.choices.keep_glycine && r.glycine);
}

namespace {

// One printed line's cells: cell 1 the left frame, cells 2..ncol+1 the plot
// columns, cell ncol+2 the right frame. cells[0] is not used.
struct Row {
    char cells[256];
};

void frame(Out& out, const Grid& g, std::string_view lead)
{
    Row r;
    char* c = r.cells;
    c[1] = '+';
    std::memset(c + 2, '-', static_cast<std::size_t>(g.ncol));
    c[g.ncol + 2] = '+';
    c[g.ncol / 4 + 1] = '+';
    c[g.ncol / 2 + 1] = '+';
    c[3 * g.ncol / 4 + 1] = '+';
    out.put(lead);
    out.put_line(std::string_view(c + 1, static_cast<std::size_t>(g.ncol + 2)));
}

// Adds a residue to its cell: its symbol alone, then counts 2..9, then ten or more.
void mark(char& cell, const Grid& g, const Residue& r)
{
    if (cell == ' ') {
        const PlotChoices& c = g.choices;
        cell = r.glycine ? c.glycine_symbol : c.mode == SymbolMode::one_letter_code ? r.symbol : c.symbol;
        return;
    }
    if (cell == ten_or_more) return;
    for (char m = '2'; m <= '9'; ++m)
        if (cell == m) {
            cell = m == '9' ? ten_or_more : static_cast<char>(m + 1);
            return;
        }
    cell = '2';
}

// The rows of one psi value: first..last, empty when first > last. Both band
// bounds only fall as j grows (every step of band() is a monotone rounding of
// a monotone function of j), so the rows whose band holds psi are one run:
// from the first row with lower <= psi to the last with psi < upper. Each end
// is found by bisection with the exact band test, which stays right where
// float(j) rounds and whole runs of rows share one band.
void rows_of_psi(const Grid& g, float psi, int64_t& first, int64_t& last)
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

// A drawn residue and the rows it falls in.
struct Span {
    int64_t first, last;  // rows
    int32_t index;        // in the table
};

}  // namespace

void draw_row(Out& out, const Grid& g, int64_t j, const std::vector<Residue>& rows, const int32_t* index,
              int32_t n)
{
    Row r;
    char* c = r.cells;
    std::memset(c + 1, ' ', static_cast<std::size_t>(g.ncol + 2));
    float lower, upper;
    band(g, j, lower, upper);
    for (int32_t i = 0; i < n; ++i) {
        const Residue& res = rows[static_cast<std::size_t>(index[i])];
        mark(c[column(res.phi.degrees, g.ncol) + 1], g, res);
    }
    char side = (j == g.nrow / 4 || j == 3 * g.nrow / 4) ? '+' : '|';
    c[1] = side;
    if (j == g.nrow / 2) {
        c[1] = '+';
        for (int i = 1; i <= g.ncol + 2; ++i)
            if (c[i] == ' ') c[i] = zero_guide;
        c[g.ncol + 2] = '+';
        out.put("    0");
    } else {
        c[g.ncol + 2] = side;
        char& zero = c[g.ncol / 2 + 1];
        if (zero == ' ') zero = zero_guide;
        int32_t list[max_border], count;
        border_columns(lower, upper, g.ncol, list, count);
        for (int i = 0; i < count; ++i) {
            char& b = c[list[i] + 1];
            if (b == ' ') b = region_edge;
        }
        out.put("     ");
    }
    out.put_line(std::string_view(c + 1, static_cast<std::size_t>(g.ncol + 2)));
}

void rows_of(const Grid& g, const Residue& r, int64_t& first, int64_t& last)
{
    if (!drawable(g, r)) {
        first = 1;
        last = 0;
        return;
    }
    rows_of_psi(g, r.psi.degrees, first, last);
}

void draw_rows(Out& out, const Grid& g, const ResidueTable& table, int64_t from, int64_t to)
{
    // The drawn residues by the rows they fall in, found once before the rows
    // are drawn, so that a plot costs rows plus residues instead of their product.
    const std::size_t used = table.used;
    std::vector<Span> spans;
    spans.reserve(used);
    for (std::size_t k = 0; k < used; ++k) {
        Span s;
        rows_of(g, table.rows[k], s.first, s.last);
        if (s.first > s.last || s.last < from || s.first > to) continue;
        if (s.first < from) s.first = from;
        s.index = static_cast<int32_t>(k);
        spans.push_back(s);
    }
    std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) {
        return a.first != b.first ? a.first < b.first : a.index < b.index;
    });
    std::vector<int32_t> active(used);    // residues whose spans cover the current row, ascending
    std::vector<int64_t> ends(used + 1);  // last row of each active residue
    std::size_t next = 0;
    int32_t nactive = 0;
    for (int64_t j = from; j <= to; ++j) {
        int32_t kept = 0;
        for (int32_t i = 0; i < nactive; ++i)
            if (ends[static_cast<std::size_t>(active[i])] >= j) active[kept++] = active[i];
        nactive = kept;
        for (; next < spans.size() && spans[next].first == j; ++next) {
            int32_t k = spans[next].index, i = nactive++;
            ends[static_cast<std::size_t>(k)] = spans[next].last;
            for (; i > 0 && active[i - 1] > k; --i) active[i] = active[i - 1];
            active[i] = k;
        }
        draw_row(out, g, j, table.rows, active.data(), nactive);
    }
}

void draw_grid(Out& out, const Grid& g, const ResidueTable& table, std::string_view title)
{
    out.put("  psi");
    out.put_repeated(' ', 10);
    out.put_line(title);
    frame(out, g, "  180");
    draw_rows(out, g, table, 1, g.nrow);
    frame(out, g, " -180");

    int32_t half = g.ncol / 2;
    out.put("   -180");
    out.put_repeated(' ', half - 2);
    out.put('0');
    out.put_repeated(' ', half - 1);
    out.put_line("180");
    // "phi" stands under the "180" just written.
    long long before = 7 + (half - 2 > 0 ? half - 2 : 0) + 1 + (half - 1 > 0 ? half - 1 : 0);
    out.put_repeated(' ', before);
    out.put_line("phi");
}

}  // namespace phipsi
