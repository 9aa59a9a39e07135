// The equipment service over a small level sheet (enhance cost of level L = L; gates at 10 and
// 20 costing 5 and 7 advance scrolls; highest level 22) and one grade-up rule (C0 -> B0 from a
// C0 of the same code and any C0): checks, ledger calls, slot moves, refunds, and what a refused
// ledger leaves.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "catalog/obtain/SpecEquipSource.h"
#include "domain/equip/UserEquip.h"
#include "domain/equip/UserEquipData.h"
#include "player/user/UserCurrencyData.h"
#include "services/growth/EquipService.h"
#include "tests/fixtures/UserFixture.h"
#include "tests/fixtures/services/CountingHost.h"
#include "tests/fixtures/services/RecordingPorts.h"

namespace cb::services {
namespace {

using tables::Grade;
using testing::Await;
using testing::ExpectError;

// Sets up level, grade-up and currency tables, then runs the service over equipment pieces that
// the tests create directly and keep references to. A request finds its piece by code and grade,
// checks it, pays or refunds through the ledger, and changes the piece only if the ledger accepts.
// The recording doubles show what was asked of the ledger, which signals and event keys went out,
// and how often the host saved. Tables come first in SetUp, then the spec source that reads them,
// then the equipment record and the service built on both.
class EquipServiceTest : public profile::testing::RecordTest {
protected:
    void SetUp() override {
        RecordTest::SetUp();
        tables::SpecRowSet rows;
        for (int32_t level = 1; level <= 22; ++level) {
            tables::EquipLevelRow row;
            row.Level = level;
            row.EnhanceScroll = level;
            // Rows 10 and 20 carry both prices: promoting at level 10 costs 5 advance scrolls, and
            // the step from 10 to 11 then costs 10 enhance scrolls.
            row.AdvanceScroll = level == 10 ? 5 : level == 20 ? 7 : 0;
            rows.EquipLevel.push_back(row);
        }
        // The id is raised before use, so Sword is 101, Blade 102, Ring 103, Band 104 and Gem 105.
        // These numbers end the expected ledger lines.
        int32_t id = 100;
        for (auto [code, type] : {std::pair{"Sword", tables::EquipType::Weapon}, {"Blade", tables::EquipType::Weapon},
                                  {"Ring", tables::EquipType::Accessory}, {"Band", tables::EquipType::Accessory},
                                  {"Gem", tables::EquipType::Accessory}}) {
            tables::EquipRow row;
            row.Id = ++id;
            row.CodeName = code;
            row.Type = type;
            rows.Equip.push_back(row);
        }
        // The only rule starts at grade C, so a piece that has reached B matches nothing further
        // and a merge of all pieces comes to an end.
        tables::Equip_GradeUpRow up;
        up.Id = 1;
        up.FromGrade = Grade::C;
        up.ToGrade = Grade::B;
        up.Ingr1Grade = Grade::C;
        // Only the first ingredient must share the target's code. The second may be any C piece,
        // even of another equipment type.
        up.Ingr1MustSame = true;
        up.Ingr2Grade = Grade::C;
        rows.Equip_GradeUp = {up};
        rows.ServerItem = {profile::testing::CurrencyRow(1, "EnhanceScroll", tables::CurrencyUseType::None),
                           profile::testing::CurrencyRow(2, "AdvanceScroll", tables::CurrencyUseType::None)};
        UseTables(std::move(rows));
        // Needs the tables installed by the line above, which is why these three objects are
        // pointers filled here and not plain members.
        spec = std::make_shared<catalog::SpecEquipSource>(&Lookup());
        equip = std::make_unique<domain::UserEquipData>(spec);
        service = std::make_unique<EquipService>(host, signals, *spec, *equip, currency, ledger, alram);
    }
    // Adds one grade C piece straight to the record, without service, ledger or save, and returns
    // it. The record stores pointers, so the reference stays good while more pieces are added, but
    // not once the piece is spent as material.
    domain::UserEquip& Piece(const char* code, int32_t level = 1, int32_t tier = 0) {
        equip->Internal_Add(code, Grade::C, level, 0, 1);
        auto& piece = *equip->Datas().back();
        // Level and tier are set together here, so a test can start in the middle of growth, such
        // as level 21 with tier 2, without paying for the way there.
        piece.SetLevelAndTier(level, tier);
        return piece;
    }
    void Give(const char* code, int32_t n) { currency.Internal_AddCurrency(Lookup().CurrencyObject(code).get(), n); }
    int32_t Balance(const char* code) { return currency.GetCurrencyCount(Lookup().CurrencyObject(code).get()); }

