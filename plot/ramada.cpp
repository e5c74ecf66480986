/*
 * Asks the plot questions on the console, turns the answers into a Grid, and writes the plot, its
 * summary and the residue reports. The mark characters are shared with the grid drawing, which
 * reads them and, in mode 1, overwrites mk[1] for each residue it draws. The reports come last
 * because they rewrite the residue table and may end the run.
 */
#include "plot/ramada.hpp"

#include "driver/alan.hpp"
#include "driver/blocks.hpp"
#include "driver/console.hpp"
#include "plot/badlist.hpp"
#include "plot/grid.hpp"
#include "plot/marks.hpp"

#include <cstring>
#include <string_view>

namespace phipsi {

Marks marks;

void resetplot()
{
    // The literal has exactly 12 characters, so its terminator is not copied and each one lands at
    // its own index: '2' at mk[2], '*' at mk[10], 'G' at mk[11].
    std::memcpy(marks.mk, " +23456789*G", 12);
    marks.mdot3 = '.';
    marks.mdot = '+';
}

namespace {

// First number of an answer, rounded; no number reads 0. Kept 64-bit so
// that raising the largest answer by one cannot wrap.
int64_t number(const char ans[80])
{
    float val[10];
    int32_t nval;
    alan(val, nval, 1, 80, ans);
    return rounded(val[0]);
}

// Shows the current mark in the prompt; a non-blank first character replaces it.
void asksymbol(std::string_view question, char& mark)
{
    char ans[80];
    put(con, question);
    put(con, mark);
    put(con, "]: ");
    answer(ans);
    if (ans[0] != ' ') mark = ans[0];
}

void summary(Out& iout, const Grid& g)
{
    eol(iout);
    put(iout, "    *Number of residues is indicated by 2-9, and residues");
    put(iout, " more than 10 are represented by ");
    put(iout, marks.mk[10]);
    line(iout, ".");

    put(iout, "    *Resolution: horizontal =");
    putfix(iout, g.dx, 7, 3);
    put(iout, " degree   vertical =");
    putfix(iout, g.dy, 7, 3);
    put(iout, " degree (");
    putint(iout, g.ncol, 4);
    put(iout, " x");
    putint(iout, g.nrow, 4);
    line(iout, " columns)");

    put(iout, "    *Total");
    putint(iout, atom.nres, 5);
    line(iout, " residues are read from input");

    if (cell.ichain == 0) {
        line(iout, "    *All chains are plotted");
    } else {
        put(iout, "    *Chain");
        putint(iout, cell.ichain, 3);
        line(iout, " is chosed to plot");
    }

    if (cell.ilast == 0) {
        put(iout, "    *All");
        putint(iout, atom.nuse, 5);
        line(iout, " AA-residues are plotted");
    } else {
        put(iout, "    *Plotted");
        putint(iout, atom.nuse, 5);
        put(iout, " AA-residues are from");
        putint(iout, cell.ifirst, 5);
        put(iout, " to");
        putint(iout, cell.ilast, 5);
        eol(iout);
    }
}

}  // namespace

void ramada(Out& iout)
{
    char ans[80];
    Grid g{};

    eol(con);
    put(con, " >> Plotting simbol? [1.one letter AA code*");
    put(con, " or 2.other single simbol]: ");
    answer(ans);
    int64_t mode = number(ans);
    // Any answer but 2, an empty one included, selects mode 1.
    g.mode = mode == 2 ? 2 : 1;

    if (g.mode == 2) {
        asksymbol(" >> Single simbol? [CR=", marks.mk[1]);
    }

    put(con, " >> Remove glycine residue? [Yes* or No]: ");
    answer(ans);
    g.noglycine = (ans[0] == 'N' || ans[0] == 'n') ? 0 : 1;

    if (g.noglycine == 0 && g.mode == 2) {
        asksymbol(" >> Sepcial simbol for glycine? [CR=", marks.mk[11]);
    }

    put(con, " >> How many columns for horizontal axis?");
    eol(con);
    put(con, "     [CR=124 for 16H x 8V pitch]: ");
    answer(ans);
    int64_t ncol = number(ans);
    // The steps run in this order so that the result is even and within 2..250: 0 becomes 124, 7
    // becomes 8, and 251 becomes 252 and then 250.
    if (ncol <= 0) ncol = 124;
    if (ncol % 2 != 0) ++ncol;
    if (ncol > 250) ncol = 250;
    g.ncol = static_cast<int32_t>(ncol);

    put(con, " >> How many rows for vertical?");
    eol(con);
    put(con, "     [CR=auto ratio depending on horizontal pitch]: ");
    answer(ans);
    int64_t nrow = number(ans);
    // Answers up to and including 20 give way to the automatic ratio: 124 columns give 124 / 2.1 =
    // 59.05, rounded to 59 and then made even, 60 rows of 6 degrees each.
    if (nrow <= 20) nrow = rounded(static_cast<float>(g.ncol) / 2.1f);
    if (nrow % 2 != 0) ++nrow;
    g.nrow = nrow;

    g.dy = 360.0f / static_cast<float>(g.nrow);
    g.dx = 360.0f / static_cast<float>(g.ncol);

    drawgrid(iout, g);
    summary(iout, g);
    badlist(iout, g.noglycine);
}

}  // namespace phipsi
