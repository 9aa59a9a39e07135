/*
 * Tests the conditions that decide whether a red dot is lit. A condition is built with settings,
 * works out Evaluate from the player's records, the spec tables or a registered service, and calls
 * a handler when something it watches changes, from Subscribe until Unsubscribe.
 * RedDotConditionsTest fills the tables, puts the records in one registry and binds it to
 * UserDataCatalog, where the conditions find them; services are reached through GameServices. Both
 * are static, so each test has to leave them cleared. Rules with many combinations run as tables
 * of named cases, next to plain tests for the callbacks.
 */
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/di/Container.h"
#include "player/user/UserBuddyData.h"
#include "player/user/UserGuideQuestData.h"
#include "domain/equip/UserEquip.h"
#include "domain/equip/UserEquipData.h"
#include "core/clock/GameClock.h"
#include "player/fund/FundRules.h"
#include "profile/gacha/UserGacha.h"
#include "profile/gacha/UserGachaData.h"
#include "profile/shop/ShopProdKey.h"
#include "profile/shop/UserFundData.h"
#include "profile/shop/UserPurchaseData.h"
#include "profile/shop/UserSubscribeData.h"
#include "player/user/UserCardData.h"
#include "player/user/UserCurrencyData.h"
#include "player/user/UserTrainingData.h"
#include "player/user/UserDailyMissionData.h"
#include "player/user/UserEncyclopediaData.h"
#include "player/user/UserLobbyDungeonData.h"
#include "profile/records/UserDataCatalog.h"
#include "platform/base/Event.h"
#include "profile/records/UserDataRegistry.h"
#include "services/contracts/EconomyServices.h"
#include "session/auth/AccountLink.h"
#include "services/contracts/GrowthServices.h"
#include "services/locator/GameServices.h"
#include "tests/fixtures/UserFixture.h"
#include "ui/badge/RedDotConditions.h"

