/*
 * Runs xml_escape over a table of inputs and expected outputs, with rows for text that is kept,
 * escaped or replaced by question marks.
 */
#include "figure/xml_text.hpp"

#include <gtest/gtest.h>

namespace phipsi::figure {
namespace {

TEST(XmlText, EscapesReservedAndReplacesWhatXmlCannotCarry)
{
    const struct {
        std::string in, out;
    } cases[] = {
        {"A 25 ILE", "A 25 ILE"},
        {"a&b<c>\"d'", "a&amp;b&lt;c&gt;&quot;d&apos;"},
        {"\xCF\x86 \xCF\x88 \xE2\x80\x94 \xF0\x9F\x98\x80",
         "\xCF\x86 \xCF\x88 \xE2\x80\x94 \xF0\x9F\x98\x80"},
        {"tab\there", "tab\there"},
        {std::string("nul\0x", 5), "nul?x"},
        {"bell\x07", "bell?"},
        {"latin1 \xE9t\xE9", "latin1 ?t?"},  // not UTF-8
        {"\xC0\xAF", "??"},                  // overlong '/'
        {"\xED\xA0\x80", "???"},             // a surrogate
        {"\xEF\xBF\xBE", "???"},             // U+FFFE
        {"cut \xE2\x82", "cut ??"},          // truncated sequence
        {"\xF4\x90\x80\x80", "????"},        // beyond U+10FFFF
    };
    for (const auto& c : cases) EXPECT_EQ(xml_escape(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace phipsi::figure
