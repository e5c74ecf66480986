// Build-time converter: turns the Rama-Z reference counts into C++ arrays so
// the program carries them and reads no file at run time.
//
//   embed_rama_z OUTPUT.cpp rama_z_counts.txt
//
// The 66 tables are written in a fixed order (secondary structure H, S, L, then
// the residue types as ramaz/rama_z_tables.hpp numbers them), whatever their
// order in the file, each with its count-weighted mean and standard deviation.
// The input is checked strictly, so a damaged file stops the build instead of
// shipping a wrong table.
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Bins along each axis: a table is 90 lines of 90 counts, 8100 in all.
constexpr int bins = 90;
constexpr std::array<const char*, 3> structures{"H", "S", "L"};
// The position in these two lists fixes a table's place in the output: structure index * 22 + type
// index, so S GLY is 1 * 22 + 7 = 29. Reordering either list moves the tables in the generated
// arrays.
constexpr std::array<const char*, 22> types{"ALA", "ARG", "ASN", "ASP",      "CYS",    "GLN",   "GLU", "GLY",
                                            "HIS", "ILE", "LEU", "LYS",      "MET",    "PHE",   "SER", "THR",
                                            "TRP", "TYR", "VAL", "transPRO", "cisPRO", "prePRO"};

// Exits with status 1, which is what stops the build. Callers rely on it not returning: they use
// the checked values right after.
[[noreturn]] void fail(const std::string& where, const std::string& why)
{
    std::cerr << "embed_rama_z: " << where << ": " << why << '\n';
    std::exit(1);
}

// Matches the exact spelling, case included, and returns -1 for an unknown name, which the caller
// must test before using it as an index.
int index_of(const std::string& name, const auto& names)
{
    for (std::size_t i = 0; i < names.size(); ++i)
        if (name == names[i]) return static_cast<int>(i);
    return -1;
}

struct Table {
    std::vector<std::int64_t> counts;
    bool seen = false;
};

