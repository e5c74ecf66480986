/*
 * Parses one JSON text by recursive descent into a tree of Json values. parsejson starts a Reader
 * at offset 0, and value() picks a branch by the first character after the blanks, calling itself
 * for array items and object members. All steps share the offset `at`, which only moves forward. A
 * string, number or value that fails ends the whole parse, so neither the offset nor a partly
 * filled Json is put back.
 */
#include "support/json.hpp"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace phipsi::test {

// A linear search in text order: the parser keeps members with the same name, and the first of
// them is found. The pointer goes into values, so it is good only while that vector is left alone.
const Json* Json::find(std::string_view key) const
{
    for (std::size_t i = 0; i < keys.size(); ++i)
        if (keys[i] == key) return &values[i];
    return nullptr;
}

namespace {

// Nesting deeper than this is refused rather than recursed into: a fuzzed
// writer must not be able to overflow the checker's stack.
constexpr int maxdepth = 200;

struct Reader {
    std::string_view s;
    std::size_t at = 0;

    bool end() const { return at >= s.size(); }
    // '\0' stands for the end but can also be a byte of the text, so callers ask end() as well
    // where the two must be told apart.
    char peek() const { return end() ? '\0' : s[at]; }
    void blanks()
    {
        while (!end() && (s[at] == ' ' || s[at] == '\t' || s[at] == '\n' || s[at] == '\r')) ++at;
    }
    bool take(char c)
    {
        if (peek() != c || end()) return false;
        ++at;
        return true;
    }
    bool word(std::string_view w)
    {
        // substr stops at the end of the text, so a rest shorter than w compares unequal and `at`
        // stays put.
        if (s.substr(at, w.size()) != w) return false;
        at += w.size();
        return true;
    }

    // The first byte carries the length and the top bits, each later byte six more: U+00E9 gives
    // 0xC0 | 0x03 and 0x80 | 0x29, the bytes C3 A9. Surrogates must be ruled out by the caller.
    static void utf8(std::string& out, std::uint32_t cp)
    {
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }

    // Exactly four hex digits in either case, the first one the most significant; on failure `at`
    // stays at the character that did not fit.
    bool hex4(std::uint32_t& v)
    {
        v = 0;
        for (int i = 0; i < 4; ++i) {
            char c = peek();
            int d = c >= '0' && c <= '9'   ? c - '0'
                    : c >= 'a' && c <= 'f' ? c - 'a' + 10
                    : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                           : -1;
            if (d < 0 || end()) return false;
            v = v * 16 + static_cast<std::uint32_t>(d);
            ++at;
        }
        return true;
    }