namespace cb::ui::test {
namespace {

using cb::tables::ResetDateType;

// The set claimable is the whole state: HasClaimable asks whether it holds anything, IsClaimable
// whether it holds one code.
class FakeEncyclopedia final : public services::IEncyclopediaService {
public:
    std::set<std::string> claimable;
    // Logs the questions about single codes in order. HasClaimable leaves no trace here, so a test
    // can tell which of the two a condition used.
    std::vector<std::string> asked;
    platform::async::Task<services::EncyclopediaClaimResponse> Claim(services::EncyclopediaClaimRequest) override {
        co_return services::EncyclopediaClaimResponse{};
    }
    int32_t GetAchievementCount() override { return 0; }
    std::vector<services::EncyclopediaMilestoneView> GetMilestones() override { return {}; }
    bool HasClaimable() override { return !claimable.empty(); }
    bool IsClaimable(const std::string& code) override {
        asked.push_back(code);
        return claimable.count(code) > 0;
    }
};

// A mailbox and a notice board whose unread flag the test sets, telling their watchers.
template <class Base>
class UnreadDouble : public Base {
public:
    bool unread = false;
    Event<> changed;
    bool HasUnread() const override { return unread; }
    cb::Subscription SubscribeChanged(std::function<void()> handler) override { return changed.Subscribe(std::move(handler)); }
    platform::async::Task<void> LoadAsync() override { co_return; }
    // Stores the flag before raising the event, so a handler that evaluates its condition at once
    // sees the new value. The event is raised even if the flag did not change.
    void Set(bool on) {
        unread = on;
        changed.Raise();
    }
};
// Adds what the mail interface asks for beyond the unread flag: an empty list and coroutines that
// finish without doing anything.
class FakeMail final : public UnreadDouble<services::IMailService> {
public:
    const std::vector<services::Mail>& GetMails() const override { return mails; }
    platform::async::Task<void> ReadAsync(int64_t) override { co_return; }
    platform::async::Task<std::vector<text::ObtainableItem>> ClaimAsync(int64_t) override { co_return std::vector<text::ObtainableItem>{}; }
    platform::async::Task<std::vector<text::ObtainableItem>> ClaimAllAsync() override { co_return std::vector<text::ObtainableItem>{}; }
    std::vector<services::Mail> mails;
};
class FakeNotices final : public UnreadDouble<services::INotificationService> {
public:
    const std::vector<services::Notification>& GetNotifications() const override { return notices; }
    void MarkSeen(std::string_view) override {}
    std::vector<services::Notification> notices;
};

class FakeSubscribe final : public services::ISubscribeService {
public:
    std::set<int32_t> claimable;
    // Mutable because the interface makes HasClaimableDayReward const, yet the double has to note
    // each id it is asked about.
    mutable std::vector<int32_t> asked;
    platform::async::Task<std::vector<text::ObtainableItem>> ClaimDayReward(int32_t) override {
        co_return std::vector<text::ObtainableItem>{};
    }
    bool HasClaimableDayReward(int32_t id) const override {
        asked.push_back(id);
        return claimable.count(id) > 0;
    }
};

// The small world shared by the tests below. The numbers they use, such as prices, floors and
// levels, come from the rows set here, so changing a row can change what a case proves.
class RedDotConditionsTest : public profile::testing::RecordTest {
protected:
    void SetUp() override {
        RecordTest::SetUp();
        tables::SpecRowSet rows;
        tables::DailyMissionRow m1;
        m1.Id = 1;
        m1.CodeName = "M1";
        m1.TargetValue = 5;
        m1.Score = 10;
        // A copy of M1, so both missions share the target of 5 that Complete relies on.
        tables::DailyMissionRow m2 = m1;
        m2.Id = 2;
        m2.CodeName = "M2";
        m2.Score = 30;
        rows.DailyMission = {m1, m2};
        // The two missions score 10 + 30 = 40 together, which passes the day step's 20 and exactly
        // meets the week step's 40.
        tables::DailyMission_MilestoneRow day;
        day.Id = 7;
        day.ResetDateType = ResetDateType::Day;
        day.Step = 1;
        day.RequiredScore = 20;
        // Copied from the day row, so both have Step 1. A claim of step 1 therefore has to be kept
        // apart by reset type.
        tables::DailyMission_MilestoneRow week = day;
        week.Id = 8;
        week.ResetDateType = ResetDateType::Week;
        week.RequiredScore = 40;
        rows.DailyMission_Milestone = {day, week};
        // The tests look currencies up by these names through Lookup().CurrencyObject, so a
        // currency that a condition pays with needs a row here.
        rows.ServerItem = {profile::testing::CurrencyRow(1, "Coin", tables::CurrencyUseType::None),
                           profile::testing::CurrencyRow(2, "BossKey", tables::CurrencyUseType::None),
                           profile::testing::CurrencyRow(3, "BondFragment", tables::CurrencyUseType::None),
                           profile::testing::CurrencyRow(4, "WolfPiece", tables::CurrencyUseType::None),
                           profile::testing::CurrencyRow(5, "EnhanceScroll", tables::CurrencyUseType::None),
                           profile::testing::CurrencyRow(6, "AdvanceScroll", tables::CurrencyUseType::None)};
        auto equipLevel = [](int32_t level, int32_t enhance, int32_t advance) {
            tables::EquipLevelRow row;
            row.Level = level;
            row.EnhanceScroll = enhance;
            row.AdvanceScroll = advance;
            return row;
        };
        // Level 10 is a promotion gate; 11 is the last level.
        rows.EquipLevel = {equipLevel(9, 2, 0), equipLevel(10, 2, 3), equipLevel(11, 2, 0)};
        tables::BuddyRow wolf;
        wolf.Id = 1;
        wolf.CodeName = "Wolf";
        wolf.PieceCurrency = "WolfPiece";
        // Three pieces unlock the wolf and five pay its ascent.
        wolf.UnlockFragments = 3;
        wolf.FragmentCosts = std::vector<int32_t>{5};
        // Copied from the wolf, so the owl uses the same pieces and costs and differs in its
        // unlock price alone.
        tables::BuddyRow owl = wolf;
        owl.Id = 2;
        owl.CodeName = "Owl";
        owl.UnlockFragments = 0;  // free to unlock from the start
        rows.Buddy = {wolf, owl};
        auto fundRow = [](int32_t id, int32_t fundId, std::string clear) {
            tables::FundRewardRow row;
            row.Id = id;
            row.FundId = fundId;
            row.DungeonClear = std::move(clear);
            return row;
        };
        // The first number is the row's own id and the second the fund. Claims are recorded by row
        // id, so claiming row 1 is a claim in fund 5.
        rows.FundReward = {fundRow(1, 5, "Daily,Boss,1"), fundRow(2, 6, "Daily,Boss,2")};
        tables::GuideQuestRow step;
        step.Step = 1;
        rows.GuideQuest = {step};
        // The step has a single task, so once that is claimed nothing but the step's own reward is
        // left.
        tables::GuideQuest_TaskRow task;
        task.Id = 1;
        task.Step = 1;
        task.CodeName = "BeatBoss";
        task.ConditionType = tables::ConditionType::LobbyDungeonClear;
        task.ConditionParam = "Boss";
        task.TargetValue = 1;
        rows.GuideQuest_Task = {task};
        auto product = [](int32_t id, int32_t maxCount, std::string price) {
            tables::ShopProd_ResetRow row;
            row.Id = id;
            row.ResetType = ResetDateType::Day;
            row.MaxCount = maxCount;
            row.Price = std::move(price);
            return row;
        };
        tables::GachaRow draw;
        draw.Id = 1;
        draw.CodeName = "Daily";
        draw.DailyAdCount = 2;
        draw.DailyFreeCount = 1;
        rows.Gacha = {draw};
        // Two subscription products, so that the condition for any product has an order in which
        // to ask the service.
        for (int32_t id : {1, 2}) {
            tables::ShopProd_SubscribeRow row;
            row.Id = id;
            row.DayRewards = std::vector<std::string>{"Currency,Coin,1"};
            rows.ShopProd_Subscribe.push_back(row);
        }
        // The first word of the price sets the kind. Products 1 and 2 are free or paid by an ad
        // and have a limit, 3 is free with a MaxCount of 0, and 4 and 5 cost something.
        rows.ShopProd_Reset = {product(1, 2, "Free,SS_1"), product(2, 1, "Ad,SS_2"), product(3, 0, "Free,SS_3"),
                               product(4, 5, "Currency,SS_4,Coin,10"), product(5, 1, "Pay,SS_5")};
        // Both dungeons take the same key, so when the tower stays dark while a key is held, the
        // cause is its type and not a missing key.
        auto dungeon = [](int32_t id, std::string code, tables::LobbyDungeonType type) {
            tables::LobbyDungeonRow row;
            row.Id = id;
            row.CodeName = std::move(code);
            row.DungeonType = type;
            row.Currency = "BossKey";
            return row;
        };
        rows.LobbyDungeon = {dungeon(1, "Boss", tables::LobbyDungeonType::Boss),
                             dungeon(2, "Tower", tables::LobbyDungeonType::Tower)};
        for (int32_t floor = 1; floor <= 2; ++floor) {
            for (const char* code : {"Boss", "Tower"}) {
                tables::LobbyDungeonFloorRow row;
                // Gives the ids 11, 12, 21 and 22: the floor in front, then 1 for Boss or 2 for
                // Tower, told apart by the first letter.
                row.Id = floor * 10 + (code[0] == 'B' ? 1 : 2);
                row.LobbyCode = code;
                row.Floor = floor;
                rows.LobbyDungeonFloor.push_back(row);
            }
        }
        // Floor 1 costs 10 and floor 2 costs 20. There is no floor 3, which is how the training
        // test reaches the end.
        for (int32_t floor = 1; floor <= 2; ++floor) {
            tables::TrainingRow row;
            row.floor = floor;
            row.cost = floor * 10;
            rows.Training.push_back(row);
        }
        tables::TrainingAdvanceRow tier;
        tier.id = 1;
        rows.TrainingAdvance = {tier};
        auto card = [](int32_t id, std::string code, tables::CardCategory category, tables::CardRoute route) {
            tables::CardRow row;
            row.Id = id;
            row.CardCode = std::move(code);
            row.CardCategory = category;
            row.IsCollectible = true;
            row.Route = route;
            row.IsLock = true;  // locked until unlocked, so obtaining is the first step
            return row;
        };
        // Guard and Ult share the route None and differ in category, which lets the route cases
        // show that special cards are left out.
        rows.Card = {card(1, "Slash", tables::CardCategory::Normal, tables::CardRoute::Power),
                     card(2, "Guard", tables::CardCategory::Normal, tables::CardRoute::None),
                     card(3, "Ult", tables::CardCategory::Special, tables::CardRoute::None)};
        // The rows are moved away here, so the tables have to be complete by this line.
        UseTables(std::move(rows));
        // The registry takes ownership and hands back a reference. The fixture keeps plain
        // pointers so that tests can change a record directly.
        missions = &records.Add(std::make_unique<player::UserDailyMissionData>());
        encyclopedia = &records.Add(std::make_unique<player::UserEncyclopediaData>());
        cards = &records.Add(std::make_unique<player::UserCardData>());
        training = &records.Add(std::make_unique<player::UserTrainingData>());
        currency = &records.Add(std::make_unique<player::UserCurrencyData>());
        dungeons = &records.Add(std::make_unique<player::UserLobbyDungeonData>());
        buddies = &records.Add(std::make_unique<player::UserBuddyData>());
        funds = &records.Add(std::make_unique<profile::UserFundData>());
        purchases = &records.Add(std::make_unique<profile::UserPurchaseData>());
        guide = &records.Add(std::make_unique<player::UserGuideQuestData>());
        equips = &records.Add(std::make_unique<domain::UserEquipData>());
        draws = &records.Add(std::make_unique<profile::UserGachaData>());
        // From here on the conditions can find the records. UserSubscribeData is not among them;
        // the test that needs it adds it midway.
        profile::UserDataCatalog::Bind(&records);
    }
    void TearDown() override {
        // The catalog points at a member of this fixture, which is destroyed after TearDown. Left
        // bound, it would give the next test a dangling pointer. The services registered from the
        // fixture are cleared for the same reason.
        profile::UserDataCatalog::Bind(nullptr);
        services::GameServices::Clear();
        RecordTest::TearDown();
    }
    // Kept out of SetUp so that a test can first check the condition with no service registered.
    void RegisterEncyclopedia() {
        container.RegisterInstance<services::IEncyclopediaService>(service);
        services::GameServices::Initialize(container);
    }
    // Adds the full 5 that both missions ask for, so a single call makes a mission claimable.
    void Complete(const std::string& code) { missions->Internal_AddProgress(code, 5, 5); }