// Reads line by line: a "table" line selects the table that the following rows are appended to,
// until the next such line. Blank lines and # comments may stand anywhere.
std::vector<Table> read_tables(const std::string& path)
{
    std::ifstream in(path);
    if (!in) fail(path, "cannot open");
    std::vector<Table> tables(structures.size() * types.size());
    // Points into tables, which already has its full size; growing the vector during the loop
    // would leave this pointer dangling.
    Table* current = nullptr;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        const std::string where = path + ":" + std::to_string(number);
        // Done before the test for an empty line, so that a blank line with a CRLF ending is
        // skipped too.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        if (line.rfind("table ", 0) == 0) {
            // A table has no end mark, so its length is checked when the next one starts; the last
            // table is checked after the loop.
            if (current && current->counts.size() != bins * bins)
                fail(where, "previous table has fewer than 90 rows");
            std::string word, ss, type, extra;
            if (!(fields >> word >> ss >> type) || (fields >> extra))
                fail(where, "expected: table SS RESIDUE");
            const int s = index_of(ss, structures);
            const int t = index_of(type, types);
            if (s < 0) fail(where, "'" + ss + "' is not H, S or L");
            if (t < 0) fail(where, "'" + type + "' is not a residue type of the tables");
            current = &tables[static_cast<std::size_t>(s) * types.size() + static_cast<std::size_t>(t)];
            if (current->seen) fail(where, "table listed twice");
            current->seen = true;
            continue;
        }
        if (!current) fail(where, "numbers before the first table line");
        // Each accepted row adds exactly 90 counts, so the size reaches 8100 after the 90th row
        // and any further row stops here.
        if (current->counts.size() >= bins * bins) fail(where, "more than 90 rows");
        std::string value;
        int n = 0;
        while (fields >> value) {
            char* end = nullptr;
            const long long v = std::strtoll(value.c_str(), &end, 10);
            // Refuses text without digits, trailing characters as in "12x", and negative numbers.
            // The upper bound keeps a count within the int32_t of the generated array and also
            // catches overflow, where strtoll returns the largest long long.
            if (end == value.c_str() || *end != '\0' || v < 0 || v > 1000000000)
                fail(where, "'" + value + "' is not a count");
            current->counts.push_back(v);
            ++n;
        }
        if (n != bins) fail(where, "expected 90 counts, found " + std::to_string(n));
    }
    if (current && current->counts.size() != bins * bins) fail(path, "last table has fewer than 90 rows");
    // Turns the index back into names: 29 / 22 = 1 is S and 29 % 22 = 7 is GLY.
    for (std::size_t i = 0; i < tables.size(); ++i)
        if (!tables[i].seen)
            fail(path,
                 std::string("no table ") + structures[i / types.size()] + " " + types[i % types.size()]);
    return tables;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) fail("usage", "embed_rama_z OUTPUT.cpp rama_z_counts.txt");
    const std::vector<Table> tables = read_tables(argv[2]);

    // The whole text is built in memory and the output opened last, so bad input stops the run
    // before an existing output file is touched.
    std::ostringstream out;
    out << "// Generated at build time by tools/embed_rama_z.cpp from data/rama_z/rama_z_counts.txt\n"
           "// (Top8000 Rama-Z counts, Richardson Laboratory, CC BY 4.0; Sobolev et al. 2020).\n"
           "#include \"ramaz/rama_z_arrays.hpp\"\n\n"
           "namespace phipsi::rama_z_arrays {\n";
    out << "extern const std::int32_t counts[" << tables.size() << "][" << bins * bins << "] = {\n";
    for (const Table& t : tables) {
        out << "{";
        for (std::size_t i = 0; i < t.counts.size(); ++i)
            out << t.counts[i] << ',' << (i % 30 == 29 ? "\n" : "");
        out << "},\n";
    }
    out << "};\n";

    // The weights are the counts themselves: the mean is the count-weighted
    // mean count, sum(c*c)/sum(c), and the deviation is taken with sum(c) - 1
    // degrees of freedom, summed bin by bin in row order.
    std::ostringstream means, deviations;
    char text[40];
    for (const Table& t : tables) {
        std::int64_t sum = 0, squares = 0;
        for (const std::int64_t c : t.counts) {
            sum += c;
            squares += c * c;
        }
        // With counts 1 and 3 and zeros elsewhere, sum is 4 and squares 10, so the mean is 2.5;
        // spread is 1 * 2.25 + 3 * 0.25 = 3 and freedom 3, which gives a deviation of 1. A table
        // without counts gets mean 0 instead of 0 / 0.
        const double mean = sum > 0 ? static_cast<double>(squares) / static_cast<double>(sum) : 0.0;
        double spread = 0;
        for (const std::int64_t c : t.counts) {
            const double d = static_cast<double>(c) - mean;
            spread += static_cast<double>(c) * (d * d);
        }
        const std::int64_t freedom = sum - 1;
        // A single observation leaves no degrees of freedom, and 0 / 0 would put a NaN into the
        // generated source.
        const double deviation = freedom == 0 ? 0.0 : std::sqrt(spread / static_cast<double>(freedom));
        // 17 significant digits are enough for a double to be read back exactly.
        std::snprintf(text, sizeof text, "%.17g,\n", mean);
        means << text;
        std::snprintf(text, sizeof text, "%.17g,\n", deviation);
        deviations << text;
    }
    out << "extern const double means[" << tables.size() << "] = {\n" << means.str() << "};\n";
    out << "extern const double deviations[" << tables.size() << "] = {\n" << deviations.str() << "};\n";
    out << "}  // namespace phipsi::rama_z_arrays\n";

    std::ofstream file(argv[1]);
    file << out.str();
    // Closing flushes the buffered text, so a full disk may show only here; the stream is
    // therefore tested after close.
    file.close();
    if (!file) fail(argv[1], "cannot write");
    return 0;
}
