// The sample session in README.md is the real thing: its console text and
// report file are the expected bytes of an end-to-end case (line ends as LF,
// the date field free).
#include "support/files.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string slurp(const std::string& path) { return phipsi::test::read_file(path); }

// The fenced block that follows the marker line, each line ended by LF.
std::string block(const std::string& readme, const std::string& marker)
{
    auto at = readme.find(marker);
    if (at == std::string::npos) return "<no marker " + marker + ">";
    auto open = readme.find("```text\n", at);
    auto close = readme.find("\n```\n", open);
    if (open == std::string::npos || close == std::string::npos) return "<no block>";
    return readme.substr(open + 8, close - open - 8) + "\n";
}

// Without CRs, ending in LF, with the 40 date characters masked.
std::string normal(std::string text)
{
    std::string out;
    for (char c : text)
        if (c != '\r') out += c;
    if (out.empty() || out.back() != '\n') out += '\n';
    const std::string key = "\n > DATE ";
    if (auto at = out.find(key); at != std::string::npos)
        out.replace(at + key.size(), 40, std::string(40, '#'));
    return out;
}

TEST(Readme, SampleSessionIsARealRun)
{
    const std::string readme = slurp(README_PATH);
    const std::string e2e = E2E_DIR "/readme-sample/";
    EXPECT_EQ(normal(block(readme, "<!-- sample console: readme-sample -->")),
              normal(slurp(e2e + "console.expected")));
    EXPECT_EQ(normal(block(readme, "<!-- sample file: readme-sample/1hpv.pdb.DHPL.txt -->")),
              normal(slurp(e2e + "1hpv.pdb.DHPL.txt.expected")));
}

}  // namespace