    // Owns the records that the pointers below refer to. They are null until SetUp and valid as
    // long as this registry lives.
    profile::UserDataRegistry records;
    player::UserDailyMissionData* missions = nullptr;
    player::UserEncyclopediaData* encyclopedia = nullptr;
    player::UserCardData* cards = nullptr;
    player::UserTrainingData* training = nullptr;
    player::UserCurrencyData* currency = nullptr;
    player::UserLobbyDungeonData* dungeons = nullptr;
    player::UserBuddyData* buddies = nullptr;
    profile::UserFundData* funds = nullptr;
    profile::UserPurchaseData* purchases = nullptr;
    player::UserGuideQuestData* guide = nullptr;
    domain::UserEquipData* equips = nullptr;
    profile::UserGachaData* draws = nullptr;
    FakeEncyclopedia service;
    platform::di::Container container;
};

// With the first argument true the condition watches all missions, otherwise just the named one.
// So completing M2 lights the first condition and leaves the one for M1 dark.
TEST_F(RedDotConditionsTest, QuestClaimOfOneMissionOrAll) {
    RedDotCdQuestClaim any(true, "");
    RedDotCdQuestClaim one(false, "M1");
    RedDotCdQuestClaim none(false, "");
    EXPECT_FALSE(any.Evaluate());
    EXPECT_FALSE(one.Evaluate());
    Complete("M2");
    EXPECT_TRUE(any.Evaluate());
    EXPECT_FALSE(one.Evaluate());
    Complete("M1");
    EXPECT_TRUE(one.Evaluate());
    EXPECT_FALSE(none.Evaluate());  // no code name: off whatever is claimable
    // Once claimed, the mission is no longer claimable and its dot goes out, although its progress
    // is still complete.
    missions->Internal_ClaimMission("M1", 10);
    EXPECT_FALSE(one.Evaluate());
}

TEST_F(RedDotConditionsTest, MilestoneClaimComparesTheScoreOfItsResetType) {
    RedDotCdMilestoneClaim dayStep(false, 7);
    RedDotCdMilestoneClaim weekStep(false, 8);
    RedDotCdMilestoneClaim unknown(false, 99);
    RedDotCdMilestoneClaim any(true, 0);
    Complete("M1");
    Complete("M2");
    // The score comes from claiming the missions. Each claim counts for the day and for the week,
    // so both stand at 40 after the second.
    missions->Internal_ClaimMission("M1", 10);
    missions->Internal_ClaimMission("M2", 30);
    EXPECT_TRUE(dayStep.Evaluate());
    EXPECT_TRUE(weekStep.Evaluate());
    EXPECT_TRUE(any.Evaluate());
    EXPECT_FALSE(unknown.Evaluate());

    missions->Internal_ClaimMilestone(ResetDateType::Day, 1);
    EXPECT_FALSE(dayStep.Evaluate());
    EXPECT_TRUE(weekStep.Evaluate());  // the week list has its own step 1

    // Next day of the same week: today's score is 0, the weekly score still reaches 40.
    SetNow(profile::testing::At(2026, 3, 5, 12));
    // The test makes no reset call: moving the clock is enough for the daily score to read 0. The
    // day step stays dark because 0 is short of its 20.
    EXPECT_EQ(missions->GetDailyScore(), 0);
    EXPECT_FALSE(dayStep.Evaluate());
    EXPECT_TRUE(weekStep.Evaluate());
    missions->Internal_ClaimMilestone(ResetDateType::Week, 1);
    EXPECT_FALSE(weekStep.Evaluate());
}

// How often one change calls back is left open, so the test notes the count before Unsubscribe and
// checks that progress on M2 does not move it.
TEST_F(RedDotConditionsTest, MissionKindsCallBackOnTheRecordUntilUnsubscribed) {
    RedDotCdQuestClaim quest(true, "");
    int calls = 0;
    quest.Subscribe([&] { ++calls; });
    Complete("M1");
    EXPECT_GT(calls, 0);
    const int seen = calls;
    quest.Unsubscribe();
    Complete("M2");
    EXPECT_EQ(calls, seen);
}

TEST_F(RedDotConditionsTest, WithoutRecordsTheKindsAreFalseAndSubscribeToNothing) {
    // Leaves a mission claimable, so the false answers below can only come from the missing
    // records.
    Complete("M1");
    profile::UserDataCatalog::Bind(nullptr);
    RedDotCdQuestClaim quest(true, "");
    RedDotCdMilestoneClaim milestone(true, 0);
    EXPECT_FALSE(quest.Evaluate());
    EXPECT_FALSE(milestone.Evaluate());
    int calls = 0;
    quest.Subscribe([&] { ++calls; });
    // Subscribe looks for the record when it is called and does not catch up later, so binding the
    // registry again brings no callbacks.
    profile::UserDataCatalog::Bind(&records);
    Complete("M2");
    EXPECT_EQ(calls, 0);
}

TEST_F(RedDotConditionsTest, EncyclopediaClaimAsksTheServiceForAnyOrTheListedCodes) {
    RedDotCdEncyclopediaClaim all;
    RedDotCdEncyclopediaClaim listed({"A", "B"});
    int calls = 0;
    all.Subscribe([&] { ++calls; });
    EXPECT_FALSE(all.Evaluate());  // no service registered
    service.claimable = {"B"};
    encyclopedia->Internal_Claim("X");
    EXPECT_EQ(calls, 0);  // and nothing was subscribed
    // Unsubscribe must also be harmless after a Subscribe that found nothing to watch.
    all.Unsubscribe();

    RegisterEncyclopedia();
    EXPECT_TRUE(all.Evaluate());
    EXPECT_TRUE(listed.Evaluate());
    // The first condition asked HasClaimable, which is not logged. The listed one asked for A, got
    // no, and went on to B.
    EXPECT_EQ(service.asked, (std::vector<std::string>{"A", "B"}));
    service.claimable = {"C"};
    // C is claimable but not on the list, so the condition for any code is lit and the listed one
    // is not.
    EXPECT_TRUE(all.Evaluate());
    EXPECT_FALSE(listed.Evaluate());

    // The callback comes from the encyclopedia record and not from the service. Even so, the
    // earlier Subscribe did not attach to the record while no service was there.
    all.Subscribe([&] { ++calls; });
    encyclopedia->Internal_Claim("Y");
    EXPECT_EQ(calls, 1);
}

// Lit when the next training step has a row and the coins cover its cost. At floor 1 that cost is
// 10, so 9 coins are one short and exactly 10 are enough.
TEST_F(RedDotConditionsTest, TrainingUpgradeNeedsTheNextStepAndItsCoins) {
    RedDotCdTrainingUpgrade upgrade;
    int calls = 0;
    upgrade.Subscribe([&] { ++calls; });
    const auto coin = Lookup().CurrencyObject("Coin");
    EXPECT_FALSE(upgrade.Evaluate());  // no coins
    currency->Internal_SetCurrency(coin.get(), 9);
    EXPECT_FALSE(upgrade.Evaluate());  // floor 1 costs 10
    currency->Internal_SetCurrency(coin.get(), 10);
    EXPECT_TRUE(upgrade.Evaluate());
    // Coins were set twice since Subscribe, so at least two calls are due; more than one per
    // change is allowed.
    EXPECT_GE(calls, 2);

    // With 1000 coins the price no longer matters, so the false answers that follow come from
    // missing rows alone.
    currency->Internal_SetCurrency(coin.get(), 1000);
    training->Internal_SetLevels(1, 0);  // floor 2 is next
    EXPECT_TRUE(upgrade.Evaluate());
    training->Internal_SetLevels(1, 1);  // floor 3 has no row: training complete
    EXPECT_FALSE(upgrade.Evaluate());
    training->Internal_SetLevels(10, 10);  // tier 1: no advancement row 2
    EXPECT_FALSE(upgrade.Evaluate());
}

// An entry needs three things at once: a dungeon of the Boss type, a floor not yet cleared and at
// least one key. An unknown code is simply dark.
TEST_F(RedDotConditionsTest, LobbyDungeonEntryNeedsABossFloorLeftAndOneKey) {
    RedDotCdLobbyDungeonEntry boss("Boss");
    RedDotCdLobbyDungeonEntry tower("Tower");
    RedDotCdLobbyDungeonEntry unknown("Nope");
    const auto key = Lookup().CurrencyObject("BossKey");
    // The two advances below clear the whole dungeon only if it has exactly 2 floors, so the test
    // stops here if the tables say otherwise.
    ASSERT_EQ(Lookup().LobbyDungeonMaxFloor("Boss"), 2);
    EXPECT_FALSE(boss.Evaluate());
    currency->Internal_SetCurrency(key.get(), 1);
    EXPECT_TRUE(boss.Evaluate());
    EXPECT_FALSE(tower.Evaluate());
    EXPECT_FALSE(unknown.Evaluate());
    int calls = 0;
    boss.Subscribe([&] { ++calls; });
    dungeons->Internal_AdvanceFloor("Boss");
    EXPECT_TRUE(boss.Evaluate());
    dungeons->Internal_AdvanceFloor("Boss");  // every floor cleared
    EXPECT_FALSE(boss.Evaluate());
    // Counts the two floor advances, as the key was set before Subscribe. The condition therefore
    // watches the dungeon record as well.
    EXPECT_GE(calls, 2);
}

TEST_F(RedDotConditionsTest, SubscribeClaimAsksTheServiceAndWatchesTheRecord) {
    RedDotCdSubscribeClaim any(true, 0);
    RedDotCdSubscribeClaim second(false, 2);
    RedDotCdSubscribeClaim unknown(false, 9);
    FakeSubscribe subscriptions;
    // The service says yes to 2 and also to 9, which has no row in the table. That tells a
    // condition that goes through the table from one that asks the service straight away.
    subscriptions.claimable = {2, 9};
    EXPECT_FALSE(any.Evaluate()) << "no service registered";
    EXPECT_FALSE(second.Evaluate());
    container.RegisterInstance<services::ISubscribeService>(subscriptions);
    services::GameServices::Initialize(container);

    EXPECT_TRUE(any.Evaluate());
    EXPECT_EQ(subscriptions.asked, (std::vector<int32_t>{1, 2}));  // table order, first hit ends it
    EXPECT_TRUE(second.Evaluate());
    EXPECT_TRUE(unknown.Evaluate());  // the one id asks the service alone
    subscriptions.claimable = {9};
    EXPECT_FALSE(any.Evaluate());  // 9 is no subscription product of the table
    EXPECT_FALSE(second.Evaluate());

    int notified = 0;
    any.Subscribe([&] { ++notified; });  // no subscription record registered yet: nothing to watch
    auto& record = records.Add(std::make_unique<profile::UserSubscribeData>());
    record.Internal_MarkDayClaimed(2);
    EXPECT_EQ(notified, 0);
    // The first Subscribe found no record and holds nothing, so a new one is needed now that the
    // record exists.
    any.Unsubscribe();
    any.Subscribe([&] { ++notified; });
    // Product 2 was already marked above, yet marking it again still calls back. With the call
    // from Internal_Extend that makes exactly 2.
    record.Internal_MarkDayClaimed(2);
    record.Internal_Extend(1, 30);
    EXPECT_EQ(notified, 2);
    any.Unsubscribe();
    record.Internal_MarkDayClaimed(1);
    EXPECT_EQ(notified, 2);
}

TEST_F(RedDotConditionsTest, UnreadKindsFollowTheirServiceAndAreFalseWithoutIt) {
    FakeMail mail;
    FakeNotices notices;
    RedDotCdMailUnread mailDot;
    RedDotCdNotificationUnread noticeDot;
    // The two doubles have no common type through which to set their flag, so each case brings a
    // function that does it.
    struct Case {
        RedDotCondition* dot;
        std::function<void(bool)> set;
    };
    const std::vector<Case> cases = {{&mailDot, [&](bool on) { mail.Set(on); }}, {&noticeDot, [&](bool on) { notices.Set(on); }}};
    // The doubles raise their events here too, but with no service registered the conditions had
    // nothing to subscribe to.
    for (const Case& c : cases) {
        int notified = 0;
        c.dot->Subscribe([&] { ++notified; });
        c.set(true);
        EXPECT_FALSE(c.dot->Evaluate()) << "no service registered";
        EXPECT_EQ(notified, 0);
        c.dot->Unsubscribe();
    }
    container.RegisterInstance<services::IMailService>(mail);
    container.RegisterInstance<services::INotificationService>(notices);
    services::GameServices::Initialize(container);
    for (const Case& c : cases) {
        // The loop above left the flag on. Clearing it before Subscribe gives a dark start and
        // keeps this change out of the count.
        c.set(false);
        int notified = 0;
        c.dot->Subscribe([&] { ++notified; });
        EXPECT_FALSE(c.dot->Evaluate());
        c.set(true);
        EXPECT_EQ(notified, 1);
        EXPECT_TRUE(c.dot->Evaluate());
        c.dot->Unsubscribe();
        c.set(false);
        EXPECT_EQ(notified, 1) << "unsubscribed";
    }
}

}  // namespace
}  // namespace cb::ui::test

