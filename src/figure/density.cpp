/*
 * Samples are counted into square bins, and the counts are then drawn as SVG paths, one for each
 * colour in use. A count becomes a level on a logarithmic scale, and the level becomes a colour
 * interpolated along a short ramp. The bar takes its colours from the same function as the cells,
 * so the two agree.
 */
#include "figure/density.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "figure/decimal.hpp"

namespace phipsi::figure {
namespace {

// Few enough steps that equal neighbours merge into one rectangle, enough
// that the eye reads a smooth scale.
constexpr int levels = 24;

// Light for rare, dark for frequent, so that the white page reads as never
// visited; red is kept for the outliers drawn on top.
struct Rgb {
    double r, g, b;
};
constexpr std::array<Rgb, 5> ramp{
    {{253, 231, 37}, {94, 201, 98}, {33, 145, 140}, {59, 82, 139}, {68, 1, 84}}};

std::string colour(int level)
{
    // Spreads the levels evenly over the ramp's four intervals: level 12 gives t = 12 / 23 * 4 =
    // 2.09, so k = 2 and f = 0.09.
    const double t = static_cast<double>(level) / (levels - 1) * (ramp.size() - 1);
    // The top level gives t = 4; capping k at 3 makes f = 1, which yields the last colour and
    // keeps ramp[k + 1] in range.
    const auto k = std::min(static_cast<std::size_t>(t), ramp.size() - 2);
    const double f = t - static_cast<double>(k);
    const auto mix = [&](double a, double b) { return static_cast<int>(std::lround(a + (b - a) * f)); };
    const Rgb& a = ramp[k];
    const Rgb& b = ramp[k + 1];
    constexpr char hex[] = "0123456789abcdef";
    std::string s = "#";
    for (int v : {mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b)}) {
        s += hex[v / 16];
        s += hex[v % 16];
    }
    return s;
}

// 0 for a bin visited once, levels - 1 for the busiest.
int level(long count, long max)
{
    // log(1) is 0 and would be a zero divisor below.
    if (max <= 1) return levels - 1;
    // The count must be at least 1. With max 1000, a count of 10 gives t = 1/3 and level 8.
    const double t = std::log(static_cast<double>(count)) / std::log(static_cast<double>(max));
    return std::clamp(static_cast<int>(std::lround(t * (levels - 1))), 0, levels - 1);
}

int bin(double degrees)
{
    // 179.9 falls in bin 179; 180 would give 180 and is clamped to 179.
    return std::clamp(static_cast<int>(std::floor((degrees + 180.0) / 2.0)), 0, density_bins - 1);
}

std::string num(double v) { return tenths(to_tenths(v)); }

}  // namespace

void Density::add(double phi, double psi)
{
    // NaN and infinity have no bin, and converting them to int would be undefined.
    if (!std::isfinite(phi) || !std::isfinite(psi)) return;
    // Allocated with the first finite sample, so empty() means that nothing has been counted.
    if (counts.empty()) counts.assign(static_cast<std::size_t>(density_bins) * density_bins, 0);
    ++counts[static_cast<std::size_t>(bin(psi) * density_bins + bin(phi))];
}

long Density::total() const
{
    long n = 0;
    for (long c : counts) n += c;
    return n;
}

long Density::max() const { return counts.empty() ? 0 : *std::max_element(counts.begin(), counts.end()); }

std::string density_cells(const Density& density, const PlotArea& area, long max)
{
    if (density.empty()) return {};
    std::array<std::string, levels> paths;  // one path per colour
    for (int j = 0; j < density_bins; ++j) {
        const long* row = &density.counts[static_cast<std::size_t>(j * density_bins)];
        for (int i = 0; i < density_bins;) {
            if (row[i] == 0) {
                ++i;
                continue;
            }
            const int lv = level(row[i], max);
            // The run grows while the colour stays the same, even where the counts differ, and
            // stops at an unvisited bin.
            int end = i + 1;
            while (end < density_bins && row[end] != 0 && level(row[end], max) == lv) ++end;
            // Row j covers psi from -180 + 2j to -178 + 2j. Page y grows downwards, so the
            // rectangle starts at the upper value.
            const double x = area.x(-180.0 + 2.0 * i), y = area.y(-178.0 + 2.0 * j);
            std::string& p = paths[static_cast<std::size_t>(lv)];
            p += 'M';
            p += num(x) + ' ' + num(y) + 'h' + num(2.0 * (end - i) * area.scale) + 'v' +
                 num(2.0 * area.scale) + 'h' + num(-2.0 * (end - i) * area.scale) + 'z';
            i = end;
        }
    }
    std::string s;
    for (int lv = 0; lv < levels; ++lv)
        if (!paths[static_cast<std::size_t>(lv)].empty())
            s += "<path fill=\"" + colour(lv) + "\" d=\"" + paths[static_cast<std::size_t>(lv)] + "\"/>\n";
    return s;
}

std::string density_bar(double x, double y, double width, double height)
{
    const double step = width / levels;
    std::string s = "<g>\n";
    for (int lv = 0; lv < levels; ++lv)
        s += "<rect x=\"" + num(x + lv * step) + "\" y=\"" + num(y) + "\" width=\"" + num(step) +
             "\" height=\"" + num(height) + "\" fill=\"" + colour(lv) + "\"/>\n";
    // The outline comes last so that the swatches do not cover it.
    s += "<rect x=\"" + num(x) + "\" y=\"" + num(y) + "\" width=\"" + num(width) + "\" height=\"" +
         num(height) + "\" fill=\"none\" stroke=\"#000\" stroke-width=\"0.4\"/>\n";
    return s + "</g>\n";
}

}  // namespace phipsi::figure
