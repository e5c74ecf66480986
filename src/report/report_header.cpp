/*
 * Writes the opening lines of a report, with the date in a fixed-width field.
 */
#include "report/report_header.hpp"

#include <algorithm>
#include <cstring>

namespace phipsi {

void write_report_header(Out& out, std::string_view output_name, std::time_t now)
{
    out.put_line(" N O N - G R A P H I C A L   R A M A C H A N D R A N   P L O T     v.18-JAN-2002");
    out.put(" > Outout file is ");
    out.put_line(output_name);
    char date[40];
    std::memset(date, ' ', sizeof date);
    std::tm tm{};
    char text[256];
    std::size_t n = 0;
    // If the conversion fails, n stays 0 and the date prints as 40 blanks.
    if (localtime_r(&now, &tm)) n = std::strftime(text, sizeof text, "%c", &tm);
    std::memcpy(date, text, std::min<std::size_t>(n, sizeof date));
    out.put(" > DATE ");
    // The buffer has no terminator, so its size is passed explicitly.
    out.put_line(std::string_view(date, sizeof date));
    out.put_line(" > Use mono-space font to print");
    out.end_line();
    out.end_line();
}

}  // namespace phipsi