    testing::CountingHost host;
    testing::RecordingGrowthSignals signals;
    testing::RecordingAlram alram;
    testing::EventKeys events;
    player::UserCurrencyData currency;
    testing::RecordLedger ledger{currency};
    std::shared_ptr<catalog::SpecEquipSource> spec;
    std::unique_ptr<domain::UserEquipData> equip;
    // Declared last, so it is destroyed before the record, ledger and signals it was given.
    std::unique_ptr<EquipService> service;
};

TEST_F(EquipServiceTest, LevelUpChecksInOrderAndPaysTheLevelsScrolls) {
    Piece("Sword", 3);
    // Level 10 with tier 0 stands at the first gate, so it must be promoted before it can rise.
    Piece("Blade", 10);
    Piece("Ring", 22, 2);
    // One short of the 3 scrolls that a step from level 3 costs.
    Give("EnhanceScroll", 2);
    struct Case {
        const char* Code;
        const char* Error;
        const char* Message;
    };
    const Case cases[] = {
        {"Gem", "NOT_OWNED", "장비 없음"},
        {"Ring", "MAX_LEVEL", "최대 레벨 도달"},
        {"Blade", "NEEDS_PROMOTION", "승급 필요"},
        {"Sword", "INSUFFICIENT_CURRENCY", "재화 부족"},
    };
    for (const auto& c : cases) ExpectError(Await(service->LevelUp({c.Code, Grade::C})), c.Error, c.Message, c.Code);
    // All four failures, the short balance included, are found before the ledger is called.
    EXPECT_TRUE(ledger.Calls.empty());

    // The balance is now exactly 3, so the next failure can come only from the ledger, and it is
    // reported with the same error as a short balance.
    Give("EnhanceScroll", 1);
    ledger.Refuse = true;
    ExpectError(Await(service->LevelUp({"Sword", Grade::C})), "INSUFFICIENT_CURRENCY", "재화 부족", "refused");
    EXPECT_EQ(equip->FindByCodeAndGrade("Sword", Grade::C)->Level(), 3);
    EXPECT_EQ(host.Saves, 0);
    ledger.Refuse = false;
    EXPECT_EQ(Await(service->LevelUp({"Sword", Grade::C})).NewLevel, 4);
    EXPECT_EQ(Balance("EnhanceScroll"), 0);
    // The cost is taken from the level being left, 3, and not from the level reached, 4.
    EXPECT_EQ(ledger.Calls.back(), "Use EnhanceScroll 3 equip_lv_up 101");
    EXPECT_EQ(events.Keys, std::vector<std::string>{"Equip.Enhance 1"});
    EXPECT_EQ(signals.Events, std::vector<std::string>{"EQUIP_LEVEL_UP Sword 0 4"});
}

TEST_F(EquipServiceTest, BulkLevelUpStopsAtTheBalanceAndTheGate) {
    // Seven is low enough for the balance to stop the first request and the gate to stop a later
    // one.
    auto& sword = Piece("Sword", 7);
    Give("EnhanceScroll", 20);
    // Levels 7 and 8 cost 15; level 9 (9 more) is beyond the balance.
    const auto first = Await(service->BulkLevelUp({"Sword", Grade::C}));
    ASSERT_TRUE(first.Success);
    EXPECT_EQ(first.LevelsGained, 2);
    EXPECT_EQ(first.NewLevel, 9);
    // Two levels are paid with one ledger call for their sum, 7 + 8 = 15, and not with a call per
    // level.
    EXPECT_EQ(ledger.Calls, std::vector<std::string>{"Use EnhanceScroll 15 equip_lv_up 101"});
    // 5 scrolls remain and level 9 costs 9. A bulk request that cannot pay for even one level is
    // an error, not a success with 0 levels gained.
    ExpectError(Await(service->BulkLevelUp({"Sword", Grade::C})), "INSUFFICIENT_CURRENCY", "재화 부족", "short");
    // 5 + 4 = 9 pays for exactly the step to level 10, where the gate stops the piece.
    Give("EnhanceScroll", 4);
    EXPECT_EQ(Await(service->BulkLevelUp({"Sword", Grade::C})).NewLevel, 10);
    ExpectError(Await(service->BulkLevelUp({"Sword", Grade::C})), "NEEDS_PROMOTION", "승급 필요", "gate");
    ExpectError(Await(service->Promote({"Sword", Grade::C})), "INSUFFICIENT_CURRENCY", "재화 부족", "no advance");
    Give("AdvanceScroll", 5);
    const auto promoted = Await(service->Promote({"Sword", Grade::C}));
    ASSERT_TRUE(promoted.Success);
    EXPECT_EQ(promoted.NewPromotionTier, 1);
    // Promotion raises the tier and leaves the level alone; it only opens the way past the gate.
    EXPECT_EQ(promoted.NewLevel, 10);
    // With tier 1 at level 10 the first gate is already passed and the second lies at 20, so there
    // is nothing to promote.
    ExpectError(Await(service->Promote({"Sword", Grade::C})), "INVALID_REQUEST", "승급 가능 상태 아님", "twice");
    EXPECT_EQ(ledger.Calls.back(), "Use AdvanceScroll 5 equip_promote 101");
    Give("EnhanceScroll", 10);
    EXPECT_EQ(Await(service->LevelUp({"Sword", Grade::C})).NewLevel, 11);
    EXPECT_EQ(sword.PromotionTier(), 1);
    // The number in the key is the count of levels gained: 2 and 1 from the bulk requests, 1 from
    // the single one. The promotion adds no key.
    EXPECT_EQ(events.Keys, (std::vector<std::string>{"Equip.Enhance 2", "Equip.Enhance 1", "Equip.Enhance 1"}));
}

TEST_F(EquipServiceTest, ResetRefundsEveryScrollInOneGrantOrKeepsTheLevels) {
    // Level 21 with tier 2 has passed both gates, so the refund must cover both kinds of scroll.
    auto& ring = Piece("Ring", 21, 2);
    Piece("Band");
    ExpectError(Await(service->ResetLevel({"Band", Grade::C})), "INVALID_REQUEST", "초기화할 레벨 없음", "level 1");
    // The preview answers a piece at level 1 with an empty list, where the reset itself answers
    // with an error.
    EXPECT_TRUE(service->GetResetLevelPreview("Band", Grade::C).empty());
    const auto preview = service->GetResetLevelPreview("Ring", Grade::C);
    ASSERT_EQ(preview.size(), 2u);
    EXPECT_EQ(preview[0].Code(), "EnhanceScroll");
    EXPECT_EQ(preview[0].Value(), 210);  // 1 + ... + 20
    EXPECT_EQ(preview[1].Code(), "AdvanceScroll");
    EXPECT_EQ(preview[1].Value(), 12);  // rows 10 and 20

    ledger.Refuse = true;
    ExpectError(Await(service->ResetLevel({"Ring", Grade::C})), "GRANT_FAILED", "초기화 환급 실패", "refused");
    // Level and tier are both untouched after the refusal, so no growth is lost without its
    // refund.
    EXPECT_EQ(ring.Level(), 21);
    EXPECT_EQ(ring.PromotionTier(), 2);
    EXPECT_EQ(host.Saves, 0);
    ledger.Refuse = false;
    const auto reset = Await(service->ResetLevel({"Ring", Grade::C}));
    ASSERT_TRUE(reset.Success);
    ASSERT_TRUE(reset.Refunds);
    EXPECT_EQ(reset.Refunds->size(), 2u);
    EXPECT_EQ(ring.Level(), 1);
    EXPECT_EQ(ring.PromotionTier(), 0);
    // The first two lines belong to the refused attempt and the last two to the accepted one. The
    // amounts match because the refusal changed nothing.
    EXPECT_EQ(ledger.Calls, (std::vector<std::string>{"Apply EnhanceScroll 210 equip_reset_refund 103",
                                                       "Apply AdvanceScroll 12 equip_reset_refund 103",
                                                       "Apply EnhanceScroll 210 equip_reset_refund 103",
                                                       "Apply AdvanceScroll 12 equip_reset_refund 103"}));
}

TEST_F(EquipServiceTest, EquipMovesGrowthIntoTheSlotAndUnequipRefunds) {
    // The two weapons start at different levels so that an exchange can be seen: 5 and 2 become 2
    // and 5.
    auto& sword = Piece("Sword", 5, 0);
    auto& blade = Piece("Blade", 2, 0);
    ASSERT_TRUE(Await(service->Equip({"Sword", Grade::C, true})).Success);
    // Weapons share one slot, so Blade pushes Sword out. The slot's level 5 passes to Blade and
    // Sword takes over Blade's level 2, with nothing refunded.
    ASSERT_TRUE(Await(service->Equip({"Blade", Grade::C, true})).Success);
    EXPECT_FALSE(sword.IsEquipped());
    EXPECT_TRUE(blade.IsEquipped());
    EXPECT_EQ(blade.Level(), 5);
    EXPECT_EQ(sword.Level(), 2);

    auto& ring = Piece("Ring");
    auto& band = Piece("Band");
    auto& gem = Piece("Gem");
    for (const char* code : {"Ring", "Band", "Gem"}) ASSERT_TRUE(Await(service->Equip({code, Grade::C, true})).Success);
    // Two accessory slots: the third replaces the first worn one.
    EXPECT_FALSE(ring.IsEquipped());
    EXPECT_TRUE(band.IsEquipped());
    EXPECT_TRUE(gem.IsEquipped());
    // Ring still reports the slot it was worn in after coming off, which makes the comparison
    // possible.
    EXPECT_EQ(gem.SlotIndex(), ring.SlotIndex());

    ledger.Refuse = true;
    // Taking a levelled piece off goes through the same refund as a reset, hence the same message.
    // If the grant is refused, the piece stays worn at its level.
    ExpectError(Await(service->Equip({"Blade", Grade::C, false})), "GRANT_FAILED", "초기화 환급 실패", "refused");
    EXPECT_TRUE(blade.IsEquipped());
    EXPECT_EQ(blade.Level(), 5);
    ledger.Refuse = false;
    const auto off = Await(service->Equip({"Blade", Grade::C, false}));
    ASSERT_TRUE(off.Success);
    ASSERT_TRUE(off.Refunds);
    EXPECT_EQ((*off.Refunds)[0].Value(), 10);  // 1 + 2 + 3 + 4
    EXPECT_FALSE(blade.IsEquipped());
    EXPECT_EQ(blade.Level(), 1);
    // A piece at level 1 comes off without a refund or a ledger call.
    const size_t calls = ledger.Calls.size();
    const auto plain = Await(service->Equip({"Band", Grade::C, false}));
    ASSERT_TRUE(plain.Success);
    EXPECT_FALSE(plain.Refunds);
    EXPECT_EQ(ledger.Calls.size(), calls);
    // Neither wearing nor removing a piece reports an event key.
    EXPECT_TRUE(events.Keys.empty());
}

TEST_F(EquipServiceTest, GradeUpTakesOnlyFreeMaterials) {
    Piece("Sword");
    // Of the two Swords one is the target and the other the only possible same-code material, so
    // locking it leaves the rule unmet. The target does not count as its own material.
    auto& locked = Piece("Sword");
    Piece("Ring");
    equip->Internal_SetLock(locked, true);
    const EquipGradeUpRequest request{"Sword", Grade::C, std::vector<EquipIngredientInfo>{{"Sword", Grade::C, 0},
                                                                                           {"Ring", Grade::C, 0}}};
    ExpectError(Await(service->GradeUp(request)), "INVALID_MATERIAL", "재료 없음: Sword", "locked material");
    // All three pieces remain: Ring was available but is not spent when another material fails.
    EXPECT_EQ(equip->Datas().size(), 3u);
    // The missing target is reported before the empty material list is looked at.
    ExpectError(Await(service->GradeUp({"Gem", Grade::C, {}})), "NOT_OWNED", "장비 없음", "no target");

    equip->Internal_SetLock(locked, false);
    const auto up = Await(service->GradeUp(request));
    ASSERT_TRUE(up.Success);
    EXPECT_EQ(up.NewGrade, Grade::B);
    // Three pieces become one: the target rises to B and both materials leave the record. The
    // reference locked must not be used from here on, as its piece may be one of those spent.
    ASSERT_EQ(equip->Datas().size(), 1u);
    EXPECT_EQ(equip->Datas()[0]->Grade(), Grade::B);
    EXPECT_EQ(alram.Records, std::vector<std::string>{"EquipGrade Sword 1"});
    // The line ends with the codes of the spent materials, in the order of the request.
    EXPECT_EQ(signals.Events, std::vector<std::string>{"EQUIP_GRADE_UP Sword 1 1 Sword Ring"});
    EXPECT_EQ(events.Keys, std::vector<std::string>{"Equip.GradeUp 1"});
}

TEST_F(EquipServiceTest, GradeUpAllMergesUntilNoRuleMatches) {
    auto& worn = Piece("Ring");
    ASSERT_TRUE(Await(service->Equip({"Ring", Grade::C, true})).Success);
    EXPECT_FALSE(service->HasGradeUpAllTarget());
    // Having nothing to merge counts as success with 0 upgrades, and no event key is reported.
    const auto none = Await(service->GradeUpAll({}));
    ASSERT_TRUE(none.Success);
    EXPECT_EQ(none.UpgradedCount, 0);
    EXPECT_TRUE(events.Keys.empty());

    Piece("Ring");
    Piece("Gem");
    Piece("Sword");  // no second Sword: cannot be a target, but is a free material
    EXPECT_TRUE(service->HasGradeUpAllTarget());
    // Four pieces go in. The worn Ring takes the second Ring and one other C piece, either Gem or
    // Sword, which leaves two.
    const auto merged = Await(service->GradeUpAll({}));
    ASSERT_TRUE(merged.Success);
    EXPECT_EQ(merged.UpgradedCount, 1);
    ASSERT_TRUE(merged.UpgradedEquips);
    // The worn Ring itself is the upgraded piece, not the loose one, and it stays worn through the
    // merge.
    EXPECT_EQ((*merged.UpgradedEquips)[0], &worn);
    EXPECT_EQ(worn.Grade(), Grade::B);
    EXPECT_TRUE(worn.IsEquipped());
    EXPECT_EQ(equip->Datas().size(), 2u);
    EXPECT_EQ(events.Keys, std::vector<std::string>{"Equip.GradeUp 1"});
    // A Ring of grade B and a single C piece remain, which no rule can use.
    EXPECT_FALSE(service->HasGradeUpAllTarget());
}

TEST_F(EquipServiceTest, AddAndLock) {
    // Despite the zeros in the request one piece is added, and it starts at level 1.
    ASSERT_TRUE(Await(service->Add({"Gem", Grade::A, 0, 2, 0})).Success);
    ASSERT_EQ(equip->Datas().size(), 1u);
    EXPECT_EQ(equip->Datas()[0]->Level(), 1);
    EXPECT_EQ(equip->Datas()[0]->GradeLevel(), 2);
    EXPECT_EQ(signals.Events, std::vector<std::string>{"EquipObtained Gem"});
    // Code and grade together identify a piece, so a Gem of grade A is not found under C.
    ExpectError(Await(service->Lock({"Gem", Grade::C, true})), "NOT_OWNED", "장비 없음", "grade differs");
    ASSERT_TRUE(Await(service->Lock({"Gem", Grade::A, true})).Success);
    EXPECT_TRUE(equip->Datas()[0]->IsLock());
    EXPECT_EQ(signals.StatsUpdates, 0);
    // One save for the addition and one for the lock; the failed lock saves nothing.
    EXPECT_EQ(host.Saves, 2);
}

}  // namespace
}  // namespace cb::services
