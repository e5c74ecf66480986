// Build-time converter: turns the six Top8000 text tables into C++ arrays so
// the program carries its reference data and reads no file at run time.
//
//   embed_top8000 OUTPUT.cpp TABLE.data...   (in the order of RamaClass)
//
// Every table becomes a dense 180 x 180 grid, row = phi bin, column = psi bin,
// bin i centred at -179 + 2i degrees; bins the file leaves out are 0. Two
// copies are written: the published values, and the same values rounded to six
// significant digits, which is what phenix.ramalyze compiles in; printing its
// format identically needs its numbers.
//
// The input is checked strictly, so a damaged table stops the build instead of
// shipping a wrong grid.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int bins = 180;

[[noreturn]] void fail(const std::string& where, const std::string& why)
{
    std::cerr << "embed_top8000: " << where << ": " << why << '\n';
    std::exit(1);
}

// The bin whose centre is `text`, which must be an odd whole number of degrees
// in [-179, 179].
int bin_of(const std::string& text, const std::string& where)
{
    char* end = nullptr;
    const double degrees = std::strtod(text.c_str(), &end);
    if (end == text.c_str() || *end != '\0' || degrees != std::floor(degrees) || degrees < -179 ||
        degrees > 179 || static_cast<long>(degrees) % 2 == 0)
        fail(where, "'" + text + "' is not a bin centre (odd degrees from -179 to 179)");
    return static_cast<int>((degrees + 179) / 2);
}

std::vector<double> read_table(const std::string& path)
{
    std::ifstream in(path);
    if (!in) fail(path, "cannot open");
    std::vector<double> grid(bins * bins, 0.0);
    std::vector<bool> seen(bins * bins, false);
    std::string line;
    int number = 0;
    int values = 0;
    while (std::getline(in, line)) {
        ++number;
        const std::string where = path + ":" + std::to_string(number);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string phi, psi, value, extra;
        if (!(fields >> phi >> psi >> value) || (fields >> extra))
            fail(where, "expected three fields: phi psi value");
        const int cell = bin_of(phi, where) * bins + bin_of(psi, where);
        char* end = nullptr;
        const double v = std::strtod(value.c_str(), &end);
        if (end == value.c_str() || *end != '\0' || !std::isfinite(v) || v < 0 || v > 1)
            fail(where, "value '" + value + "' is not a fraction between 0 and 1");
        if (seen[cell]) fail(where, "bin listed twice");
        seen[cell] = true;
        grid[cell] = v;
        ++values;
    }
    if (values == 0) fail(path, "no values");
    return grid;
}

void write_grids(std::ostream& out, const char* name, const std::vector<std::vector<double>>& grids,
                 const char* format)
{
    out << "extern const double " << name << "[" << grids.size() << "][" << bins * bins << "] = {\n";
    char text[40];
    for (const auto& grid : grids) {
        out << "{";
        for (std::size_t i = 0; i < grid.size(); ++i) {
            std::snprintf(text, sizeof text, format, grid[i]);
            out << text << ',' << (i % 8 == 7 ? "\n" : "");
        }
        out << "},\n";
    }
    out << "};\n";
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) fail("usage", "embed_top8000 OUTPUT.cpp TABLE.data...");
    std::vector<std::vector<double>> grids;
    for (int i = 2; i < argc; ++i) grids.push_back(read_table(argv[i]));

    std::ostringstream out;
    out << "// Generated at build time by tools/embed_top8000.cpp from data/top8000/*.data\n"
           "// (Top8000, Richardson Laboratory, CC BY 4.0; converted to C++ arrays).\n"
           "#include \"validation/top8000_arrays.hpp\"\n\n"
           "namespace phipsi::top8000_arrays {\n";
    // 17 significant digits give back the very double the text parses to.
    write_grids(out, "published", grids, "%.17g");
    write_grids(out, "six_digits", grids, "%.6g");
    out << "}  // namespace phipsi::top8000_arrays\n";

    std::ofstream file(argv[1]);
    file << out.str();
    file.close();
    if (!file) fail(argv[1], "cannot write");
    return 0;
}
