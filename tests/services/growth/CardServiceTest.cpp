// The card and ultimate-card services: unlock with its reward granted before the card opens,
// level-ups paid in copies, and the ultimate slots per owner with their toggle and move.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "domain/card/Card.h"
#include "player/user/UserCardData.h"
#include "player/user/UserCurrencyData.h"
#include "player/user/UserUltimateData.h"
#include "services/growth/CardService.h"
#include "tests/fixtures/UserFixture.h"
#include "tests/fixtures/services/CountingHost.h"
#include "tests/fixtures/services/RecordingPorts.h"

namespace cb::services {
namespace {

using testing::Await;
using testing::ExpectError;

// Makes one card row. LockDia is what the player receives when the card is unlocked, not a price.
// Cards are collectible unless a row says otherwise.
tables::CardRow CardRow(int32_t id, std::string code, tables::CardCategory category, bool locked, int32_t dia,
                        bool collectible = true) {
    tables::CardRow row;
    row.Id = id;
    row.CardCode = std::move(code);
    row.CardCategory = category;
    row.IsCollectible = collectible;
    row.IsLock = locked;
    row.LockDia = dia;
    return row;
}

// Holds both services over one card record and one host, so the saves of either land in the same
// count. The members are built before SetUp runs, which means the services exist before the tables
// are installed; the tables must be in place by the first service call.
class CardServiceTest : public profile::testing::RecordTest {
protected:
    void SetUp() override {
        RecordTest::SetUp();
        using tables::CardCategory;
        tables::SpecRowSet rows;
        // Open is not locked by its row, Rich pays 30 on unlock and Plain pays nothing. Token
        // differs from Plain only in not being collectible. U1 and U2 are Special, the category
        // that the ultimate slots take.
        rows.Card = {CardRow(1, "Open", CardCategory::Normal, false, 0),
                     CardRow(2, "Rich", CardCategory::Rare, true, 30),
                     CardRow(3, "Plain", CardCategory::Normal, true, 0),
                     CardRow(4, "Token", CardCategory::Normal, true, 0, false),
                     CardRow(5, "U1", CardCategory::Special, true, 0),
                     CardRow(6, "U2", CardCategory::Special, true, 0)};
        rows.ServerItem = {profile::testing::CurrencyRow(1, "Dia", tables::CurrencyUseType::None)};
        UseTables(std::move(rows));
    }
    int32_t Dia() { return currency.GetCurrencyCount(Lookup().CurrencyObject("Dia").get()); }

