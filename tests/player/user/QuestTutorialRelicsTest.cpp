// Guide quest counters and claims, tutorial tags with the older tab form and the developer
// bypass, and the owned relics with their run contribution.

#include <gtest/gtest.h>

#include "core/jobs/DevEntry.h"
#include "domain/relic/Relics.h"
#include "platform/base/Log.h"
#include "player/user/UserGuideQuestData.h"
#include "player/user/UserRelicsData.h"
#include "player/user/UserTutorialData.h"
#include "tests/player/user/UserFixture.h"

namespace cb::player {
namespace {

using namespace cb::profile::testing;

// Drives three player records through their Internal_ methods and compares the outcome with
// getters, change events and exact JSON text. The quest and tutorial tests use bare records, while
// the relic test needs a fixture whose tables are set before the first lookup. Loading a record
// replaces what it held, so several tests save, reload and compare texts to show that nothing is
// lost or invented on the way.
TEST(UserGuideQuestData, CountersStopAtTheTargetAndNeverForClaimedTasks) {
    UserGuideQuestData data;
    int changed = 0;
    auto sub = data.SubscribeChanged([&] { ++changed; });
    data.Internal_AddCounter("T1", 8, 10);
    data.Internal_AddCounter("T1", 5, 10);
    EXPECT_EQ(data.GetCounter("T1"), 10);
    EXPECT_EQ(changed, 2);
    // The first two calls gave 8, then 13 cut to 10, with one event each. At the target a further
    // add changes nothing, so it must stay silent too.
    data.Internal_AddCounter("T1", 5, 10);
    EXPECT_EQ(changed, 2);
    // A target of 0 means no target. The sum of 4000000000 does not fit 32 bits, so the counter
    // stops at 2147483647 instead of wrapping to a negative number.
    data.Internal_AddCounter("Free", 2000000000, 0);
    data.Internal_AddCounter("Free", 2000000000, 0);
    EXPECT_EQ(data.GetCounter("Free"), 2147483647);
    data.Internal_ClaimTask("T2");
    data.Internal_AddCounter("T2", 3, 10);
    data.Internal_AddCounter("T3", 0, 10);
    data.Internal_AddCounter("", 1, 10);
    // The text is searched because GetCounter also answers 0 for a missing counter. Only the text
    // shows that adding 0 created no entry.
    EXPECT_EQ(data.ToJson().find("T3"), std::string::npos);
    EXPECT_EQ(data.GetCounter("T2"), 0);
    EXPECT_TRUE(data.IsTaskClaimed("T2"));
    EXPECT_FALSE(data.IsTaskClaimed(""));

    data.Internal_ClaimStep(3);
    EXPECT_EQ(data.CurrentStep(), 4);
    // Claiming an earlier step records the claim but does not move the current step back from 4 to
    // 3.
    data.Internal_ClaimStep(2);
    EXPECT_EQ(data.CurrentStep(), 4);
    EXPECT_TRUE(data.IsStepClaimed(2));

    UserGuideQuestData loaded;
    ASSERT_TRUE(loaded.LoadFromJson(data.ToJson()));
    EXPECT_EQ(loaded.ToJson(), data.ToJson());
    // Steps count from 1, so a stored 0 is raised to 1. An empty text then loads as a new record
    // and clears everything loaded before.
    ASSERT_TRUE(loaded.LoadFromJson(R"({"CurrentStep":0})"));
    EXPECT_EQ(loaded.CurrentStep(), 1);
    ASSERT_TRUE(loaded.LoadFromJson(""));
    EXPECT_EQ(loaded.ToJson(), R"({"CurrentStep":1,"ClaimedTasks":[],"ClaimedSteps":[],"Counters":[]})");
}

TEST(UserTutorialData, OlderTabNumbersBecomeTagsAndAreSavedInTheNewForm) {
    UserTutorialData data;
    ASSERT_TRUE(data.LoadFromJson(R"({"CompletedIds":["T1"],"UnlockedTabs":[1,3,4],"UnlockedObjects":["TrainingTab"]})"));
    // Three tab numbers add just one tag, because TrainingTab is already present and must not
    // appear twice. UnlockedTabs is written back empty, so the next load has nothing left to
    // convert.
    EXPECT_EQ(data.UnlockedObjects(), (std::vector<std::string>{"TrainingTab", "ShopTab"}));
    EXPECT_EQ(data.ToJson(), R"({"CompletedIds":["T1"],"UnlockedTabs":[],"UnlockedObjects":["TrainingTab","ShopTab"]})");
    EXPECT_TRUE(data.IsCompleted("T1"));

    std::vector<std::string> events;
    auto sub = data.OnUnlockChanged.Subscribe([&](const std::string& tag) { events.push_back(tag); });
    data.Internal_UnlockObject("ShopTab");
    data.Internal_UnlockObject("BuddySlot_2");
    // Clearing the flag here means that only the lock below can set it. Locking a tag that was not
    // unlocked still marks the record and raises an event, whereas unlocking ShopTab a second time
    // raised none.
    data.ClearDirty();
    data.Internal_LockObject("Never");
    EXPECT_TRUE(data.IsDirty());
    EXPECT_EQ(events, (std::vector<std::string>{"BuddySlot_2", "Never"}));
    data.Internal_ResetAllTutorials();
    EXPECT_FALSE(data.IsCompleted("T1"));
    EXPECT_TRUE(data.IsObjectUnlocked("BuddySlot_2"));
}

TEST(UserTutorialData, TheDeveloperBypassExistsOnlyInBuildsWithoutNdebug) {
    // The developer mark is static and would carry over into later tests. The destructor resets it
    // however this test ends.
    struct Restore {
        ~Restore() { cb::core::DevEntry::ResetStatics(); }
    } restore;
    UserTutorialData data;
    cb::core::DevEntry::Mark(true);
    EXPECT_EQ(data.IsObjectUnlocked("AnyTag"), cb::core::DevEntry::IsAvailable());
#ifdef NDEBUG
    EXPECT_FALSE(cb::core::DevEntry::IsAvailable());
    EXPECT_FALSE(data.IsObjectUnlocked("AnyTag"));
#endif
    cb::core::DevEntry::Mark(false);
    EXPECT_FALSE(data.IsObjectUnlocked("AnyTag"));
}

class UserRelicsDataTest : public RecordTest {};

TEST_F(UserRelicsDataTest, OwnedRelicsAreAddedOnceAndGivenToRuns) {
    cb::tables::SpecRowSet rows;
    for (const char* code : {"R1", "R2"}) {
        cb::tables::RelicsRow row;
        row.Id = static_cast<int32_t>(rows.Relics.size() + 1);
        row.CodeName = code;
        rows.Relics.push_back(row);
    }
    UseTables(std::move(rows));
    UserRelicsData data;
    // The owners stay in locals so that the raw pointers passed below remain valid for the whole
    // test.
    const auto r2 = Lookup().RelicsObject("R2");
    const auto r1 = Lookup().RelicsObject("R1");
    int changed = 0;
    auto sub = data.SubscribeChanged([&](const UserRelics& r) {
        ++changed;
        EXPECT_FALSE(r.CodeName.empty());
    });
    EXPECT_TRUE(data.Internal_AddRelics(r2.get()));
    EXPECT_FALSE(data.Internal_AddRelics(r2.get()));
    EXPECT_FALSE(data.Internal_AddRelics(nullptr));
    EXPECT_EQ(changed, 1);
    EXPECT_TRUE(data.IsHave(r2.get()));
    EXPECT_FALSE(data.IsHave(r1.get()));

    UserRelicsData loaded;
    ASSERT_TRUE(loaded.LoadFromJson(R"({"Items":[{"CodeName":"R2"},{"CodeName":"Gone"},{"CodeName":"R1"}]})"));
    std::vector<std::string> codes;
    for (const auto& relic : loaded.GetRelics()) codes.push_back(relic->CodeName());
    // A code without a table row is left out of GetRelics but keeps its place in the saved text.
    // The order is that of the save, not of the tables.
    EXPECT_EQ(codes, (std::vector<std::string>{"R2", "R1"}));
    EXPECT_EQ(loaded.ToJson(), R"({"Items":[{"CodeName":"R2"},{"CodeName":"Gone"},{"CodeName":"R1"}]})");
    EXPECT_EQ(UserRelicsData().ToJson(), R"({"Items":[]})");
}

}  // namespace
}  // namespace cb::player
