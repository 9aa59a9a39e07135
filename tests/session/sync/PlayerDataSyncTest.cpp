// The profile against the local backend in process: the boot's load, the saves of changed and of
// all records, and what each failure leaves in the records (nothing lost, nothing half-loaded).

#include <gtest/gtest.h>

#include "fixtures/session/GateBackendWorld.h"
#include "profile/records/UserDataRegistry.h"
#include "session/sync/PlayerDataSyncHandler.h"

namespace cb::session {
namespace {

// PlayerDataSyncHandler is run over a registry of three small JSON records and a backend world
// that counts the requests per route. A save takes the records' texts to the set route and clears
// their dirty flags once the server has accepted them; a load brings the stored texts back into a
// registry. The async calls return tasks, and world.Run drives one to its end and hands back its
// result. To see what the server really holds, tests load into a second Profile through its own
// handler on the same world.
constexpr const char* SetRoute = "/api/player-data/set";
constexpr const char* ListRoute = "/api/player-data/list";

// A record that is one JSON object; a text holding "bad" is refused.
class TextRecord final : public profile::IUserData {
public:
    explicit TextRecord(std::string category) : category_(std::move(category)) {}
    std::string_view Category() const override { return category_; }
    bool IsDirty() const override { return dirty_; }
    std::string ToJson() const override { return text_; }
    // Parsing runs with exceptions off, so malformed text yields a discarded value, which is not
    // an object and counts as a failure; the || then skips the "bad" test. Empty input is read as
    // "{}" and succeeds. A refused text resets the record to "{}" instead of keeping the earlier
    // one, so a caller that wants the old text must hold on to it. The dirty flag is not touched.
    bool LoadFromJson(std::string_view json) override {
        const auto parsed = nlohmann::json::parse(json.empty() ? std::string_view("{}") : json, nullptr, false);
        failed_ = !parsed.is_object() || parsed.contains("bad");
        // The || binds tighter than the ?:, so this reads as (failed or empty) ? "{}" : the given
        // text. The text is kept as received, not as reprinted by the parser, which lets the tests
        // compare it byte for byte.
        text_ = failed_ || json.empty() ? "{}" : std::string(json);
        return !failed_;
    }
    void ClearDirty() override { dirty_ = false; }
    bool IsLoadFailed() const override { return failed_; }
    // Sets the text without parsing it, so a test can place a text here that LoadFromJson would
    // refuse and so get it onto the server.
    void Internal_Set(std::string text) {
        text_ = std::move(text);
        dirty_ = true;
    }

private:
    std::string category_;
    std::string text_ = "{}";
    bool dirty_ = false;
    bool failed_ = false;
};

// The registry takes over the records and the three raw pointers look into it, so they are valid
// just as long as the registry is. They are filled in the constructor body, after the registry
// member exists.
struct Profile {
    Profile() {
        currency = &registry.Add(std::make_unique<TextRecord>("user_currency"));
        card = &registry.Add(std::make_unique<TextRecord>("user_card"));
        buddy = &registry.Add(std::make_unique<TextRecord>("user_buddy"));
    }
    profile::UserDataRegistry registry;
    TextRecord* currency;
    TextRecord* card;
    TextRecord* buddy;
};

class PlayerDataSyncTest : public ::testing::Test {
protected:
    PlayerDataSyncTest() { world.Boot(false); }
    PlayerDataSyncHandler::SyncOutcome SaveDirty(PlayerDataSyncHandler& handler) { return world.Run(handler.SaveDirtyAsync({})); }