    testing::CountingHost host;
    testing::RecordingGrowthSignals signals;
    testing::RecordingAlram alram;
    testing::EventKeys events;
    player::UserCardData cards;
    player::UserCurrencyData currency;
    player::UserUltimateData ultimate;
    // Members are initialised in the order they are declared, so the ledger follows the currency
    // record and the services follow the ledger and the records they are given.
    testing::RecordLedger ledger{currency};
    CardService service{host, signals, cards, ledger, alram};
    UltimateService ultimates{host, cards, ultimate};
};

TEST_F(CardServiceTest, UnlockChecksAndRewardBeforeTheCardOpens) {
    // A card needs a copy before it can be unlocked. Rich and Plain get one each, while U1 has
    // none and is refused below.
    cards.Internal_AddCount("Rich", 1);
    cards.Internal_AddCount("Plain", 1);
    struct Case {
        const char* Code;
        const char* Error;
        const char* Message;
    };
    const Case cases[] = {
        {"", "INVALID_REQUEST", "카드 코드 없음"},
        {"Open", "ALREADY_OWNED", "이미 해금됨"},  // not locked by the sheet, no entry
        {"U1", "REQUIREMENT_NOT_MET", "미획득 카드 (먼저 획득 필요)"},
    };
    for (const auto& c : cases) ExpectError(Await(service.UnlockCard({c.Code})), c.Error, c.Message, c.Code);

    // The reward is granted before the card opens, so a refusal must leave Rich locked with
    // nothing saved or announced. That is what lets the same call succeed once the ledger accepts.
    ledger.Refuse = true;
    ExpectError(Await(service.UnlockCard({"Rich"})), "GRANT_FAILED", "카드 해금 보상 지급 실패", "refused");
    EXPECT_FALSE(cards.IsUnlocked("Rich"));
    EXPECT_TRUE(alram.Records.empty());
    EXPECT_EQ(host.Saves, 0);
    EXPECT_TRUE(events.Keys.empty());

    ledger.Refuse = false;
    const auto rich = Await(service.UnlockCard({"Rich"}));
    ASSERT_TRUE(rich.Success);
    EXPECT_EQ(rich.DiaReward, 30);
    // 30 and not 60: the refused first attempt paid nothing.
    EXPECT_EQ(Dia(), 30);
    const auto plain = Await(service.UnlockCard({"Plain"}));
    ASSERT_TRUE(plain.Success);
    // With a LockDia of 0 the card opens without a ledger call.
    EXPECT_EQ(plain.DiaReward, 0);
    EXPECT_TRUE(cards.IsUnlocked("Rich"));
    EXPECT_TRUE(cards.IsUnlocked("Plain"));
    // The first line is the refused attempt and the second the one that paid; Plain adds none.
    EXPECT_EQ(ledger.Calls, (std::vector<std::string>{"Add Dia 30 reward_card_open Rich",
                                                       "Add Dia 30 reward_card_open Rich"}));
    EXPECT_EQ(alram.Records, (std::vector<std::string>{"CardUnlock Rich 0", "CardUnlock Plain 0"}));
    EXPECT_EQ(events.Keys, (std::vector<std::string>{"Card.Unlock 1", "Card.Unlock 1"}));
    EXPECT_EQ(signals.StatsUpdates, 2);
    ExpectError(Await(service.UnlockCard({"Rich"})), "ALREADY_OWNED", "이미 해금됨", "twice");
}

TEST_F(CardServiceTest, LevelUpConsumesCopiesByLevel) {
    cards.Internal_AddCount("Rich", 20);
    cards.Internal_Unlock("Rich");
    cards.Internal_SetLevel("Rich", 3);
    cards.Internal_AddCount("U1", 2);
    cards.Internal_Unlock("U1");
    // Plenty of copies, and Token is unlocked below, so its refusal can only come from its row not
    // being collectible.
    cards.Internal_AddCount("Token", 50);
    // Read after the unlock, so the checks below compare with the count that is really there and
    // do not assume what unlocking does to it.
    const int32_t richCopies = cards.GetCount("Rich");
    const int32_t ultimateCopies = cards.GetCount("U1");
    cards.Internal_Unlock("Token");
    struct Case {
        const char* Code;
        const char* Error;
        const char* Message;
    };
    const Case cases[] = {
        {"", "INVALID_REQUEST", "카드 코드 없음"},
        {"Plain", "REQUIREMENT_NOT_MET", "미해금 카드"},
        {"Token", "REQUIREMENT_NOT_MET", "레벨업 불가 카드"},
    };
    for (const auto& c : cases) ExpectError(Await(service.LevelUpCard({c.Code})), c.Error, c.Message, c.Code);

    // 3 x 1.3 x 3 = 11.7 copies, rounded to 12.
    const auto rich = Await(service.LevelUpCard({"Rich"}));
    ASSERT_TRUE(rich.Success);
    EXPECT_EQ(rich.NewLevel, 4);
    EXPECT_EQ(cards.GetCount("Rich"), richCopies - 12);
    // The same sum at level 4 is 4 x 1.3 x 4 = 20.8, rounded to 21, more than the copies left
    // after paying 12.
    ExpectError(Await(service.LevelUpCard({"Rich"})), "REQUIREMENT_NOT_MET", "사본 부족 (21개 필요)", "short");
    // The refused call leaves the level gained before it.
    EXPECT_EQ(cards.GetLevel("Rich"), 4);
    // A tiny coefficient at level 1 still costs one copy.
    EXPECT_EQ(Await(service.LevelUpCard({"U1"})).NewLevel, 2);
    EXPECT_EQ(cards.GetCount("U1"), ultimateCopies - 1);
    EXPECT_EQ(alram.Records, (std::vector<std::string>{"CardLevel Rich 4", "CardLevel U1 2"}));
    EXPECT_EQ(signals.Events, (std::vector<std::string>{"CARD_LEVEL_UP Rich 4", "CARD_LEVEL_UP U1 2"}));
    EXPECT_EQ(events.Keys, (std::vector<std::string>{"Card.LevelUp 1", "Card.LevelUp 1"}));
    // Copies are taken from the card record, so levelling does not touch the currency ledger.
    EXPECT_TRUE(ledger.Calls.empty());
}

TEST_F(CardServiceTest, UltimateSlotsToggleMoveAndReplace) {
    // Rich is unlocked as well, so that its refusal below is about its category and not about a
    // locked card.
    for (const char* code : {"U1", "U2", "Rich"}) {
        cards.Internal_AddCount(code, 1);
        cards.Internal_Unlock(code);
    }
    ExpectError(Await(ultimates.Equip({"", ""})), "INVALID_REQUEST", "카드 코드 없음", "empty");
    ExpectError(Await(ultimates.Equip({"", "Rich"})), "NOT_FOUND", "궁극(Special) 카드 아님", "normal card");
    ExpectError(Await(ultimates.Unequip({"Bd1"})), "NOT_FOUND", "장착된 궁극카드 없음", "none held");

    // The first field is the owner and the second the card; an empty owner stands for the hero.
    // After these two calls Bd1 holds U1 and the hero holds U2.
    ASSERT_TRUE(Await(ultimates.Equip({"Bd1", "U1"})).Success);
    ASSERT_TRUE(Await(ultimates.Equip({"", "U2"})).Success);
    // The hero takes the buddy's card and gives up its own.
    const auto moved = Await(ultimates.Equip({"", "U1"}));
    ASSERT_TRUE(moved.Success);
    EXPECT_EQ(moved.TakenFromOwner, "Bd1");
    EXPECT_EQ(moved.ReplacedCardCode, "U2");
    // Tells a move from a toggle: the hero ends up holding the card, so the answer must not say it
    // was taken off.
    EXPECT_FALSE(moved.Unequipped);
    EXPECT_FALSE(ultimate.GetEquipped("Bd1"));
    // Stops the test here if the slot is empty, since the next line dereferences the card.
    ASSERT_NE(ultimates.GetEquippedCard(""), nullptr);
    EXPECT_EQ(std::string(ultimates.GetEquippedCard("")->CodeName()), "U1");

    // Equipping the card its owner already holds takes it off again.
    const auto toggled = Await(ultimates.Equip({"", "U1"}));
    EXPECT_TRUE(toggled.Unequipped);
    EXPECT_EQ(ultimates.GetEquippedCard(""), nullptr);

    ASSERT_TRUE(Await(ultimates.Equip({"Bd2", "U2"})).Success);
    ASSERT_TRUE(Await(ultimates.Unequip({"Bd2"})).Success);
    // Clearing a slot removes its entry. The move, the toggle and the unequip together leave none
    // behind.
    EXPECT_TRUE(ultimate.Entries().empty());
    // Five equips and one unequip. The toggle that took the card off still publishes the equip
    // key, because it came in through Equip.
    EXPECT_EQ(events.Keys, (std::vector<std::string>{"Ultimate.Equip 1", "Ultimate.Equip 1", "Ultimate.Equip 1",
                                                     "Ultimate.Equip 1", "Ultimate.Equip 1", "Ultimate.Unequip 1"}));
    // One save for each of the six calls that worked; the three refused at the start add none.
    EXPECT_EQ(host.Saves, 6);
}

TEST_F(CardServiceTest, EquippableAndHeldCardsFollowTheUltimatePool) {
    // Only U2 is opened, so U1 is refused as locked and is also missing from the equippable list.
    cards.Internal_AddCount("U2", 1);
    cards.Internal_Unlock("U2");
    ExpectError(Await(ultimates.Equip({"", "U1"})), "NOT_OWNED", "미해금 궁극카드", "locked");
    const auto equippable = ultimates.GetEquippableCards();
    ASSERT_EQ(equippable.size(), 1u);
    EXPECT_EQ(std::string(equippable[0]->CodeName()), "U2");
    // A stored card that is not an ultimate card is not handed out.
    ultimate.Internal_SetCard("Bd1", "Rich");
    EXPECT_EQ(ultimates.GetEquippedCard("Bd1"), nullptr);
}

}  // namespace
}  // namespace cb::services