namespace cb::ui::test {
namespace {

using Scope = RedDotCdCardGrowth::WatchScope;

// How far one card got: never seen, first copy only, unlocked with spares short of or at the
// level-up count.
enum class CardState { Unseen, Obtained, UnlockedShort, UnlockedReady };

// State is given to the card named by code, while the other cards stay unseen. Settings say what
// the condition watches, which may be a different card.
struct CardGrowthCase {
    // Becomes part of the test's name, for which GoogleTest asks for unique names without spaces
    // or punctuation.
    const char* name;
    RedDotCdCardGrowth::Settings settings;
    const char* code;
    CardState state;
    bool lit;
};

class CardGrowthTest : public RedDotConditionsTest, public ::testing::WithParamInterface<CardGrowthCase> {
protected:
    // Takes the card through the states in order and stops at the wanted one, since each builds on
    // the one before: a first copy, then the unlock, then the spares. The final count is set, not
    // added, so the first copy does not shift it.
    void Bring(const std::string& code, CardState state) {
        if (state == CardState::Unseen) return;
        cards->Internal_AddCount(code, 1);
        if (state == CardState::Obtained) return;
        cards->Internal_Unlock(code);
        // Asks the tables for the count at the card's present level, so the cases stay right if
        // the level-up counts change.
        const int32_t need = Lookup().CardLevelUpCount(code, cards->GetLevel(code));
        // UnlockedShort leaves need - 1 spares. With a need of 1 that would be none at all and no
        // longer show a card with too few spares.
        ASSERT_GT(need, 1);
        cards->Internal_SetCount(code, state == CardState::UnlockedReady ? need : need - 1);
    }
};

// The flags are on by default, so a case names just the one it turns off.
RedDotCdCardGrowth::Settings Listed(std::vector<std::string> codes, bool unlock = true, bool levelUp = true) {
    RedDotCdCardGrowth::Settings s;
    s.scope = Scope::Cards;
    s.cardCodes = std::move(codes);
    s.unlock = unlock;
    s.levelUp = levelUp;
    return s;
}

// Scope keeps its default, under which the condition picks cards by category: the special ones if
// the flag is on, the others if not.
RedDotCdCardGrowth::Settings Pool(bool special) {
    RedDotCdCardGrowth::Settings s;
    s.special = special;
    return s;
}

// Unlock keeps its default here and in Pool. It has to be on, as cases of both kinds expect a card
// that was merely obtained to light the dot.
RedDotCdCardGrowth::Settings Route(tables::CardRoute route) {
    RedDotCdCardGrowth::Settings s;
    s.scope = Scope::Route;
    s.route = route;
    return s;
}

// The condition is created after the card is brought to its state and never subscribed, so this
// checks Evaluate by itself.
TEST_P(CardGrowthTest, LightsWhenAWatchedCardCanGrow) {
    const CardGrowthCase& c = GetParam();
    Bring(c.code, c.state);
    RedDotCdCardGrowth growth(c.settings);
    EXPECT_EQ(growth.Evaluate(), c.lit);
}

// The cases go in pairs that differ in one point, such as spares at the count and one short of it.
// Guard and Ult are both under route None, but only Guard lights it. An empty card list watches
// nothing, unlike the empty list of the buddy condition further down.
INSTANTIATE_TEST_SUITE_P(
    Kinds, CardGrowthTest,
    ::testing::Values(
        CardGrowthCase{"ListedObtainedUnlocks", Listed({"Guard", "Slash"}), "Slash", CardState::Obtained, true},
        CardGrowthCase{"ListedUnseen", Listed({"Slash"}), "Slash", CardState::Unseen, false},
        CardGrowthCase{"UnlockFlagOff", Listed({"Slash"}, false), "Slash", CardState::Obtained, false},
        CardGrowthCase{"SparesAtTheCount", Listed({"Slash"}), "Slash", CardState::UnlockedReady, true},
        CardGrowthCase{"OneSpareShort", Listed({"Slash"}), "Slash", CardState::UnlockedShort, false},
        CardGrowthCase{"LevelUpFlagOff", Listed({"Slash"}, true, false), "Slash", CardState::UnlockedReady, false},
        CardGrowthCase{"NotListed", Listed({"Guard"}), "Slash", CardState::Obtained, false},
        CardGrowthCase{"EmptyList", Listed({}), "Slash", CardState::Obtained, false},
        CardGrowthCase{"PoolAllowed", Pool(false), "Guard", CardState::UnlockedReady, true},
        CardGrowthCase{"PoolLeavesSpecialOut", Pool(false), "Ult", CardState::Obtained, false},
        CardGrowthCase{"PoolOfSpecials", Pool(true), "Ult", CardState::Obtained, true},
        CardGrowthCase{"SpecialPoolLeavesAllowedOut", Pool(true), "Guard", CardState::Obtained, false},
        CardGrowthCase{"RouteOfTheCard", Route(tables::CardRoute::Power), "Slash", CardState::Obtained, true},
        CardGrowthCase{"OtherRoute", Route(tables::CardRoute::Dagger), "Slash", CardState::Obtained, false},
        CardGrowthCase{"RoutelessUnderNone", Route(tables::CardRoute::None), "Guard", CardState::Obtained, true},
        CardGrowthCase{"SpecialNeverInARoute", Route(tables::CardRoute::None), "Ult", CardState::Obtained, false}),
    [](const ::testing::TestParamInfo<CardGrowthCase>& info) { return std::string(info.param.name); });

TEST_F(RedDotConditionsTest, CardGrowthCallsBackOnCardsAndCurrencyAndIsFalseWithoutTheRecord) {
    RedDotCdCardGrowth growth(Listed({"Slash"}));
    int calls = 0;
    growth.Subscribe([&] { ++calls; });
    cards->Internal_AddCount("Slash", 1);
    EXPECT_TRUE(growth.Evaluate());
    const int afterCard = calls;
    EXPECT_GE(afterCard, 1);
    currency->Internal_SetCurrency(Lookup().CurrencyObject("Coin").get(), 5);
    // A change of currency also has to call back, not only a change to the cards.
    EXPECT_GT(calls, afterCard);
    growth.Unsubscribe();
    const int quiet = calls;
    cards->Internal_AddCount("Slash", 1);
    EXPECT_EQ(calls, quiet);

    profile::UserDataCatalog::Bind(nullptr);
    // The card still waits to be unlocked, so the dot goes dark because the record can't be found.
    EXPECT_FALSE(growth.Evaluate());
}

}  // namespace
}  // namespace cb::ui::test

