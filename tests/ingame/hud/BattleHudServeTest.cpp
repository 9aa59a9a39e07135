// The HUD served by a headless battle: the card table shows and hides the special stacks with the
// acting owner, the stacks charge from the battle's triggers, and the HUD outlives its battle.

#include <gtest/gtest.h>

#include <memory>

#include "battle/table/UICardHands.h"
#include "catalog/lookup/SpecLookup.h"
#include "domain/card/Card.h"
#include "domain/context/IObserverService.h"
#include "ingame/hud/SpecialStack.h"
#include "ingame/hud/UISpecialStack.h"
#include "ingame/hud/UltimateCharge.h"
#include "managers/observer/ObserverManager.h"
#include "managers/time/TimeManager.h"
#include "platform/loop/FrameLoop.h"
#include "platform/loop/VirtualClock.h"
#include "run/context/HeadlessBattleContext.h"
#include "run/data/GameUserData.h"
#include "run/data/GameUserRuntime.h"
#include "tables/schema/SpecTables.h"
#include "tests/fixtures/InGameHudScene.h"

namespace cb::ingame {
namespace {

class BattleHudServeTest : public ::testing::Test {
protected:
    BattleHudServeTest() { lookup.Build(tables::SpecTables::Build(tables::SpecRowSet{})); }
    run::HeadlessBattleServices Services() {
        run::HeadlessBattleServices services;
        services.Time = &time;
        services.Observer = &hub;
        services.Lookup = &lookup;
        services.Seed = 5;
        return services;
    }

