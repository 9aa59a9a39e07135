/*
 * Checks the templates that turn records and lists into JSON text and back. The two record types
 * take different routes: Mail converts through ordered_json and keeps its member order, Token
 * through plain json, which sorts the names. A failed read gives nullopt, a failed write gives an
 * empty text, and both log an error that LogCapture collects for the test.
 */
#include "core/common/CommonHelperJson.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "platform/base/Log.h"

namespace cb::core {

// A record that writes its members in declared order.
struct Mail {
    std::string Title;
    int32_t Count = 0;
    bool operator==(const Mail&) const = default;
};
// Both functions must stay in the namespace of Mail, because nlohmann finds them by
// argument-dependent lookup.
void to_json(nlohmann::ordered_json& j, const Mail& m) { j = nlohmann::ordered_json{{"Title", m.Title}, {"Count", m.Count}}; }
void from_json(const nlohmann::ordered_json& j, Mail& m) {
    j.at("Title").get_to(m.Title);
    j.at("Count").get_to(m.Count);
}

// A record with the usual macro (plain nlohmann::json: members sorted by name).
struct Token {
    std::string Value;
    // Declared second but written first in the expected text below, which shows the sorting.
    int32_t Id = 0;
    bool operator==(const Token&) const = default;
};
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(Token, Value, Id)

namespace {

namespace CH = CommonHelper;

TEST(CommonHelperJson, ListsTravelAsACompactItemsObject) {
    const std::vector<Mail> mails{{"a", 1}, {"b", 2}};
    const std::string json = CH::ToJsonList(mails);
    EXPECT_EQ(json, R"({"Items":[{"Title":"a","Count":1},{"Title":"b","Count":2}]})");
    EXPECT_EQ(CH::FromJsonList<Mail>(json), mails);
    EXPECT_EQ(CH::ToJsonList(mails, true).find('\n') != std::string::npos, true);
    EXPECT_EQ(CH::FromJsonList<Mail>(CH::ToJsonList(mails, true)), mails);
    EXPECT_EQ(CH::ToJsonList(std::vector<Token>{{"x", 3}}), R"({"Items":[{"Id":3,"Value":"x"}]})");
}

TEST(CommonHelperJson, AnEmptyOrMissingItemsListReadsAsEmptyButGarbageDoesNot) {
    EXPECT_EQ(CH::FromJsonList<Mail>(R"({"Items":[]})"), std::vector<Mail>{});
    // A missing or null list is a valid empty result; nullopt is kept for text that cannot be
    // read.
    EXPECT_EQ(CH::FromJsonList<Mail>("{}"), std::vector<Mail>{});
    EXPECT_EQ(CH::FromJsonList<Mail>(R"({"Items":null})"), std::vector<Mail>{});
    cb::log::LogCapture capture;
    EXPECT_EQ(CH::FromJsonList<Mail>("nope"), std::nullopt);
    EXPECT_EQ(CH::FromJsonList<Mail>(R"({"Items":5})"), std::nullopt);
    EXPECT_EQ(CH::FromJsonList<Mail>("[]"), std::nullopt);
    // One entry for each refusal: text that is no JSON, Items that is no list, and a top level
    // that is no object.
    EXPECT_EQ(capture.Count(cb::log::Level::Error, "[CommonHelper] FromJsonList Error"), 3);
}

TEST(CommonHelperJson, ObjectsAreIndentedAndTextsPassThrough) {
    EXPECT_EQ(CH::SerializeObject(Mail{"hi", 2}), "{\n    \"Title\": \"hi\",\n    \"Count\": 2\n}");
    // The outer parentheses keep the preprocessor from splitting the macro argument at the comma
    // inside the braces.
    EXPECT_EQ(CH::DeserializeObject<Mail>(CH::SerializeObject(Mail{"hi", 2})), (Mail{"hi", 2}));
    // A string is handed through without quotes or parsing, so even invalid JSON survives both
    // directions.
    EXPECT_EQ(CH::SerializeObject(std::string("not json")), "not json");
    EXPECT_EQ(CH::DeserializeObject<std::string>("{not json"), "{not json");
    EXPECT_EQ(CH::SerializeObject_H(std::vector<int>{1, 2}), "[\n    1,\n    2\n]");
}

TEST(CommonHelperJson, FailuresLogTheTypeAndTheErrorButNeverTheText) {
    cb::log::LogCapture capture;
    // A truncated record: the parser's own message would quote the text it stopped in.
    EXPECT_EQ(CH::DeserializeObject<Token>(R"({"Value":"SECRETSESSION)"), std::nullopt);
    // A mistyped member.
    EXPECT_EQ(CH::DeserializeObject<Token>(R"({"Value":"SECRETSESSION","Id":"SECRETID"})"), std::nullopt);
    // A text that cannot be written as JSON.
    EXPECT_EQ(CH::SerializeObject(Token{"SECRET\xFF", 1}), "");
    const auto entries = capture.Entries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(capture.Count(cb::log::Level::Error, "[CommonHelper] DeserializeObject Error: "), 2);
    // The byte FF is never valid UTF-8, and nlohmann refuses to write such a string.
    EXPECT_EQ(capture.Count(cb::log::Level::Error, "[CommonHelper] SerializeObject Error: "), 1);
    EXPECT_EQ(capture.Count(cb::log::Level::Error, "type : cb::core::Token"), 3);
    // All three inputs contain this word, so one search covers the session, the id and the
    // unwritable value.
    EXPECT_FALSE(capture.Contains("SECRET"));
}

}  // namespace
}  // namespace cb::core