    // One well-formed UTF-8 sequence, copied: no overlong forms, no
    // surrogates, nothing above U+10FFFF.
    bool utf8seq(std::string& out)
    {
        auto b = static_cast<unsigned char>(s[at]);
        // n counts the bytes that follow the first. C0 and C1 could only begin overlong forms, and
        // F5 and above would pass U+10FFFF, so they are refused here along with stray continuation
        // bytes.
        int n = b >= 0xC2 && b <= 0xDF ? 1 : b >= 0xE0 && b <= 0xEF ? 2 : b >= 0xF0 && b <= 0xF4 ? 3 : -1;
        if (n < 0 || at + static_cast<std::size_t>(n) >= s.size()) return false;
        // The mask keeps the first byte's payload: 0x1F for n = 1, 0x0F for 2 and 0x07 for 3.
        std::uint32_t cp = b & (0x3F >> n);
        for (int i = 1; i <= n; ++i) {
            auto c = static_cast<unsigned char>(s[at + i]);
            if ((c & 0xC0) != 0x80) return false;
            cp = cp << 6 | (c & 0x3F);
        }
        // Two-byte forms need no overlong check, because the lowest first byte let through, C2,
        // already gives U+0080.
        if ((n == 2 && cp < 0x800) || (n == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ||
            (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        out.append(s.substr(at, n + 1));
        at += n + 1;
        return true;
    }

    // Appends the decoded characters to out and stops just after the closing quote. Raw bytes from
    // 0x80 up are checked and copied whole by utf8seq, while escapes are turned into the
    // characters they stand for. Reaching the end of the text before the closing quote is a
    // failure.
    bool string(std::string& out)
    {
        if (!take('"')) return false;
        while (!end()) {
            auto c = static_cast<unsigned char>(s[at]);
            if (c == '"') {
                ++at;
                return true;
            }
            if (c < 0x20) return false;
            if (c >= 0x80) {
                if (!utf8seq(out)) return false;
                continue;
            }
            ++at;
            if (c != '\\') {
                out += static_cast<char>(c);
                continue;
            }
            char e = peek();
            if (end()) return false;
            ++at;
            switch (e) {
            case '"': out += '"'; break;
            case '\\': out += '\\'; break;
            case '/': out += '/'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'u': {
                std::uint32_t cp;
                if (!hex4(cp)) return false;
                if (cp >= 0xDC00 && cp <= 0xDFFF) return false;  // a lone low surrogate
                if (cp >= 0xD800 && cp <= 0xDBFF) {
                    std::uint32_t low;
                    if (!word("\\u") || !hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
                    // Each half brings ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
                    // 0x1F600.
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                }
                utf8(out, cp);
                break;
            }
            default: return false;
            }
        }
        return false;
    }

    bool digits()
    {
        std::size_t from = at;
        while (!end() && s[at] >= '0' && s[at] <= '9') ++at;
        return at > from;
    }

    bool number(double& v)
    {
        std::size_t from = at;
        take('-');
        // A leading 0 ends the integer part. In "01" the number is 0 and the 1 is left over, which
        // the caller then refuses.
        if (peek() == '0' && !end()) {
            ++at;
        } else if (!digits()) {
            return false;
        }
        if (take('.') && !digits()) return false;
        if (peek() == 'e' || peek() == 'E') {
            ++at;
            if (!take('+')) take('-');
            if (!digits()) return false;
        }
        // strtod needs a terminating NUL, which a string_view does not promise, hence the copy.
        // The syntax is checked by now, so spellings strtod would also take, such as hex or "inf",
        // never get here.
        v = std::strtod(std::string(s.substr(from, at - from)).c_str(), nullptr);
        return true;
    }

    bool value(Json& v, int depth)
    {
        // The outermost value has depth 0, so 201 nested arrays can be read and the 202nd is
        // refused.
        if (depth > maxdepth) return false;
        blanks();
        char c = peek();
        if (end()) return false;
        if (c == 'n') return word("null");
        if (c == 't' || c == 'f') {
            v.kind = Json::Bool;
            v.boolean = c == 't';
            return word(c == 't' ? "true" : "false");
        }
        if (c == '"') {
            v.kind = Json::String;
            return string(v.text);
        }
        if (c == '[') {
            v.kind = Json::Array;
            ++at;
            blanks();
            // An empty array is settled before the loop. Inside it a value must follow each comma,
            // which is why "[1,]" fails.
            if (take(']')) return true;
            do {
                v.items.emplace_back();
                if (!value(v.items.back(), depth + 1)) return false;
                blanks();
            } while (take(','));
            return take(']');
        }
        if (c == '{') {
            v.kind = Json::Object;
            ++at;
            blanks();
            if (take('}')) return true;
            do {
                blanks();
                v.keys.emplace_back();
                // Name and value slots are added together, before either is read, to keep keys[i]
                // and values[i] in step.
                v.values.emplace_back();
                if (!string(v.keys.back())) return false;
                blanks();
                if (!take(':') || !value(v.values.back(), depth + 1)) return false;
                blanks();
            } while (take(','));
            return take('}');
        }
        // Anything else is tried as a number, which must begin with a digit or a minus sign, so
        // "NaN" and "'a'" fail there.
        v.kind = Json::Number;
        return number(v.number);
    }
};

}  // namespace

std::optional<Json> parsejson(std::string_view text)
{
    Reader r{text};
    Json v;
    if (!r.value(v, 0)) return std::nullopt;
    r.blanks();
    // Without this check "1 2" would pass as the number 1.
    if (!r.end()) return std::nullopt;
    return v;
}

}  // namespace phipsi::test