    platform::loop::FrameLoop frames{10};
    platform::loop::VirtualClock clock{frames};
    managers::TimeManager time{frames};
    managers::ObserverManager hub;
    catalog::SpecLookup lookup;
    testfixtures::InGameHudScene scene{CB_HUD_TEST_PACKAGE};
};

TEST_F(BattleHudServeTest, TheCardTableShowsTheStacksOfTheActingOwner) {
    ASSERT_TRUE(scene.Ready()) << scene.Error();
    tables::CardRow row;
    row.Id = 1;
    row.CardCode = "Overpower";
    row.CardCategory = tables::CardCategory::Special;
    row.Charge = R"({"trigger": "TurnStart", "count": 3})";
    domain::Card card(std::move(row));
    {
        run::HeadlessBattleContext context(Services());
        scene.hud->Serve(context);
        UISpecialStack* stacks = scene.hud->SpecialStacks();
        stacks->AddSpecialCard(card);
        SpecialStack* stack = stacks->FindByOwner("");
        ASSERT_NE(stack, nullptr);
        EXPECT_TRUE(stack->GetGameObject().ActiveSelf());

        // Between actors the table sets the hands aside and hides every stack; the hero's hand back
        // in front shows the hero's.
        context.CardTable().StashActorHand();
        EXPECT_FALSE(stack->GetGameObject().ActiveSelf());
        context.CardTable().RestoreActorHand(nullptr);
        EXPECT_TRUE(stack->GetGameObject().ActiveSelf());

        // The battle's triggers reach the stack's charge.
        domain::BattleTriggerEvent turn;
        turn.Type = tables::BattleTrigger::TurnStart;
        hub.EmitBattleTrigger(turn);
        EXPECT_EQ(stack->Charge()->CurrentStack(), 1);
        // The table is off between battles: a full stack is not usable.
        stack->FillCharge();
        EXPECT_FALSE(stack->CanGenerateCard());
    }
    // The battle has gone; the HUD's frame and its end reach nothing of it.
    scene.Frame();
}


// A special card the run gains while the HUD serves the battle gets its stack then, beside the
// ones the run held when the HUD was served.
TEST_F(BattleHudServeTest, ASpecialCardGainedDuringTheBattleGetsItsStack) {
    ASSERT_TRUE(scene.Ready()) << scene.Error();
    const auto special = [](int32_t id, const char* code) {
        tables::CardRow row;
        row.Id = id;
        row.CardCode = code;
        row.CardCategory = tables::CardCategory::Special;
        row.Charge = R"({"trigger": "TurnStart", "count": 3})";
        return domain::Card(std::move(row));
    };
    const domain::Card held = special(1, "Overpower");
    const domain::Card gained = special(2, "Meteor");
    run::HeadlessBattleContext context(Services());
    context.InitializeRunData(nullptr, true);
    ASSERT_NE(context.GameUserData()->Runtime().AddSpecialCard(held), nullptr);
    scene.hud->Serve(context);
    UISpecialStack* stacks = scene.hud->SpecialStacks();
    ASSERT_EQ(stacks->Stacks().size(), 1u);
    ASSERT_NE(context.GameUserData()->Runtime().AddSpecialCard(gained), nullptr);
    const auto made = stacks->Stacks();
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(made[0]->Card()->CodeName().view(), "Overpower");
    EXPECT_EQ(made[1]->Card()->CodeName().view(), "Meteor");
}

// The buddies' equipped ultimates the run holds get stacks under their buddies' codes, whether
// held when the HUD is served or gained while it serves; they stay hidden while the hero acts,
// their fills reach only their own stack, and a turn start charges every owner's stack.
TEST_F(BattleHudServeTest, TheBuddiesUltimatesGetStacksOfTheirOwnersAndOnlyTheirOwnFills) {
    ASSERT_TRUE(scene.Ready()) << scene.Error();
    const auto special = [](int32_t id, const char* code) {
        tables::CardRow row;
        row.Id = id;
        row.CardCode = code;
        row.CardCategory = tables::CardCategory::Special;
        row.Charge = R"({"trigger": "TurnStart", "count": 3})";
        return domain::Card(std::move(row));
    };
    const domain::Card heroCard = special(1, "Overpower");
    const domain::Card nova = special(2, "Nova");
    run::HeadlessBattleContext context(Services());
    context.InitializeRunData(nullptr, true);
    run::GameUserRuntime& runtime = context.GameUserData()->Runtime();
    ASSERT_NE(runtime.AddSpecialCard(heroCard), nullptr);
    ASSERT_NE(runtime.AddBuddySpecialCard(nova, "Kitsu"), nullptr);
    EXPECT_TRUE(runtime.FillSpecialCharge("Kitsu"));
    scene.hud->Serve(context);
    UISpecialStack* stacks = scene.hud->SpecialStacks();
    ASSERT_NE(runtime.AddBuddySpecialCard(nova, "Bram"), nullptr);
    struct Case {
        const char* owner;
        int32_t charge;  // after the fills the run counted
    };
    for (const Case& c : {Case{"", 0}, Case{"Kitsu", 3}, Case{"Bram", 0}}) {
        SCOPED_TRACE(c.owner);
        SpecialStack* stack = stacks->FindByOwner(c.owner);
        ASSERT_NE(stack, nullptr);
        EXPECT_EQ(stack->Owner(), c.owner);
        EXPECT_EQ(stack->Charge()->CurrentStack(), c.charge);
        EXPECT_EQ(stack->GetGameObject().ActiveSelf(), std::string_view(c.owner).empty()) << "shown only while its owner acts";
    }
    EXPECT_EQ(stacks->Stacks().size(), 3u);
    EXPECT_TRUE(runtime.FillSpecialCharge("Bram"));
    EXPECT_EQ(stacks->FindByOwner("Bram")->Charge()->CurrentStack(), 3);
    EXPECT_EQ(stacks->FindByOwner("")->Charge()->CurrentStack(), 0);
    stacks->FindByOwner("Kitsu")->Use();
    stacks->FindByOwner("Bram")->Use();
    domain::BattleTriggerEvent turn;
    turn.Type = tables::BattleTrigger::TurnStart;
    hub.EmitBattleTrigger(turn);
    for (const char* owner : {"", "Kitsu", "Bram"}) EXPECT_EQ(stacks->FindByOwner(owner)->Charge()->CurrentStack(), 1) << owner;
    // Served again: the fills already shown do not fill again.
    scene.hud->Serve(context);
    EXPECT_EQ(stacks->FindByOwner("Kitsu")->Charge()->CurrentStack(), 1);
    EXPECT_EQ(stacks->Stacks().size(), 3u);
}

// The run's fills of the hero's charge reach the hero's stack once each, whether they came
// before the HUD served the run, while it serves it, or before the special card was gained; a run
// without a special card counts no fill.
TEST_F(BattleHudServeTest, TheRunsChargeFillsShowOnTheHerosStackOnceEach) {
    ASSERT_TRUE(scene.Ready()) << scene.Error();
    tables::CardRow row;
    row.Id = 1;
    row.CardCode = "Overpower";
    row.CardCategory = tables::CardCategory::Special;
    row.Charge = R"({"trigger": "TurnStart", "count": 4})";
    const domain::Card card(std::move(row));
    enum class When { BeforeServe, WhileServed, BeforeTheCard };
    struct Case {
        const char* name;
        When when;
        bool holdsCard;
        int32_t countedFills;
        int32_t chargeAfterFill;
    };
    const Case cases[] = {
        {"filled before the HUD serves", When::BeforeServe, true, 1, 4},
        {"filled while served", When::WhileServed, true, 1, 4},
        {"no special card yet", When::BeforeTheCard, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testfixtures::InGameHudScene fresh{CB_HUD_TEST_PACKAGE};
        ASSERT_TRUE(fresh.Ready()) << fresh.Error();
        run::HeadlessBattleContext context(Services());
        context.InitializeRunData(nullptr, true);
        run::GameUserRuntime& runtime = context.GameUserData()->Runtime();
        if (c.holdsCard) {
            ASSERT_NE(runtime.AddSpecialCard(card), nullptr);
        }
        if (c.when == When::BeforeServe) {
            EXPECT_TRUE(runtime.FillSpecialCharge(""));
        }
        fresh.hud->Serve(context);
        if (c.when != When::BeforeServe) {
            EXPECT_EQ(runtime.FillSpecialCharge(""), c.holdsCard);
        }
        EXPECT_EQ(runtime.SpecialChargeFills(""), c.countedFills);
        if (!c.holdsCard) {
            EXPECT_EQ(fresh.hud->SpecialStacks()->FindByOwner(""), nullptr);
            ASSERT_NE(runtime.AddSpecialCard(card), nullptr);
        }
        SpecialStack* stack = fresh.hud->SpecialStacks()->FindByOwner("");
        ASSERT_NE(stack, nullptr);
        EXPECT_EQ(stack->Charge()->CurrentStack(), c.chargeAfterFill);
        // Used and served again: a fill already shown never fills the stack a second time.
        stack->Use();
        fresh.hud->Serve(context);
        EXPECT_EQ(stack->Charge()->CurrentStack(), 0);
        // A buddy's charge is not the run's to fill.
        EXPECT_FALSE(runtime.FillSpecialCharge("Buddy_A"));
        EXPECT_EQ(runtime.SpecialChargeFills("Buddy_A"), 0);
    }
}

}  // namespace
}  // namespace cb::ingame
