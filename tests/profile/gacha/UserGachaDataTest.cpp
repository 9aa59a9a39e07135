/*
 * Checks how the collection of per-gacha records is created, marked, stored and cleared. Entries
 * are handed out by reference and changed in place, so the collection does not flag such changes
 * by itself: the caller marks it dirty afterwards. Resets and loads may drop entries, and the
 * generation number moves then, which tells holders of a reference that it may be stale.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "profile/gacha/UserGachaData.h"

namespace cb::profile {
namespace {

TEST(UserGachaDataTest, NewEntriesStayOutOfTheDirtyFlagUntilMarked) {
    UserGachaData data;
    int changed = 0;
    auto sub = data.OnChanged.Subscribe([&] { ++changed; });
    UserGacha& entry = data.GetOrAddUserGacha("G1");
    EXPECT_EQ(entry.Count(), 0);
    // The same address proves that the second call found the entry and did not add a duplicate.
    EXPECT_EQ(&data.GetOrAddUserGacha("G1"), &entry);
    EXPECT_FALSE(data.IsDirty());
    EXPECT_EQ(changed, 0);
    entry.IncrementCounters();
    // Marking sets the flag and notifies subscribers once; the increment before it did neither.
    data.Internal_MarkDirty();
    EXPECT_TRUE(data.IsDirty());
    EXPECT_EQ(changed, 1);
}

TEST(UserGachaDataTest, JsonRoundTripWithTheStoredMemberNames) {
    UserGachaData data;
    UserGacha& entry = data.GetOrAddUserGacha("G1");
    entry.GetOrAddPityCounter("rare").Count = 4;
    // Raises the entry's count to 1 and the rare counter from 4 to 5, as the text below shows.
    entry.IncrementCounters();
    entry.Internal_SetDailyResetDate("1766707200");
    entry.Internal_IncrementDailyFree();
    entry.Internal_IncrementPickupSelect();
    entry.Internal_AddPickupSelectTickets(2);
    const std::string json = data.ToJson();
    // The exact text fixes member names, order and the presence of zero and empty values.
    EXPECT_EQ(json, R"({"Items":[{"_codeName":"G1","_count":1,"_lastDate":"","_pityCounters":[{"PityId":"rare","Count":5}],)"
                    R"("_dailyAdUsed":0,"_dailyFreeUsed":1,"_dailyResetDate":"1766707200","_pickupSelectCount":1,)"
                    R"("_pickupSelectTickets":2}]})");
    UserGachaData loaded;
    ASSERT_TRUE(loaded.LoadFromJson(json));
    EXPECT_EQ(loaded.ToJson(), json);
    // A count of the wrong type fails the load, and the entry loaded before is gone as well: a
    // failed load leaves the collection empty.
    EXPECT_FALSE(loaded.LoadFromJson(R"({"Items":[{"_count":"many"}]})"));
    EXPECT_TRUE(loaded.Datas().empty());
}

TEST(UserGachaDataTest, LoadedDataIsTakenAsStoredAndResetRemovesEveryEntryOfACode) {
    UserGachaData data;
    ASSERT_TRUE(data.LoadFromJson(
        R"({"Items":[{"_codeName":"G1","_count":3},{"_codeName":"G2"},{"_codeName":"G1","_count":7,"_pickupSelectTickets":-4}]})"));
    ASSERT_EQ(data.Datas().size(), 3u);
    // Loading does not merge duplicates, and the lookup takes the first match: 3, not 7.
    EXPECT_EQ(data.GetOrAddUserGacha("G1").Count(), 3);  // the first of the duplicates
    EXPECT_EQ(data.Datas()[2]->PickupSelectTickets(), 0);  // tickets never below 0
    // Both G1 entries must go; if one stayed, the next lookup would bring its old count back. The
    // reset also sets the dirty flag without a separate call.
    data.Internal_Reset("G1");
    ASSERT_EQ(data.Datas().size(), 1u);
    EXPECT_EQ(data.Datas()[0]->CodeName(), "G2");
    EXPECT_TRUE(data.IsDirty());
    data.Internal_ResetAll();
    EXPECT_TRUE(data.Datas().empty());
}

TEST(UserGachaDataTest, TheGenerationMovesWheneverEntriesMayBeDropped) {
    UserGachaData data;
    const std::string json = data.ToJson();
    struct Case {
        const char* Name;
        std::function<void()> Change;
        bool Moves;
    };
    // The cases share one collection and run in order: the first creates the entry that the reset
    // later removes. The JSON was taken while the collection was empty, so the load drops whatever
    // is there.
    const std::vector<Case> cases = {
        {"a new entry", [&] { data.GetOrAddUserGacha("A"); }, false},
        {"a change inside an entry", [&] { data.GetOrAddUserGacha("A").Internal_SetCount(3); }, false},
        {"marked dirty", [&] { data.Internal_MarkDirty(); }, false},
        {"one code reset", [&] { data.Internal_Reset("A"); }, true},
        {"everything reset", [&] { data.Internal_ResetAll(); }, true},
        {"loaded", [&] { ASSERT_TRUE(data.LoadFromJson(json)); }, true},
    };
    for (const auto& c : cases) {
        const uint64_t before = data.Generation();
        c.Change();
        // Only a difference is required, not a step of a certain size.
        EXPECT_EQ(data.Generation() != before, c.Moves) << c.Name;
    }
}

}  // namespace
}  // namespace cb::profile
