// The head of a report file: its title line, its name, the date.
#pragma once
#include <ctime>
#include <string_view>

#include "text/out.hpp"

namespace phipsi {

// The date is the local time now as "%c" gives it, blank-padded to 40.
void write_report_header(Out& out, std::string_view output_name, std::time_t now);

}  // namespace phipsi