namespace cb::ui::test {
namespace {

// One buddy's situation: the wolf's own fragments, bond fragments, and whether it is unlocked
// and at its last tier.
struct BuddyGrowthCase {
    const char* name;
    RedDotCdBuddyGrowth::Settings settings;
    bool unlocked;
    // Puts the wolf at tier 1. Its FragmentCosts has a single entry, so no ascent is left from
    // there.
    bool maxTier;
    int32_t pieces;
    int32_t bond;
    bool lit;
};

class BuddyGrowthTest : public RedDotConditionsTest, public ::testing::WithParamInterface<BuddyGrowthCase> {};

// Fills the settings by position. The three flags are all bool, so reordering them in Settings
// would swap their meaning here without a compile error.
RedDotCdBuddyGrowth::Settings Wolf(bool unlock = true, bool levelUp = true, bool ascend = true) {
    return RedDotCdBuddyGrowth::Settings{unlock, levelUp, ascend, {"Wolf"}};
}

TEST_P(BuddyGrowthTest, LightsWhenAWatchedBuddyCanGrow) {
    const BuddyGrowthCase& c = GetParam();
    if (c.unlocked) buddies->Internal_Unlock("Wolf");
    if (c.maxTier) buddies->Internal_SetTier("Wolf", 1);
    // Both currencies are set in each case, to 0 where none is held, so a case states the full
    // holdings.
    currency->Internal_SetCurrency(Lookup().CurrencyObject("WolfPiece").get(), c.pieces);
    currency->Internal_SetCurrency(Lookup().CurrencyObject("BondFragment").get(), c.bond);
    RedDotCdBuddyGrowth growth(c.settings);
    EXPECT_EQ(growth.Evaluate(), c.lit);
}

// Traced against the wolf's row: 3 pieces unlock it and 2 do not; once it is unlocked, 1 bond
// fragment is enough to level up and 5 pieces to ascend. With unlocking switched off, a locked
// wolf stays dark even with 9 of each, because levelling and ascending need an unlocked buddy. In
// the last case the wolf has nothing to spend, so the light comes from the owl and its unlock
// price of 0.
INSTANTIATE_TEST_SUITE_P(
    Kinds, BuddyGrowthTest,
    ::testing::Values(
        BuddyGrowthCase{"UnlockWithItsFragments", Wolf(), false, false, 3, 0, true},
        BuddyGrowthCase{"UnlockOneFragmentShort", Wolf(), false, false, 2, 0, false},
        BuddyGrowthCase{"UnlockFlagOff", Wolf(false), false, false, 3, 0, false},
        BuddyGrowthCase{"LockedNeverLevels", Wolf(false), false, false, 9, 9, false},
        BuddyGrowthCase{"LevelUpWithBond", Wolf(), true, false, 0, 1, true},
        BuddyGrowthCase{"LevelUpFlagOff", Wolf(true, false), true, false, 0, 1, false},
        BuddyGrowthCase{"AscendWithItsFragments", Wolf(), true, false, 5, 0, true},
        BuddyGrowthCase{"AscendFlagOff", Wolf(true, true, false), true, false, 5, 0, false},
        BuddyGrowthCase{"NoAscendPastTheLastTier", Wolf(), true, true, 5, 0, false},
        BuddyGrowthCase{"NothingHeld", Wolf(), true, false, 0, 0, false},
        BuddyGrowthCase{"UnknownCode", {true, true, true, {"Nobody"}}, false, false, 9, 9, false},
        // The owl unlocks for free and was never seen: an empty list watches it too.
        BuddyGrowthCase{"EmptyListWatchesEveryRow", {}, true, false, 0, 0, true}),
    [](const ::testing::TestParamInfo<BuddyGrowthCase>& info) { return std::string(info.param.name); });

TEST_F(RedDotConditionsTest, BuddyGrowthCallsBackOnBuddiesAndCurrencyAndIsFalseWithoutRecords) {
    RedDotCdBuddyGrowth growth(Wolf());
    int calls = 0;
    growth.Subscribe([&] { ++calls; });
    currency->Internal_SetCurrency(Lookup().CurrencyObject("WolfPiece").get(), 3);
    EXPECT_TRUE(growth.Evaluate());
    const int afterCurrency = calls;
    EXPECT_GE(afterCurrency, 1);
    buddies->Internal_Unlock("Wolf");
    // The unlock changes the buddy record and no currency, so this call shows that the condition
    // watches both.
    EXPECT_GT(calls, afterCurrency);
    EXPECT_FALSE(growth.Evaluate());  // unlocked; 3 pieces do not pay the ascent of 5, no bond
    growth.Unsubscribe();
    const int quiet = calls;
    buddies->Internal_LevelUp("Wolf");
    currency->Internal_SetCurrency(Lookup().CurrencyObject("BondFragment").get(), 50);
    EXPECT_EQ(calls, quiet);
    // Evaluate reads the records afresh and needs no subscription: the 50 bond fragments set after
    // Unsubscribe light it for a level-up.
    EXPECT_TRUE(growth.Evaluate());

    profile::UserDataCatalog::Bind(nullptr);
    EXPECT_FALSE(growth.Evaluate());
}

}  // namespace
}  // namespace cb::ui::test

