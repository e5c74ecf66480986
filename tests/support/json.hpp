// Test support: a strict reader of one JSON text (RFC 8259), to check what
// the JSONL writer produces without trusting the writer's own code: UTF-8
// only, no control characters in strings, no trailing commas, no NaN, no
// leading zeros, nothing after the value but blanks.
#pragma once
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace phipsi::test {

struct Json {
    enum Kind { Null, Bool, Number, String, Array, Object } kind = Null;
    bool boolean = false;
    double number = 0;
    std::string text;  // a string's value, decoded to UTF-8
    std::vector<Json> items;
    // An object's members in the text's order: keys[i] names values[i]. (Not
    // a vector of pairs: a pair needs Json complete, which it is not here.)
    std::vector<std::string> keys;
    std::vector<Json> values;

    // The member called key, or nullptr.
    const Json* find(std::string_view key) const;
};

// The value of the text, or nothing when it is not exactly one JSON value.
std::optional<Json> parsejson(std::string_view text);

}  // namespace phipsi::test
