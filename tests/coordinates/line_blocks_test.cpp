// The streaming reader's lines: the same lines whether the file is plain or
// gzip in one or several members, members and blocks ending mid-line; and
// compressed data that zlib might read otherwise is a problem, not a quiet end.
#include "coordinates/line_blocks.hpp"

#include "support/files.hpp"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include <zlib.h>

namespace phipsi {
namespace {

namespace fs = std::filesystem;

std::string gzip_member(const std::string& text)
{
    z_stream z{};
    EXPECT_EQ(deflateInit2(&z, 6, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY), Z_OK);
    std::string out(deflateBound(&z, text.size()), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    z.avail_in = static_cast<uInt>(text.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// Lines of many lengths, some empty, two longer than a block (after more
// than a block of short ones, so that blocks are also read in parts), the
// last without its newline.
std::string sample_text()
{
    std::string text;
    unsigned seed = 7;
    for (int i = 0; i < 40000; ++i) {
        seed = seed * 1103515245 + 12345;
        const std::size_t length = i % 20011 == 16000 ? (std::size_t{3} << 20) : (seed >> 16) % 160;
        for (std::size_t k = 0; k < length; ++k) text += static_cast<char>('!' + (k * 31 + i) % 90);
        text += '\n';
    }
    text += "the end";
    return text;
}

struct Read {
    std::vector<std::string> lines;
    std::string problem;
};

// gzip inflated as it is read, or ahead on a thread of its own.
constexpr std::array<std::size_t, 2> ahead_from = {std::numeric_limits<std::size_t>::max(), 0};

Read read_lines(const std::string& path, std::size_t ahead)
{
    LineBlocks blocks(path, std::size_t{8} << 20, ahead);
    Read out;
    std::string_view line;
    while (blocks.next(line)) out.lines.emplace_back(line);
    out.problem = blocks.problem();
    return out;
}

std::vector<std::string> split(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t at = 0;
    for (std::size_t nl; (nl = text.find('\n', at)) != std::string::npos; at = nl + 1)
        lines.push_back(text.substr(at, nl - at));
    if (at < text.size()) lines.push_back(text.substr(at));
    return lines;
}

TEST(LineBlocks, SameLinesPlainAndInGzipMembers)
{
    const std::string text = sample_text();
    const std::vector<std::string> expected = split(text);
    const fs::path dir = fs::temp_directory_path() / "phipsi-line-blocks";
    fs::create_directories(dir);
    // Members that end mid-line, one of them empty.
    const std::size_t a = 1000003, b = 2500001;
    const std::vector<std::pair<std::string, std::string>> files = {
        {"plain", text},
        {"one.gz", gzip_member(text)},
        {"four.gz", gzip_member(text.substr(0, a)) + gzip_member("") + gzip_member(text.substr(a, b - a)) +
                        gzip_member(text.substr(b))},
    };
    for (const auto& [name, bytes] : files) {
        test::write_file(dir / name, bytes);
        for (const std::size_t ahead : ahead_from) {
            SCOPED_TRACE(name + (ahead == 0 ? ", inflated ahead" : ""));
            const Read got = read_lines(dir / name, ahead);
            EXPECT_EQ(got.problem, "");
            EXPECT_TRUE(got.lines == expected) << got.lines.size() << " lines";
            // A reader that stops early stops the inflating.
            LineBlocks first(dir / name, std::size_t{8} << 20, ahead);
            std::string_view line;
            ASSERT_TRUE(first.next(line));
            EXPECT_EQ(line, expected[0]);
        }
    }
    fs::remove_all(dir);
}

TEST(LineBlocks, DamagedGzipIsAProblem)
{
    const std::string whole = gzip_member(sample_text());
    auto flipped = [&](std::size_t at) {
        std::string s = whole;
        s[at] = static_cast<char>(s[at] ^ 0x20);
        return s;
    };
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"cut short", whole.substr(0, whole.size() - 100)},
        {"cut in its trailer", whole.substr(0, whole.size() - 3)},
        {"wrong CRC", flipped(whole.size() - 8)},
        {"wrong length", flipped(whole.size() - 2)},
        {"a changed byte", flipped(whole.size() / 2)},
        {"text after it", whole + "REMARK"},
        {"zeros after it", whole + std::string(512, '\0')},
    };
    const fs::path path = fs::temp_directory_path() / "phipsi-line-blocks-damaged.gz";
    for (const auto& [what, bytes] : cases) {
        test::write_file(path, bytes);
        for (const std::size_t ahead : ahead_from) EXPECT_NE(read_lines(path, ahead).problem, "") << what;
    }
    fs::remove(path);
}

}  // namespace
}  // namespace phipsi