namespace cb::ui::test {
namespace {

// Fund 5 pays once floor 1 of "Boss" is cleared, fund 6 once floor 2 is.
struct FundClaimCase {
    const char* name;
    bool allFunds;
    // Makes no difference when allFunds is on; that case passes 0, which is no fund in the table.
    int32_t fundId;
    int32_t clearedFloors;
    bool freeClaimed;
    bool rareClaimed;
    bool bought;
    bool lit;
};

class FundClaimTest : public RedDotConditionsTest, public ::testing::WithParamInterface<FundClaimCase> {};

// Progress, claims and purchase are set straight on their records. The claims name reward row 1
// and the purchase names fund 5, and these belong together.
TEST_P(FundClaimTest, LightsWhenARewardRowOfTheFundIsClaimable) {
    const FundClaimCase& c = GetParam();
    for (int32_t i = 0; i < c.clearedFloors; ++i) dungeons->Internal_AdvanceFloor("Boss");
    if (c.freeClaimed) funds->Internal_Claim(1, player::FundClaimRule::Free);
    if (c.rareClaimed) funds->Internal_Claim(1, player::FundClaimRule::Rare);
    if (c.bought)
        purchases->Internal_Purchase(profile::ShopProdKey::Build(profile::ShopProdKind::Fund, 5), ResetDateType::None);
    RedDotCdFundClaim claim(c.allFunds, c.fundId);
    EXPECT_EQ(claim.Evaluate(), c.lit);
}

// A reward row has two tracks. The free one opens when the floor is cleared; the rare one needs
// the fund bought as well. With the free reward taken the dot is dark until the purchase, then lit
// until the rare one is taken too. Buying without clearing the floor lights nothing. Fund 6 stays
// dark with 1 floor cleared because its row asks for floor 2, and fund 99 has no rows at all.
INSTANTIATE_TEST_SUITE_P(
    Kinds, FundClaimTest,
    ::testing::Values(FundClaimCase{"NotCleared", false, 5, 0, false, false, true, false},
                      FundClaimCase{"FreeTrack", false, 5, 1, false, false, false, true},
                      FundClaimCase{"FreeTakenNotBought", false, 5, 1, true, false, false, false},
                      FundClaimCase{"FreeTakenBought", false, 5, 1, true, false, true, true},
                      FundClaimCase{"BothTaken", false, 5, 1, true, true, true, false},
                      FundClaimCase{"OtherFundNotCleared", false, 6, 1, false, false, false, false},
                      FundClaimCase{"AllFundsFindsAny", true, 0, 1, false, false, false, true},
                      FundClaimCase{"UnknownFund", false, 99, 2, false, false, false, false}),
    [](const ::testing::TestParamInfo<FundClaimCase>& info) { return std::string(info.param.name); });

TEST_F(RedDotConditionsTest, FundClaimCallsBackOnFundsAndPurchases) {
    RedDotCdFundClaim claim(5);
    int calls = 0;
    claim.Subscribe([&] { ++calls; });
    dungeons->Internal_AdvanceFloor("Boss");
    funds->Internal_Claim(1, player::FundClaimRule::Free);
    // One call and not two: the floor advance changes the dungeon record, which this condition
    // does not watch, and the claim changes the fund record, which it does.
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(claim.Evaluate());
    purchases->Internal_Purchase(profile::ShopProdKey::Build(profile::ShopProdKind::Fund, 5), ResetDateType::None);
    EXPECT_EQ(calls, 2);
    // The purchase opens the rare track of the row whose free reward is already gone, so the dot
    // comes back.
    EXPECT_TRUE(claim.Evaluate());
    claim.Unsubscribe();
    funds->Internal_Claim(1, player::FundClaimRule::Rare);
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(claim.Evaluate());
}

TEST_F(RedDotConditionsTest, GuideQuestClaimFollowsTheTaskThenTheStepReward) {
    RedDotCdGuideQuestClaim claim;
    int calls = 0;
    claim.Subscribe([&] { ++calls; });
    EXPECT_FALSE(claim.Evaluate());  // the boss floor is not cleared
    // The task counts clears of "Boss" with a target of 1, so its completion is read from the
    // dungeon progress before anything changes in the guide record.
    dungeons->Internal_AdvanceFloor("Boss");
    EXPECT_TRUE(claim.Evaluate());  // the task is complete
    guide->Internal_ClaimTask("BeatBoss");
    EXPECT_GE(calls, 1);
    EXPECT_TRUE(claim.Evaluate());  // every task claimed: the step reward waits
    // Taken after the task claim, so the next check sees the calls of the step claim alone.
    const int beforeStep = calls;
    guide->Internal_ClaimStep(1);
    EXPECT_GT(calls, beforeStep);
    EXPECT_FALSE(claim.Evaluate());
    claim.Unsubscribe();

    profile::UserDataCatalog::Bind(nullptr);
    EXPECT_FALSE(claim.Evaluate());
}

}  // namespace
}  // namespace cb::ui::test

