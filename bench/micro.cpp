// Micro-benchmarks of the program's hot stages, each on realistic input.
#include "driver/alan.hpp"
#include "driver/blocks.hpp"
#include "driver/runend.hpp"
#include "driver/textout.hpp"
#include "geometry/pdbsource.hpp"
#include "geometry/readpdb.hpp"
#include "geometry/torsion.hpp"
#include "plot/badlist.hpp"
#include "plot/grid.hpp"
#include "plot/ramada.hpp"

#include <benchmark/benchmark.h>

#include <cstring>
#include <fstream>
#include <memory>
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

// A destination that keeps nothing: its buffer is emptied on every flush.
std::unique_ptr<Out> sink()
{
    auto o = std::make_unique<Out>();
    o->fd = -1;
    o->mem = nullptr;
    return o;
}

// The fields alan reads most: a residue number, a coordinate, a two-number answer.
void Alan(benchmark::State& state)
{
    static const char* const fields[] = {
        "ATOM      1  N   GLY D   1      42.053  -9.336  17.867  1.00 43.86           N  ",
        "  120 30",
    };
    const char* rec = fields[0];
    float val[10];
    int32_t nval;
    for (auto _ : state) {
        alan(val, nval, 23, 29, rec);
        benchmark::DoNotOptimize(val);
        alan(val, nval, 31, 38, rec);
        benchmark::DoNotOptimize(val);
        alan(val, nval, 1, 80, fields[1]);
        benchmark::DoNotOptimize(val);
    }
    state.SetItemsProcessed(3 * state.iterations());
}
BENCHMARK(Alan);

// Every line of 1tii.pdb through readpdb, from memory; the argument is the
// residue range: 0 reads every record, 1 a range that takes none of them.
void Readpdb(benchmark::State& state)
{
    static const std::string pdb = datafile("1tii.pdb");
    resetblocks();
    cell.ifirst = state.range(0) ? 90000 : 0;
    cell.ilast = state.range(0) ? 90001 : 0;
    float x = 0, y = 0, z = 0;
    int32_t resno = 0, status = 0;
    char atname[4], restext[4];
    int64_t lines = 0;
    for (auto _ : state) {
        openpdb(pdb);
        do {
            readpdb(x, y, z, resno, atname, restext, status);
            ++lines;
        } while (status != endofdata);
        benchmark::DoNotOptimize(x);
    }
    closepdb();
    resetblocks();
    state.SetItemsProcessed(lines);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(pdb.size()));
}
BENCHMARK(Readpdb)->Arg(0)->Arg(1);

// phi, psi and omega of one backbone window: residues 1-3 of 1tii.pdb.
void Torsion(benchmark::State& state)
{
    const float window[3][3][3] = {
        {{42.053f, -9.336f, 17.867f}, {42.704f, -10.253f, 18.851f}, {44.140f, -10.512f, 18.447f}},
        {{44.927f, -11.100f, 19.338f}, {46.325f, -11.383f, 19.040f}, {46.414f, -12.479f, 17.988f}},
        {{47.363f, -12.347f, 17.071f}, {47.523f, -13.332f, 16.025f}, {47.767f, -14.667f, 16.691f}},
    };
    float phi, psi, omega;
    for (auto _ : state) {
        std::memcpy(res.xyz, window, sizeof window);
        torsion(phi, psi, omega);
        benchmark::DoNotOptimize(phi);
        benchmark::DoNotOptimize(psi);
        benchmark::DoNotOptimize(omega);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(Torsion);

// 2000 residues with angles spread over the plot; every tenth a glycine.
void spread(uint64_t seed)
{
    resetblocks();
    resetplot();
    std::mt19937_64 rnd(seed);
    std::uniform_real_distribution<float> angle(-180.0f, 180.0f);
    const char codes[] = "ACDEFGHIKLMNPQRSTVWY";
    for (int k = 1; k <= maxres; ++k) {
        atom.phi[k] = angle(rnd);
        atom.psi[k] = angle(rnd);
        oth.omega[k] = 180.0f;
        atom.resnum[k] = k % 10 == 0 ? -k : k;
        std::memcpy(cha.label[k], "ALAA", 4);
        cha.code[k] = codes[k % 20];
    }
    atom.nres = atom.nuse = maxres;
}

Grid tall(int64_t nrow)
{
    Grid g{};
    g.ncol = 250;
    g.nrow = nrow;
    g.dx = 360.0f / 250.0f;
    g.dy = 360.0f / static_cast<float>(nrow);
    g.mode = 1;
    g.noglycine = 0;
    return g;
}

// One row of 250 columns in a 20-row plot of 2000 residues (about 100 of them
// fall in the row): the sorted drawing, which includes placing every residue,
// against the plain scan of all residues.
void PlotRow(benchmark::State& state)
{
    spread(1);
    Grid g = tall(20);
    auto out = sink();
    for (auto _ : state) {
        if (state.range(0) == 0)
            drawrows(*out, g, 7, 7);
        else
            scanrows(*out, g, 7, 7);
        out->len = 0;
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel(state.range(0) == 0 ? "sorted" : "scan");
}
BENCHMARK(PlotRow)->Arg(0)->Arg(1);

// Rows of a tall plot of 2000 residues per second, sorted drawing against the
// scan: the argument is the row count.
void PlotRows(benchmark::State& state)
{
    spread(2);
    Grid g = tall(state.range(0));
    auto out = sink();
    for (auto _ : state) {
        drawrows(*out, g, 1, g.nrow);
        out->len = 0;
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(PlotRows)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The non-trans and bad-angle lists of 2000 residues, all outside the allowed
// boxes. badlist compacts the table, so each round starts from a copy.
void Badlist(benchmark::State& state)
{
    resetblocks();
    std::mt19937_64 rnd(3);
    std::uniform_real_distribution<float> right(60.0f, 179.0f), any(-179.0f, 179.0f);
    for (int k = 1; k <= maxres; ++k) {
        float phi = right(rnd), psi = any(rnd);
        if (allowed(phi, psi)) psi = -psi;
        atom.phi[k] = allowed(phi, psi) ? 170.0f : phi;
        atom.psi[k] = psi;
        oth.omega[k] = k % 50 == 0 ? 5.0f : 180.0f;
        atom.resnum[k] = k;
        std::memcpy(cha.label[k], "ALAA", 4);
    }
    atom.nres = atom.nuse = maxres;
    static AtomBlock saved;
    static ChaBlock savedcha;
    saved = atom;
    savedcha = cha;
    auto out = sink();
    for (auto _ : state) {
        atom = saved;
        cha = savedcha;
        try {
            badlist(*out, 0);
        } catch (const RunEnd&) {
        }
        out->len = 0;
    }
    state.SetItemsProcessed(state.iterations() * maxres);
}
BENCHMARK(Badlist);

}  // namespace
}  // namespace phipsi
