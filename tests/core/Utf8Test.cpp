#include "core/common/Utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace cb::core {
namespace {

TEST(Utf8, DecodesForwardsAndBackwardsAndMarksInvalidBytes) {
    struct Case {
        std::string Text;
        char32_t First;
        size_t FirstLength;
        size_t Count;
    };
    const Case cases[] = {
        {"a", U'a', 1, 1},
        {"골드", U'골', 3, 2},
        {"\xF0\x9F\x98\x80!", U'\U0001F600', 4, 2},
        {"\xEF\xBF\xBD", U'\uFFFD', 3, 1},  // a real replacement character: three bytes
        {"\x80z", U'\uFFFD', 1, 2},          // a stray continuation byte: one byte
        {"\xC0\xAF", U'\uFFFD', 1, 2},       // overlong
        {"\xED\xA0\x80", U'\uFFFD', 1, 3},   // a surrogate
        {"\xEA\xB3", U'\uFFFD', 1, 2},       // cut short
    };
    for (const auto& c : cases) {
        size_t length = 0;
        EXPECT_EQ(Utf8::DecodeAt(c.Text, 0, length), c.First) << c.Text;
        EXPECT_EQ(length, c.FirstLength) << c.Text;
        EXPECT_EQ(Utf8::Length(c.Text), c.Count) << c.Text;
    }
    const std::string mixed = "a골\x80";
    EXPECT_EQ(Utf8::PreviousStart(mixed, mixed.size()), 4u);  // the stray byte alone
    EXPECT_EQ(Utf8::PreviousStart(mixed, 4), 1u);             // then the whole 골
    std::string out;
    for (char32_t c : {U'a', U'\u00E9', U'골', U'\U0001F600'}) Utf8::Append(out, c);
    EXPECT_EQ(out, "a\xC3\xA9골\xF0\x9F\x98\x80");
}

}  // namespace
}  // namespace cb::core
