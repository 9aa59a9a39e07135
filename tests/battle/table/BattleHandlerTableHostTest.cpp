// The host over the battle facade: the opening blocks plays by hand and next-turn cards are
// reserved with the facade.

#include <gtest/gtest.h>

#include "TableFixture.h"
#include "battle/queue/GameBattleHandler.h"
#include "battle/table/BattleHandlerTableHost.h"

namespace cb::battle::test {
namespace {

TEST(BattleHandlerTableHostTest, TheFacadeDecidesTheOpeningAndKeepsNextTurnCards) {
    TableFixture f;
    GameBattleHandler handler(&f.battle);
    int32_t uses = 0;
    BattleHandlerTableHost::Extras extras;
    // A card use is reported through this callback, which lets the test count plays without a real
    // counter.
    extras.IncrementCardUse = [&] { ++uses; };
    BattleHandlerTableHost host(handler, extras);
    CardTableServices services{&f.battle, &f.random, &f.prompt, &host};
    UICardHands table(services);
    f.battle.hands = &table;
    table.Initialize(std::nullopt);
    table.Open();
    table.PlayerTurnStart();

    Card* later = f.MakeCard(CardSpec{"Later", 1, tables::CardTargetType::Instance, "[]", "[]"});
    HandCard* card = table.Sort().AddHandNow(later, false);
    EXPECT_FALSE(card->IsGray());
    handler.SetIsBattleStartExecuting(true);
    // The card was playable a moment ago; asked again while the opening runs, the host's answer
    // turns it gray.
    card->RefreshGray();
    EXPECT_TRUE(card->IsGray());
    EXPECT_FALSE(host.IsAutoActive());
    handler.SetIsBattleStartExecuting(false);

    host.ReserveNextTurn(*later);
    // The host keeps no list of its own for this: the very card reserved through it shows up in
    // the facade.
    EXPECT_EQ(handler.NextTurnReservations(), (std::vector<Card*>{later}));
    EXPECT_TRUE(table.AutoExecute(*card, {}));
    EXPECT_EQ(uses, 1);
    // The local table is destroyed before the fixture, so the battle is pointed back at the
    // fixture's table while both still exist.
    f.battle.hands = f.table.get();
}

}  // namespace
}  // namespace cb::battle::test
