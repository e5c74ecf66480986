#include "text/fatal_error.hpp"

namespace phipsi {

std::string report_line(const FatalError& e)
{
    std::string s = "phipsiplot: ";
    s += e.what();
    if (!e.name().empty()) {
        s += ": \"";
        s += e.name();
        s += "\"";
    }
    s += '\n';
    return s;
}

}  // namespace phipsi
