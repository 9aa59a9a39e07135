// The progress ports answered by real player records: growth fund clear conditions, guide
// quest tasks and the content conditions.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "catalog/lookup/ISpecCatalogSource.h"
#include "catalog/lookup/SpecCatalog.h"
#include "catalog/lookup/SpecLookup.h"
#include "catalog/obtain/SpecGuideQuestTables.h"
#include "player/content/ConditionSpecs.h"
#include "domain/equip/UserEquipData.h"
#include "player/fund/FundRules.h"
#include "player/progress/UserProgressReader.h"
#include "profile/records/UserDataCatalog.h"
#include "profile/records/UserDataRegistry.h"
#include "player/user/UserBuddyData.h"
#include "player/user/UserCampaignData.h"
#include "player/user/UserCardData.h"
#include "player/user/UserCurrencyData.h"
#include "player/user/UserDungeonData.h"
#include "player/user/UserGuideQuestData.h"
#include "player/user/UserLobbyDungeonData.h"
#include "player/user/UserTrainingData.h"
#include "tables/schema/SpecRowSet.h"
#include "tables/schema/SpecTables.h"
#include "tests/fixtures/LookupFixture.h"

namespace cb::player {
namespace {

using cb::tables::ConditionType;

// A catalog source reduced to a borrowed lookup. It reports itself as loaded while Spec gives
// null, so the code under test has to find its rows through Lookup. The lookup must outlive it.
class Tables final : public cb::catalog::ISpecCatalogSource {
public:
    explicit Tables(cb::catalog::SpecLookup* lookup) : lookup_(lookup) {}
    cb::tables::SpecDataManager* Spec() override { return nullptr; }
    cb::catalog::SpecLookup* Lookup() override { return lookup_; }
    bool IsLoaded() const override { return true; }

private:
    cb::catalog::SpecLookup* lookup_;
};

// Tables shared by the tests below: three campaigns with three, two and one dungeons, one lobby
// dungeon, three training ranks, seven tasks in a single guide quest step, and fund 7 with three
// reward steps.
cb::tables::SpecRowSet Rows() {
    cb::tables::SpecRowSet rows;
    using cb::tables::testing::MakeCampaign;
    rows.Campaign = {MakeCampaign(1, "C1", 1, "D1,D2,D3"), MakeCampaign(2, "C2", 2, "D4,D5"), MakeCampaign(3, "C3", 3, "D6")};
    cb::tables::LobbyDungeonRow lobby;
    lobby.Id = 1;
    lobby.CodeName = "LD1";
    rows.LobbyDungeon = {lobby};
    for (int32_t id = 1; id <= 3; ++id) {
        cb::tables::TrainingAdvanceRow advance;
        advance.id = id;
        advance.advancement = "Bronze";
        advance.advancementLevel = id;
        rows.TrainingAdvance.push_back(advance);
    }
    // Each task lands in step 1, which is the step that the fixture's Task helper searches.
    auto task = [](int32_t id, std::string code, ConditionType type, std::string param, int32_t target) {
        cb::tables::GuideQuest_TaskRow row;
        row.Id = id;
        row.Step = 1;
        row.CodeName = std::move(code);
        row.ConditionType = type;
        row.ConditionParam = std::move(param);
        row.TargetValue = target;
        return row;
    };
    // Most targets lie above what the tests reach, so the measured value shows unaltered.
    // T_CHAPTER has a target of 2, low enough to show the cap.
    rows.GuideQuest_Task = {task(1, "T_CHAPTER", ConditionType::ChapterClear, "", 2),
                            task(2, "T_TRAIN", ConditionType::TrainingAdvance, "Bronze", 3),
                            task(3, "T_CARD", ConditionType::CardLevelAtLeast, "5", 9),
                            task(4, "T_EQUIP", ConditionType::EquipLevelAtLeast, "10", 9),
                            task(5, "T_GACHA", ConditionType::GachaCount, "Card", 9),
                            task(6, "T_LOBBY", ConditionType::LobbyDungeonClear, "LD1", 9),
                            task(7, "T_BUDDY", ConditionType::BuddyLevelAtLeast, "", 20)};
    cb::tables::GuideQuestRow step;
    step.Step = 1;
    rows.GuideQuest = {step};
    cb::tables::ShopProd_FundRow fund;
    fund.Id = 7;
    fund.Group = "G";
    rows.ShopProd_Fund = {fund};
    auto reward = [](int32_t id, std::string clear) {
        cb::tables::FundRewardRow row;
        row.Id = id;
        row.FundId = 7;
        row.DungeonClear = std::move(clear);
        return row;
    };
    // Three different kinds of condition for one fund: a row in a campaign, a lobby dungeon floor,
    // and a whole campaign.
    rows.FundReward = {reward(1, "Campaign,C1,3"), reward(2, "Daily,LD1,2"), reward(3, "Campaign,C2,")};
    return rows;
}

// Fills a registry with real player records and reads them through one UserProgressReader. Tests
// change a record through its raw pointer and then ask the reader, which shows that nothing has to
// be refreshed in between.
class UserProgressReaderTest : public ::testing::Test {
protected:
    UserProgressReaderTest() {
        lookup_.Build(cb::tables::SpecTables::Build(Rows()));
        // Both this binding and that of the record catalog are shared static state, so the
        // destructor has to undo them.
        cb::catalog::SpecCatalog::Bind(&tables_);
        // The registry owns each record; the raw pointers kept here are valid only as long as it
        // lives.
        campaigns = &registry.Add(std::make_unique<UserCampaignData>());
        lobby = &registry.Add(std::make_unique<UserLobbyDungeonData>());
        registry.Add(std::make_unique<UserDungeonData>());
        training = &registry.Add(std::make_unique<UserTrainingData>());
        cards = &registry.Add(std::make_unique<UserCardData>());
        buddies = &registry.Add(std::make_unique<UserBuddyData>());
        quests = &registry.Add(std::make_unique<UserGuideQuestData>());
        equips = &registry.Add(std::make_unique<domain::UserEquipData>());
        currencies = &registry.Add(std::make_unique<UserCurrencyData>());
        profile::UserDataCatalog::Bind(&registry);
    }
    ~UserProgressReaderTest() override {
        // Members are destroyed after this body has run, so both bindings are cleared while the
        // registry and tables they point to still exist.
        profile::UserDataCatalog::Bind(nullptr);
        cb::catalog::SpecCatalog::Bind(nullptr);
    }

