// The URL the operations build: a query record's members, its extension members, the trailing
// "&" or "?" cut; repeated names; path values escaped.

#include <gtest/gtest.h>

#include <functional>

#include "net/api/core/ApiClientBase.h"
#include "net/api/records/PlayerRecords.h"
#include "net/api/records/ShopRecords.h"
#include "net/api/records/SpecRecords.h"

namespace cb::net::api {
namespace {

// A query record whose members may all be absent.
struct OptionalQuery : RequestBase {
    // The member list below decides the names and their order in the URL. An absent Name or Ids is
    // left out whichever Presence it carries, and the extension members follow.
    static constexpr std::string_view RecordName = "OptionalQuery";
    std::optional<std::string> Name;
    std::optional<std::vector<int32_t>> Ids;
    JsonExtensionData AdditionalProperties;

    template <class V, class Self>
    static void Members(V& v, Self& r) {
        v("name", r.Name, Presence::Optional);
        v("ids", r.Ids, Presence::NonNull);
    }
};

// Starts from a path with no query, so the result shows whether the "?" was added and whether a
// trailing separator was cut.
template <class T>
std::string Query(const T& record) {
    std::string url = "api/x";
    ApiClientBase::AppendQueryRecord(url, record);
    return url;
}

TEST(OperationUrl, QueryRecordsExpandInDeclarationOrderThenTheirExtensions) {
    struct Case {
        const char* Name;
        std::function<std::string()> Build;
        const char* Url;
    };
    const Case cases[] = {
        {"nothing set, nothing extra", [] { return Query(OptionalQuery{}); }, "api/x"},
        {"only extensions",
         [] {
             // Extensions keep the order in which they were set: b, a, n, not alphabetical. Text
             // is escaped, so "2 3" becomes 2%203, while the JSON values true and 17 appear as
             // written.
             OptionalQuery q;
             q.AdditionalProperties.SetText("b", "2 3");
             q.AdditionalProperties.SetJson("a", "true");
             q.AdditionalProperties.SetJson("n", "17");
             return Query(q);
         },
         "api/x?b=2%203&a=true&n=17"},
        {"repeated simple list",
         [] {
             OptionalQuery q;
             // Unescaped, the & and = in this value would read as a second parameter.
             q.Name = "a&b=c";
             // The duplicate 3 must survive: the list is written element by element, neither
             // sorted nor made unique.
             q.Ids = std::vector<int32_t>{3, 1, 3};
             return Query(q);
         },
         "api/x?name=a%26b%3Dc&ids=3&ids=1&ids=3"},
        {"player list never set", [] { return Query(PlayerListRequest{}); }, "api/x?page=0&limit=0"},
        {"player list with an extra member",
         [] {
             PlayerListRequest r;
             r.Page = 2;
             r.Limit = 20;
             // Extra members come after the declared ones, here behind page and limit.
             r.AdditionalProperties.SetText("sort", "new");
             return Query(r);
         },
         "api/x?page=2&limit=20&sort=new"},
        {"history never set", [] { return Query(ShopPurchaseHistoryRequest{}); }, "api/x?limit=0"},
        {"history with only a limit",
         [] {
             ShopPurchaseHistoryRequest r;
             r.Limit = 20;
             return Query(r);
         },
         "api/x?limit=20"},
        {"history with a shop id, cursor and limit",
         [] {
             ShopPurchaseHistoryRequest r;
             r.ShopId = "S1";
             r.Cursor = int64_t{5};
             r.Limit = 20;
             // The request id is set but must not show up in the expected URL.
             r.SetRequestId("never-in-the-query");
             return Query(r);
         },
         "api/x?shopId=S1&cursor=5&limit=20"},
        {"tables with an empty experiment list",
         [] {
             SpecGetRequest r;
             r.Version = 42;
             // Makes the list present but empty, which writes nothing, just like an absent one.
             r.Experiments.emplace();
             return Query(r);
         },
         "api/x?version=42"},
        {"tables with null experiments skipped without using up an index",
         [] {
             SpecGetRequest r;
             r.Version = 7;
             ExperimentAssignmentDto a;
             a.Key = "k";
             a.Variant = "v w";
             a.Version = 2;
             ExperimentAssignmentDto b;
             // Only Version is set, so this entry writes no key or variant parameter.
             b.Version = 3;
             // Indexes count the entries written, not their positions: a sits at position 1 and b
             // at position 3, yet they become experiments[0] and experiments[1]. The brackets are
             // escaped as %5B and %5D.
             r.Experiments = std::vector<std::optional<ExperimentAssignmentDto>>{std::nullopt, a, std::nullopt, b};
             r.AdditionalProperties.SetText("extra", "1");
             return Query(r);
         },
         "api/x?version=7&experiments%5B0%5D.key=k&experiments%5B0%5D.variant=v%20w&experiments%5B0%5D.version=2&"
         "experiments%5B1%5D.version=3&extra=1"},
    };
    // The case name goes into the failure message, since the URLs alone hardly tell the rows
    // apart.
    for (const auto& c : cases) EXPECT_EQ(c.Build(), c.Url) << c.Name;
}

TEST(OperationUrl, RepeatedNamesAndPathValues) {
    const std::vector<std::string> two{"user_currency", "user card"};
    const std::vector<std::string> none;
    // A null pointer and an empty list both leave the URL untouched, without a dangling "?".
    const std::pair<const std::vector<std::string>*, const char*> lists[] = {
        {&two, "api/player-data/list?categories=user_currency&categories=user%20card"},
        {&none, "api/player-data/list"},
        {nullptr, "api/player-data/list"},
    };
    for (const auto& [values, expected] : lists) {
        std::string url = "api/player-data/list";
        ApiClientBase::AppendRepeatedQuery(url, "categories", values);
        EXPECT_EQ(url, expected);
    }
    std::string path = "api/player/";
    // The value must stay a single path segment, so the slash, question mark and hash are escaped
    // too. The last three bytes are one UTF-8 character, and each is escaped separately as
    // %ED%95%9C.
    ApiClientBase::AppendPathValue(path, "a b/c?d#\xED\x95\x9C");
    EXPECT_EQ(path, "api/player/a%20b%2Fc%3Fd%23%ED%95%9C");
}

}  // namespace
}  // namespace cb::net::api