namespace cb::ui::test {
namespace {

// Enhance and advance are the scrolls held, not the costs. The costs follow from level: 9 takes 2
// enhance scrolls, 10 takes 3 advance scrolls, and 11 is the end.
struct EquipGrowthCase {
    const char* name;
    RedDotCdEquipGrowth::Settings settings;
    int32_t level;
    bool equipped;
    int32_t enhance;
    int32_t advance;
    bool lit;
};

class EquipGrowthTest : public RedDotConditionsTest, public ::testing::WithParamInterface<EquipGrowthCase> {};

// With no codes the condition watches whatever is equipped. A list narrows that down but does not
// bring in an item that is not equipped.
RedDotCdEquipGrowth::Settings Equips(bool levelUp = true, bool promote = true, std::vector<std::string> codes = {}) {
    return RedDotCdEquipGrowth::Settings{levelUp, promote, std::move(codes)};
}

TEST_P(EquipGrowthTest, LightsWhenAnEquippedItemCanGrow) {
    const EquipGrowthCase& c = GetParam();
    equips->Internal_Add("Sword", text::Grade::C, c.level, 0, 1);
    // The lines below use front(), which is undefined on an empty collection, so the test has to
    // stop here if the item was not added.
    ASSERT_EQ(equips->Datas().size(), 1u);
    if (c.equipped) equips->Internal_SetEquip(*equips->Datas().front(), true, 0);
    currency->Internal_SetCurrency(Lookup().CurrencyObject("EnhanceScroll").get(), c.enhance);
    currency->Internal_SetCurrency(Lookup().CurrencyObject("AdvanceScroll").get(), c.advance);
    RedDotCdEquipGrowth growth(c.settings);
    EXPECT_EQ(growth.Evaluate(), c.lit);
}

// Each kind of scroll pays for its own step. At level 9 one enhance scroll is too few, and 9
// advance scrolls do not help. At the gate, 3 advance scrolls are enough with no enhance scrolls
// held, while 9 enhance scrolls with only 2 advance scrolls are not. With promotion switched off
// the gate stays dark, as levelling up is no way past it. At level 11 nothing is left to buy,
// though its row still has a cost.
INSTANTIATE_TEST_SUITE_P(
    Kinds, EquipGrowthTest,
    ::testing::Values(EquipGrowthCase{"LevelUpWithScrolls", Equips(), 9, true, 2, 0, true},
                      EquipGrowthCase{"OneScrollShort", Equips(), 9, true, 1, 9, false},
                      EquipGrowthCase{"LevelUpFlagOff", Equips(false), 9, true, 2, 0, false},
                      EquipGrowthCase{"NotEquipped", Equips(), 9, false, 9, 9, false},
                      EquipGrowthCase{"NotEquippedThoughListed", Equips(true, true, {"Sword"}), 9, false, 9, 9, false},
                      EquipGrowthCase{"ListedAndEquipped", Equips(true, true, {"Sword"}), 9, true, 2, 0, true},
                      EquipGrowthCase{"OtherCodeListed", Equips(true, true, {"Axe"}), 9, true, 9, 9, false},
                      EquipGrowthCase{"GateNeedsAdvanceScrolls", Equips(), 10, true, 9, 2, false},
                      EquipGrowthCase{"GatePromotes", Equips(), 10, true, 0, 3, true},
                      EquipGrowthCase{"PromoteFlagOff", Equips(true, false), 10, true, 9, 9, false},
                      EquipGrowthCase{"MaxLevel", Equips(), 11, true, 9, 9, false}),
    [](const ::testing::TestParamInfo<EquipGrowthCase>& info) { return std::string(info.param.name); });

TEST_F(RedDotConditionsTest, EquipGrowthCallsBackOnTheCollectionAndCurrency) {
    RedDotCdEquipGrowth growth;
    int calls = 0;
    growth.Subscribe([&] { ++calls; });
    equips->Internal_Add("Sword", text::Grade::C, 9, 0, 1);
    equips->Internal_SetEquip(*equips->Datas().front(), true, 0);
    const int afterEquip = calls;
    EXPECT_GE(afterEquip, 1);
    // The sword is equipped at level 9, but no scrolls are held yet.
    EXPECT_FALSE(growth.Evaluate());
    currency->Internal_SetCurrency(Lookup().CurrencyObject("EnhanceScroll").get(), 2);
    EXPECT_GT(calls, afterEquip);
    EXPECT_TRUE(growth.Evaluate());
    growth.Unsubscribe();
    const int quiet = calls;
    // Changes the equipped item after Unsubscribe. No call comes, yet Evaluate sees the change
    // because it reads the record itself.
    equips->Internal_Modify(*equips->Datas().front(), text::Grade::C, 0, 11);
    EXPECT_EQ(calls, quiet);
    EXPECT_FALSE(growth.Evaluate());
}

}  // namespace
}  // namespace cb::ui::test

namespace cb::ui::test {
namespace {

// Needs no fixture, as the condition depends on the static state of AccountLink alone. That state
// outlives the test, so it is reset at the start and again at the end.
TEST(RedDotAccountLinkTest, LitUntilAnAccountIsLinkedAndCallsBackOnTheChange) {
    session::AccountLink::ResetStatics();
    RedDotCdAccountLink link;
    int calls = 0;
    link.Subscribe([&] { ++calls; });
    EXPECT_TRUE(link.Evaluate());
    session::AccountLink::AddLinked(session::AccountLink::ToAuthPlatform(session::AccountLink::Current));
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(link.Evaluate());
    link.Unsubscribe();
    // An empty list unlinks the account, which lights the dot again. The count stays at 1 because
    // the handler was removed just before.
    session::AccountLink::ReplaceLinked({});
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(link.Evaluate());
    session::AccountLink::ResetStatics();
}

}  // namespace
}  // namespace cb::ui::test

