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
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) files.push_back(line);
    }
    if (in->bad()) return "cannot read " + list_path + ": " + std::strerror(errno);
    return {};
}

}  // namespace phipsi::cli
