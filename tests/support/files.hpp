// Test support: files read whole, and the one field of a report that
// differs from run to run.
#pragma once
#include <string>

namespace phipsi::test {

// The bytes of a file; empty when it cannot be read.
std::string read_file(const std::string& path);

// Writes bytes to a file, replacing it.
void write_file(const std::string& path, const std::string& bytes);

// The text of a file in tests/data.
std::string data_file(const std::string& name);

// The 40 characters of the date after " > DATE " at the start of a line,
// replaced by '#'.
std::string mask_date(std::string text);

}  // namespace phipsi::test
