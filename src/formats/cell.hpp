// A value of a column that follows the angle columns (validation appends its
// own): text, a number with its decimals, or nothing (empty / null).
#pragma once
#include <string_view>

namespace phipsi {

struct Cell {
    enum class Kind { none, text, number };
    Kind kind = Kind::none;
    std::string_view text;  // must outlive the write
    double number = 0.0;
    int decimals = 0;

    static Cell none() { return {}; }
    static Cell of(std::string_view t) { return {Kind::text, t, 0.0, 0}; }
    static Cell of(double value, int decimals) { return {Kind::number, {}, value, decimals}; }
};

}  // namespace phipsi
