// The special-card stacks: one per owner and card code, shown only while their owner acts, the
// charge's counts and veil on the virtual clock, and the flash of a growing charge.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "domain/card/Card.h"
#include "domain/context/IObserverService.h"
#include "domain/creature/Player.h"
#include "ingame/hud/SpecialStack.h"
#include "ingame/hud/UISpecialStack.h"
#include "ingame/hud/UltimateCharge.h"
#include "managers/observer/ObserverManager.h"
#include "platform/base/FrameTime.h"
#include "platform/base/Log.h"
#include "platform/engine/World.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "tests/fixtures/NullBattleContext.h"

namespace cb::ingame {
namespace {

using tables::BattleTrigger;

class StackBattle final : public domain::test::NullBattleContext {
public:
    domain::Creature* Caster() const override { return caster; }
    managers::IObserverService* Observer() const override { return &observer; }
    void Emit(BattleTrigger type) {
        domain::BattleTriggerEvent event;
        event.Type = type;
        observer.EmitBattleTrigger(event);
    }
    domain::Creature* caster = nullptr;
    mutable managers::ObserverManager observer;
};

std::unique_ptr<domain::Card> CardOf(const char* code, tables::CardCategory category, const char* charge) {
    tables::CardRow row;
    row.Id = 1;
    row.CardCode = code;
    row.DisplayName = code;
    row.CardCategory = category;
    row.Charge = charge;
    return std::make_unique<domain::Card>(std::move(row));
}

class SpecialStackTest : public ::testing::Test {
protected:
    SpecialStackTest() {
        holder = &world.CreateGameObject("SpecialStacks").AddComponent<UISpecialStack>();
        holder->Bind(&battle, nullptr);
        battle.caster = &hero;
    }
    void Advance(float seconds, float step = 0.05f) {
        for (float t = 0.0f; t < seconds - 1e-4f; t += step) {
            FrameTime frame;
            frame.DeltaTime = step;
            frame.UnscaledDeltaTime = step;
            world.Tick(frame);
        }
    }