namespace cb::ui::test {
namespace {

// Id picks a ShopProd_Reset row and bought is the number of purchases made in the current period.
struct ShopProdCase {
    const char* name;
    int32_t id;
    int32_t bought;
    bool lit;
};

class ShopProdClaimTest : public RedDotConditionsTest, public ::testing::WithParamInterface<ShopProdCase> {};

TEST_P(ShopProdClaimTest, LightsForAFreeOrAdProductWithPurchasesLeft) {
    const ShopProdCase& c = GetParam();
    for (int32_t i = 0; i < c.bought; ++i)
        purchases->Internal_Purchase(profile::ShopProdKey::Build(profile::ShopProdKind::Reset, c.id), ResetDateType::Day);
    RedDotCdShopProdClaim claim(profile::ShopProdKind::Reset, c.id);
    EXPECT_EQ(claim.Evaluate(), c.lit);
}

// Product 1 allows 2 purchases: after one it is lit, after two it is dark. Product 3 is free too,
// but with a MaxCount of 0 there is no number of purchases left to show, so it stays dark. Product
// 4 has all 5 purchases left and is dark because it costs coins. An id without a row is dark as
// well.
INSTANTIATE_TEST_SUITE_P(Kinds, ShopProdClaimTest,
                         ::testing::Values(ShopProdCase{"FreeLeft", 1, 1, true}, ShopProdCase{"FreeUsedUp", 1, 2, false},
                                           ShopProdCase{"AdLeft", 2, 0, true}, ShopProdCase{"AdUsedUp", 2, 1, false},
                                           ShopProdCase{"FreeWithoutLimit", 3, 0, false},
                                           ShopProdCase{"PaidWithCurrency", 4, 0, false},
                                           ShopProdCase{"PaidWithMoney", 5, 0, false},
                                           ShopProdCase{"UnknownProduct", 9, 0, false}),
                         [](const ::testing::TestParamInfo<ShopProdCase>& info) { return std::string(info.param.name); });

TEST_F(RedDotConditionsTest, ShopProdClaimCallsBackOnPurchases) {
    RedDotCdShopProdClaim claim(profile::ShopProdKind::Reset, 2);
    int calls = 0;
    claim.Subscribe([&] { ++calls; });
    EXPECT_TRUE(claim.Evaluate());
    // Product 2 allows a single purchase, so this one both calls back and puts the dot out.
    purchases->Internal_Purchase(profile::ShopProdKey::Build(profile::ShopProdKind::Reset, 2), ResetDateType::Day);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(claim.Evaluate());
    claim.Unsubscribe();
    // Touches the counter of the same product as the purchase above, so without Unsubscribe it
    // would be the change to watch for.
    purchases->Internal_ForceReset(profile::ShopProdKey::Build(profile::ShopProdKind::Reset, 2));
    EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace cb::ui::test

namespace cb::ui::test {
namespace {

using DrawKind = RedDotCdGachaDraw::GachaDrawKind;

// The "Daily" table allows 2 ad draws and 1 free draw a day.
struct GachaDrawCase {
    const char* name;
    // Any is lit if draws of either kind are left; Ad and Free look at their own count and ignore
    // the other.
    DrawKind kind;
    int32_t adUsed;
    int32_t freeUsed;
    bool countedToday;  // false: the counts are from yesterday
    bool lit;
};

class GachaDrawTest : public RedDotConditionsTest, public ::testing::WithParamInterface<GachaDrawCase> {
protected:
    void SetUp() override {
        RedDotConditionsTest::SetUp();
        // Binds the clock to a fixed moment, so that today is the same day however long the test
        // takes and whenever it runs. The base SetUp comes first and TearDown goes the other way
        // round.
        core::GameClock::Bind([] { return Today(); }, {});
    }
    void TearDown() override {
        // The binding is static, so without this the fixed time would stay in force for later
        // tests.
        core::GameClock::Bind({}, {});
        RedDotConditionsTest::TearDown();
    }
    static std::chrono::system_clock::time_point Today() {
        // Mid-afternoon in UTC, so that taking off 24 hours lands at the same hour of the day
        // before and not close to midnight.
        return std::chrono::sys_days{std::chrono::year{2026} / 3 / 14} + std::chrono::hours{15};
    }
    // The counters take their reset date as text holding whole seconds since the epoch.
    static std::string UnixSeconds(std::chrono::system_clock::time_point at) {
        return std::to_string(std::chrono::duration_cast<std::chrono::seconds>(at.time_since_epoch()).count());
    }
};

TEST_P(GachaDrawTest, LightsWhileDrawsOfTheWantedKindAreLeftToday) {
    const GachaDrawCase& c = GetParam();
    profile::UserGacha& counters = draws->GetOrAddUserGacha("Daily");
    // The date decides whether the counts below still hold. Dated a day back, 2 ad draws and 1
    // free draw count for nothing today and the full allowance is open again.
    counters.Internal_SetDailyResetDate(UnixSeconds(c.countedToday ? Today() : Today() - std::chrono::hours{24}));
    for (int32_t i = 0; i < c.adUsed; ++i) counters.Internal_IncrementDailyAd();
    for (int32_t i = 0; i < c.freeUsed; ++i) counters.Internal_IncrementDailyFree();
    RedDotCdGachaDraw draw("Daily", c.kind);
    EXPECT_EQ(draw.Evaluate(), c.lit);
}

// With 2 ad draws and 1 free draw allowed, Any is lit at 1 ad used (1 left) and at 2 ads used with
// the free draw unused, and dark once both are used up. Two ads used darken Ad although the free
// draw is left, and a used free draw darkens Free although both ads are left.
INSTANTIATE_TEST_SUITE_P(
    Kinds, GachaDrawTest,
    ::testing::Values(GachaDrawCase{"AnyWithAdsLeft", DrawKind::Any, 1, 1, true, true},
                      GachaDrawCase{"AnyWithOnlyFreeLeft", DrawKind::Any, 2, 0, true, true},
                      GachaDrawCase{"AnyAllUsed", DrawKind::Any, 2, 1, true, false},
                      GachaDrawCase{"AdUsedUpThoughFreeLeft", DrawKind::Ad, 2, 0, true, false},
                      GachaDrawCase{"AdLeft", DrawKind::Ad, 1, 1, true, true},
                      GachaDrawCase{"FreeIgnoresAds", DrawKind::Free, 0, 1, true, false},
                      GachaDrawCase{"FreeLeft", DrawKind::Free, 2, 0, true, true},
                      GachaDrawCase{"YesterdaysCountsDoNotCount", DrawKind::Any, 2, 1, false, true}),
    [](const ::testing::TestParamInfo<GachaDrawCase>& info) { return std::string(info.param.name); });

TEST_F(RedDotConditionsTest, GachaDrawNeedsAKnownTableAndCallsBackOnTheRecord) {
    // An unknown code is dark, and so is a condition built without one, as neither finds a table
    // row to take an allowance from.
    EXPECT_FALSE(RedDotCdGachaDraw("Nope", DrawKind::Any).Evaluate());
    EXPECT_FALSE(RedDotCdGachaDraw().Evaluate());
    EXPECT_TRUE(RedDotCdGachaDraw("Daily", DrawKind::Any).Evaluate());  // never drawn
    RedDotCdGachaDraw draw("Daily", DrawKind::Any);
    int calls = 0;
    draw.Subscribe([&] { ++calls; });
    // Raises the record's event directly without changing a count, so the test covers the wiring
    // alone.
    draws->OnChanged.Raise();
    EXPECT_EQ(calls, 1);
    draw.Unsubscribe();
    draws->OnChanged.Raise();
    EXPECT_EQ(calls, 1);
    // The arguments are the limit and the number used. The result stops at 0: 3 - 5 would be -2
    // but gives 0, while 3 - 1 gives 2. Counts above the limit therefore read as used up.
    EXPECT_EQ(RedDotCdGachaDraw::Remaining(3, 5), 0);
    EXPECT_EQ(RedDotCdGachaDraw::Remaining(3, 1), 2);
}

}  // namespace
}  // namespace cb::ui::test
