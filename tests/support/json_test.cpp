// The JSON checker the writer tests rely on: what it accepts and refuses.
#include "support/json.hpp"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

namespace phipsi::test {
namespace {

TEST(JsonChecker, AcceptsValidTexts)
{
    for (const std::string text : {"null", " {} ", "[]", "-0", "0.5e-3", "1E+2", "\"\"", "\"\\u00e9\"",
                                   "\"\\ud83d\\ude00\"", "\"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\"",
                                   R"({"a":[1,true,false,null,{"b":"\"\\\/\b\f\n\r\t"}]})"})
        EXPECT_TRUE(parsejson(text)) << text;
}

TEST(JsonChecker, RefusesInvalidTexts)
{
    // The list type is spelled out because literals and std::string objects are mixed. The text
    // with a NUL byte needs its length, or it would end at that byte. Of the byte sequences, C0 AF
    // is an overlong slash, ED A0 80 is the surrogate U+D800 and F4 90 80 80 is U+110000, one past
    // the last code point. The 300 arrays are well formed and fail only by the nesting limit.
    for (const std::string& text :
         std::initializer_list<std::string>{"",
                                            "nul",
                                            "{",
                                            "[1,]",
                                            "{\"a\":1,}",
                                            "{a:1}",
                                            "01",
                                            "1.",
                                            ".5",
                                            "-",
                                            "1e",
                                            "NaN",
                                            "Infinity",
                                            "'a'",
                                            "\"a",
                                            "\"\t\"",
                                            std::string("\"\0\"", 3),
                                            "\"\\x\"",
                                            "\"\\u12\"",
                                            "\"\\udc00\"",
                                            "\"\\ud800\"",
                                            "\"\xff\"",
                                            "\"\xc3\"",
                                            "\"\xc0\xaf\"",
                                            "\"\xed\xa0\x80\"",
                                            "\"\xf4\x90\x80\x80\"",
                                            "1 2",
                                            "{} x",
                                            std::string(300, '[') + std::string(300, ']')})
        EXPECT_FALSE(parsejson(text)) << text;
}

TEST(JsonChecker, DecodesValuesInOrder)
{
    auto v = parsejson(R"({"chain":"A\tB","phi":-63.5,"psi":null,"n":"\u00e9"})");
    // Fatal, since the lines below dereference v.
    ASSERT_TRUE(v);
    ASSERT_EQ(v->keys.size(), 4u);
    EXPECT_EQ(v->keys[0], "chain");
    // The raw literal leaves \t as two characters for the parser to decode into a tab.
    EXPECT_EQ(v->find("chain")->text, "A\tB");
    EXPECT_DOUBLE_EQ(v->find("phi")->number, -63.5);
    EXPECT_EQ(v->find("psi")->kind, Json::Null);
    EXPECT_EQ(v->find("n")->text, "\xc3\xa9");
    // A missing member gives nullptr, unlike "psi", which is there and holds null.
    EXPECT_EQ(v->find("omega"), nullptr);
}

}  // namespace
}  // namespace phipsi::test
