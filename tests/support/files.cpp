/*
 * Reads and writes whole files in binary mode, so line ends such as CR LF pass through unchanged,
 * and blanks out a report's date.
 */
#include "support/files.hpp"

#include <fstream>
#include <sstream>

namespace phipsi::test {

std::string read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void write_file(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string data_file(const std::string& name) { return read_file(std::string(TEST_DATA_DIR) + "/" + name); }

std::string mask_date(std::string text)
{
    const std::string key = "\n > DATE ";
    auto at = text.find(key);
    // Only the first match is masked; with fewer than 40 characters after it the text comes back
    // unchanged.
    if (at != std::string::npos && at + key.size() + 40 <= text.size())
        text.replace(at + key.size(), 40, std::string(40, '#'));
    return text;
}

}  // namespace phipsi::test
