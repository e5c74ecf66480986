/*
 * Prints the atom and residue counts of a reading.
 */
#include "report/read_summary.hpp"

#include "text/fixed_fields.hpp"

namespace phipsi {

void write_read_summary(Out& out, const Reading& reading)
{
    out.end_line();
    out.put("\t\tRead ");
    put_int(out, reading.atoms, 5);
    out.put_line(" atoms");
    out.put("\t\t     ");
    // All rows read are counted here; the last figure stops at the last recognised residue.
    put_int(out, static_cast<long long>(reading.table.rows.size()), 5);
    out.put_line(" residues");
    out.end_line();
    out.put("\t\t Use ");
    put_int(out, static_cast<long long>(reading.table.used), 5);
    out.put_line(" residues");
}

}  // namespace phipsi
