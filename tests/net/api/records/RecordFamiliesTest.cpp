// A round-trip table per record family (member names and order, markers, extension members,
// 64-bit members, Base64 bytes, dates), then each family's particular cases.

#include <gtest/gtest.h>

#include <functional>

#include "net/api/records/AuthRecords.h"
#include "net/api/records/ErrorRecords.h"
#include "net/api/records/PlayerDataRecords.h"
#include "net/api/records/PlayerRecords.h"
#include "net/api/records/RecordJson.h"
#include "net/api/records/ShopRecords.h"
#include "net/api/records/SocialRecords.h"
#include "net/api/records/SpecRecords.h"

namespace cb::net::api {
namespace {

// The contract is switched through static calls, not per read, so it would outlast a test.
// TearDown resets it to keep later tests in the same process from inheriting the lenient rules.
class LenientRecords : public ::testing::Test {
protected:
    void SetUp() override { NetJsonLenientRequired::Install(); }
    void TearDown() override { NetJsonLenientRequired::ResetForTesting(); }
};

// T appears only in the return path, so callers must name it. Reading and writing in one step
// means that a member lost on either side shows up as a difference in the text.
template <class T>
std::string RoundTrip(std::string_view json) {
    return ToJsonText(FromJsonText<T>(json));
}

// std::function hides the record type, so instantiations of RoundTrip for unrelated records fit in
// one array.
struct RoundTripCase {
    const char* Record;
    std::function<std::string(std::string_view)> Run;
    const char* Json;  // reads, and writes back as exactly this text
};

// The comparison is of exact text, so it pins member order and the choice between leaving a member
// out and writing null, as well as the values. Each Json must therefore be in the form the writer
// produces: no spaces, known members in record order, unknown ones such as "later" last.
TEST_F(LenientRecords, EveryRecordWritesBackWhatItRead) {
    // The large numbers are chosen to catch a detour through a narrower type. 9007199254740993 is
    // 2^53 + 1, which a double cannot hold, 9223372036854775807 is the largest int64, and
    // 4294967296 is 2^32, which a 32-bit count would turn into 0. SpecGetRequest also carries a
    // null list element, which has to come back as null.
    const RoundTripCase cases[] = {
        // Auth
        {"AuthenticateRequest", RoundTrip<AuthenticateRequest>,
         R"({"authPlatformList":[{"authId":"a","platform":"gameCenter","proof":{"encryptCombUser":"e","sign":"s","timestamp":9007199254740993}}]})"},
        {"RestoreRequest", RoundTrip<RestoreRequest>, R"({"authPlatformList":[{"platform":"vessik"}]})"},
        {"CreateAuthRequest", RoundTrip<CreateAuthRequest>, R"({"authId":"g","platform":"gpgs","later":[1]})"},
        {"AuthenticateResponse", RoundTrip<AuthenticateResponse>,
         R"({"sessionId":"s","uid":9223372036854775807,"playerId":"p","serverId":1,"countryCode":"KR","expiresAt":1767312000,"isNewUser":true,"isDeviceIdChanged":false})"},
        {"AuthDataResponse", RoundTrip<AuthDataResponse>, R"({"authId":"a","platform":"amazon"})"},
        {"UserInactiveResponse", RoundTrip<UserInactiveResponse>,
         R"({"responseStatus":{"code":400,"message":"m","timestamp":5},"errorInfo":{"errorType":"USER_INACTIVE"},"purgeSchedule":{"scheduledAt":1767830400}})"},
        {"VerifyFacebookOidcTokenRequest", RoundTrip<VerifyFacebookOidcTokenRequest>, R"({"token":"t","nonce":null})"},
        {"VerifyFacebookOidcTokenResponse", RoundTrip<VerifyFacebookOidcTokenResponse>, R"({"exp":-1,"sub":"s"})"},
        // Player and server
        {"PlayerCreateRequest", RoundTrip<PlayerCreateRequest>, R"({"serverId":2,"nickname":"하나"})"},
        {"PlayerPatchRequest", RoundTrip<PlayerPatchRequest>, R"({"playerId":"p","serverId":1})"},
        {"PlayerGetResponse", RoundTrip<PlayerGetResponse>, R"({"item":{"playerId":"p","nickname":"n","serverId":1,"level":30}})"},
        {"PlayerListResponse", RoundTrip<PlayerListResponse>,
         R"({"meta":{"totalPage":1,"currentPage":0,"totalCount":1,"currentCount":1},"itemList":[{"playerId":"p","serverId":1}]})"},
        {"GetLastSelectedResponse", RoundTrip<GetLastSelectedResponse>, R"({})"},
        {"PlayerDeleteRequest", RoundTrip<PlayerDeleteRequest>, R"({"playerId":"p","serverId":1})"},
        {"ServerListResponse", RoundTrip<ServerListResponse>,
         R"({"serverList":[{"serverId":1,"name":"One","isJoinable":true}],"userServerList":[{"serverId":1,"playerId":"p"}]})"},
        // Game tables
        {"SpecDataResponse", RoundTrip<SpecDataResponse>, R"({"data":"AAAAAzBhYmM=","version":7})"},
        {"SpecChunkListResponse", RoundTrip<SpecChunkListResponse>,
         R"({"chunks":[{"data":"AQI=","totalOffset":0,"totalSize":2,"isEnd":true}],"next":"x"})"},
        {"SpecGetRequest", RoundTrip<SpecGetRequest>, R"({"version":3,"experiments":[{"key":"k","variant":"v","version":1},null]})"},
        {"SwaggerConfig", RoundTrip<SwaggerConfig>, R"({"configUrl":"c","urls":[{"url":"u","name":"n"}]})"},
        {"BaseResponse", RoundTrip<BaseResponse>, R"({"responseStatus":{"code":200,"message":"OK","timestamp":1}})"},
        // Player data
        {"PlayerDataSetRequest", RoundTrip<PlayerDataSetRequest>, R"({"playerDatas":{"user_currency":"{\"Gold\":5}","user_card":"{}"}})"},
        {"PlayerDataListResponse", RoundTrip<PlayerDataListResponse>, R"({"playerId":"p","itemList":[{"category":"c","data":"{}"}]})"},
        {"PlayerDataGetResponse", RoundTrip<PlayerDataGetResponse>, R"({"playerId":"p","item":{"category":"c","data":"{}"}})"},
        // Shop
        {"ShopPurchaseRequest", RoundTrip<ShopPurchaseRequest>, R"({"shopId":"S1"})"},
        {"ShopPurchaseResult", RoundTrip<ShopPurchaseResult>,
         R"({"inventoryEvent":{"playerId":"p","rewards":[{"id":"r","itemId":1,"changeCount":5,"afterCount":4294967296}],"consumes":[],"changes":[{"id":"c","itemId":2,"metadata":{"lv":3,"tags":["a"]}}],"confirmedAt":"2026-12-27T14:28:09+09:00","requestId":"q","id":9223372036854775807,"createdAt":"2026-12-27T05:28:09.25+00:00"},"extensionResult":{"any":true}})"},
        {"ShopPurchaseHistoryResponse", RoundTrip<ShopPurchaseHistoryResponse>,
         R"({"items":[{"id":1,"playerId":"p","shopId":"S1","createdAt":"2026-01-01T00:00:00+00:00"}],"cursor":"5","currentCount":1,"isEnd":false})"},
        // Social, log upload and error codes
        {"DiscoverFriendsRequest", RoundTrip<DiscoverFriendsRequest>, R"({"hashedPhones":["ab","cd"]})"},
        {"DiscoverFriendsResponse", RoundTrip<DiscoverFriendsResponse>, R"({"friends":[{"uid":7,"nickname":"a","source":"CONTACTS"}]})"},
        {"RegisterPhoneResponse", RoundTrip<RegisterPhoneResponse>, R"({"registered":true})"},
        {"AnalyzeLogRequest", RoundTrip<AnalyzeLogRequest>, R"({"logMessage":null,"level":"Error"})"},
        {"DevErrorCodeListResponse", RoundTrip<DevErrorCodeListResponse>,
         R"({"codes":[{"code":"X","httpStatus":999,"defaultMessage":"m"}]})"},
    };
    for (const auto& c : cases) {
        // An exception is turned into a failure that names the record, so one record that does not
        // read does not hide the results of those after it.
        try {
            EXPECT_EQ(c.Run(c.Json), c.Json) << c.Record;
        } catch (const std::exception& error) {
            ADD_FAILURE() << c.Record << ": " << error.what();
        }
    }
}

// An empty optional marks a text that must be refused. Matching is case-sensitive: "gameCenter"
// reads, while "GameCenter" and "gamecenter" do not, and the empty text is no platform either.
TEST_F(LenientRecords, AuthPlatformsReadOnlyFromTheirExactTexts) {
    const std::pair<const char*, std::optional<AuthPlatform>> cases[] = {
        {"google", AuthPlatform::Google},   {"gpgs", AuthPlatform::Gpgs},   {"apple", AuthPlatform::Apple},
        {"gameCenter", AuthPlatform::GameCenter}, {"facebook", AuthPlatform::Facebook}, {"guest", AuthPlatform::Guest},
        {"amazon", AuthPlatform::Amazon},   {"vessik", AuthPlatform::Vessik}, {"GameCenter", std::nullopt},
        {"gamecenter", std::nullopt},       {"Guest", std::nullopt},         {"", std::nullopt},
    };
    for (const auto& [text, platform] : cases) {
        // The text is pasted in without escaping, which works because no case holds a quote or a
        // backslash.
        const std::string json = std::string(R"({"authId":"a","platform":")") + text + "\"}";
        if (platform) {
            EXPECT_EQ(FromJsonText<AuthDataResponse>(json).Platform, *platform) << text;
        } else {
            EXPECT_THROW((void)FromJsonText<AuthDataResponse>(json), JsonReadError) << text;
        }
    }
    // One entry outside the texts fails the whole list; a number is no platform either.
    const auto list = Json::parse(R"([{"platform":"gpgs"},{"platform":"steam"}])");
    // The conversion of the list stops at "steam" although "gpgs" before it is valid, so a caller
    // gets no partial list.
    EXPECT_THROW((void)list.get<std::vector<AuthDataResponse>>(), JsonReadError);
    EXPECT_THROW((void)FromJsonText<AuthDataResponse>(R"({"platform":1})"), JsonReadError);
}

TEST_F(LenientRecords, WrittenFormsOfTheGamesRequests) {
    CreateAuthRequest link;
    link.Platform = AuthPlatform::Gpgs;
    // AuthId has not been set and is left out, while the platform is written.
    EXPECT_EQ(ToJsonText(link), R"({"platform":"gpgs"})");
    // The request id is held by the record but is not a member of its JSON. The text below gains
    // only authId, and the patch request behaves the same way.
    link.SetRequestId("id-1");
    link.AuthId = "g-1";
    EXPECT_EQ(ToJsonText(link), R"({"authId":"g-1","platform":"gpgs"})");

    PlayerPatchRequest patch;
    patch.SetRequestId("never-written");
    patch.PlayerId = "p-7";
    patch.ServerId = 1;
    EXPECT_EQ(ToJsonText(patch), R"({"playerId":"p-7","serverId":1})");

    // The source is written although the test never sets it: the constructor supplies CONTACTS.
    FriendItem friendItem;
    friendItem.Uid = 7;
    friendItem.Nickname = "a";
    EXPECT_EQ(ToJsonText(friendItem), R"({"uid":7,"nickname":"a","source":"CONTACTS"})");
    // An emptied nickname disappears from the text instead of being written as null, unlike the
    // shopId further down.
    friendItem.Nickname.reset();
    EXPECT_EQ(ToJsonText(friendItem), R"({"uid":7,"source":"CONTACTS"})");
    // The list starts out as an empty list, not as an absent one, so a default request still
    // writes []. QueryExecuteRequest has nothing to write until something is set.
    EXPECT_EQ(ToJsonText(DiscoverFriendsRequest{}), R"({"hashedPhones":[]})");
    EXPECT_EQ(ToJsonText(QueryExecuteRequest{}), "{}");
    // A required text that holds nothing is written as null.
    EXPECT_EQ(ToJsonText(ShopPurchaseRequest{}), R"({"shopId":null})");
}

// Under the lenient contract a missing member, or a null for a member that cannot hold one, leaves
// the field as the constructor made it. These checks pin those starting values, since callers see
// them whenever the server omits something.
TEST_F(LenientRecords, MissingAndNullMembersKeepTheConstructorsValues) {
    const auto login = FromJsonText<AuthenticateResponse>(R"({"sessionId":"s","isNewUser":null})");
    EXPECT_FALSE(login.IsNewUser);
    EXPECT_EQ(login.ServerId, 0);
    // The schedule is optional and has no starting value, so a body without it can be told apart
    // from one that carries it.
    EXPECT_FALSE(FromJsonText<UserInactiveResponse>(R"({"errorInfo":{"errorType":"USER_INACTIVE"}})").PurgeSchedule);

    // A missing item leaves a default item in place: the optional is filled, its PlayerId is empty
    // and its ServerId is 0. Code that tests only for the presence of Item would take this for a
    // real player.
    const auto get = FromJsonText<PlayerGetResponse>("{}");
    ASSERT_TRUE(get.Item.has_value());
    EXPECT_FALSE(get.Item->PlayerId.has_value());
    EXPECT_EQ(get.Item->ServerId, 0);
    // An explicit null does clear the optional item, unlike the missing item above.
    EXPECT_FALSE(FromJsonText<GetLastSelectedResponse>(R"({"item":null})").Item.has_value());
    // These lists are dereferenced without a check. That holds because their constructors start
    // them as empty lists and a missing member does not touch them; an explicit null is a
    // different case.
    EXPECT_TRUE(FromJsonText<PlayerListResponse>("{}").ItemList->empty());
    EXPECT_TRUE(FromJsonText<ServerListResponse>(R"({"serverList":[{"serverId":1}]})").UserServerList->empty());
    // The entry has only a serverId. Its missing name stays an empty optional and does not become
    // an empty text.
    EXPECT_FALSE(FromJsonText<ServerListResponse>(R"({"serverList":[{"serverId":1}]})").ServerList->at(0).Name);
    EXPECT_TRUE(FromJsonText<SpecChunkListResponse>("{}").Chunks->empty());
    EXPECT_EQ(FromJsonText<SpecDataResponse>(R"({"data":"AA=="})").Version, 0);
    EXPECT_TRUE(FromJsonText<PlayerDataListResponse>("{}").ItemList->empty());
    EXPECT_FALSE(FromJsonText<ShopPurchaseResult>("{}").InventoryEvent.has_value());
    // ConfirmedAt and Id are plain values with no empty state, so a null is skipped and they keep
    // the default date and 0.
    const auto event = FromJsonText<InventoryEventEntity>(R"({"confirmedAt":null,"id":null})");
    EXPECT_EQ(event.ConfirmedAt, DateTimeOffset{});
    EXPECT_EQ(event.Id, 0);
    // A date that is not one fails even where a null would be skipped.
    EXPECT_THROW((void)FromJsonText<InventoryEventEntity>(R"({"confirmedAt":"yesterday"})"), JsonReadError);
}

// The first four bytes announce the size of the decoded text, highest byte first: 0, 0, 0, 3 goes
// with the three bytes of "abc". A result comes back only if the announced size matches what was
// decoded; otherwise the text is empty and nothing is thrown. This is a plain TEST because the
// record is filled directly and no JSON contract takes part.
TEST(SpecDataResponse, DataAsStringDecodesTheSizePrefixedBlock) {
    struct Case {
        const char* Name;
        // Absent and empty data are separate cases since the field is optional; both must give the
        // empty text.
        std::optional<std::vector<uint8_t>> Data;
        std::string Text;
    };
    // Three bytes are too short for the prefix itself. An announced 4 or 0 in front of the same
    // "abc" block gives the empty text too. In the malformed case the size 2 counts the decoded
    // bytes 0xC3 and 'x', before the repair: 0xC3 lacks its second byte and becomes the
    // replacement character EF BF BD, so the returned text is four bytes long.
    const Case cases[] = {
        {"absent", std::nullopt, ""},
        {"empty", std::vector<uint8_t>{}, ""},
        {"three bytes", std::vector<uint8_t>{0, 0, 0}, ""},
        {"abc", std::vector<uint8_t>{0, 0, 0, 3, 0x30, 'a', 'b', 'c'}, "abc"},
        {"length differs", std::vector<uint8_t>{0, 0, 0, 4, 0x30, 'a', 'b', 'c'}, ""},
        {"zero prefix", std::vector<uint8_t>{0, 0, 0, 0, 0x30, 'a', 'b', 'c'}, ""},
        // Above the limit: empty without allocating the announced size.
        {"prefix above the limit", std::vector<uint8_t>{0x08, 0x00, 0x00, 0x01, 0x30, 'a', 'b', 'c'}, ""},
        {"top bit set", std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFF, 0x30, 'a', 'b', 'c'}, ""},
        {"malformed UTF-8", std::vector<uint8_t>{0, 0, 0, 2, 0x20, 0xC3, 'x'}, "\xEF\xBF\xBDx"},
    };
    for (const auto& c : cases) {
        SpecDataResponse response;
        response.Data = c.Data;
        EXPECT_EQ(response.GetDataAsString(), c.Text) << c.Name;
    }
}

}  // namespace
}  // namespace cb::net::api
