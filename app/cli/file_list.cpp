#include "cli/file_list.hpp"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>

namespace phipsi::cli {

std::string append_list(const std::string& list_path, std::vector<std::string>& files)
{
    std::ifstream file;
    std::istream* in = &std::cin;
    if (list_path != "-") {
        file.open(list_path);
        if (!file) return "cannot read " + list_path + ": " + std::strerror(errno);
        in = &file;
    }
    std::string line;
    while (std::getline(*in, line)) {
        // Spaces around a name are a list's layout, not the name's; a line
        // that starts with # is a comment.
        const auto first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos || line[first] == '#') continue;
        files.push_back(line.substr(first, line.find_last_not_of(" \t\r") + 1 - first));
    }
    if (in->bad()) return "cannot read " + list_path + ": " + std::strerror(errno);
    return {};
}

}  // namespace phipsi::cli
