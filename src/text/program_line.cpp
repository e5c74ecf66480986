/*
 * Builds one newline-terminated message line that starts with a fixed prefix.
 */
#include "text/program_line.hpp"

namespace phipsi {

std::string program_line(std::string_view message)
{
    std::string line = "phipsiplot: ";
    line += message;
    line += '\n';
    return line;
}

}  // namespace phipsi
