/*
 * Checks how a session is read from JSON and how the in-memory store announces changes. FromJson
 * gives either a whole session or an error, and the store holds the current session as a shared
 * pointer, with null for none. Subscribers are called on saves and clears, after the new value is
 * in place.
 */
#include <gtest/gtest.h>

#include "net/session/InMemorySessionStore.h"

namespace cb::net {
namespace {

TEST(SessionInfoJson, ReadsTheFiveMembersAndIgnoresOthers) {
    const auto read = SessionInfo::FromJson(
        R"({"sessionId":"s-1","uid":9007199254740993,"playerId":"p","serverId":3,"expiresAt":0,"isNewUser":true})");
    ASSERT_TRUE(read.Ok()) << read.Error;
    EXPECT_EQ(read.Value.SessionId(), "s-1");
    // This is 2^53 + 1, which a double can't hold: a parser going through double would give
    // 9007199254740992.
    EXPECT_EQ(read.Value.Uid(), 9007199254740993LL);
    EXPECT_EQ(read.Value.PlayerId(), "p");
    EXPECT_EQ(read.Value.ServerId(), 3);
    EXPECT_EQ(read.Value.ExpiresAtUtc(), std::chrono::system_clock::time_point{});  // 1970-01-01 00:00:00 UTC
}

TEST(SessionInfoJson, RefusesWhatIsNotAWholeSession) {
    const char* cases[] = {
        "{}",
        R"({"uid":1,"playerId":"p","serverId":1,"expiresAt":1})",                      // no sessionId
        R"({"sessionId":null,"uid":1,"playerId":"p","serverId":1,"expiresAt":1})",     // null member
        R"({"sessionId":"s","uid":"1","playerId":"p","serverId":1,"expiresAt":1})",    // uid as a text
        R"({"sessionId":"s","uid":1,"playerId":"p","serverId":4294967296,"expiresAt":1})",  // beyond 32 bits
        R"({"sessionId":"s","uid":1.5,"playerId":"p","serverId":1,"expiresAt":1})",
        R"(["s"])",
        "not json",
    };
    for (const char* text : cases) {
        EXPECT_FALSE(SessionInfo::FromJson(text).Ok()) << text;
    }
}

TEST(InMemorySessionStore, RaisesChangedAfterEverySaveAndClearWithTheNewValueCurrent) {
    InMemorySessionStore store;
    EXPECT_EQ(store.Current(), nullptr);
    std::vector<std::string> seen;
    auto subscription = store.SubscribeChanged([&](const std::shared_ptr<const SessionInfo>& session) {
        // Runs inside the callback, so it fails if the store notifies before it replaces its
        // current value.
        EXPECT_EQ(store.Current(), session);
        seen.push_back(session ? session->SessionId() : "<none>");
    });
    store.Clear();
    auto session = std::make_shared<const SessionInfo>("a", 1, "p", 1, 10);
    store.Save(session);
    store.Save(session);  // the same session again still raises
    // Saving null leaves the same state as Clear and tells subscribers the same thing.
    store.Save(nullptr);
    EXPECT_EQ(seen, (std::vector<std::string>{"<none>", "a", "a", "<none>"}));
    EXPECT_EQ(store.Current(), nullptr);
}

TEST(InMemorySessionStore, ALateSubscriberSeesOnlyLaterChanges) {
    InMemorySessionStore store;
    store.Save(std::make_shared<const SessionInfo>("a", 1, "p", 1, 10));
    int calls = 0;
    auto subscription = store.SubscribeChanged([&](const auto&) { ++calls; });
    // Subscribing doesn't replay the session already stored; a subscriber that needs it must read
    // Current itself.
    EXPECT_EQ(calls, 0);
    store.Save(std::make_shared<const SessionInfo>("b", 1, "p", 1, 10));
    EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace cb::net
