// The special card's charge: which battle triggers charge it for its owner, by how much, the
// ready sound, and the condition texts from the game's language table.

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "domain/buff/Buff.h"
#include "domain/card/Card.h"
#include "domain/context/IObserverService.h"
#include "domain/creature/Creature.h"
#include "domain/creature/Player.h"
#include "ingame/hud/UltimateCharge.h"
#include "managers/observer/ObserverManager.h"
#include "support/SourceTree.h"
#include "tests/fixtures/LocalizationFixture.h"
#include "tests/fixtures/NullBattleContext.h"

namespace cb::ingame {
namespace {

using tables::BattleTrigger;

// The battle as the charge sees it: who acts, the triggers' hub and the sounds asked for.
class ChargeBattle final : public domain::test::NullBattleContext {
public:
    // Tests change the caster between triggers, so one subscribed charge can be tried against
    // several acting creatures.
    domain::Creature* Caster() const override { return caster; }
    // The method is const but hands out a pointer that can be written through, which is why the
    // observer member is mutable.
    managers::IObserverService* Observer() const override { return &observer; }
    void PlaySfx(std::string_view id) override { sounds.emplace_back(id); }

    // Sets only the type and the card and leaves the event's other fields at their defaults. The
    // buff test needs a source and a buff, so it builds its own event.
    void Emit(BattleTrigger type, domain::Card* card = nullptr) {
        domain::BattleTriggerEvent event;
        event.Type = type;
        event.TriggerCard = card;
        observer.EmitBattleTrigger(event);
    }

    // Null stands for a trigger raised while nobody acts, a case that the tests use on purpose.
    domain::Creature* caster = nullptr;
    mutable managers::ObserverManager observer;
    std::vector<std::string> sounds;
};

// The charge argument goes into the row as text: a JSON definition, or an empty string for a card
// without one. The code doubles as the display name.
std::unique_ptr<domain::Card> SpecialCard(const char* code, const char* charge) {
    tables::CardRow row;
    row.Id = 1;
    row.CardCode = code;
    row.DisplayName = code;
    row.CardCategory = tables::CardCategory::Special;
    row.Charge = charge;
    return std::make_unique<domain::Card>(std::move(row));
}

domain::Buff MakeBuff(const char* code) {
    tables::BuffRow row{};
    row.Id = 1;
    row.CodeName = code;
    return domain::Buff(std::move(row));
}

class UltimateChargeTest : public ::testing::Test {
protected:
    // The changes the charge raised, in order.
    void Watch(UltimateCharge& charge) {
        // The handle is stored in the fixture so that the subscription does not end with this
        // method. Watching a second charge would replace it.
        watched_ = charge.OnStackChanged.Subscribe([this](int32_t current) { changes.push_back(current); });
    }

