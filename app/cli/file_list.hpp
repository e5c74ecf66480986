// The input files: those named as arguments, then those of --files-from.
#pragma once
#include <string>
#include <vector>

namespace phipsi::cli {

// Appends the paths of the list file, one a line: blanks, tabs and a CR
// around a path are dropped; blank lines and lines whose first character
// past the blanks is # are skipped. Returns why the list could not be read,
// or "".
std::string append_list(const std::string& list_path, std::vector<std::string>& files);

}  // namespace phipsi::cli
