// The inventory, mailbox, notice and leaderboard records as the backend and the ledger write
// and read them.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "net/api/records/CouponRecords.h"
#include "net/api/records/DisplayRules.h"
#include "net/api/records/InventoryRecords.h"
#include "net/api/records/LeaderboardRecords.h"
#include "net/api/records/PostRecords.h"
#include "net/api/records/RecordJson.h"

namespace cb::net::api {
namespace {

// Resets before installing, so each test starts from the same state whatever ran before it, and
// resets again afterwards so that other tests do not inherit the lenient contract.
class Lenient : public ::testing::Test {
protected:
    void SetUp() override {
        NetJsonLenientRequired::ResetForTesting();
        NetJsonLenientRequired::Install();
    }
    void TearDown() override { NetJsonLenientRequired::ResetForTesting(); }
};

TEST_F(Lenient, ADiffOfRewardsOnlyWritesNothingElse) {
    InventoryDiffRequest diff;
    // The request id must not show up in the text below: it is carried beside the body, not in it.
    diff.SetRequestId("0123456789abcdef0123456789abcdef");
    // The first field of each item is left empty and so is not written, and consumes and changes,
    // never set, are missing from the text altogether.
    diff.Rewards = std::vector<RewardItemDto>{{std::nullopt, 1, 30, {}}, {std::nullopt, 2, 5, {}}};
    EXPECT_EQ(ToJsonText(diff), R"({"rewards":[{"itemId":1,"count":30},{"itemId":2,"count":5}]})");
    InventoryDiffRequest both;
    both.Consumes = std::vector<ConsumeItemDto>{{std::nullopt, 3, 4, {}}};
    // The metadata of a change is a text that happens to hold JSON. It is written as an escaped
    // string and not as a nested object.
    both.Changes = std::vector<ChangeItemDto>{{"inv-1", 3, "{\"a\":1}", {}}};
    EXPECT_EQ(ToJsonText(both),
              R"({"consumes":[{"itemId":3,"count":4}],"changes":[{"inventoryId":"inv-1","itemId":3,"metadata":"{\"a\":1}"}]})");
}