    platform::engine::World world;
    StackBattle battle;
    domain::Player hero;
    UISpecialStack* holder = nullptr;
};

TEST_F(SpecialStackTest, OneStackPerOwnerAndCodeAndOnlySpecialCards) {
    const auto plain = CardOf("Strike", tables::CardCategory::Normal, "");
    const auto ult = CardOf("Ult", tables::CardCategory::Special, R"({"trigger": "TurnStart", "count": 4})");
    const auto other = CardOf("Ult2", tables::CardCategory::Special, R"({"trigger": "TurnStart", "count": 2})");
    {
        log::LogCapture capture;
        holder->AddSpecialCard(*plain);
        EXPECT_EQ(capture.Count(log::Level::Error, "스페셜 카드가 아닙니다."), 1);
    }
    EXPECT_TRUE(holder->Stacks().empty());
    EXPECT_FALSE(holder->HasSpawnKey(""));

    holder->AddSpecialCard(*ult);
    holder->AddSpecialCard(*ult);
    holder->AddSpecialCard(*ult, "Kitsu");
    holder->AddSpecialCard(*other);
    const auto stacks = holder->Stacks();
    ASSERT_EQ(stacks.size(), 3u);
    EXPECT_TRUE(holder->HasSpawnKey(""));
    EXPECT_TRUE(holder->HasSpawnKey("Kitsu"));
    EXPECT_FALSE(holder->HasSpawnKey("Kits"));
    EXPECT_EQ(holder->FindByOwner("Kitsu"), stacks[1]);
    EXPECT_EQ(holder->FindByOwner(""), stacks[0]);
    EXPECT_EQ(holder->FindByOwner("Bram"), nullptr);
    EXPECT_EQ(holder->GetSpecialStack(*other), stacks[2]);
    EXPECT_EQ(stacks[0]->Icon()->GetSprite().address, "Common/Card/Ult");
}

// The hero's stacks show at first; each owner's show only while it acts; stacks made while all
// are hidden stay hidden until the next owner is shown.
TEST_F(SpecialStackTest, OnlyTheActingOwnersStacksAreShown) {
    const auto ult = CardOf("Ult", tables::CardCategory::Special, R"({"trigger": "TurnStart", "count": 4})");
    const auto late = CardOf("Late", tables::CardCategory::Special, "");
    holder->AddSpecialCard(*ult);
    holder->AddSpecialCard(*ult, "Kitsu");
    const auto stacks = holder->Stacks();
    const auto shown = [&stacks] {
        std::vector<bool> on;
        for (SpecialStack* stack : stacks) on.push_back(stack->GetGameObject().ActiveSelf());
        return on;
    };
    EXPECT_EQ(shown(), (std::vector<bool>{true, false}));
    holder->ShowOwner("Kitsu");
    EXPECT_EQ(shown(), (std::vector<bool>{false, true}));
    holder->HideAll();
    EXPECT_EQ(shown(), (std::vector<bool>{false, false}));
    holder->AddSpecialCard(*late);
    EXPECT_FALSE(holder->GetSpecialStack(*late)->GetGameObject().ActiveSelf());
    holder->ShowOwner("");
    EXPECT_EQ(shown(), (std::vector<bool>{true, false}));
    EXPECT_TRUE(holder->GetSpecialStack(*late)->GetGameObject().ActiveSelf());
}

// The counts follow the charge; the veil covers the missing part after its 0.3 s; the icon
// flashes only when the charge grows; a full charge shows no veil.
TEST_F(SpecialStackTest, TheCountsAndVeilFollowTheCharge) {
    const auto ult = CardOf("Ult", tables::CardCategory::Special, R"({"trigger": "TurnStart", "count": 4})");
    holder->AddSpecialCard(*ult);
    SpecialStack* stack = holder->FindByOwner("");
    ASSERT_NE(stack, nullptr);
    EXPECT_EQ(stack->ProgressText()->Text(), "0/4");
    EXPECT_FLOAT_EQ(stack->SliderValue(), 1.0f);

    battle.Emit(BattleTrigger::TurnStart);
    EXPECT_EQ(stack->ProgressText()->Text(), "1/4");
    EXPECT_EQ(stack->IconFlashes(), 1);
    Advance(0.1f);
    EXPECT_GT(stack->SliderValue(), 0.75f);
    EXPECT_LT(stack->SliderValue(), 1.0f);
    Advance(0.3f);
    EXPECT_FLOAT_EQ(stack->SliderValue(), 0.75f);

    holder->FillCharge("");
    EXPECT_EQ(stack->ProgressText()->Text(), "4/4");
    Advance(0.4f);
    EXPECT_FLOAT_EQ(stack->SliderValue(), 0.0f);
    EXPECT_EQ(stack->IconFlashes(), 2);
    // Emptying it is no growth.
    stack->Use();
    EXPECT_EQ(stack->ProgressText()->Text(), "0/4");
    EXPECT_EQ(stack->IconFlashes(), 2);
    // Filling an owner without a stack does nothing.
    holder->FillCharge("Bram");
}

// Without the card table (or with it switched off) a full stack is not usable and generates nothing.
TEST_F(SpecialStackTest, AFullStackWithoutTheCardTableCannotGenerate) {
    const auto ult = CardOf("Ult", tables::CardCategory::Special, R"({"trigger": "TurnStart", "count": 1})");
    holder->AddSpecialCard(*ult);
    SpecialStack* stack = holder->FindByOwner("");
    stack->FillCharge();
    EXPECT_TRUE(stack->Charge()->IsConditionMet());
    EXPECT_TRUE(stack->IsOwnerTurn());
    EXPECT_FALSE(stack->IsFrameCharged());
    EXPECT_FALSE(stack->CanGenerateCard());
    stack->TryGenerateCard();
    EXPECT_TRUE(stack->Charge()->IsConditionMet());
    battle.caster = nullptr;
    EXPECT_FALSE(stack->IsOwnerTurn());
}

}  // namespace
}  // namespace cb::ingame
