/*
 * Prints the used rows of the table as entries, five to a line, between a header and a footnote on
 * the values 1000 and 2000.
 */
#include "report/angle_table.hpp"

#include "report/residue_entry.hpp"

namespace phipsi {

void write_angle_table(Out& out, const ResidueTable& table)
{
    out.end_line();
    out.put_line("   List of all torsional angles:");
    out.end_line();
    put_entry_header(out);
    out.end_line();
    out.end_line();
    // k counts from 1 so that line ends fall after multiples of five: 12 rows break after 5, 10
    // and 12.
    for (std::size_t k = 1; k <= table.used; ++k) {
        put_entry(out, table.rows[k - 1]);
        if (k % 5 == 0 || k == table.used) out.end_line();
    }
    if (table.used == 0) out.end_line();
    out.end_line();
    out.put("   *The degree of 1000 and 2000 means the error of ");
    out.put_line("distance and lack of main chain atom, respectively.");
    out.put_repeated(' ', 4);
    out.put("The ");
    out.put_line("first and last residues are not included to the calculation");
    out.end_line();
    out.end_line();
}

}  // namespace phipsi