    ChargeBattle battle;
    domain::Player hero;
    domain::Creature otherAlly;
    std::vector<int32_t> changes;

private:
    Subscription watched_;
};

TEST_F(UltimateChargeTest, TheCardsDefinitionGivesTheTriggerAndCountAndNoneGivesTen) {
    const auto skill = SpecialCard("Ult", R"({"trigger": "SkillCardExecute", "count": 5})");
    const auto charge = UltimateCharge::Create(*skill);
    EXPECT_EQ(charge->Trigger(), BattleTrigger::SkillCardExecute);
    EXPECT_EQ(charge->RequiredStack(), 5);
    // Create was given no owner here, and the empty string it falls back to is the hero's key.
    EXPECT_EQ(charge->Owner(), "");

    const auto plain = SpecialCard("Plain", "");
    // The owner comes from the argument and not from the card, so a card without a definition
    // still has one.
    const auto none = UltimateCharge::Create(*plain, "Kitsu");
    EXPECT_EQ(none->Trigger(), BattleTrigger::None);
    EXPECT_EQ(none->RequiredStack(), 10);
    EXPECT_EQ(none->Owner(), "Kitsu");
    // A count below one is taken as one.
    EXPECT_EQ(UltimateCharge(BattleTrigger::TurnStart, "", -3).RequiredStack(), 1);
}

// Five skill cards played by the owner fill it; another ally's do not count; a sixth is ignored;
// the ready sound plays once, when it fills.
TEST_F(UltimateChargeTest, OnlyTheOwnersCardsChargeItAndNeverPastFull) {
    const auto card = SpecialCard("Ult", R"({"trigger": "SkillCardExecute", "count": 5})");
    const auto charge = UltimateCharge::Create(*card);
    charge->Subscribe(&battle);
    Watch(*charge);
    const auto played = SpecialCard("Sift", "");

    battle.caster = &otherAlly;
    battle.Emit(BattleTrigger::SkillCardExecute, played.get());
    // With no caster there is nobody to match the owner, so the trigger is ignored in the same way
    // as another ally's.
    battle.caster = nullptr;
    battle.Emit(BattleTrigger::SkillCardExecute, played.get());
    EXPECT_EQ(charge->CurrentStack(), 0);

    battle.caster = &hero;
    // The hero acts here, but the trigger is of another type. The four skill cards after it must
    // therefore give exactly 4.
    battle.Emit(BattleTrigger::AttackCardExecute, played.get());
    for (int i = 0; i < 4; ++i) battle.Emit(BattleTrigger::SkillCardExecute, played.get());
    EXPECT_EQ(charge->CurrentStack(), 4);
    EXPECT_TRUE(battle.sounds.empty());
    // The fifth card reaches the required count, and the sound is asked for within this same call.
    battle.Emit(BattleTrigger::SkillCardExecute, played.get());
    EXPECT_TRUE(charge->IsConditionMet());
    EXPECT_EQ(battle.sounds, (std::vector<std::string>{"sfx_ultimate_ready"}));
    battle.Emit(BattleTrigger::SkillCardExecute, played.get());
    EXPECT_EQ(charge->CurrentStack(), 5);
    // The sixth card leaves no entry: a trigger on a full charge does not raise the change event
    // again with 5.
    EXPECT_EQ(changes, (std::vector<int32_t>{1, 2, 3, 4, 5}));
    EXPECT_EQ(battle.sounds.size(), 1u);

    // Filling a full charge changes nothing and plays nothing; emptying it raises 0.
    charge->Fill();
    EXPECT_EQ(changes.size(), 5u);
    EXPECT_EQ(battle.sounds.size(), 1u);
    // Resetting raises the change event too, so a listener sees the drop to 0 without asking for
    // the stack.
    charge->ResetStack();
    EXPECT_EQ(changes.back(), 0);
    EXPECT_EQ(charge->CurrentStack(), 0);

    // After unsubscribing the triggers reach it no more.
    charge->Unsubscribe();
    // The caster is still the hero and the stack is empty, so this trigger would count if the
    // charge were still subscribed.
    battle.Emit(BattleTrigger::SkillCardExecute, played.get());
    EXPECT_EQ(charge->CurrentStack(), 0);
}

TEST_F(UltimateChargeTest, ACardParameterCountsOnlyThatCard) {
    // The param is compared with the code of the card in the event, here "Strike".
    const auto card = SpecialCard("Ult", R"({"trigger": "CardExecute", "param": "Strike", "count": 3})");
    const auto charge = UltimateCharge::Create(*card);
    charge->Subscribe(&battle);
    battle.caster = &hero;
    const auto strike = SpecialCard("Strike", "");
    const auto defend = SpecialCard("Defend", "");
    battle.Emit(BattleTrigger::CardExecute, defend.get());
    // An event without a card cannot match the param and has to pass without being counted. Of the
    // three triggers only the last one counts.
    battle.Emit(BattleTrigger::CardExecute, nullptr);
    battle.Emit(BattleTrigger::CardExecute, strike.get());
    EXPECT_EQ(charge->CurrentStack(), 1);
}

// Turn starts (and the other triggers about nobody's card) charge every owner's stack.
TEST_F(UltimateChargeTest, ATurnStartChargesWhoeverActs) {
    const auto card = SpecialCard("Ult", R"({"trigger": "TurnStart", "count": 4})");
    const auto heroCharge = UltimateCharge::Create(*card);
    // Both charges come from the same card and differ only in owner, so equal stacks at the end
    // show that the owner plays no part for this trigger.
    const auto buddyCharge = UltimateCharge::Create(*card, "Kitsu");
    heroCharge->Subscribe(&battle);
    buddyCharge->Subscribe(&battle);
    battle.caster = &otherAlly;
    battle.Emit(BattleTrigger::TurnStart);
    // The turn start counts even when nobody acts: one with the other ally and one with no caster
    // make 2 for each charge, and the turn end adds nothing.
    battle.caster = nullptr;
    battle.Emit(BattleTrigger::TurnStart);
    battle.Emit(BattleTrigger::TurnEnd);
    EXPECT_EQ(heroCharge->CurrentStack(), 2);
    EXPECT_EQ(buddyCharge->CurrentStack(), 2);
}

// A buff code counts only buffs of that code applied by the owner's creature.
TEST_F(UltimateChargeTest, ABuffParameterCountsThatBuffAppliedByTheOwner) {
    const auto card = SpecialCard("Ult", R"({"trigger": "BuffApplied", "param": "Poison", "count": 5})");
    const auto charge = UltimateCharge::Create(*card);
    charge->Subscribe(&battle);
    domain::Buff poison = MakeBuff("Poison");
    domain::Buff burn = MakeBuff("Burn");
    struct Case {
        domain::Buff* buff;
        domain::Creature* user;
        int32_t after;
    };
    int32_t index = 0;
    // The cases run on one charge, so the expected values are running totals: the first gives 1,
    // the next four fail on buff or user and leave it at 1, and the last gives 2.
    for (const Case c : {Case{&poison, &hero, 1}, Case{&burn, &hero, 1}, Case{&poison, &otherAlly, 1}, Case{&poison, nullptr, 1},
                         Case{nullptr, &hero, 1}, Case{&poison, &hero, 2}}) {
        domain::BattleTriggerEvent event;
        event.Type = BattleTrigger::BuffApplied;
        event.AppliedBuff = c.buff;
        // The applier is read from the event's source. The battle's caster stays null through this
        // whole test, so it cannot be what lets a case count.
        event.Source = c.user;
        // The target is the other ally in every case, so a poison counts by who applied it and not
        // by who received it.
        event.Target = &otherAlly;
        battle.observer.EmitBattleTrigger(event);
        EXPECT_EQ(charge->CurrentStack(), c.after) << "case " << index;
        ++index;
    }
}

// A card without a charge definition: no trigger charges it, only a fill does.
TEST_F(UltimateChargeTest, WithoutAConditionOnlyAFillCharges) {
    const auto card = SpecialCard("Plain", "");
    const auto charge = UltimateCharge::Create(*card);
    charge->Subscribe(&battle);
    // The hero is the caster, so a wrong owner cannot be the reason why these triggers are
    // ignored.
    battle.caster = &hero;
    for (const BattleTrigger type : {BattleTrigger::TurnStart, BattleTrigger::CardExecute, BattleTrigger::Draw})
        battle.Emit(type, card.get());
    EXPECT_EQ(charge->CurrentStack(), 0);
    // Fill goes straight to the default requirement of 10 and plays the ready sound, just as the
    // last counted trigger does for other charges.
    charge->Fill();
    EXPECT_EQ(charge->CurrentStack(), 10);
    EXPECT_EQ(battle.sounds.size(), 1u);
}

TEST(UltimateChargeOwner, TheHeroIsTheEmptyKeyAndOtherCreaturesHaveNone) {
    domain::Player hero;
    domain::Creature other;
    // An empty string and no value are different answers: the first is the hero's key, the second
    // means that the creature owns no charge. A null creature also gives no value.
    EXPECT_EQ(UltimateCharge::OwnerOf(&hero), std::optional<std::string>(""));
    EXPECT_EQ(UltimateCharge::OwnerOf(&other), std::nullopt);
    EXPECT_EQ(UltimateCharge::OwnerOf(nullptr), std::nullopt);
}

class UltimateChargeTextTest : public text::testing::LocalizationTest {
protected:
    // Reads the game's own language file, so a change to its wording can fail the sentences below.
    // A file that cannot be opened gives an empty string here, not an error.
    static std::string LanguageTable() {
        std::ifstream in(testsupport::SourcePath("content/text/language.json"));
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

TEST_F(UltimateChargeTextTest, EachConditionReadsFromTheLanguageTableWithItsCountColoured) {
    Load(LanguageTable(), Language::English);
    struct Case {
        BattleTrigger trigger;
        const char* param;
        const char* shown;
    };
    // The count is 3 in each case. "No charge condition" shows no number, and the damage sentence
    // leaves out the param "x" that it is given.
    for (const Case c : {Case{BattleTrigger::None, "", "No charge condition"},
                         Case{BattleTrigger::TurnStart, "", "Start <color=#E59C40FF>3</color> turns"},
                         Case{BattleTrigger::SkillCardExecute, "", "Play <color=#E59C40FF>3</color> Skill cards"},
                         Case{BattleTrigger::PlayerTakeDamage, "x", "Take damage <color=#E59C40FF>3</color> times"},
                         Case{BattleTrigger::ManaSpent, "", nullptr}}) {
        const std::string text = UltimateCharge::Describe(c.trigger, c.param, 3);
        EXPECT_EQ(text.find("Code."), std::string::npos) << text;
        // A null expected text leaves the wording open, and then only the coloured count is looked
        // for.
        if (c.shown) EXPECT_EQ(text, c.shown);
        else EXPECT_NE(text.find("<color=#E59C40FF>3</color>"), std::string::npos) << text;
    }
    // A named card without tables shows the code in brackets, never a raw token.
    const std::string named = UltimateCharge::Describe(BattleTrigger::CardExecute, "Strike", 2);
    EXPECT_EQ(named.find("$["), std::string::npos) << named;
    // The code is only searched for, so the words and brackets around it may change without
    // failing the test.
    EXPECT_NE(named.find("Strike"), std::string::npos) << named;
}

}  // namespace
}  // namespace cb::ingame
