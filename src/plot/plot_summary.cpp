/*
 * Prints the closing text piece by piece on one Out, from values the grid and table already hold;
 * chain and range do not filter anything here.
 */
#include "plot/plot_summary.hpp"

#include "plot/marks.hpp"
#include "text/fixed_fields.hpp"

namespace phipsi {

void write_plot_summary(Out& out, const Grid& g, const ResidueTable& table, int32_t chain,
                        const std::optional<ResidueRange>& range)
{
    // The leading table rows that draw_rows goes through; rows.size(), printed further down,
    // covers the whole table and can be larger.
    const auto used = static_cast<long long>(table.used);
    out.end_line();
    out.put("    *Number of residues is indicated by 2-9, and residues");
    out.put(" more than 10 are represented by ");
    out.put(ten_or_more);
    out.put_line(".");

    out.put("    *Resolution: horizontal =");
    // The default 124 columns and 60 rows give 2.903 and 6.000 degrees.
    put_fixed(out, g.dx, 7, 3);
    out.put(" degree   vertical =");
    put_fixed(out, g.dy, 7, 3);
    out.put(" degree (");
    put_int(out, g.ncol, 4);
    out.put(" x");
    put_int(out, g.nrow, 4);
    out.put_line(" columns)");

    out.put("    *Total");
    put_int(out, static_cast<long long>(table.rows.size()), 5);
    out.put_line(" residues are read from input");

    if (chain == 0) {
        out.put_line("    *All chains are plotted");
    } else {
        out.put("    *Chain");
        put_int(out, chain, 3);
        out.put_line(" is chosed to plot");
    }

    // Both branches print the same count; a range adds only its two ends.
    if (!range) {
        out.put("    *All");
        put_int(out, used, 5);
        out.put_line(" AA-residues are plotted");
    } else {
        out.put("    *Plotted");
        put_int(out, used, 5);
        out.put(" AA-residues are from");
        put_int(out, range->first, 5);
        out.put(" to");
        put_int(out, range->last, 5);
        out.end_line();
    }
}

}  // namespace phipsi