    testsession::GateBackendWorld world;
    Profile profile;
    // Declared last because it is built from the two members above. Its world.Clients() call
    // therefore runs before the constructor body reaches Boot, so what it receives must still be
    // usable after the boot.
    PlayerDataSyncHandler sync{profile.registry, world.Clients()};
};

TEST_F(PlayerDataSyncTest, ChangedRecordsAreSavedAndLoadBackIntoAFreshProfile) {
    EXPECT_EQ(SaveDirty(sync), PlayerDataSyncHandler::SyncOutcome::Ok);
    EXPECT_EQ(world.Hits[SetRoute], 0);  // nothing dirty, nothing sent

    profile.currency->Internal_Set(R"({"gold":5})");
    profile.buddy->Internal_Set(R"({"b":1})");
    EXPECT_EQ(SaveDirty(sync), PlayerDataSyncHandler::SyncOutcome::Ok);
    // Two dirty records travel in one request: the handler sends batches, not one call per record.
    EXPECT_EQ(world.Hits[SetRoute], 1);
    EXPECT_FALSE(profile.currency->IsDirty());
    EXPECT_FALSE(profile.buddy->IsDirty());

    Profile fresh;
    PlayerDataSyncHandler boot(fresh.registry, world.Clients());
    int reloaded = 0;
    const Subscription subscription = fresh.registry.OnDataReloaded.Subscribe([&] { ++reloaded; });
    const auto loaded = world.Run(boot.LoadAllAsync({}));
    EXPECT_EQ(loaded.Status, PlayerDataSyncHandler::SyncOutcome::Ok);
    EXPECT_EQ(fresh.currency->ToJson(), R"({"gold":5})");
    EXPECT_EQ(fresh.buddy->ToJson(), R"({"b":1})");
    EXPECT_EQ(fresh.card->ToJson(), "{}");  // not on the server: left as it was
    // The reload event fires once for the whole load, although two records received a text.
    EXPECT_EQ(reloaded, 1);

    // Save all sends every record, dirty or not.
    world.Hits.clear();
    EXPECT_EQ(world.Run(boot.SaveAllAsync({})), PlayerDataSyncHandler::SyncOutcome::Ok);
    // Three small records fit one batch, so a single hit is expected even though nothing in this
    // profile was changed since the load.
    EXPECT_EQ(world.Hits[SetRoute], 1);
}

TEST_F(PlayerDataSyncTest, AFailedSaveKeepsItsRecordsForTheNextSave) {
    profile.card->Internal_Set(R"({"c":1})");
    // The armed failure answers one request: the next save below passes without disarming
    // anything.
    world.Arm(SetRoute, "500");
    EXPECT_EQ(SaveDirty(sync), PlayerDataSyncHandler::SyncOutcome::Error);
    EXPECT_TRUE(profile.card->IsDirty());
    EXPECT_TRUE(world.logs.Contains("[PlayerDataSync] SaveDirtyAsync 실패: INTERNAL_ERROR"));
    EXPECT_EQ(SaveDirty(sync), PlayerDataSyncHandler::SyncOutcome::Ok);
    EXPECT_FALSE(profile.card->IsDirty());
    // The failed request is counted too: one hit for the refused save and one for the repeat.
    EXPECT_EQ(world.Hits[SetRoute], 2);
}

TEST_F(PlayerDataSyncTest, AReRunAfterALostSessionKeepsTheRequestId) {
    profile.card->Internal_Set(R"({"c":2})");
    // The first request is answered with a lost session. The handler's single call still ends in
    // Ok, so the repeat happens inside it and the caller sees no error.
    world.Arm(SetRoute, "401", R"("nth":1,"errorType":"SESSION_INVALID")");
    EXPECT_EQ(SaveDirty(sync), PlayerDataSyncHandler::SyncOutcome::Ok);
    const auto& ids = world.RequestIds[SetRoute];
    ASSERT_EQ(ids.size(), 2u);
    // The same id on both tries lets the server recognise the repeat; the applied count of 1 shows
    // that the change was taken once. A new id for the repeat would break this link.
    EXPECT_EQ(ids[0], ids[1]);
    EXPECT_EQ(world.AppliedByRequestId()[ids[0]], 1);
    EXPECT_FALSE(profile.card->IsDirty());
}

TEST_F(PlayerDataSyncTest, AChangeWhileTheSaveIsInFlightGoesWithTheNextSave) {
    profile.currency->Internal_Set(R"({"gold":1})");
    auto save = sync.SaveDirtyAsync({});
    // This lands after the save has taken its text but before it is finished. The reply that
    // confirms gold 1 must not clear the flag for gold 2, or the newer text would stay on the
    // device until another change.
    profile.currency->Internal_Set(R"({"gold":2})");
    EXPECT_EQ(world.Run(std::move(save)), PlayerDataSyncHandler::SyncOutcome::Ok);
    EXPECT_TRUE(profile.currency->IsDirty());
    EXPECT_EQ(SaveDirty(sync), PlayerDataSyncHandler::SyncOutcome::Ok);
    EXPECT_FALSE(profile.currency->IsDirty());
    Profile fresh;
    PlayerDataSyncHandler boot(fresh.registry, world.Clients());
    (void)world.Run(boot.LoadAllAsync({}));
    // The fresh load shows that the second save overwrote gold 1 on the server.
    EXPECT_EQ(fresh.currency->ToJson(), R"({"gold":2})");
}

TEST_F(PlayerDataSyncTest, WithoutAStartedClientNothingIsSentAndNothingForgotten) {
    session::NetSessionClients stopped = world.Clients();
    // Only the started check is replaced in this copy of the clients; the handler of the fixture
    // keeps the working ones and is used again at the end.
    stopped.IsStarted = [] { return false; };
    PlayerDataSyncHandler offline(profile.registry, stopped);
    profile.card->Internal_Set(R"({"c":3})");
    EXPECT_EQ(world.Run(offline.SaveDirtyAsync({})), PlayerDataSyncHandler::SyncOutcome::Ok);
    EXPECT_EQ(world.Run(offline.SaveAllAsync({})), PlayerDataSyncHandler::SyncOutcome::Ok);
    // All three calls report Ok while not started, so Ok alone does not prove that anything
    // reached the server; the dirty flag does.
    EXPECT_EQ(world.Run(offline.LoadAllAsync({})).Status, PlayerDataSyncHandler::SyncOutcome::Ok);
    EXPECT_EQ(world.Hits[SetRoute] + world.Hits[ListRoute], 0);
    EXPECT_TRUE(profile.card->IsDirty());
    EXPECT_EQ(profile.card->ToJson(), R"({"c":3})");
    // Once started, the change goes out.
    EXPECT_EQ(SaveDirty(sync), PlayerDataSyncHandler::SyncOutcome::Ok);
    EXPECT_EQ(world.Hits[SetRoute], 1);
}

TEST_F(PlayerDataSyncTest, ARecordTooLargeIsReportedWithoutBlockingTheOthers) {
    // The wrapper adds 11 characters, 9 before the blob and 2 after it, so this text is
    // MaxBodyBytes + 11 long and cannot fit a body even alone.
    profile.buddy->Internal_Set(R"({"blob":")" + std::string(PlayerDataSyncHandler::MaxBodyBytes, 'x') + R"("})");
    profile.card->Internal_Set(R"({"c":4})");
    // One record that cannot be sent makes the result Error although the other was saved. The
    // caller learns which one from the dirty flags and the log.
    EXPECT_EQ(SaveDirty(sync), PlayerDataSyncHandler::SyncOutcome::Error);
    EXPECT_TRUE(profile.buddy->IsDirty());
    EXPECT_FALSE(profile.card->IsDirty());
    EXPECT_EQ(world.Hits[SetRoute], 1);
    EXPECT_TRUE(world.logs.Contains("[PlayerDataSync] user_buddy 저장 불가"));
}

TEST(PlayerDataSyncBatches, TheLimitsSplitAndRefuse) {
    struct Case {
        const char* Name;
        std::vector<std::size_t> Sizes;  // text lengths
        std::vector<std::size_t> Batches;
        std::size_t Rejected;
    };
    const std::size_t mb = PlayerDataSyncHandler::MaxBodyBytes;
    // Sixty texts become 50 and 10, so a batch ends at 50 records whatever their size. Two texts
    // of half the limit fill the body by themselves and leave no room for keys and JSON around
    // them, hence 1 and 1. A text of the full limit is rejected for the same reason, and its small
    // neighbours then share one batch of 2. Empty input gives no batch at all, not an empty one.
    const Case cases[] = {
        {"sixty small", std::vector<std::size_t>(60, 10), {50, 10}, 0},
        {"two halves do not fit one body", {mb / 2, mb / 2}, {1, 1}, 0},
        {"one too large among small ones", {10, mb, 10}, {2}, 1},
        {"none", {}, {}, 0},
    };
    for (const Case& c : cases) {
        std::vector<profile::UserDataText> texts;
        for (std::size_t i = 0; i < c.Sizes.size(); ++i) texts.push_back({"k" + std::to_string(i), std::string(c.Sizes[i], 'x')});
        std::vector<std::string> rejected;
        const auto batches = PlayerDataSyncHandler::Batches(texts, rejected);
        std::vector<std::size_t> counts;
        for (const auto& batch : batches) counts.push_back(batch.size());
        EXPECT_EQ(counts, c.Batches) << c.Name;
        EXPECT_EQ(rejected.size(), c.Rejected) << c.Name;
    }
    // Keys are checked as well as sizes: a key of 101 characters and an empty key are both
    // rejected, although their texts are just "{}".
    std::vector<std::string> rejected;
    (void)PlayerDataSyncHandler::Batches({{std::string(101, 'k'), "{}"}, {"", "{}"}}, rejected);
    EXPECT_EQ(rejected.size(), 2u);
}

TEST_F(PlayerDataSyncTest, ALoadThatFailsHalfWayChangesNoRecord) {
    // The server holds a good currency and a buddy text the record refuses.
    profile.currency->Internal_Set(R"({"gold":9})");
    // The save does not judge the text, so the server accepts what the record will refuse on the
    // way back.
    profile.buddy->Internal_Set(R"({"bad":true})");
    ASSERT_EQ(SaveDirty(sync), PlayerDataSyncHandler::SyncOutcome::Ok);

    Profile local;
    local.currency->Internal_Set(R"({"gold":1})");
    // Makes the local text look already saved, so the check below can tell whether the failed load
    // marks the record as changed.
    local.currency->ClearDirty();
    PlayerDataSyncHandler boot(local.registry, world.Clients());
    const auto loaded = world.Run(boot.LoadAllAsync({}));
    EXPECT_EQ(loaded.Status, PlayerDataSyncHandler::SyncOutcome::Error);
    // The server's gold 9 is good, but it arrives together with the refused buddy text. Keeping
    // gold 1 shows that a load is all or nothing: one refused record undoes or prevents the change
    // of the others.
    EXPECT_EQ(local.currency->ToJson(), R"({"gold":1})");
    EXPECT_FALSE(local.currency->IsDirty());
    EXPECT_EQ(local.buddy->ToJson(), "{}");

    // A blocked load reports its block.
    world.Control("/_test/maintenance", R"({"on":true})");
    const auto blocked = world.Run(boot.LoadAllAsync({}));
    EXPECT_EQ(blocked.Status, PlayerDataSyncHandler::SyncOutcome::Error);
    // Status is Error for the refused text and for maintenance alike; Block is what tells a caller
    // that the server is closed.
    EXPECT_EQ(blocked.Block, NetBlock::Maintenance);
}

}  // namespace
}  // namespace cb::session