    // Looks a task up by its code name within step 1 and gives null for an unknown one, which the
    // calling test asserts against before using it.
    const cb::tables::GuideQuest_TaskRow* Task(std::string_view code) const {
        for (const auto* task : questTables.TasksOf(1)) {
            if (task->CodeName == code) return task;
        }
        return nullptr;
    }

    cb::catalog::SpecLookup lookup_;
    // Holds the address of the lookup declared just above, and being declared later it is
    // destroyed first.
    Tables tables_{&lookup_};
    cb::catalog::SpecGuideQuestTables questTables;
    profile::UserDataRegistry registry;
    UserCampaignData* campaigns = nullptr;
    UserLobbyDungeonData* lobby = nullptr;
    UserTrainingData* training = nullptr;
    UserCardData* cards = nullptr;
    UserBuddyData* buddies = nullptr;
    UserGuideQuestData* quests = nullptr;
    domain::UserEquipData* equips = nullptr;
    UserCurrencyData* currencies = nullptr;
    // Constructed while the registry is still empty, since member initialisers run before the
    // constructor body. Its answers therefore depend on finding the records when asked.
    UserProgressReader reader{&registry};
};

TEST_F(UserProgressReaderTest, FundStepsAreClearedByTheCampaignAndLobbyDungeonRecords) {
    EXPECT_FALSE(FundUnlockRule::IsUnlocked(&lookup_, &reader, 7));
    struct Case {
        const char* cell;
        bool cleared;
    };
    // Row 2 of the first chapter of C1, floor 1 of LD1, nothing of C2.
    campaigns->Internal_UpdateHighestRow("C1", 0, 2);
    // Each call raises the cleared floor by one, so a first call means floor 1.
    lobby->Internal_AdvanceFloor("LD1");
    // Reaching rows does not complete a campaign: C1 meets the cell for row 2 but not the one with
    // the empty last part.
    for (const Case& c : {Case{"Campaign,C1,2", true}, Case{"Campaign,C1,3", false}, Case{"Campaign,C1,", false},
                          Case{"Daily,LD1,1", true}, Case{"Daily,LD1,2", false}, Case{"Campaign,C2,", false}}) {
        EXPECT_EQ(DungeonProgress::IsCleared(&reader, c.cell), c.cleared) << c.cell;
    }
    // Every step is still missed: row 2 of the wanted 3, floor 1 of the wanted 2, and C2 not
    // completed.
    EXPECT_FALSE(FundUnlockRule::IsUnlocked(&lookup_, &reader, 7));
    // Any step unlocks the fund: here the second (floor 2).
    lobby->Internal_AdvanceFloor("LD1");
    EXPECT_TRUE(FundUnlockRule::IsUnlocked(&lookup_, &reader, 7));
    EXPECT_EQ(FundUnlockRule::UnlockedGroups(&lookup_, &reader), std::vector<std::string>{"G"});
    // A row of another chapter does not count for the first chapter's row condition.
    campaigns->Internal_UpdateHighestRow("C1", 1, 5);
    // Chapter 1 now has row 5 while chapter 0 stays at row 2, below the wanted 3.
    EXPECT_FALSE(DungeonProgress::IsCleared(&reader, "Campaign,C1,3"));
    campaigns->Internal_Complete("C2");
    EXPECT_TRUE(DungeonProgress::IsCleared(&reader, "Campaign,C2,"));
}

TEST_F(UserProgressReaderTest, GuideQuestTasksMeasureTheRecords) {
    // C2 is skipped on purpose of the measure: two campaigns are completed, but the highest order
    // among them is 3.
    campaigns->Internal_Complete("C1");
    campaigns->Internal_Complete("C3");
    training->Internal_SetLevels(25, 31);  // tier 2: rank 3
    // Of the three cards only K1 counts towards level 5: K2 stops at 4 and K3 is locked, which
    // gives 1.
    cards->Internal_Unlock("K1");
    cards->Internal_SetLevel("K1", 5);
    cards->Internal_Unlock("K2");
    cards->Internal_SetLevel("K2", 4);
    cards->Internal_SetLevel("K3", 8);
    cards->Internal_SetUnlock("K3", false);  // a locked card does not count, whatever its level
    // W1 at level 12 passes the wanted 10 and counts with its amount of 2, while W2 at level 9
    // adds nothing.
    equips->Internal_Add("W1", text::Grade::C, 12, 0, 2);
    equips->Internal_Add("W2", text::Grade::C, 9, 0, 1);
    // The counter is kept under the task's own code, so progress of 4 out of 9 belongs to this
    // task alone.
    quests->Internal_AddCounter("T_GACHA", 4, 9);
    lobby->Internal_AdvanceFloor("LD1");
    lobby->Internal_AdvanceFloor("LD1");
    buddies->Internal_Unlock("B1");
    // The highest level is taken among unlocked buddies only, hence 14 although B2 stands at 30.
    buddies->Internal_SetLevel("B1", 14);
    buddies->Internal_SetLevel("B2", 30);  // not unlocked
    struct Case {
        const char* task;
        int32_t current;
        bool completed;
    } cases[] = {
        {"T_CHAPTER", 2, true},  // the highest order index among completed campaigns (C3: 3), capped at 2
        {"T_TRAIN", 3, true},    {"T_CARD", 1, false}, {"T_EQUIP", 2, false}, {"T_GACHA", 4, false},
        {"T_LOBBY", 2, false},   {"T_BUDDY", 14, false},
    };
    for (const auto& c : cases) {
        const auto* task = Task(c.task);
        ASSERT_NE(task, nullptr) << c.task;
        EXPECT_EQ(profile::GuideQuestCalc::CurrentOf(task, &reader, &questTables), c.current) << c.task;
        EXPECT_EQ(profile::GuideQuestCalc::IsCompleted(task, &reader, &questTables), c.completed) << c.task;
    }
    // The reader itself gives the uncapped order 3; the cap at the target of 2 is applied by
    // GuideQuestCalc.
    EXPECT_EQ(reader.HighestCompletedCampaignOrder(), 3);
    EXPECT_EQ(reader.TrainingRankId(), 3);
}

TEST_F(UserProgressReaderTest, ClaimsComeFromTheGuideQuestRecord) {
    // A new record stands at step 1, of which nothing is completed yet.
    ASSERT_EQ(reader.CurrentStep(), 1);
    EXPECT_FALSE(profile::GuideQuestCalc::HasClaimable(&reader, &questTables));
    // C1 was never completed here, yet order 2 meets the target: the task looks at the highest
    // order, not at the number of campaigns.
    campaigns->Internal_Complete("C2");  // order 2: the chapter task is completed
    EXPECT_TRUE(profile::GuideQuestCalc::HasClaimable(&reader, &questTables));
    quests->Internal_ClaimTask("T_CHAPTER");
    EXPECT_TRUE(reader.IsTaskClaimed("T_CHAPTER"));
    // The one completed task is claimed and the other six are open, so neither a task nor the step
    // reward is left to claim.
    EXPECT_FALSE(profile::GuideQuestCalc::HasClaimable(&reader, &questTables));
    EXPECT_FALSE(reader.IsStepRewardClaimed(1));
    // Claiming tasks and claiming the step are recorded separately, and the record takes this
    // claim while six tasks are still open.
    quests->Internal_ClaimStep(1);
    EXPECT_TRUE(reader.IsStepRewardClaimed(1));
    // Compared with the record rather than a fixed number, so it holds whichever step the claim
    // leaves current.
    EXPECT_EQ(reader.CurrentStep(), quests->CurrentStep());
}

TEST_F(UserProgressReaderTest, ContentConditionsReadTheClearedChaptersAndTheCurrencyRecord) {
    ConditionSpecs specs;
    specs._conditionSpecs.push_back(std::make_unique<ClearChpaterCondition>(3));
    // The context points at the registry's own currency record, so balances are read from there
    // and not from a duplicate.
    EXPECT_EQ(UserProgressReader::ConditionContextOf(&registry).Currencies, currencies);
    EXPECT_FALSE(specs.IsValidCondition(UserProgressReader::ConditionContextOf(&registry)));
    // Two chapters of C1 and one of C2 passed (C1's nine are capped at its three).
    campaigns->Internal_UpdateHighestChapter("C1", 2);
    // The context is built anew for each check because it carries the chapter count as a plain
    // number; here that is 2 of the wanted 3.
    EXPECT_FALSE(specs.IsValidCondition(UserProgressReader::ConditionContextOf(&registry)));
    campaigns->Internal_UpdateHighestChapter("C2", 1);
    // Chapters are added up over the campaigns: 2 from C1 and 1 from C2 reach the wanted 3
    // exactly.
    EXPECT_EQ(UserProgressReader::ConditionContextOf(&registry).ClearedChapterCount, 3);
    EXPECT_TRUE(specs.IsValidCondition(UserProgressReader::ConditionContextOf(&registry)));
    campaigns->Internal_UpdateHighestChapter("C1", 9);
    // C1 contributes 3 instead of 9, so the sum is 3 + 1 = 4 and not 10.
    EXPECT_EQ(UserProgressReader::ConditionContextOf(&registry).ClearedChapterCount, 4);
}

// A null registry must read as a player without progress: counts and ranks are 0, flags are false,
// and nothing can be claimed.
TEST_F(UserProgressReaderTest, WithoutASourceEverythingReadsEmpty) {
    // The records are filled and the registry stays bound in the record catalog, so the empty
    // answers below also show that a null source does not fall back to that binding.
    campaigns->Internal_Complete("C1");
    lobby->Internal_AdvanceFloor("LD1");
    const UserProgressReader none(nullptr);
    EXPECT_FALSE(none.IsCampaignCompleted("C1"));
    EXPECT_EQ(none.GetClearedFloor("LD1"), 0);
    EXPECT_EQ(none.HighestCompletedCampaignOrder(), 0);
    EXPECT_EQ(none.TrainingRankId(), 0);
    EXPECT_EQ(none.CardsAtLeastLevel(1), 0);
    EXPECT_EQ(none.EquipsAtLeastLevel(1), 0);
    EXPECT_EQ(none.HighestUnlockedBuddyLevel(), 0);
    EXPECT_EQ(none.CurrentStep(), 0);
    EXPECT_FALSE(none.IsTaskClaimed("T_CHAPTER"));
    EXPECT_FALSE(DungeonProgress::IsCleared(&none, "Campaign,C1,"));
    EXPECT_FALSE(profile::GuideQuestCalc::HasClaimable(&none, &questTables));
    // The static helper follows the same rule: no chapters and a null currency record, which a
    // currency condition with entries then refuses.
    const ConditionContext context = UserProgressReader::ConditionContextOf(nullptr);
    EXPECT_EQ(context.ClearedChapterCount, 0);
    EXPECT_EQ(context.Currencies, nullptr);
    // The same records through the source do answer.
    EXPECT_TRUE(reader.IsCampaignCompleted("C1"));
    EXPECT_EQ(reader.GetClearedFloor("LD1"), 1);
}

}  // namespace
}  // namespace cb::player
