/*
 * Checks how the client builds URLs: the base address gets its closing slash, single values become
 * text, and a JSON record is appended to a URL as query pairs.
 */
#include <gtest/gtest.h>

#include "net/client/NetClientBase.h"
#include "net/client/QueryParameterExpander.h"

namespace cb::net {
namespace {

TEST(NetClientBase, TheBaseAddressEndsInOneSlash) {
    EXPECT_EQ(NetClientBase::WithTrailingSlash("https://h"), "https://h/");
    EXPECT_EQ(NetClientBase::WithTrailingSlash("https://h/"), "https://h/");
    // An empty address stays empty and does not turn into a lone "/".
    EXPECT_EQ(NetClientBase::WithTrailingSlash(""), "");
}

TEST(NetClientBase, ConvertToStringOfUrlValues) {
    EXPECT_EQ(NetClientBase::ConvertToString(true), "true");
    const std::vector<uint8_t> bytes{0xFB, 0xFF};
    // Bytes use the standard Base64 alphabet with padding, not yet escaped for a URL: FB FF splits
    // into 62, 63 and 60, which gives "+/8=".
    EXPECT_EQ(NetClientBase::ConvertToString(std::span<const uint8_t>(bytes)), "+/8=");
    EXPECT_EQ(NetClientBase::ConvertToString(std::vector<std::string>{"a", "b,c"}), "a,b,c");
    EXPECT_EQ(NetClientBase::ConvertToString(std::optional<std::string>()), "");
    EXPECT_EQ(NetClientBase::ConvertToString(int64_t{-3}), "-3");
}

TEST(QueryParameterExpander, ExpandsRecordsInDeclarationOrder) {
    struct Case {
        const char* Record;
        std::string Query;
    };
    // Nulls are skipped and do not use up an index, so [null, {id 1}, {id 2}] starts at items[0].
    // Plain arrays repeat the key, and a nested object is sent as escaped JSON.
    const Case cases[] = {
        {R"({"version":3,"experiments":[{"key":"k","variant":"v","version":2}]})",
         "version=3&experiments%5B0%5D.key=k&experiments%5B0%5D.variant=v&experiments%5B0%5D.version=2&"},
        {R"({"categories":["a",null,"b c"]})", "categories=a&categories=b%20c&"},
        {R"({"items":[null,{"id":1},{"id":2}]})", "items%5B0%5D.id=1&items%5B1%5D.id=2&"},
        {R"({"a":null,"b":null})", ""},
        {R"({"flag":false,"nested":{"x":1},"text":"Hangul \ud55c"})", "flag=false&nested=%7B%22x%22%3A1%7D&text=Hangul%20%ED%95%9C&"},
    };
    for (const auto& c : cases) {
        const auto record = nlohmann::ordered_json::parse(c.Record);
        std::string url;
        QueryParameterExpander::AppendObjectAsQuery(url, &record);
        EXPECT_EQ(url, c.Query) << c.Record;
    }
    std::string url = "x?";
    QueryParameterExpander::AppendObjectAsQuery(url, nullptr);
    EXPECT_EQ(url, "x?");
}

}  // namespace
}  // namespace cb::net
