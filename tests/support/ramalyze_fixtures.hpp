// Test support: the entries phenix.ramalyze's text was recorded for
// (tests/data/ramalyze/<entry>.txt) and where each entry's file is.
#pragma once
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace phipsi::test {

// The entry names (file names such as "1hpv.pdb"), sorted.
std::vector<std::string> ramalyze_entries();

// The entry's structure file under tests/data.
std::string ramalyze_entry_path(const std::string& entry);

// phenix.ramalyze's recorded text for the entry.
std::string ramalyze_fixture(const std::string& entry);

// A test name made of the entry name.
std::string entry_test_name(const testing::TestParamInfo<std::string>& info);

}  // namespace phipsi::test