TEST_F(Lenient, EventsReadAfterCountsAbove32BitsAndMissingListsAsEmpty) {
    // 8589934592 is 2^33, beyond any 32-bit count. The createdAt of this record accepts the bare
    // text "2026", so it is not parsed as a date.
    const auto event = FromJsonText<InventoryEventResponse>(
        R"({"id":"e","playerId":"p","consumes":[{"id":"i","itemId":2,"changeCount":-5,"afterCount":8589934592}],"createdAt":"2026","extra":{"k":[1]}})");
    // The text has no rewards, yet the optional is filled with an empty list, so readers can loop
    // over it without a null check.
    ASSERT_TRUE(event.Rewards.has_value());
    EXPECT_TRUE(event.Rewards->empty());
    ASSERT_EQ(event.Consumes->size(), 1u);
    EXPECT_EQ(event.Consumes->front().AfterCount, 8'589'934'592LL);
    EXPECT_EQ(event.Consumes->front().ChangeCount, -5);
    // An unknown member survives a read and a write.
    EXPECT_NE(ToJsonText(event).find(R"("extra":{"k":[1]})"), std::string::npos);
    EXPECT_THROW(FromJsonText<InventoryEventResponse>(R"({"rewards":[{"afterCount":"many"}]})"), JsonReadError);

    // 4294967296 is 2^32; kept in 32 bits, it would read as 0 items.
    const auto page = FromJsonText<InventoryListResponse>(R"({"items":[{"id":"a","itemId":1,"count":4294967296,"metadata":""}],"totalCount":1})");
    EXPECT_EQ(page.Items->front().Count, 4'294'967'296LL);
}

TEST_F(Lenient, MailStatusTravelsAsANumberAndUnknownNumbersRead) {
    const auto list = FromJsonText<PostListResponse>(
        R"({"items":[{"id":1,"postStatus":-1},{"id":2,"postStatus":0},{"id":3,"postStatus":2},{"id":4,"postStatus":7},{"id":5}]})");
    ASSERT_EQ(list.Items->size(), 5u);
    // A number without an enumerator, such as 7, is kept as it is and not refused, so code that
    // switches on the status needs a default branch. The fifth item has no status and keeps the
    // constructor's _0.
    const PostStatus expected[] = {PostStatus::_m1, PostStatus::_0, PostStatus::_2, static_cast<PostStatus>(7), PostStatus::_0};
    for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ((*list.Items)[i].PostStatus, expected[i]) << i;
    PostItemResponse item;
    item.PostStatus = PostStatus::_1;
    EXPECT_NE(ToJsonText(item).find(R"("postStatus":1)"), std::string::npos);
    // The leniency covers numbers only: a status given as text fails the read of the whole list.
    EXPECT_THROW(FromJsonText<PostListResponse>(R"({"items":[{"postStatus":"read"}]})"), JsonReadError);
    PostRewardAllRequest all;
    EXPECT_EQ(ToJsonText(all), "{}");
}

// Unlike the mail status, this one travels as text, and a text outside the known ones fails the
// page instead of being kept.
TEST_F(Lenient, NoticeStatusesReadByTheirTextsOnly) {
    const auto page = FromJsonText<AnnouncementListResponse>(
        R"({"items":[{"announcementId":"a","status":"scheduled","priority":2},{"announcementId":"b","status":"inactive"}]})");
    ASSERT_EQ(page.Items->size(), 2u);
    EXPECT_EQ(page.Items->front().Status, AnnouncementStatus::Scheduled);
    EXPECT_EQ(page.Items->back().Status, AnnouncementStatus::Inactive);
    EXPECT_THROW(FromJsonText<AnnouncementListResponse>(R"({"items":[{"status":"paused"}]})"), JsonReadError);
}

TEST_F(Lenient, TheLeaderboardProfileIsJsonWhateverTheNickname) {
    // The names hold what would break JSON built by plain joining: quotes, a backslash, a line
    // break, non-ASCII text and nothing at all. The result is parsed before comparing, so the test
    // does not depend on how the characters are escaped.
    for (const std::string name : {"Hana", "Ann \"the\" best", "back\\slash\nline", "한글", ""}) {
        const std::string text = LeaderboardSetRequest::ProfileText(name);
        const auto parsed = nlohmann::json::parse(text);
        EXPECT_EQ(parsed, (nlohmann::json{{"n", name}})) << text;
    }
    LeaderboardSetRequest set;
    set.PlayerRankId = "dungeon_D1";
    // The score is a float, but a whole value is written without a fraction: 10203, not 10203.0.
    // The profile is not set here and is left out.
    set.Score = 10203;
    EXPECT_EQ(ToJsonText(set), R"({"playerRankId":"dungeon_D1","score":10203})");
    set.Score = 1.5f;
    EXPECT_EQ(ToJsonText(set), R"({"playerRankId":"dungeon_D1","score":1.5})");
    // A whole number is accepted for the float score, and 5000000000 likes need more than 32 bits.
    const auto entry = FromJsonText<LeaderboardEntryResponse>(R"({"score":12,"rank":3,"likeCount":5000000000})");
    EXPECT_EQ(entry.Score, 12.0f);
    EXPECT_EQ(entry.LikeCount, 5'000'000'000LL);
    EXPECT_THROW(FromJsonText<LeaderboardEntryResponse>(R"({"score":"high"})"), JsonReadError);
}

TEST(DisplayRules, TheDisplayLanguagePicksTheEntryElseTheFirst) {
    // Builds one entry per language, with the title "t-" plus the language, so the title alone
    // tells which entry was picked. The message stays empty.
    auto texts = [](std::initializer_list<const char*> languages) {
        std::vector<PostContentText> entries;
        for (const char* language : languages) entries.push_back(PostContentText{language, std::string("t-") + language, std::nullopt, {}});
        return std::optional<std::vector<PostContentText>>(entries);
    };
    // Languages match on the part before the dash and without regard to case: "ko-KR" finds "ko",
    // and "ko" finds "KO-kr". With no match, or with an empty display language, the first entry is
    // used. An empty or absent list gives empty texts.
    const struct {
        std::optional<std::vector<PostContentText>> Entries;
        const char* Language;
        std::string Title;
    } cases[] = {
        {texts({"en", "ko"}), "ko-KR", "t-ko"},
        {texts({"en", "KO-kr"}), "ko", "t-KO-kr"},
        {texts({"en", "ja"}), "ko-KR", "t-en"},
        {texts({"en"}), "", "t-en"},
        {std::vector<PostContentText>{}, "ko", ""},
        {std::nullopt, "ko", ""},
    };
    for (const auto& c : cases) {
        const DisplayText shown = ChooseLocalizedContent(c.Entries, c.Language);
        EXPECT_EQ(shown.Title, c.Title) << c.Language;
        EXPECT_EQ(shown.Message, "");  // a missing message is the empty text
    }
}

TEST(DisplayRules, NoticesGoByPriorityThenNewestFirstAndUndatedLast) {
    // Sets only what the ordering looks at, plus the id that names the notice in the result.
    auto notice = [](const char* id, int32_t priority, std::optional<std::string> start) {
        AnnouncementResponse n;
        n.AnnouncementId = id;
        n.Priority = priority;
        n.StartedAt = std::move(start);
        return n;
    };
    // A lower priority number comes first, so "p2" ends up last although its date is the newest.
    // Within priority 1, "new" counts as dated even without an offset. "undated" and the
    // unreadable "bad" follow the dated ones and keep the order they came in.
    std::vector<AnnouncementResponse> notices{notice("p2", 2, "2026-01-05T00:00:00Z"),
                                              notice("old", 1, "2026-01-01T00:00:00+09:00"),
                                              notice("undated", 1, std::nullopt),
                                              notice("new", 1, "2026-01-03T00:00:00"),
                                              notice("bad", 1, "yesterday")};
    SortNoticesForDisplay(notices);
    std::vector<std::string> order;
    for (const auto& n : notices) order.push_back(*n.AnnouncementId);
    EXPECT_EQ(order, (std::vector<std::string>{"new", "old", "undated", "bad", "p2"}));
}

}  // namespace
}  // namespace cb::net::api
