// Micro-benchmarks of the program's hot stages, each on realistic input.
#include "geometry/torsion.hpp"
#include "pdbtext/pdb_source.hpp"
#include "pdbtext/record_reader.hpp"
#include "plot/grid.hpp"
#include "report/bad_angles.hpp"
#include "support/scan_rows.hpp"
#include "text/number_text.hpp"
#include "text/out.hpp"
#include "text/scan_numbers.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>

#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

namespace phipsi {
namespace {

std::string datafile(const char* name)
{
    std::ifstream in(std::string(TEST_DATA_DIR) + "/" + name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The fields the scanner reads most: a residue number, a coordinate, a two-number answer.
void ScanNumbers(benchmark::State& state)
{
    static const char* const fields[] = {
        "ATOM      1  N   GLY D   1      42.053  -9.336  17.867  1.00 43.86           N  ",
        "  120 30",
    };
    const char* rec = fields[0];
    for (auto _ : state) {
        benchmark::DoNotOptimize(scan_numbers(rec, 23, 29));
        benchmark::DoNotOptimize(scan_numbers(rec, 31, 38));
        benchmark::DoNotOptimize(scan_numbers(fields[1], 1, 80));
    }
    state.SetItemsProcessed(3 * state.iterations());
}
BENCHMARK(ScanNumbers);

// Every line of 1tii.pdb through the record reader, from memory; the argument
// is the residue range: 0 reads every record, 1 a range that takes none of them.
void ReadRecords(benchmark::State& state)
{
    static const std::string pdb = datafile("1tii.pdb");
    const std::optional<ResidueRange> range = state.range(0) ? residue_range(90000, 90001) : std::nullopt;
    Out diagnostics;
    AtomRecord rec;
    // Records outside the range are passed over within one call: count lines.
    const auto lines = static_cast<int64_t>(std::count(pdb.begin(), pdb.end(), '\n'));
    for (auto _ : state) {
        PdbSource source(pdb);
        while (read_record(source, range, diagnostics, rec) != RecordKind::end_of_data) {
        }
        benchmark::DoNotOptimize(rec);
    }
    state.SetItemsProcessed(state.iterations() * lines);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(pdb.size()));
}
BENCHMARK(ReadRecords)->Arg(0)->Arg(1);

// phi, psi and omega of one backbone window: residues 1-3 of 1tii.pdb.
void Torsion(benchmark::State& state)
{
    BackboneWindow w;
    w.previous = {{42.053f, -9.336f, 17.867f}, {42.704f, -10.253f, 18.851f}, {44.140f, -10.512f, 18.447f}};
    w.middle = {{44.927f, -11.100f, 19.338f}, {46.325f, -11.383f, 19.040f}, {46.414f, -12.479f, 17.988f}};
    w.newest = {{47.363f, -12.347f, 17.071f}, {47.523f, -13.332f, 16.025f}, {47.767f, -14.667f, 16.691f}};
    for (auto _ : state) {
        benchmark::DoNotOptimize(w);
        benchmark::DoNotOptimize(backbone_angles(w));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(Torsion);

Residue residue(float phi, float psi, int k, char code)
{
    Residue r;
    std::memcpy(r.label.data(), "ALAA", 4);
    r.number = k;
    r.number_text = number_text(k);
    r.glycine = k % 10 == 0;
    r.symbol = code;
    r.phi = Angle::of(phi);
    r.psi = Angle::of(psi);
    r.omega = Angle::of(180.0f);
    return r;
}

// 2000 residues with angles spread over the plot; every tenth a glycine.
ResidueTable spread(uint64_t seed)
{
    std::mt19937_64 rnd(seed);
    std::uniform_real_distribution<float> angle(-180.0f, 180.0f);
    const char codes[] = "ACDEFGHIKLMNPQRSTVWY";
    ResidueTable t;
    for (int k = 1; k <= static_cast<int>(table_capacity); ++k) {
        float phi = angle(rnd), psi = angle(rnd);
        t.rows.push_back(residue(phi, psi, k, codes[k % 20]));
    }
    t.used = t.rows.size();
    return t;
}

Grid tall(int64_t nrow)
{
    PlotChoices c;
    c.columns = 250;
    c.rows = nrow;
    c.keep_glycine = true;
    return make_grid(c);
}

// One row of 250 columns in a 20-row plot of 2000 residues (about 100 of them
// fall in the row): the sorted drawing, which includes placing every residue,
// against the plain scan of all residues.
void PlotRow(benchmark::State& state)
{
    const ResidueTable t = spread(1);
    Grid g = tall(20);
    Out out;
    for (auto _ : state) {
        if (state.range(0) == 0)
            draw_rows(out, g, t, 7, 7);
        else
            test::scan_rows(out, g, t, 7, 7);
        out.flush();
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel(state.range(0) == 0 ? "sorted" : "scan");
}
BENCHMARK(PlotRow)->Arg(0)->Arg(1);

// Rows of a tall plot of 2000 residues per second: the argument is the row count.
void PlotRows(benchmark::State& state)
{
    const ResidueTable t = spread(2);
    Grid g = tall(state.range(0));
    Out out;
    for (auto _ : state) {
        draw_rows(out, g, t, 1, g.nrow);
        out.flush();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(PlotRows)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The non-trans and bad-angle lists of 2000 residues, all outside the allowed
// boxes. The lists copy what they sort, so the table serves every round.
void AngleListsOf2000(benchmark::State& state)
{
    std::mt19937_64 rnd(3);
    std::uniform_real_distribution<float> right(60.0f, 179.0f), any(-179.0f, 179.0f);
    ResidueTable t;
    for (int k = 1; k <= static_cast<int>(table_capacity); ++k) {
        float phi = right(rnd), psi = any(rnd);
        if (allowed(phi, psi)) psi = -psi;
        Residue r = residue(allowed(phi, psi) ? 170.0f : phi, psi, k, 'A');
        r.glycine = false;
        r.omega = Angle::of(k % 50 == 0 ? 5.0f : 180.0f);
        t.rows.push_back(r);
    }
    t.used = t.rows.size();
    Out out;
    for (auto _ : state) {
        write_angle_lists(out, t, true);
        out.flush();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(table_capacity));
}
BENCHMARK(AngleListsOf2000);

}  // namespace
}  // namespace phipsi
