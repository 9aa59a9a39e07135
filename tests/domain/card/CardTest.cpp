#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <thread>

#include "CardTestClasses.h"
#include "domain/card/Card.h"
#include "domain/card/CardKeywords.h"
#include "platform/async/KeptBlocks.h"
#include "domain/context/CardCostPolicyRegistry.h"
#include "platform/async/CancellationTokenSource.h"
#include "platform/async/FramePoolPoison.h"
#include "platform/base/Log.h"
#include "tables/behavior/BehaviorJsonContract.h"

namespace cb::domain {
namespace {

using namespace cb::domain::testing;
using tables::CardExeEndTiming;

std::string Rec(const std::string& tag, const std::string& extra = "") {
    return R"({"$type":"CardBhTestRecord","tag":")" + tag + "\"" + extra + "}";
}

class CardTest : public ::testing::Test, public CardBattleFixture {
protected:
    void SetUp() override { Journal().clear(); }
};

TEST_F(CardTest, AbilitiesAreTheBaseThenTheEnhanceLevelsInOrderLaterRowWinning) {
    std::vector<tables::Card_AbilityRow> rows = {AbilityRow("C", 2, 5), AbilityRow("C", 0, 1), AbilityRow("Other", 1, 9),
                                              AbilityRow("C", 1, 3), AbilityRow("C", -1, 8), AbilityRow("C", 1, 4)};
    auto card = MakeCard("C", rows);
    ASSERT_EQ(card->AbilityCount(), 3);
    EXPECT_EQ(card->MaxEnhance(), 2);
    struct Case {
        int32_t enhance;
        int32_t cost;
    };
    for (const Case c : {Case{-3, 1}, Case{0, 1}, Case{1, 4}, Case{2, 5}, Case{7, 5}}) {
        EXPECT_EQ(card->AbilityAt(c.enhance).Cost, c.cost) << "enhance " << c.enhance;
    }
    card->SetEnhance(1);
    EXPECT_TRUE(card->IsCheckEnhance());
    card->SetEnhance(2);
    EXPECT_FALSE(card->IsCheckEnhance());
}

TEST_F(CardTest, CardWithoutBaseRowHasTheEmptyBaseAbility) {
    auto card = MakeCard("C", {AbilityRow("C", 1, 3)});
    ASSERT_EQ(card->AbilityCount(), 2);
    EXPECT_FALSE(card->AbilityAt(0).HasRow);
    EXPECT_FLOAT_EQ(card->AbilityAt(0).ZoomHoldTime, 0.8f);
    EXPECT_EQ(card->Cost(), 0);
    EXPECT_TRUE(card->Behaviors(CardTiming::Execute).empty());
    EXPECT_EQ(card->AbilityAt(1).Cost, 3);
}

TEST_F(CardTest, CostTable) {
    struct Case {
        const char* name;
        int32_t base;
        bool variable;
        int32_t discount;
        int32_t modifierDiscount;
        int32_t surcharge;
        int32_t cost;
        int32_t delta;
        const char* shown;
    };
    const Case cases[] = {
        {"plain", 2, false, 0, 0, 0, 2, 0, "2"},
        {"discount", 2, false, 1, 0, 0, 1, -1, "1"},
        {"negative discount raises", 2, false, -1, 0, 0, 3, 1, "3"},
        {"never below zero", 2, false, 5, 0, 0, 0, -2, "0"},
        {"modifier and surcharge", 2, false, 1, 1, 3, 3, 1, "3"},
        {"variable cost", 0, true, 0, 0, 2, 2, 0, "X"},
    };
    for (const auto& c : cases) {
        auto rowOf = AbilityRow("C", 0, c.base);
        rowOf.IsVariableCost = c.variable;
        auto card = MakeCard("C", {rowOf});
        CardCostPolicyRegistry policies;
        policies.Set(&policies, "", c.surcharge);
        card->SetOwnerCostPolicies(&policies);
        card->SetDiscount(c.discount);
        CardModifier m;
        m.Discount = c.modifierDiscount;
        card->ApplyModifier(this, m);
        EXPECT_EQ(card->Cost(), c.cost) << c.name;
        EXPECT_EQ(card->CostDeltaAt(0), c.delta) << c.name;
        EXPECT_EQ(card->CostDisplayStringAt(0), c.shown) << c.name;
        card->SetOwnerCostPolicies(nullptr);
    }
}

TEST_F(CardTest, SurchargeFollowsTheOwnersPoliciesPerCodeAndForEveryCard) {
    auto card = MakeCard("C", {AbilityRow("C", 0, 1)});
    CardCostPolicyRegistry policies;
    std::vector<int32_t> seen;
    auto sub = card->SurchargeRx().Subscribe([&](const int32_t& v) { seen.push_back(v); });
    card->SetOwnerCostPolicies(&policies);
    int a = 0, b = 0, c = 0;
    policies.Set(&a, "C", 2);
    policies.Set(&b, "Other", 5);
    policies.Set(&c, "", 1);
    EXPECT_EQ(card->Cost(), 4);
    policies.Remove(&a);
    EXPECT_EQ(card->Cost(), 2);
    card->SetOwnerCostPolicies(nullptr);
    policies.Set(&a, "C", 9);  // no longer the owner: no effect
    EXPECT_EQ(card->Cost(), 1);
    EXPECT_EQ(seen, (std::vector<int32_t>{0, 2, 3, 1, 0}));
}

// A card follows only its current owner's policies: moved to another owner it stops hearing
// the first, and once disposed it hears neither.
TEST_F(CardTest, ACardMovedToAnotherOwnerOrDisposedNoLongerHearsTheOldPolicies) {
    auto card = MakeCard("C", {AbilityRow("C", 0, 1)});
    CardCostPolicyRegistry first, second;
    int a = 0, b = 0;
    card->SetOwnerCostPolicies(&first);
    first.Set(&a, "C", 2);
    EXPECT_EQ(card->Cost(), 3);
    card->SetOwnerCostPolicies(&second);
    EXPECT_EQ(card->Cost(), 1);
    first.Set(&a, "C", 4);
    EXPECT_EQ(card->Cost(), 1);
    second.Set(&b, "C", 1);
    EXPECT_EQ(card->Cost(), 2);
    card->Dispose();
    EXPECT_EQ(card->Cost(), 1);
    second.Set(&b, "C", 6);
    first.Set(&a, "C", 7);
    EXPECT_EQ(card->Cost(), 1);
}

// A disposed card carries no surcharge, whether it had an owner, had one and was let go, never
// had one, or had a surcharge written on its property: what it heard is ended and the surcharge
// is back at 0, told once to a watcher when it moves.
TEST_F(CardTest, ADisposedCardCarriesNoSurchargeWhateverItsOwner) {
    struct Case {
        const char* name;
        bool owned, letGo;
        int32_t written;  // set on the property itself (0: not written)
        std::vector<int32_t> seen;
    };
    const Case cases[] = {
        {"never owned", false, false, 0, {0}},
        {"owned", true, false, 0, {0, 2, 0}},
        {"owned and let go", true, true, 0, {0, 2, 0}},
        {"written on its property", false, false, 5, {0, 5, 0}},
    };
    for (const auto& c : cases) {
        auto card = MakeCard("C", {AbilityRow("C", 0, 1)});
        CardCostPolicyRegistry policies;
        int source = 0;
        policies.Set(&source, "C", 2);
        std::vector<int32_t> seen;
        auto sub = card->SurchargeRx().Subscribe([&](const int32_t& v) { seen.push_back(v); });
        if (c.owned) card->SetOwnerCostPolicies(&policies);
        if (c.letGo) card->SetOwnerCostPolicies(nullptr);
        if (c.written != 0) card->SurchargeRx().SetValue(c.written);
        card->Dispose();
        EXPECT_EQ(card->Cost(), 1) << c.name;
        policies.Set(&source, "C", 4);
        EXPECT_EQ(card->Cost(), 1) << c.name;
        EXPECT_EQ(seen, c.seen) << c.name;
    }
}

TEST_F(CardTest, EnhanceInvalidatesTheDescriptionWithSparkleOnlyWhenItRises) {
    auto card = MakeCard("C", {AbilityRow("C", 0), AbilityRow("C", 1), AbilityRow("C", 2)});
    std::vector<bool> flags;
    auto sub = card->OnDescriptionInvalidated().Subscribe([&](const bool& sparkle) { flags.push_back(sparkle); });
    std::vector<int32_t> levels;
    auto rx = card->EnhanceRx().Subscribe([&](const int32_t& v) { levels.push_back(v); });
    card->SetEnhance(2);
    card->SetEnhance(2);
    card->SetEnhance(1);
    card->RefreshOwnerModifiers();
    EXPECT_EQ(flags, (std::vector<bool>{true, false, false}));
    EXPECT_EQ(levels, (std::vector<int32_t>{0, 2, 1}));
}

// From entering the hand until leaving it for the pile a watched description hears every
// dynamic count change once, whether it was watched before the draw or only while held; an
// unwatched card does not listen at all, and a card back on the pile hears nothing.
TEST_F(CardTest, AHeldCardsWatchedDescriptionFollowsTheDynamicCounts) {
    enum class Watch { Never, BeforeDraw, WhileHeld, AfterLeaving };
    struct Case {
        const char* name;
        Watch watch;
        bool drawnTwice;
        int32_t heardWhileHeld;
        int32_t listeners;
    };
    const Case cases[] = {
        {"never watched", Watch::Never, false, 0, 0},
        {"watched before the draw", Watch::BeforeDraw, false, 2, 1},
        {"watched while held", Watch::WhileHeld, false, 2, 1},
        {"drawn again while held", Watch::BeforeDraw, true, 2, 1},
        {"watched while held, drawn again", Watch::WhileHeld, true, 2, 1},
        {"watched once back on the pile", Watch::AfterLeaving, false, 0, 0},
    };
    FakeObserver observer;
    battle.observer = &observer;
    for (const auto& c : cases) {
        auto card = MakeCard("C", {AbilityRow("C", 0)});
        battle.cards = {card.get()};
        int32_t heard = 0;
        Subscription watching;
        const auto watch = [&] {
            watching = card->OnDescriptionInvalidated().Subscribe([&](const bool& sparkle) {
                EXPECT_FALSE(sparkle) << c.name;
                ++heard;
            });
        };
        if (c.watch == Watch::BeforeDraw) watch();
        card->OnAddHand(&battle);
        if (c.watch == Watch::WhileHeld) watch();
        if (c.drawnTwice) card->OnAddHand(&battle);
        EXPECT_EQ(observer.counts.SubscriberCount(), c.listeners) << c.name;
        if (c.watch != Watch::AfterLeaving) {
            observer.EmitDynamicCountChanged(CardBhCountType::CemeteryCardCount);
            observer.EmitDynamicCountChanged(CardBhCountType::TurnActiveDiscardCount);
        }
        EXPECT_EQ(heard, c.heardWhileHeld) << c.name;
        card->OnLeaveCemetery(&battle);
        if (c.watch == Watch::AfterLeaving) watch();
        observer.EmitDynamicCountChanged(CardBhCountType::CemeteryCardCount);
        EXPECT_EQ(heard, c.heardWhileHeld) << c.name << ": back on the pile";
        EXPECT_EQ(observer.counts.SubscriberCount(), 0) << c.name;
    }
}

TEST_F(CardTest, KeywordsAddRemoveAndRestoreByClass) {
    auto rowOf = AbilityRow("C", 0);
    rowOf.Keywords = R"([{"$type":"CKeyVolatile"},{"$type":"CKeyVanguard"}])";
    auto card = MakeCard("C", {rowOf});
    EXPECT_TRUE(card->HasKeyword<CKeyVolatile>());

    card->RemoveKeyword(CKeyVolatile());
    EXPECT_FALSE(card->HasKeyword<CKeyVolatile>());
    EXPECT_EQ(card->RuntimeRemovedKeywordTypes(), (std::vector<std::string>{"CKeyVolatile"}));
    card->AddKeyword(std::make_unique<CKeyVolatile>());  // lifts the removal: the ability's own is back
    EXPECT_TRUE(card->HasKeyword<CKeyVolatile>());
    EXPECT_TRUE(card->RuntimeAddedKeywords().empty());

    card->AddKeyword(std::make_unique<CKeyRestrict>());
    card->AddKeyword(std::make_unique<CKeyRestrict>());
    card->AddKeyword(std::make_unique<CKeyVanguard>());  // the ability has one already
    EXPECT_EQ(card->RuntimeAddedKeywords().size(), 1u);
    CKeyRestrict restrict;
    EXPECT_TRUE(card->IsKeyword(&restrict));
    EXPECT_FALSE(card->IsKeyword(nullptr));

    // A keyword that was only added, removed and then added again is there again.
    card->RemoveKeyword(CKeyRestrict());
    EXPECT_FALSE(card->HasKeyword<CKeyRestrict>());
    card->AddKeyword(std::make_unique<CKeyRestrict>());
    EXPECT_TRUE(card->HasKeyword<CKeyRestrict>());

    const std::vector<std::string> saved = {"CKeyVanguard", "", "CKeyVanguard", "CKeySplit"};
    card->RestoreRemovedKeywordTypes(saved);
    EXPECT_EQ(card->RuntimeRemovedKeywordTypes(), (std::vector<std::string>{"CKeyVanguard", "CKeySplit"}));
    EXPECT_FALSE(card->HasKeyword<CKeyVanguard>());
}

// A copy of a card whose abilities are kept answers which keywords it holds before it has made
// objects of its own (as every card of a draw pile is asked): the same answers, level by level,
// with its removed and added keywords, as once its objects are made; and what acts on keywords
// gets the kept objects every copy shares only for keywords that remember nothing.
TEST_F(CardTest, ACopysKeywordAnswersBeforeItsObjectsAreMadeAreTheAnswersAfter) {
    auto level0 = AbilityRow("C", 0);
    level0.Keywords = R"([{"$type":"CKeyVolatile"},{"$type":"CKeyVanguard"}])";
    auto level1 = AbilityRow("C", 1);
    level1.Keywords = R"([{"$type":"CKeyRestrict"}])";
    auto original = MakeCard("C", {level0, level1});
    original->SetEnhance(1);
    ASSERT_TRUE(original->HasKeyword<CKeyRestrict>());  // both levels read: both kept from now on
    original->SetEnhance(0);
    ASSERT_TRUE(original->HasKeyword<CKeyVolatile>());

    struct Answers {
        bool Volatile, Vanguard, Restrict, Extinction;
        bool operator==(const Answers&) const = default;
    };
    const auto ask = [](const Card& card) {
        return Answers{card.HasKeyword<CKeyVolatile>(), card.HasKeyword<CKeyVanguard>(), card.HasKeyword<CKeyRestrict>(),
                       card.HasKeyword<CKeyExtinction>()};
    };
    // Each copy is changed the same way, then asked before and after it makes its objects.
    const std::vector<std::pair<const char*, std::function<void(Card&)>>> cases{
        {"as made", [](Card&) {}},
        {"at level 1", [](Card& c) { c.SetEnhance(1); }},
        {"its vanguard removed", [](Card& c) { c.RemoveKeyword(CKeyVanguard()); }},
        {"extinction added", [](Card& c) { c.AddKeyword(std::make_unique<CKeyExtinction>()); }},
        {"at level 1, restrict removed, volatile added",
         [](Card& c) {
             c.SetEnhance(1);
             c.RemoveKeyword(CKeyRestrict());
             c.AddKeyword(std::make_unique<CKeyVolatile>());
         }},
    };
    const Answers expected[] = {{true, true, false, false},
                                {false, false, true, false},
                                {true, false, false, false},
                                {true, true, false, true},
                                {true, false, false, false}};
    for (size_t i = 0; i < cases.size(); ++i) {
        auto copy = original->Clone();
        cases[i].second(*copy);
        EXPECT_EQ(ask(*copy), expected[i]) << cases[i].first << ", before its objects";
        // Walking the keywords to act on them shares with the original only what keeps no state.
        const std::vector<CardKeyword*> own = copy->EffectiveKeywords();
        const std::vector<CardKeyword*> shared = original->EffectiveKeywords();
        for (const CardKeyword* keyword : own) {
            if (std::find(shared.begin(), shared.end(), keyword) != shared.end()) {
                EXPECT_TRUE(keyword->KeepsNoInstanceState()) << cases[i].first << ": " << keyword->TypeName();
            }
        }
        EXPECT_EQ(ask(*copy), expected[i]) << cases[i].first << ", after its objects";
    }
}

TEST_F(CardTest, CloneKeepsLevelDiscountAndKeywordsButNotBattleState) {
    auto card = MakeCard("C", {AbilityRow("C", 0, 3, "[" + Rec("a") + "]"), AbilityRow("C", 1, 3)});
    card->SetEnhance(1);
    card->SetDiscount(1);
    card->AddKeyword(std::make_unique<CKeyExtinction>());
    CardModifier m;
    m.Continuous = 2;
    card->ApplyModifier(this, m);
    auto copy = card->Clone();
    EXPECT_EQ(copy->Enhance(), 1);
    EXPECT_EQ(copy->Discount(), 1);
    EXPECT_EQ(copy->ContinuousCount(), 1);
    ASSERT_EQ(copy->RuntimeAddedKeywords().size(), 1u);
    EXPECT_NE(copy->RuntimeAddedKeywords()[0].get(), card->RuntimeAddedKeywords()[0].get());
    EXPECT_NE(&copy->BehaviorsAt(0, CardTiming::Execute), &card->BehaviorsAt(0, CardTiming::Execute));
}

// A copy holds the original's enhance grants and removed keywords, each list as it is, whether
// the original has none, one of the two or both; and a later change to either card leaves the
// other's lists alone.
TEST_F(CardTest, CloneKeepsEnhanceGrantsAndRemovedKeywordsAsTheOriginalHasThem) {
    auto level0 = AbilityRow("C", 0);
    level0.Keywords = R"([{"$type":"CKeyVolatile"},{"$type":"CKeyVanguard"}])";
    using Grants = Card::EnhanceGrantList;
    const struct {
        const char* Name;
        Grants Given;
        bool RemoveVanguard;
    } cases[] = {
        {"neither", {}, false},
        {"grants only", {{"relic:a", 1}, {"event:b", 2}}, false},
        {"a removed keyword only", {}, true},
        {"both", {{"relic:a", 3}}, true},
    };
    for (const auto& c : cases) {
        auto original = MakeCard("C", {level0});
        if (!c.Given.empty()) original->RestoreEnhanceGrants(c.Given);
        if (c.RemoveVanguard) original->RemoveKeyword(CKeyVanguard());
        auto copy = original->Clone();
        EXPECT_EQ(copy->EnhanceGrants(), c.Given) << c.Name;
        EXPECT_EQ(copy->RuntimeRemovedKeywordTypes(), original->RuntimeRemovedKeywordTypes()) << c.Name;
        EXPECT_EQ(copy->HasKeyword<CKeyVanguard>(), !c.RemoveVanguard) << c.Name;
        EXPECT_TRUE(copy->HasKeyword<CKeyVolatile>()) << c.Name;
        // Each card's lists are its own from here on.
        copy->AddEnhanceGrant("later", 1);
        copy->RemoveKeyword(CKeyVolatile());
        EXPECT_EQ(original->EnhanceGrants(), c.Given) << c.Name;
        EXPECT_TRUE(original->HasKeyword<CKeyVolatile>()) << c.Name;
        EXPECT_EQ(copy->EnhanceGrantOf("later"), 1) << c.Name;
    }
}

// A freed card's storage serves the next card of the thread (the last one freed first), which
// is a new card all the same; under AddressSanitizer the kept storage is unaddressable meanwhile.
// The cards are made on a thread of their own, whose kept storage starts empty.
TEST_F(CardTest, AFreedCardsStorageServesTheNextCardAsAFreshCard) {
    auto base = MakeCard("C", {AbilityRow("C", 0, 3, "[" + Rec("a") + "]"), AbilityRow("C", 1, 3)});
    (void)base->BehaviorsAt(0, CardTiming::Execute);
    std::unique_ptr<Card> next;
    const Card* freed = nullptr;
    bool markedWhileKept = false, markedWhenHanded = true;
    std::size_t kept = 0;
    std::thread([&] {
        auto used = base->Clone();
        used->SetEnhance(1);
        used->SetDiscount(2);
        used->AddKeyword(std::make_unique<CKeyExtinction>());
        CardModifier m;
        m.Continuous = 3;
        used->ApplyModifier(this, m);
        freed = used.get();
        used.reset();
        kept = platform::async::detail::KeptBlocks<Card, kKeptCardBlocks>::KeptCount();
        markedWhileKept = platform::async::detail::IsPoisoned(freed);
        // A heap allocation of a card's size in between: a freed card's storage is not the heap's.
        void* between = ::operator new(sizeof(Card));
        next = base->Clone();
        ::operator delete(between);
        markedWhenHanded = platform::async::detail::IsPoisoned(next.get());
    }).join();
    EXPECT_EQ(kept, 1u);
    EXPECT_EQ(next.get(), freed);
    EXPECT_EQ(markedWhileKept, platform::async::detail::kFramePoolPoisons);
    EXPECT_FALSE(markedWhenHanded);
    EXPECT_EQ(next->Enhance(), 0);
    EXPECT_EQ(next->Discount(), 0);
    EXPECT_EQ(next->ContinuousCount(), 1);
    EXPECT_TRUE(next->RuntimeAddedKeywords().empty());
    EXPECT_FALSE(next->IsDisposed());
    EXPECT_NE(&next->BehaviorsAt(0, CardTiming::Execute), &base->BehaviorsAt(0, CardTiming::Execute));
}

// What a card shows of itself, for comparing a copy made from a released card with a new one.
std::string CardFacts(Card& card, IBattleContext* battle) {
    std::string facts;
    const auto add = [&](const char* name, auto value) { facts += std::string(name) + "=" + std::to_string(value) + " "; };
    add("enhance", card.Enhance());
    add("discount", card.Discount());
    add("modifierDiscount", card.ModifierDiscountRx().Value());
    add("surcharge", card.SurchargeRx().Value());
    add("cost", card.Cost());
    add("grants", card.EnhanceGrants().size());
    add("added", card.RuntimeAddedKeywords().size());
    add("removed", card.RuntimeRemovedKeywordTypes().size());
    add("effective", card.EffectiveKeywords().size());
    add("vanguard", card.HasKeyword<CKeyVanguard>());
    add("extinction", card.HasKeyword<CKeyExtinction>());
    add("target", static_cast<int>(card.TargetType()));
    add("continuous", card.ContinuousCount());
    add("multiplier", card.DamageMultiplier());
    add("disposed", card.IsDisposed());
    add("handTurn", card.HandTurn().value_or(-1));
    add("executed", card.HasExecutedThisBattle());
    add("selected", card.SelectedHandCards().size());
    add("phase", static_cast<int>(card.GetAutoPhase()));
    add("execute", card.Behaviors(CardTiming::Execute).size());
    for (const CardKeyword* keyword : card.EffectiveKeywords()) add("played", card.KeywordPlayed(*keyword));
    const CardEffectEstimate& estimate = card.KeptAutoEstimate(battle);
    add("hits", estimate.HitCount);
    add("perHit", estimate.RawDamagePerHit);
    const Card::AutoFacts& kept = card.KeptAutoFacts();
    add("keptPhase", static_cast<int>(kept.Phase));
    add("keptTarget", static_cast<int>(kept.TargetType));
    add("checksAsk", kept.UseChecksAskBattle);
    add("maySelect", kept.MaySelectHand);
    add("purges", kept.PurgesDeck);
    add("worksHeld", kept.WorksWhileHeld);
    return facts;
}

// A released card that nothing listens to is kept whole (its storage is not freed) and is what
// the next copy of its definition is made of: that copy shows exactly what a new copy shows,
// whatever the battle did to the card before, and what the card held from it (an owner's
// policies) reaches it no more. The cards are made on a thread of
// their own, whose kept cards start empty.
TEST_F(CardTest, AReleasedCardMakesTheNextCopyOfItsDefinitionAsANewCopy) {
    auto level0 = AbilityRow("C", 0, 3, "[" + Rec("a") + "]");
    level0.Keywords = R"([{"$type":"CKeyVanguard"}])";
    auto base = MakeCard("C", {level0, AbilityRow("C", 1, 2)});
    // The template's own instance state is what every copy takes.
    base->SetDiscount(1);
    CardCostPolicyRegistry policies;
    int policySource = 0;
    using Change = std::function<void(Card&)>;
    const std::vector<std::pair<const char*, Change>> cases = {
        {"untouched", [](Card&) {}},
        {"level and discount", [](Card& c) { c.SetEnhance(1); c.SetDiscount(3); }},
        {"an enhance grant", [](Card& c) { c.AddEnhanceGrant("relic:a", 1); }},
        {"modifiers", [this](Card& c) {
             CardModifier m;
             m.Continuous = 2;
             m.Discount = 1;
             m.DamageBonus = 0.5f;
             c.ApplyModifier(this, m);
         }},
        {"keywords added and removed", [](Card& c) {
             c.AddKeyword(std::make_unique<CKeyExtinction>());
             c.RemoveKeyword(CKeyVanguard());
         }},
        {"a target override", [](Card& c) { c.SetTargetTypeOverride(tables::CardTargetType::AllTarget); }},
        {"a played keyword and a kept estimate", [this](Card& c) {
             c.NoteKeywordPlayed(*c.EffectiveKeywords().at(0));
             (void)c.KeptAutoEstimate(&battle);
             (void)c.GetAutoPhase();
         }},
        {"selected hand cards", [](Card& c) { c.SetSelectedHandCards({nullptr, nullptr}); }},
        // Auto-play's kept answers read of the card as it was changed, which a new copy has not.
        {"answers read of keywords added and removed", [this](Card& c) {
             c.AddKeyword(std::make_unique<CKeyExtinction>());
             c.RemoveKeyword(CKeyVanguard());
             (void)c.KeptAutoFacts();
             (void)c.KeptAutoEstimate(&battle);
         }},
        {"answers read of a target override", [this](Card& c) {
             c.SetTargetTypeOverride(tables::CardTargetType::AllTarget);
             (void)c.KeptAutoFacts();
             (void)c.KeptAutoEstimate(&battle);
         }},
        {"answers read at level 1", [this](Card& c) {
             c.SetEnhance(1);
             (void)c.KeptAutoFacts();
             (void)c.KeptAutoEstimate(&battle);
         }},
        {"answers read as a new copy has them", [this](Card& c) {
             (void)c.KeptAutoFacts();
             (void)c.KeptAutoEstimate(&battle);
         }},
        {"an owner's policies", [&](Card& c) {
             c.SetOwnerCostPolicies(&policies);
             policies.Set(&policySource, "C", 2);
         }},
        {"disposed", [](Card& c) { c.Dispose(); }},
        {"all of it at level 1", [&, this](Card& c) {
             c.SetEnhance(1);
             c.AddKeyword(std::make_unique<CKeyExtinction>());
             CardModifier m;
             m.Continuous = 1;
             c.ApplyModifier(this, m);
             c.SetTargetTypeOverride(tables::CardTargetType::AllTarget);
             c.SetOwnerCostPolicies(&policies);
             (void)c.KeptAutoEstimate(&battle);
             c.Dispose();
         }},
    };
    for (const auto& [name, change] : cases) {
        policies.Clear();
        std::string fresh, again, afterPolicy;
        bool storageKept = false, sameCard = false;
        std::thread([&] {
            auto made = base->Clone();
            fresh = CardFacts(*made, &battle);
            made.reset();
            auto used = base->Clone();
            change(*used);
            Card* released = used.release();
            const std::size_t blocksBefore = platform::async::detail::KeptBlocks<Card, kKeptCardBlocks>::KeptCount();
            Card::Release(released);
            storageKept = platform::async::detail::KeptBlocks<Card, kKeptCardBlocks>::KeptCount() == blocksBefore;
            auto next = base->Clone();
            sameCard = next.get() == released;
            again = CardFacts(*next, &battle);
            // The policies the released card followed are not the new copy's owner's.
            policies.Set(&policySource, "C", 5);
            afterPolicy = CardFacts(*next, &battle);
            next.reset();
        }).join();
        EXPECT_TRUE(storageKept) << name;
        EXPECT_TRUE(sameCard) << name;
        EXPECT_EQ(again, fresh) << name;
        EXPECT_EQ(afterPolicy, fresh) << name;
    }
}

// A released card whose auto-play answers were read of its definition's own keywords and target
// type hands them to the next copy, which is made of it; a copy of a template with keywords or a
// target type of its own answers as a new copy of that template does instead.
TEST_F(CardTest, AReleasedCardsAutoAnswersServeOnlyACopyWithTheDefinitionsOwnKeywords) {
    auto level0 = AbilityRow("C", 0, 3, "[" + Rec("a") + "]");
    level0.Keywords = R"([{"$type":"CKeyExtinction"}])";
    auto base = MakeCard("C", {level0, AbilityRow("C", 1, 2)});
    using Change = std::function<void(Card&)>;
    struct Case {
        const char* name;
        Change own;    // what the template holds of its own
        Change plain;  // undoes it on a copy, which then answers as the definition's own
    };
    const std::vector<Case> cases = {
        {"a removed keyword", [](Card& c) { c.RemoveKeyword(CKeyExtinction()); },
         [](Card& c) { c.AddKeyword(std::make_unique<CKeyExtinction>()); }},
        {"a target override", [](Card& c) { c.SetTargetTypeOverride(tables::CardTargetType::AllTarget); },
         [](Card& c) { c.SetTargetTypeOverride(std::nullopt); }},
        {"none", [](Card&) {}, [](Card&) {}},
    };
    for (const Case& c : cases) {
        auto made = base->Clone();
        c.own(*made);
        const std::unique_ptr<Card> owner = made->Clone();  // the template, a card of its own
        made.reset();
        std::string fresh, plainAnswers, again;
        bool sameCard = false;
        std::thread([&] {
            auto first = owner->Clone();
            fresh = CardFacts(*first, &battle);
            first.reset();
            auto used = owner->Clone();
            c.plain(*used);
            plainAnswers = CardFacts(*used, &battle);
            Card* released = used.release();
            Card::Release(released);
            auto next = owner->Clone();
            sameCard = next.get() == released;
            again = CardFacts(*next, &battle);
        }).join();
        EXPECT_TRUE(sameCard) << c.name;
        EXPECT_EQ(again, fresh) << c.name;
        // The template's own keywords or target type do show in the answers: kept ones would differ.
        if (std::string_view(c.name) != "none") {
            EXPECT_NE(plainAnswers, fresh) << c.name;
        }
    }
}

// A released card something still listens to is destroyed, never handed to the next copy: the
// listener hears nothing of the card made after it. A card of another definition is not taken
// for a copy either.
TEST_F(CardTest, AReleasedCardStillHeardOrOfAnotherDefinitionIsNotReused) {
    auto base = MakeCard("C", {AbilityRow("C", 0, 3)});
    auto other = MakeCard("D", {AbilityRow("D", 0, 1)});
    std::vector<int32_t> heard;
    ::cb::Subscription listening;
    std::string codeOfOther;
    int32_t costOfOther = -1;
    std::thread([&] {
        auto watched = base->Clone();
        listening = watched->EnhanceRx().Subscribe([&](const int32_t& v) { heard.push_back(v); });
        Card::Release(watched.release());
        auto next = base->Clone();
        next->SetEnhance(1);
        next.reset();
        auto unheard = base->Clone();
        Card::Release(unheard.release());
        auto otherCopy = other->Clone();
        codeOfOther = std::string(otherCopy->CodeName().view());
        costOfOther = otherCopy->Cost();
    }).join();
    listening = {};
    EXPECT_EQ(heard, (std::vector<int32_t>{0}));
    EXPECT_EQ(codeOfOther, "D");
    EXPECT_EQ(costOfOther, 1);
}

// A deck released at once goes last card first: the next copies of the definition are dealt from
// its first card on, a card still heard among them is destroyed, a null is passed over, and past
// the room kept the rest are destroyed too (the count kept never grows above it).
TEST_F(CardTest, ADeckReleasedAtOnceIsDealtAgainFromItsFirstCard) {
    auto base = MakeCard("C", {AbilityRow("C", 0, 3, "[" + Rec("a") + "]")});
    std::vector<int32_t> heard;
    ::cb::Subscription listening;
    std::vector<Card*> deck, dealt;
    std::size_t keptAfter = 0, keptOverfull = 0;
    bool heardDealt = false;
    std::string fresh, again;
    std::thread([&] {
        fresh = CardFacts(*base->Clone(), &battle);
        for (int i = 0; i < 4; ++i) deck.push_back(base->Clone().release());
        listening = deck[1]->EnhanceRx().Subscribe([&](const int32_t& v) { heard.push_back(v); });
        Card* heardCard = deck[1];
        deck.insert(deck.begin() + 2, nullptr);
        Card::ReleaseNewestFirst(deck);
        keptAfter = Card::KeptCount();
        for (int i = 0; i < 3; ++i) dealt.push_back(base->Clone().release());
        heardDealt = std::find(dealt.begin(), dealt.end(), heardCard) != dealt.end();
        again = CardFacts(*dealt[0], &battle);
        Card::ReleaseNewestFirst(dealt);
        std::vector<Card*> many;
        for (int i = 0; i < 40; ++i) many.push_back(base->Clone().release());
        Card::ReleaseNewestFirst(many);
        keptOverfull = Card::KeptCount();
    }).join();
    listening = {};
    EXPECT_EQ(keptAfter, 3u);
    ASSERT_EQ(dealt.size(), 3u);
    EXPECT_EQ(dealt[0], deck[0]);
    EXPECT_EQ(dealt[1], deck[3]);
    EXPECT_EQ(dealt[2], deck[4]);
    EXPECT_FALSE(heardDealt);
    EXPECT_EQ(again, fresh);
    EXPECT_EQ(heard, (std::vector<int32_t>{0}));
    EXPECT_EQ(keptOverfull, 32u);
}

// A run frees all the cards it made at once, far more than one battle's deck: every one of them
// is kept, and the next run's cards take exactly those blocks; past the room kept, the heap.
TEST_F(CardTest, AWholeRunsCardsAreKeptForTheNextRun) {
    auto base = MakeCard("C", {AbilityRow("C", 0, 1)});
    const std::size_t made = kKeptCardBlocks + 8;
    std::size_t keptAfterRun = 0, keptAfterNext = 0;
    std::size_t reused = 0;
    std::thread([&] {
        std::vector<std::unique_ptr<Card>> run;
        for (std::size_t i = 0; i < made; ++i) run.push_back(base->Clone());
        std::vector<const Card*> freed;
        for (const auto& card : run) freed.push_back(card.get());
        run.clear();
        keptAfterRun = platform::async::detail::KeptBlocks<Card, kKeptCardBlocks>::KeptCount();
        std::sort(freed.begin(), freed.end());
        std::vector<std::unique_ptr<Card>> next;
        for (std::size_t i = 0; i < kKeptCardBlocks; ++i) next.push_back(base->Clone());
        keptAfterNext = platform::async::detail::KeptBlocks<Card, kKeptCardBlocks>::KeptCount();
        for (const auto& card : next)
            if (std::binary_search(freed.begin(), freed.end(), card.get())) ++reused;
    }).join();
    EXPECT_EQ(keptAfterRun, kKeptCardBlocks);
    EXPECT_EQ(keptAfterNext, 0u);
    EXPECT_EQ(reused, kKeptCardBlocks);
}

TEST_F(CardTest, KeywordChecksTable) {
    auto other = MakeCard("R", {AbilityRow("R", 0)});
    struct Case {
        const char* keyword;
        bool sameCodePlayed;
        bool execute, usable, cemetery, removeAll;
        bool vanished;
    };
    const Case cases[] = {
        {"CKeyUnavailable", false, false, true, true, true, false},
        {"CKeyRestrict", false, true, true, true, true, false},
        {"CKeyRestrict", true, false, true, true, true, false},
        {"CKeyVolatile", false, true, true, false, true, true},
        {"CKeyPreservation", false, true, true, true, false, false},
        {"CKeyVanguard", false, true, true, true, true, false},
        {"CKeySplit", false, true, true, true, true, false},
        {"CKeyRoyalPalanquin", false, true, true, true, true, false},
        {"CKeyDispose", false, true, true, true, true, false},
        {"CKeyExtinction", false, true, true, true, true, false},  // before it executed
    };
    for (const auto& c : cases) {
        auto rowOf = AbilityRow("R", 0);
        rowOf.Keywords = std::string(R"([{"$type":")") + c.keyword + "\"}]";
        auto card = MakeCard("R", {rowOf});
        FakeHandCard hand(card.get());
        hands.currentUses.clear();
        hands.vanished.clear();
        if (c.sameCodePlayed) hands.currentUses.push_back(other.get());
        EXPECT_EQ(card->IsKeywordExecuteCheck(&hand, &battle), c.execute) << c.keyword;
        EXPECT_EQ(card->IsKeywordUsableCheck(&hand, &battle), c.usable) << c.keyword;
        EXPECT_EQ(card->IsKeywordCemeteryCheck(&hand, &battle), c.cemetery) << c.keyword;
        EXPECT_EQ(card->IsKeywordRemoveAllHandCheck(&hand, &battle), c.removeAll) << c.keyword;
        EXPECT_EQ(!hands.vanished.empty(), c.vanished) << c.keyword;
    }
}

// However long the keyword list, every keyword is asked, in order, the added ones last, and a
// removed one is skipped wherever it stands.
TEST_F(CardTest, LongKeywordListsAreAskedWhole) {
    auto other = MakeCard("R", {AbilityRow("R", 0)});
    for (const size_t leading : {size_t{0}, size_t{7}, size_t{8}, size_t{12}}) {
        auto rowOf = AbilityRow("R", 0);
        std::string json = "[";
        for (size_t i = 0; i < leading; ++i) json += R"({"$type":"CKeyVanguard"},)";
        json += R"({"$type":"CKeyUnavailable"}])";
        rowOf.Keywords = json;
        auto card = MakeCard("R", {rowOf});
        FakeHandCard hand(card.get());
        hands.currentUses.clear();
        ASSERT_EQ(card->EffectiveKeywords().size(), leading + 1) << leading;
        EXPECT_EQ(card->EffectiveKeywords().back()->TypeName(), "CKeyUnavailable") << leading;
        EXPECT_FALSE(card->IsKeywordExecuteCheck(&hand, &battle)) << leading;
        EXPECT_TRUE(card->HasKeyword("CKeyUnavailable")) << leading;

        card->RemoveKeyword(CKeyUnavailable());
        EXPECT_EQ(card->EffectiveKeywords().size(), leading) << leading;
        EXPECT_TRUE(card->IsKeywordExecuteCheck(&hand, &battle)) << leading;
        EXPECT_FALSE(card->HasKeyword("CKeyUnavailable")) << leading;

        card->AddKeyword(std::make_unique<CKeyRestrict>());
        hands.currentUses.push_back(other.get());
        ASSERT_EQ(card->EffectiveKeywords().size(), leading + 1) << leading;
        EXPECT_EQ(card->EffectiveKeywords().back()->TypeName(), "CKeyRestrict") << leading;
        EXPECT_FALSE(card->IsKeywordExecuteCheck(&hand, &battle)) << leading;
        EXPECT_TRUE(card->IsKeywordUsableCheck(&hand, &battle)) << leading;
        hands.currentUses.clear();
    }
}

// A card without keywords passes every check at once; what counts is the current level's
// keywords and the added ones, as they are at the time of the check.
TEST_F(CardTest, KeywordChecksFollowTheCurrentLevelAndTheAddedKeywords) {
    auto base = AbilityRow("K", 0);
    auto enhanced = AbilityRow("K", 1);
    enhanced.Keywords = R"([{"$type":"CKeyUnavailable"}])";
    auto card = MakeCard("K", {base, enhanced});
    FakeHandCard hand(card.get());
    struct Step {
        const char* name;
        void (*change)(Card&);
        bool unavailable;
    };
    const Step steps[] = {
        {"level 0 has none", [](Card&) {}, false},
        {"level 1 has one", [](Card& c) { c.SetEnhance(1); }, true},
        {"removed at level 1", [](Card& c) { c.RemoveKeyword(CKeyUnavailable()); }, false},
        {"back at level 0, removal kept", [](Card& c) { c.SetEnhance(0); }, false},
        {"added at level 0", [](Card& c) { c.AddKeyword(std::make_unique<CKeyUnavailable>()); }, true},
        {"added one removed", [](Card& c) { c.RemoveKeyword(CKeyUnavailable()); }, false},
    };
    for (const auto& step : steps) {
        step.change(*card);
        EXPECT_EQ(card->HasKeyword<CKeyUnavailable>(), step.unavailable) << step.name;
        EXPECT_EQ(card->EffectiveKeywords().size(), step.unavailable ? 1u : 0u) << step.name;
        EXPECT_EQ(card->IsKeywordExecuteCheck(&hand, &battle), !step.unavailable) << step.name;
        EXPECT_TRUE(card->IsKeywordUsableCheck(&hand, &battle)) << step.name;
        EXPECT_TRUE(card->IsKeywordCemeteryCheck(&hand, &battle)) << step.name;
        EXPECT_TRUE(card->IsKeywordRemoveAllHandCheck(&hand, &battle)) << step.name;
    }
}

template <class... K>
struct KeywordClasses {};
using EveryKeywordClass = KeywordClasses<CKeyDispose, CKeyExtinction, CKeyPreservation, CKeyRestrict, CKeyRoyalPalanquin,
                                         CKeySplit, CKeyUnavailable, CKeyVanguard, CKeyVolatile>;

// Which of the keyword classes the card says it holds, asked by class and asked by name.
template <class... K>
std::set<std::string> HeldByClass(const Card& card, KeywordClasses<K...>) {
    std::set<std::string> held;
    ((card.HasKeyword<K>() ? void(held.insert(K::StaticClass().Name)) : void()), ...);
    return held;
}
template <class... K>
std::set<std::string> HeldByName(const Card& card, KeywordClasses<K...>) {
    std::set<std::string> held;
    ((card.HasKeyword(K::StaticClass().Name) ? void(held.insert(K::StaticClass().Name)) : void()), ...);
    return held;
}
std::set<std::string> HeldByWalk(const Card& card) {
    std::set<std::string> held;
    for (const CardKeyword* keyword : card.EffectiveKeywords()) held.insert(keyword->TypeName());
    return held;
}

// Each keyword class answers for itself alone, asked by class or by name.
TEST_F(CardTest, EachKeywordClassIsAnsweredForItselfAlone) {
    const auto ask = [&]<class... K>(KeywordClasses<K...>) {
        for (const std::string& name : {K::StaticClass().Name...}) {
            auto rowOf = AbilityRow("C", 0);
            rowOf.Keywords = R"([{"$type":")" + name + "\"}]";
            auto card = MakeCard("C", {rowOf});
            EXPECT_EQ(HeldByClass(*card, EveryKeywordClass{}), std::set<std::string>{name}) << name;
            EXPECT_EQ(HeldByName(*card, EveryKeywordClass{}), std::set<std::string>{name}) << name;
            EXPECT_FALSE(card->HasKeyword("CKeyTestVeto")) << name;
        }
    };
    ask(EveryKeywordClass{});
}

// What the card says it holds, and which checks refuse, follow every change of its level and its
// keywords, however the level is set, and go with a copy.
TEST_F(CardTest, KeywordAnswersFollowEveryChangeOfLevelAndKeywords) {
    auto level0 = AbilityRow("C", 0, 1, R"([{"$type":"CardBhTestRecord","tag":"r","ramp":true}])");
    level0.Keywords = R"([{"$type":"CKeyVolatile"},{"$type":"CKeyVanguard"}])";
    auto level1 = AbilityRow("C", 1);
    level1.Keywords = R"([{"$type":"CKeyUnavailable"},{"$type":"CKeyPreservation"}])";
    auto level2 = AbilityRow("C", 2);
    level2.Keywords = R"([{"$type":"CKeyExtinction"}])";
    std::unique_ptr<Card> card = MakeCard("C", {level0, level1, level2});
    using Held = std::set<std::string>;
    struct Step {
        const char* name;
        std::function<void(std::unique_ptr<Card>&)> change;
        Held held;
    };
    const Step steps[] = {
        {"as made", [](auto&) {}, {"CKeyVanguard", "CKeyVolatile"}},
        {"level 1", [](auto& c) { c->SetEnhance(1); }, {"CKeyPreservation", "CKeyUnavailable"}},
        {"level 2 set on the property", [](auto& c) { c->EnhanceRx().SetValue(2); }, {"CKeyExtinction"}},
        {"its own removed", [](auto& c) { c->RemoveKeyword(CKeyExtinction()); }, {}},
        {"one added", [](auto& c) { c->AddKeyword(std::make_unique<CKeyVanguard>()); }, {"CKeyVanguard"}},
        {"level 0 set on the property", [](auto& c) { c->EnhanceRx().SetValue(0); }, {"CKeyVanguard", "CKeyVolatile"}},
        {"removals restored",
         [](auto& c) {
             const std::vector<std::string> removed{"CKeyVolatile", "CKeyUnavailable"};
             c->RestoreRemovedKeywordTypes(removed);
         },
         {"CKeyVanguard"}},
        {"level 1 again", [](auto& c) { c->SetEnhance(1); }, {"CKeyPreservation", "CKeyVanguard"}},
        {"a copy", [](auto& c) { c = c->Clone(); }, {"CKeyPreservation", "CKeyVanguard"}},
        {"the copy's level 2", [](auto& c) { c->SetEnhance(2); }, {"CKeyExtinction", "CKeyVanguard"}},
        {"the battle ends and the level goes back", [this](auto& c) { c->OnBattleEnd(&battle); },
         {"CKeyVanguard"}},
        {"the own and the added removed at once", [](auto& c) { c->RemoveKeyword(CKeyVanguard()); }, {}},
        {"a copy with nothing added", [](auto& c) { c = c->Clone(); }, {}},
        {"a removal lifted", [](auto& c) { c->AddKeyword(std::make_unique<CKeyVolatile>()); }, {"CKeyVolatile"}},
        {"a removal lifted at level 1", [](auto& c) {
             c->SetEnhance(1);
             c->AddKeyword(std::make_unique<CKeyUnavailable>());
         },
         {"CKeyPreservation", "CKeyUnavailable"}},
    };
    for (const auto& step : steps) {
        step.change(card);
        FakeHandCard hand(card.get());
        EXPECT_EQ(HeldByClass(*card, EveryKeywordClass{}), step.held) << step.name;
        EXPECT_EQ(HeldByName(*card, EveryKeywordClass{}), step.held) << step.name;
        EXPECT_EQ(HeldByWalk(*card), step.held) << step.name;
        const bool unavailable = step.held.count("CKeyUnavailable") != 0;
        EXPECT_EQ(card->IsKeywordExecuteCheck(&hand, &battle), !unavailable) << step.name;
        EXPECT_EQ(card->PassesUseChecks(&hand, &battle), !unavailable) << step.name;
        EXPECT_EQ(card->IsKeywordRemoveAllHandCheck(&hand, &battle), step.held.count("CKeyPreservation") == 0) << step.name;
        hands.vanished.clear();
        EXPECT_EQ(card->IsKeywordCemeteryCheck(&hand, &battle), step.held.count("CKeyVolatile") == 0) << step.name;
        // Level 0's execute list says None; the other levels execute nothing, which an extinction
        // makes a card to dump.
        EXPECT_EQ(card->GetAutoPhase(), step.held.count("CKeyExtinction") != 0 ? AutoPhase::Dump : AutoPhase::None)
            << step.name;
    }
}

// A keyword of a class without a kind bit of its own is asked every question and told of every
// play, authored or added, until it is removed; a copy asks its own.
TEST_F(CardTest, AKeywordOfAnyOtherClassIsAskedEveryQuestion) {
    struct Case {
        const char* refuses;
        bool execute, usable, cemetery, removeAll;
    };
    const Case cases[] = {
        {"nothing", true, true, true, true},
        {"execute", false, true, true, true},
        {"usable", true, false, true, true},
        {"cemetery", true, true, false, true},
        {"removeAll", true, true, true, false},
    };
    for (const auto& c : cases) {
        const std::string veto =
            std::string(R"({"$type":"CKeyTestVeto")") + (c.refuses == std::string("nothing") ? "" : std::string(",\"") + c.refuses + "\":true") + "}";
        auto authored = AbilityRow("C", 0);
        authored.Keywords = R"([{"$type":"CKeyVanguard"},)" + veto + "]";
        auto plain = AbilityRow("C", 0);
        plain.Keywords = R"([{"$type":"CKeyVanguard"}])";
        auto added = MakeCard("C", {plain});
        auto read = ::cb::tables::BehaviorJsonContract::TryDeserialize<CardKeyword>(veto, TestRegistry());
        ASSERT_TRUE(read.Ok() && read.Value) << c.refuses;
        added->AddKeyword(std::move(read.Value));
        std::vector<std::pair<const char*, std::unique_ptr<Card>>> cards;
        cards.emplace_back("authored", MakeCard("C", {authored}));
        cards.emplace_back("added", std::move(added));
        cards.emplace_back("a copy of the added", cards.back().second->Clone());
        for (auto& [how, card] : cards) {
            FakeHandCard hand(card.get());
            const std::string name = std::string(how) + ", refusing " + c.refuses;
            EXPECT_TRUE(card->HasKeyword("CKeyTestVeto")) << name;
            EXPECT_TRUE(card->HasKeyword<CKeyVanguard>()) << name;
            EXPECT_EQ(card->IsKeywordExecuteCheck(&hand, &battle), c.execute) << name;
            EXPECT_EQ(card->PassesUseChecks(&hand, &battle), c.execute) << name;
            EXPECT_EQ(card->IsKeywordUsableCheck(&hand, &battle), c.usable) << name;
            EXPECT_EQ(card->IsKeywordCemeteryCheck(&hand, &battle), c.cemetery) << name;
            EXPECT_EQ(card->IsKeywordRemoveAllHandCheck(&hand, &battle), c.removeAll) << name;
            Journal().clear();
            card->OnKeywordExecute(&hand, &battle);
            EXPECT_EQ(Journal(), (std::vector<std::string>{"veto:execute"})) << name;

            card->RemoveKeyword(CKeyTestVeto());
            EXPECT_FALSE(card->HasKeyword("CKeyTestVeto")) << name;
            EXPECT_TRUE(card->HasKeyword<CKeyVanguard>()) << name;
            EXPECT_TRUE(card->IsKeywordExecuteCheck(&hand, &battle)) << name;
            EXPECT_TRUE(card->PassesUseChecks(&hand, &battle)) << name;
            EXPECT_TRUE(card->IsKeywordUsableCheck(&hand, &battle)) << name;
            EXPECT_TRUE(card->IsKeywordCemeteryCheck(&hand, &battle)) << name;
            EXPECT_TRUE(card->IsKeywordRemoveAllHandCheck(&hand, &battle)) << name;
            Journal().clear();
            card->OnKeywordExecute(&hand, &battle);
            EXPECT_TRUE(Journal().empty()) << name;
        }
    }
}

// The hand's combined check: a level with neither keywords nor conditions passes at once, any
// refusing keyword (its own or added) or unmet condition fails it, at the current level only.
TEST_F(CardTest, UseChecksCombineKeywordsAndConditionsOfTheCurrentLevel) {
    struct Case {
        const char* name;
        const char* keywords;
        const char* conditions;
        bool addUnavailable;
        bool passes;
    };
    const Case cases[] = {
        {"nothing", "", "", false, true},
        {"a passing keyword", R"([{"$type":"CKeyVanguard"}])", "", false, true},
        {"a refusing keyword", R"([{"$type":"CKeyUnavailable"}])", "", false, false},
        {"an added refusing keyword", "", "", true, false},
        {"a met condition", "", R"([{"$type":"CUConTestFlag","met":true,"text":"a"}])", false, true},
        {"an unmet condition", "", R"([{"$type":"CUConTestFlag","met":false,"text":"b"}])", false, false},
        {"a passing keyword, an unmet condition", R"([{"$type":"CKeyVanguard"}])",
         R"([{"$type":"CUConTestFlag","met":false,"text":"c"}])", false, false},
        // Every condition is asked, not the first alone.
        {"a met condition, then an unmet one", "",
         R"([{"$type":"CUConTestFlag","met":true,"text":"d"},{"$type":"CUConTestFlag","met":false,"text":"e"}])", false,
         false},
        {"two met conditions", "",
         R"([{"$type":"CUConTestFlag","met":true,"text":"f"},{"$type":"CUConTestFlag","met":true,"text":"g"}])", false,
         true},
    };
    for (const auto& c : cases) {
        auto checked = AbilityRow("U", 1);
        checked.Keywords = c.keywords;
        checked.UseConditions = c.conditions;
        auto card = MakeCard("U", {AbilityRow("U", 0), checked});
        FakeHandCard hand(card.get());
        EXPECT_TRUE(card->PassesUseChecks(&hand, &battle)) << c.name << ": level 0 has none";
        card->SetEnhance(1);
        if (c.addUnavailable) card->AddKeyword(std::make_unique<CKeyUnavailable>());
        std::string failure;
        EXPECT_EQ(card->PassesUseChecks(&hand, &battle),
                  card->IsKeywordExecuteCheck(&hand, &battle) && card->CheckUseConditions(&battle, failure))
            << c.name;
        EXPECT_EQ(card->PassesUseChecks(&hand, &battle), c.passes) << c.name;
    }
}

TEST_F(CardTest, ExtinctionVanishesOnceExecutedUntilTheBattleEnds) {
    auto rowOf = AbilityRow("C", 0);
    rowOf.Keywords = R"([{"$type":"CKeyExtinction"}])";
    auto card = MakeCard("C", {rowOf});
    FakeHandCard hand(card.get());
    EXPECT_TRUE(card->IsKeywordCemeteryCheck(&hand, &battle));
    card->OnKeywordExecute(&hand, &battle);
    EXPECT_FALSE(card->IsKeywordCemeteryCheck(&hand, &battle));
    EXPECT_EQ(hands.vanished, (std::vector<IHandCard*>{&hand}));
    card->OnBattleEnd(&battle);
    EXPECT_TRUE(card->IsKeywordCemeteryCheck(&hand, &battle));
}

TEST_F(CardTest, OnExecutePushesEachBehaviourOncePerRepeatAndQueuesReservationsFirst) {
    auto card = MakeCard("C", {AbilityRow("C", 0, 1, "[" + Rec("a") + "," + Rec("b") + "]")});
    CardModifier m;
    m.Continuous = 2;
    card->ApplyModifier(this, m);
    EXPECT_EQ(card->ContinuousCount(), 3);
    std::vector<Creature*> targets = {nullptr, nullptr};
    card->OnExecute(targets, &battle);
    EXPECT_EQ(queue.jobs.size(), 6u);
    EXPECT_EQ(queue.RunAll(), 6);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"queued:a:0", "queued:b:0", "queued:a:1", "queued:b:1", "queued:a:2",
                                                   "queued:b:2", "run:a:2", "run:b:2", "run:a:2", "run:b:2", "run:a:2",
                                                   "run:b:2"}));
    EXPECT_TRUE(card->HasExecutedThisBattle());
}

// A play's queued runs keep that play's targets however many plays are queued before they run;
// the lists and run slots a finished or dropped play leaves behind serve the next plays.
TEST_F(CardTest, QueuedPlaysKeepTheirOwnTargetsUntilTheyRun) {
    auto card = MakeCard("C", {AbilityRow("C", 0, 1, "[" + Rec("a") + "," + Rec("b") + "]")});
    std::vector<Creature*> two = {nullptr, nullptr};
    std::vector<Creature*> one = {nullptr};
    std::vector<Creature*> three = {nullptr, nullptr, nullptr};
    card->OnExecute(two, &battle);
    card->OnExecute(one, &battle);
    EXPECT_EQ(queue.RunAll(), 4);
    card->OnExecute(three, &battle);
    EXPECT_EQ(queue.RunAll(), 2);
    // Jobs dropped without running (a battle's queue cleared) leave the card playable.
    card->OnExecute(one, &battle);
    queue.jobs.clear();
    card->OnExecute(two, &battle);
    EXPECT_EQ(queue.RunAll(), 2);
    std::vector<std::string> runs;
    for (const auto& line : Journal()) {
        if (line.rfind("run:", 0) == 0) runs.push_back(line);
    }
    EXPECT_EQ(runs, (std::vector<std::string>{"run:a:2", "run:b:2", "run:a:1", "run:b:1", "run:a:3", "run:b:3",
                                              "run:a:2", "run:b:2"}));
}

TEST_F(CardTest, RepeatCountIsAtLeastOne) {
    auto card = MakeCard("C", {AbilityRow("C", 0, 1, "[" + Rec("a") + "]")});
    CardModifier m;
    m.Continuous = -4;
    card->ApplyModifier(this, m);
    card->OnExecute({}, &battle);
    EXPECT_EQ(queue.jobs.size(), 1u);
}

TEST_F(CardTest, QueuedJobsOfADisposedCardOrAClosedGateDoNothing) {
    auto card = MakeCard("C", {AbilityRow("C", 0, 1,
                                          "[" + Rec("open") + "," +
                                              Rec("shut", R"(,"conditions":[{"$type":"BhCdTestFlag","pass":false}])") +
                                              "]")});
    card->OnExecute({}, &battle);
    queue.RunAll();
    EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "run:open:0"), 1);
    EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "run:shut:0"), 0);
    Journal().clear();
    card->OnExecute({}, &battle);
    card->Dispose();
    queue.RunAll();
    EXPECT_EQ(Journal(), (std::vector<std::string>{"queued:open:0", "queued:shut:0"}));
}

TEST_F(CardTest, OnExecuteWithoutABattleQueueQueuesNothingAndSaysSo) {
    cb::log::LogCapture capture;
    auto card = MakeCard("C", {AbilityRow("C", 0, 1, "[" + Rec("a") + "]")});
    FakeBattle bare;
    card->OnExecute({}, &bare);
    card->OnExecute({}, nullptr);
    EXPECT_TRUE(Journal().empty());
    EXPECT_FALSE(card->HasExecutedThisBattle());
    EXPECT_EQ(capture.Count(cb::log::Level::Warning, "without a battle queue"), 2);
}

TEST_F(CardTest, EndHooksEndExecutionsWhenTheirTimingFallsDue) {
    // (end timing, hook, turns after the play) -> ended?
    enum Hook { PlayerEnd, EnemyEnd, TurnEnd, BattleEnd };
    struct Case {
        CardExeEndTiming timing;
        Hook hook;
        int32_t turnsLater;
        bool ends;
    };
    const Case cases[] = {
        {CardExeEndTiming::PlayerTurnEnd, PlayerEnd, 0, true},
        {CardExeEndTiming::PlayerTurnEnd, EnemyEnd, 0, false},
        {CardExeEndTiming::Player2TurnEnd, PlayerEnd, 0, false},
        {CardExeEndTiming::Player2TurnEnd, PlayerEnd, 1, true},
        {CardExeEndTiming::Player3TurnEnd, PlayerEnd, 1, false},
        {CardExeEndTiming::Player3TurnEnd, PlayerEnd, 2, true},
        {CardExeEndTiming::Enemy2TurnEnd, EnemyEnd, 1, true},
        {CardExeEndTiming::Turn3End, TurnEnd, 2, true},
        {CardExeEndTiming::Turn3End, TurnEnd, 1, false},
        {CardExeEndTiming::TurnEnd, PlayerEnd, 0, false},
        {CardExeEndTiming::BattleEnd, TurnEnd, 5, false},
        {CardExeEndTiming::BattleEnd, BattleEnd, 0, true},
        {CardExeEndTiming::Player3TurnEnd, BattleEnd, 0, true},
    };
    for (const auto& c : cases) {
        auto rowOf = AbilityRow("C", 0, 1, "[" + Rec("a") + "]");
        rowOf.CardExeEndTiming = c.timing;
        auto card = MakeCard("C", {rowOf});
        queue.turn = 4;
        card->OnExecute({}, &battle);
        queue.RunAll();
        Journal().clear();
        queue.turn = 4 + c.turnsLater;
        switch (c.hook) {
            case PlayerEnd: card->OnPlayerTurnEnd(&battle); break;
            case EnemyEnd: card->OnEnemyTurnEnd(&battle); break;
            case TurnEnd: card->OnTurnEnd(&battle); break;
            case BattleEnd: card->OnBattleEnd(&battle); break;
        }
        EXPECT_EQ(Journal() == std::vector<std::string>{"end:a"}, c.ends)
            << tables::SheetEnumTraits<CardExeEndTiming>::Members[static_cast<int>(c.timing)].Name << " +" << c.turnsLater;
        // An execution ends once.
        Journal().clear();
        card->OnBattleEnd(&battle);
        EXPECT_EQ(Journal().empty(), c.ends);
    }
}

// Plays at different levels leave records of different end timings on one card: a hook ends
// exactly the due ones, wherever they sit among those that wait for the battle's end.
TEST_F(CardTest, EndHooksPickTheDueRecordsAmongManyOfOneCard) {
    auto waits = AbilityRow("C", 0, 1, "[" + Rec("a") + "]");
    auto ends = AbilityRow("C", 1, 1, "[" + Rec("b") + "]");
    ends.CardExeEndTiming = CardExeEndTiming::Player2TurnEnd;
    auto card = MakeCard("C", {waits, ends});
    queue.turn = 1;
    for (const int32_t level : {0, 1, 0, 0, 1}) {
        card->SetEnhance(level);
        card->OnExecute({}, &battle);
        queue.RunAll();
    }
    Journal().clear();
    card->OnPlayerTurnEnd(&battle);
    EXPECT_TRUE(Journal().empty()) << "a turn too early";
    card->OnEnemyTurnEnd(&battle);
    card->OnTurnEnd(&battle);
    EXPECT_TRUE(Journal().empty()) << "other hooks";
    queue.turn = 2;
    card->OnPlayerTurnEnd(&battle);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"end:b", "end:b"}));
    Journal().clear();
    card->OnPlayerTurnEnd(&battle);
    EXPECT_TRUE(Journal().empty()) << "each ends once";
    card->OnBattleEnd(&battle);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"end:a", "end:a", "end:a"}));
}

// A hook that ends some of a card's records leaves the others of its timings pending: they end
// when they fall due, by that hook or by the battle's end, and a play after that is pending too.
TEST_F(CardTest, RecordsLeftByAHookThatEndedOthersStillEndWhenDue) {
    auto later = AbilityRow("C", 0, 1, "[" + Rec("a") + "]");
    later.CardExeEndTiming = CardExeEndTiming::Player3TurnEnd;
    auto sooner = AbilityRow("C", 1, 1, "[" + Rec("b") + "]");
    sooner.CardExeEndTiming = CardExeEndTiming::PlayerTurnEnd;
    auto waits = AbilityRow("C", 2, 1, "[" + Rec("c") + "]");
    waits.CardExeEndTiming = CardExeEndTiming::Enemy2TurnEnd;
    auto card = MakeCard("C", {later, sooner, waits});
    queue.turn = 1;
    for (const int32_t level : {0, 1, 2}) {
        card->SetEnhance(level);
        card->OnExecute({}, &battle);
        queue.RunAll();
    }
    Journal().clear();
    const auto endsAt = [&](int32_t turn, void (Card::*hook)(IBattleContext*)) {
        queue.turn = turn;
        Journal().clear();
        (card.get()->*hook)(&battle);
        return Journal();
    };
    using Ends = std::vector<std::string>;
    EXPECT_EQ(endsAt(1, &Card::OnPlayerTurnEnd), (Ends{"end:b"}));
    EXPECT_EQ(endsAt(2, &Card::OnPlayerTurnEnd), Ends{});
    EXPECT_EQ(endsAt(2, &Card::OnEnemyTurnEnd), (Ends{"end:c"}));
    EXPECT_EQ(endsAt(3, &Card::OnPlayerTurnEnd), (Ends{"end:a"}));
    card->SetEnhance(1);
    card->OnExecute({}, &battle);
    queue.RunAll();
    EXPECT_EQ(endsAt(3, &Card::OnTurnEnd), Ends{});
    EXPECT_EQ(endsAt(3, &Card::OnPlayerTurnEnd), (Ends{"end:b"}));
    card->OnExecute({}, &battle);
    queue.RunAll();
    EXPECT_EQ(endsAt(3, &Card::OnBattleEnd), (Ends{"end:b"}));
    EXPECT_EQ(endsAt(4, &Card::OnPlayerTurnEnd), Ends{});
}

TEST_F(CardTest, CardExecutedAndDamageListsRunOnlyOnceTheCardHasExecuted) {
    auto rowOf = AbilityRow("C", 0, 1, "[" + Rec("x") + "]");
    rowOf.CardExeBehaviors = "[" + Rec("cardExe") + "]";
    rowOf.TakeDamageBehaviors = "[" + Rec("hit") + "]";
    rowOf.AddHandBehaviors = "[" + Rec("added") + "]";
    auto card = MakeCard("C", {rowOf});
    card->OnCardExe(&battle);
    card->OnTakeDamage(&battle);
    EXPECT_TRUE(queue.jobs.empty());
    queue.turn = 3;
    card->OnAddHand(&battle);
    EXPECT_EQ(card->HandTurn(), 3);
    card->OnExecute({}, &battle);
    card->OnCardExe(&battle);
    card->OnTakeDamage(&battle);
    queue.RunAll();
    for (const char* tag : {"run:added:0", "run:x:0", "run:cardExe:0", "run:hit:0"}) {
        EXPECT_EQ(std::count(Journal().begin(), Journal().end(), tag), 1) << tag;
    }
    card->OnBattleEnd(&battle);
    EXPECT_FALSE(card->HasExecutedThisBattle());
    EXPECT_FALSE(card->HandTurn());
}

// The hooks asked of every card on each play and hit push their own list once, those of the
// card's own play only after it executed; an empty list or a disposed card pushes nothing.
TEST_F(CardTest, PerPlayHooksPushTheirOwnListOnly) {
    struct Hook {
        const char* tag;
        void (*call)(Card&, IBattleContext*);
        bool afterExecutionOnly;
    };
    const Hook hooks[] = {
        {"cardExe", [](Card& c, IBattleContext* b) { c.OnCardExe(b); }, true},
        {"hit", [](Card& c, IBattleContext* b) { c.OnTakeDamage(b); }, true},
        {"heldHit", [](Card& c, IBattleContext* b) { c.TakeDamageOnHands(b); }, false},
        {"heldPlay", [](Card& c, IBattleContext* b) { c.ExeCardOnHands(b); }, false},
    };
    auto rowOf = AbilityRow("C", 0, 1, "[" + Rec("x") + "]");
    rowOf.CardExeBehaviors = "[" + Rec("cardExe") + "]";
    rowOf.TakeDamageBehaviors = "[" + Rec("hit") + "]";
    rowOf.TakeDamageOnHands = "[" + Rec("heldHit") + "]";
    rowOf.ExeCardOnHands = "[" + Rec("heldPlay") + "]";
    for (const Hook& hook : hooks) {
        auto card = MakeCard("C", {rowOf});
        auto bare = MakeCard("C", {AbilityRow("C", 0, 1, "[" + Rec("x") + "]")});
        for (const bool executed : {false, true}) {
            if (executed) {
                card->OnExecute({}, &battle);
                bare->OnExecute({}, &battle);
            }
            queue.jobs.clear();
            Journal().clear();
            hook.call(*card, &battle);
            hook.call(*bare, &battle);
            const bool pushes = executed || !hook.afterExecutionOnly;
            EXPECT_EQ(queue.jobs.size(), pushes ? 1u : 0u) << hook.tag << " executed " << executed;
            queue.RunAll();
            EXPECT_EQ(std::count(Journal().begin(), Journal().end(), std::string("run:") + hook.tag + ":0"), pushes ? 1 : 0)
                << hook.tag << " executed " << executed;
        }
        card->Dispose();
        queue.jobs.clear();
        hook.call(*card, &battle);
        EXPECT_TRUE(queue.jobs.empty()) << hook.tag << " disposed";
    }
}

// A hook's list may be written at one level only: the hooks push it exactly while the card is at
// that level, whichever level the card was made at, and a list written empty pushes nothing.
TEST_F(CardTest, PerPlayHooksFollowTheLevelThatWritesTheirList) {
    struct Hook {
        const char* tag;
        tables::TableText tables::Card_AbilityRow::*column;
        void (*call)(Card&, IBattleContext*);
    };
    const Hook hooks[] = {
        {"cardExe", &tables::Card_AbilityRow::CardExeBehaviors, [](Card& c, IBattleContext* b) { c.OnCardExe(b); }},
        {"hit", &tables::Card_AbilityRow::TakeDamageBehaviors, [](Card& c, IBattleContext* b) { c.OnTakeDamage(b); }},
        {"heldHit", &tables::Card_AbilityRow::TakeDamageOnHands, [](Card& c, IBattleContext* b) { c.TakeDamageOnHands(b); }},
        {"heldPlay", &tables::Card_AbilityRow::ExeCardOnHands, [](Card& c, IBattleContext* b) { c.ExeCardOnHands(b); }},
        {"added", &tables::Card_AbilityRow::AddHandBehaviors, [](Card& c, IBattleContext* b) { c.OnAddHand(b); }},
        {"left", &tables::Card_AbilityRow::LeaveCemeteryBehaviors, [](Card& c, IBattleContext* b) { c.OnLeaveCemetery(b); }},
    };
    for (const Hook& hook : hooks) {
        for (const int32_t writer : {0, 1, 2}) {
            std::vector<tables::Card_AbilityRow> rows;
            for (int32_t level = 0; level < 3; ++level) {
                auto row = AbilityRow("C", level, 1, "[" + Rec("x") + "]");
                if (level == writer) row.*hook.column = "[" + Rec(hook.tag) + "]";
                if (level != writer && level == 1) row.*hook.column = "[]";
                rows.push_back(row);
            }
            for (const int32_t madeAt : {0, writer}) {
                auto card = MakeCard("C", rows);
                card->SetEnhance(madeAt);
                card->OnExecute({}, &battle);
                for (const int32_t level : {0, 1, 2, writer}) {
                    card->SetEnhance(level);
                    queue.RunAll();
                    queue.jobs.clear();
                    Journal().clear();
                    hook.call(*card, &battle);
                    queue.RunAll();
                    const auto ran = std::count(Journal().begin(), Journal().end(), std::string("run:") + hook.tag + ":0");
                    EXPECT_EQ(ran, level == writer ? 1 : 0)
                        << hook.tag << " written at " << writer << ", made at " << madeAt << ", asked at " << level;
                }
            }
        }
    }
}

TEST_F(CardTest, DescriptionFollowsDynamicCountsFromTheHandToTheDiscardPile) {
    FakeObserver observer;
    battle.observer = &observer;
    auto card = MakeCard("C", {AbilityRow("C", 0)});
    int invalidations = 0;
    auto sub = card->OnDescriptionInvalidated().Subscribe([&](const bool& sparkle) {
        EXPECT_FALSE(sparkle);
        ++invalidations;
    });
    observer.EmitDynamicCountChanged(CardBhCountType::CemeteryCardCount);
    EXPECT_EQ(invalidations, 0);
    card->OnAddHand(&battle);
    observer.EmitDynamicCountChanged(CardBhCountType::CemeteryCardCount);
    EXPECT_EQ(invalidations, 1);
    card->OnLeaveCemetery(&battle);
    observer.EmitDynamicCountChanged(CardBhCountType::CemeteryCardCount);
    EXPECT_EQ(invalidations, 1);
}

TEST_F(CardTest, HandModeRaisesTheEventThenEveryBehaviourReacts) {
    auto rowOf = AbilityRow("C", 0, 1, "[" + Rec("x") + "]");
    rowOf.RemainOnHands = "[" + Rec("held") + "]";
    auto card = MakeCard("C", {rowOf});
    std::vector<HandCardMode> modes;
    auto sub = card->OnHandMode().Subscribe([&](HandCardMode m) { modes.push_back(m); });
    card->OnHandCardMode(HandCardMode::Use, &battle);
    EXPECT_EQ(modes, (std::vector<HandCardMode>{HandCardMode::Use}));
    EXPECT_EQ(Journal(), (std::vector<std::string>{"mode:x:Use", "mode:held:Use"}));
    EXPECT_TRUE(card->WorksWhileHeld());
}

// The mode hook reaches the behaviours of every timing list, list after list in timing order and
// in order within a list, with empty lists between them: for the instance that read the cells,
// for a copy of the kept objects and for the other level alike. A ramp in the last list counts.
TEST_F(CardTest, HandModeReachesEveryTimingListInOrder) {
    auto first = AbilityRow("C", 0, 1, "[" + Rec("execute") + "]");
    first.RemainOnHands = "[" + Rec("remain1") + "," + Rec("remain2") + "]";
    first.AddHandBehaviors = "[" + Rec("addHand") + "]";
    first.TakeDamageBehaviors = "[" + Rec("takeDamage") + "]";
    auto second = AbilityRow("C", 1, 1);
    second.TakeDamageBehaviors = "[" + Rec("onlyLast", R"(,"ramp":true)") + "]";
    auto base = MakeCard("C", {first, second});
    auto copy = base->Clone();
    const std::vector<std::string> levelZero = {"mode:execute:Use", "mode:remain1:Use", "mode:remain2:Use",
                                                "mode:addHand:Use", "mode:takeDamage:Use"};
    for (Card* card : {base.get(), copy.get()}) {
        Journal().clear();
        card->OnHandCardMode(HandCardMode::Use, &battle);
        EXPECT_EQ(Journal(), levelZero);
        card->SetEnhance(1);
        Journal().clear();
        card->OnHandCardMode(HandCardMode::Origin, &battle);
        EXPECT_EQ(Journal(), (std::vector<std::string>{"mode:onlyLast:Origin"}));
        EXPECT_TRUE(card->IsUseRamp());
    }
    auto plainRow = first;
    plainRow.CardCode = "P";
    auto plain = MakeCard("P", {plainRow});
    ASSERT_EQ(plain->Behaviors(CardTiming::TakeDamage).size(), 1u);
    EXPECT_FALSE(plain->IsUseRamp());
}

TEST_F(CardTest, InHandListsAreAwaitedInOrder) {
    auto rowOf = AbilityRow("C", 0);
    rowOf.TurnStartOnHands = "[" + Rec("t1") + "," + Rec("t2") + "]";
    rowOf.NextTurnBehaviors = "[" + Rec("next") + "]";
    auto card = MakeCard("C", {rowOf});
    auto turnStart = card->TurnStartOnHandsAsync(&battle, {});
    EXPECT_TRUE(turnStart.IsCompletedSuccessfully());
    const std::vector<Creature*> three{nullptr, nullptr, nullptr};
    auto next = card->ExecuteNextTurnBehaviorsAsync(three, &battle, {});
    EXPECT_TRUE(next.IsCompletedSuccessfully());
    EXPECT_TRUE(card->HasNextTurnBehaviors());
    EXPECT_EQ(Journal(), (std::vector<std::string>{"run:t1:0", "run:t2:0", "run:next:3"}));
    EXPECT_TRUE(queue.jobs.empty());
}

// The caller's token reaches the in-hand lists: cancelled, the list ends cancelled before any of
// its behaviours runs; live, every behaviour runs. A card without the list completes at once
// either way.
TEST_F(CardTest, InHandListsFollowTheCallersToken) {
    using HandList = ::cb::platform::async::Task<void> (Card::*)(IBattleContext*, const ::cb::platform::async::CancellationToken&);
    auto turnStartRow = AbilityRow("C", 0);
    turnStartRow.TurnStartOnHands = "[" + Rec("a") + "," + Rec("b") + "]";
    auto remainRow = AbilityRow("C", 0);
    remainRow.RemainOnHands = "[" + Rec("a") + "," + Rec("b") + "]";
    const std::pair<const char*, std::pair<HandList, tables::Card_AbilityRow>> cases[] = {
        {"turn start", {&Card::TurnStartOnHandsAsync, turnStartRow}},
        {"remain", {&Card::RemainOnHandsAsync, remainRow}},
    };
    for (const auto& [name, c] : cases) {
        const auto& [await, row] = c;
        auto card = MakeCard("C", {row});
        auto bare = MakeCard("C", {AbilityRow("C", 0)});
        ::cb::platform::async::CancellationTokenSource cancelled;
        cancelled.Cancel();
        Journal().clear();
        auto stopped = ((*card).*await)(&battle, cancelled.Token());
        EXPECT_TRUE(stopped.IsCanceled()) << name;
        EXPECT_TRUE(Journal().empty()) << name;
        auto none = ((*bare).*await)(&battle, cancelled.Token());
        EXPECT_TRUE(none.IsCompletedSuccessfully()) << name;
        ::cb::platform::async::CancellationTokenSource live;
        auto ran = ((*card).*await)(&battle, live.Token());
        EXPECT_TRUE(ran.IsCompletedSuccessfully()) << name;
        EXPECT_EQ(Journal(), (std::vector<std::string>{"run:a:0", "run:b:0"})) << name;
    }
}

// Each source holds one modifier: a new one from the same source replaces it, the sums count
// every source's, and taking one source's off leaves the others' (the list outgrows its first
// storage from the second source on). A card made after one with modifiers was freed has none.
TEST_F(CardTest, ModifiersAreHeldOnePerSourceAndSummed) {
    const int sources[3] = {};
    const struct Step {
        int source;
        bool remove;
        int32_t continuous, discount;
        int32_t count, cost;  // ContinuousCount and Cost after the step (the base cost is 5)
    } steps[] = {
        {0, false, 1, 1, 2, 4}, {1, false, 2, 0, 4, 4}, {2, false, 0, 2, 4, 2}, {0, false, 3, 0, 6, 3},
        {1, true, 0, 0, 4, 3},  {0, true, 0, 0, 1, 3},  {1, true, 0, 0, 1, 3},  {2, true, 0, 0, 1, 5},
        {1, false, -3, -1, -2, 6},
    };
    auto card = MakeCard("C", {AbilityRow("C", 0, 5)});
    for (size_t i = 0; i < std::size(steps); ++i) {
        const Step& step = steps[i];
        const void* source = &sources[step.source];
        if (step.remove) {
            card->RemoveModifier(source);
        } else {
            CardModifier m;
            m.Continuous = step.continuous;
            m.Discount = step.discount;
            card->ApplyModifier(source, m);
        }
        EXPECT_EQ(card->ContinuousCount(), step.count) << "step " << i;
        EXPECT_EQ(card->Cost(), step.cost) << "step " << i;
    }
    card.reset();
    auto next = MakeCard("C", {AbilityRow("C", 0, 5)});
    EXPECT_EQ(next->ContinuousCount(), 1);
    CardModifier m;
    m.Continuous = 1;
    next->ApplyModifier(&sources[0], m);
    EXPECT_EQ(next->ContinuousCount(), 2);
    EXPECT_EQ(next->Cost(), 5);
}

TEST_F(CardTest, BattleEndClearsModifiersAndPutsASelfEnhancingCardBack) {
    auto card = MakeCard("C", {AbilityRow("C", 0, 1, "[" + Rec("r", R"(,"ramp":true)") + "]"), AbilityRow("C", 1, 1)});
    EXPECT_TRUE(card->IsUseRamp());
    card->SetEnhance(1);
    CardModifier m;
    m.Discount = 1;
    m.DamageBonus = 0.5f;
    card->ApplyModifier(this, m);
    EXPECT_FLOAT_EQ(card->DamageMultiplier(), 1.5f);
    EXPECT_EQ(card->Cost(), 0);
    card->OnBattleEnd(&battle);
    EXPECT_EQ(card->Enhance(), 0);
    EXPECT_FLOAT_EQ(card->DamageMultiplier(), 1.0f);
    EXPECT_EQ(card->Cost(), 1);

    auto plain = MakeCard("P", {AbilityRow("P", 0), AbilityRow("P", 1)});
    plain->SetEnhance(1);
    plain->OnBattleEnd(&battle);
    EXPECT_EQ(plain->Enhance(), 1);
}

TEST_F(CardTest, ConditionalMultiplierMultipliesTheModifiersWhoseConditionsHold) {
    auto card = MakeCard("C", {AbilityRow("C", 0)});
    BhCdTestFlag yes, no;
    no.pass = false;
    int a = 0, b = 0, c = 0;
    CardModifier m1;
    m1.ConditionalMultiplier = 0.5f;
    m1.HitConditions = {&yes};
    CardModifier m2;
    m2.ConditionalMultiplier = 1.0f;
    m2.HitConditions = {&yes, &no};
    CardModifier m3;
    m3.ConditionalMultiplier = 0.2f;
    BehaviorConditionArgs hit;
    EXPECT_FLOAT_EQ(card->GetConditionalMultiplier(hit, &battle), 1.0f);
    card->ApplyModifier(&a, m1);
    card->ApplyModifier(&b, m2);
    card->ApplyModifier(&c, m3);
    EXPECT_FLOAT_EQ(card->GetConditionalMultiplier(hit, &battle), 1.5f * 1.2f);
    card->ApplyModifier(&a, CardModifier{});  // replaced: one modifier per source
    EXPECT_FLOAT_EQ(card->GetConditionalMultiplier(hit, &battle), 1.2f);
}

TEST_F(CardTest, AutoPhaseTable) {
    struct Case {
        const char* name;
        std::vector<const char*> phases;
        bool extinction;
        AutoPhase expected;
    };
    const Case cases[] = {
        {"Never wins", {"Attack", "Never", "Last"}, false, AutoPhase::Never},
        {"Last before lowest", {"Attack", "Last"}, false, AutoPhase::Last},
        {"lowest", {"Defend", "DrawUp", "Attack"}, false, AutoPhase::DrawUp},
        {"Dump with None", {"Dump", "None"}, false, AutoPhase::None},
        {"Dump alone", {"Dump"}, false, AutoPhase::Dump},
        {"None with a real phase", {"None", "Attack"}, false, AutoPhase::Attack},
        {"none, extinction", {}, true, AutoPhase::Dump},
        {"none", {}, false, AutoPhase::None},
    };
    for (const auto& c : cases) {
        std::string list = "[";
        for (size_t i = 0; i < c.phases.size(); ++i) {
            if (i) list += ",";
            list += Rec("p", std::string(R"(,"phase":")") + c.phases[i] + "\"");
        }
        list += "]";
        auto rowOf = AbilityRow("C", 0, 1, list);
        if (c.extinction) rowOf.Keywords = R"([{"$type":"CKeyExtinction"}])";
        EXPECT_EQ(MakeCard("C", {rowOf})->GetAutoPhase(), c.expected) << c.name;
    }
}

TEST_F(CardTest, PlaySupportFromTheCurrentLevel) {
    auto base = AbilityRow("C", 0, 1,
                           "[" + Rec("a", R"(,"hits":2,"motion":"Guard")") + "," + Rec("b", R"(,"hits":3)") +
                               R"(,{"$type":"CardBhTestSelect","count":0,"verb":"skip"},{"$type":"CardBhTestSelect","count":2,"verb":"discard"}])");
    base.UseConditions = R"([{"$type":"CUConTestFlag","met":true,"text":"one"},{"$type":"CUConTestFlag","met":false,"text":"two"},{"$type":"CUConTestFlag","met":false,"text":"three"}])";
    auto card = MakeCard("C", {base, AbilityRow("C", 1)});
    EXPECT_EQ(card->AttackCountPerUse(), 3);
    EXPECT_EQ(card->GetMainMotionType(), CardMotionType::Guard);
    const auto estimate = card->GetAutoEstimate(&battle);
    EXPECT_EQ(estimate.HitCount, 5);
    EXPECT_EQ(estimate.ShieldGain, 2);
    std::string failure;
    EXPECT_FALSE(card->CheckUseConditions(&battle, failure));
    EXPECT_EQ(failure, "two");
    int32_t count = 0;
    HandSelectMode mode = HandSelectMode::Exact;
    std::string verb;
    ASSERT_TRUE(card->TryGetHandSelectRequirement(&battle, count, mode, verb));
    EXPECT_EQ(count, 2);
    EXPECT_EQ(mode, HandSelectMode::UpTo);
    EXPECT_EQ(verb, "discard");

    card->SetEnhance(1);  // the enhance level has none of these
    EXPECT_EQ(card->AttackCountPerUse(), 1);
    EXPECT_EQ(card->GetMainMotionType(), CardMotionType::None);
    failure.clear();
    EXPECT_TRUE(card->CheckUseConditions(&battle, failure));
    EXPECT_TRUE(failure.empty());
    EXPECT_FALSE(card->TryGetHandSelectRequirement(&battle, count, mode, verb));
}

// The auto-play questions answered from the lists as they were read: by the instance that read
// them, by a copy made from the kept objects and after the level changed, alike. Each held timing
// list alone makes a card work while held; the other lists do not.
TEST_F(CardTest, AutoPlayQuestionsFollowTheCurrentLevelInEveryInstance) {
    using Column = tables::TableText tables::Card_AbilityRow::*;
    struct Case {
        const char* name;
        std::string execute;
        Column column;  // one more list filled, or none
        AutoPhase phase;
        int32_t select;  // the count asked, 0 for none
        bool held;
    };
    const std::string select2 = R"({"$type":"CardBhTestSelect","count":2,"verb":"pick"})";
    const std::string select0 = R"({"$type":"CardBhTestSelect","count":0,"verb":"skip"})";
    const std::string attack = Rec("a", R"(,"phase":"Attack")");
    const std::string never = Rec("n", R"(,"phase":"Never")");
    const Case cases[] = {
        {"attack", "[" + attack + "]", nullptr, AutoPhase::Attack, 0, false},
        {"never and a selection", "[" + attack + "," + never + "," + select2 + "]", nullptr, AutoPhase::Never, 2, false},
        {"a selection asking none", "[" + select0 + "," + attack + "]", nullptr, AutoPhase::Attack, 0, false},
        {"nothing to execute", "[]", nullptr, AutoPhase::None, 0, false},
        {"remain", "[" + attack + "]", &tables::Card_AbilityRow::RemainOnHands, AutoPhase::Attack, 0, true},
        {"turn start", "[]", &tables::Card_AbilityRow::TurnStartOnHands, AutoPhase::None, 0, true},
        {"added", "[]", &tables::Card_AbilityRow::AddHandBehaviors, AutoPhase::None, 0, true},
        {"hit in hand", "[]", &tables::Card_AbilityRow::TakeDamageOnHands, AutoPhase::None, 0, true},
        {"played in hand", "[]", &tables::Card_AbilityRow::ExeCardOnHands, AutoPhase::None, 0, true},
        {"next turn", "[]", &tables::Card_AbilityRow::NextTurnBehaviors, AutoPhase::None, 0, false},
        {"hit after playing", "[]", &tables::Card_AbilityRow::TakeDamageBehaviors, AutoPhase::None, 0, false},
    };
    const auto expectAnswers = [&](const Card& card, const Case& c, const char* which) {
        EXPECT_EQ(card.GetAutoPhase(), c.phase) << c.name << ", " << which;
        EXPECT_EQ(card.WorksWhileHeld(), c.held) << c.name << ", " << which;
        int32_t count = 0;
        HandSelectMode mode = HandSelectMode::Exact;
        std::string verb;
        EXPECT_EQ(card.TryGetHandSelectRequirement(&battle, count, mode, verb), c.select > 0) << c.name << ", " << which;
        EXPECT_EQ(count, c.select) << c.name << ", " << which;
    };
    const Case& plain = cases[0];
    for (const Case& c : cases) {
        auto rowOf = AbilityRow("C", 0, 1, c.execute);
        if (c.column != nullptr) rowOf.*c.column = "[" + Rec("extra") + "]";
        // Level 1 is the plain attack; level 2 this case again.
        auto levelTwo = rowOf;
        levelTwo.Level = 2;
        auto card = MakeCard("C", {rowOf, AbilityRow("C", 1, 1, plain.execute), levelTwo});
        expectAnswers(*card, c, "reading instance");
        auto copy = card->Clone();
        expectAnswers(*copy, c, "copy");
        copy->SetEnhance(1);
        expectAnswers(*copy, plain, "copy at level 1");
        copy->SetEnhance(2);
        expectAnswers(*copy, c, "copy at level 2");
    }
}

// The kept auto-play answers follow every change of the card's own that moves one of them, read
// or not since: its level (set, or written straight into the property), keywords added, taken
// away or restored as removed, and a target type set for the battle and cleared at its end. At
// every step they are what the questions themselves answer, what a new copy of the card reads,
// and the table's: a kept answer the change should have cleared would show.
TEST_F(CardTest, KeptAutoPlayAnswersFollowEveryChangeOfTheCard) {
    const std::string attack = Rec("a", R"(,"phase":"Attack")");
    const std::string select2 = R"({"$type":"CardBhTestSelect","count":2,"verb":"pick"})";
    auto level0 = AbilityRow("K", 0, 1, "[" + attack + "]");
    level0.TargetType = tables::CardTargetType::OneTarget;
    // Level 1 asks for hand cards, works while held and purges the deck.
    auto level1 = AbilityRow("K", 1, 1, "[" + select2 + "," + attack + "]");
    level1.TargetType = tables::CardTargetType::OneTarget;
    level1.RemainOnHands = "[" + Rec("held") + "]";
    level1.Keywords = R"([{"$type":"CKeyExtinction"}])";
    // Level 2 executes nothing and has a use condition.
    auto level2 = AbilityRow("K", 2, 1, "[]");
    level2.TargetType = tables::CardTargetType::Player;
    level2.UseConditions = R"([{"$type":"CUConTestFlag","met":true,"text":"a"}])";
    auto card = MakeCard("K", {level0, level1, level2});
    FakeHandCard hand(card.get());
    const CKeyUnavailable unavailable;
    const CKeyExtinction extinction;

    using T = tables::CardTargetType;
    struct Step {
        const char* name;
        std::function<void(Card&)> change;
        AutoPhase phase;
        T target;
        bool asks, selects, purges, held;
    };
    const Step steps[] = {
        {"as made", [](Card&) {}, AutoPhase::Attack, T::OneTarget, false, false, false, false},
        {"level 1", [](Card& c) { c.SetEnhance(1); }, AutoPhase::Attack, T::OneTarget, false, true, true, true},
        {"level 2 written", [](Card& c) { c.EnhanceRx().SetValue(2); }, AutoPhase::None, T::Player, true, false, false,
         false},
        // A level that executes nothing is dumped once it purges the deck.
        {"extinction added where nothing executes", [](Card& c) { c.AddKeyword(std::make_unique<CKeyExtinction>()); },
         AutoPhase::Dump, T::Player, true, false, true, false},
        {"extinction taken where nothing executes", [&](Card& c) { c.RemoveKeyword(extinction); }, AutoPhase::None,
         T::Player, true, false, false, false},
        {"level 0 written", [](Card& c) { c.EnhanceRx().SetValue(0); }, AutoPhase::Attack, T::OneTarget, false, false,
         false, false},
        {"refusing keyword added", [](Card& c) { c.AddKeyword(std::make_unique<CKeyUnavailable>()); },
         AutoPhase::Attack, T::OneTarget, true, false, false, false},
        {"refusing keyword taken", [&](Card& c) { c.RemoveKeyword(unavailable); }, AutoPhase::Attack, T::OneTarget,
         false, false, false, false},
        {"extinction added", [](Card& c) { c.AddKeyword(std::make_unique<CKeyExtinction>()); }, AutoPhase::Attack,
         T::OneTarget, false, false, true, false},
        {"extinction taken", [&](Card& c) { c.RemoveKeyword(extinction); }, AutoPhase::Attack, T::OneTarget, false,
         false, false, false},
        {"target set", [](Card& c) { c.SetTargetTypeOverride(T::AllTarget); }, AutoPhase::Attack, T::AllTarget, false,
         false, false, false},
        {"battle ends", [&](Card& c) { c.OnBattleEnd(&battle); }, AutoPhase::Attack, T::OneTarget, false, false, false,
         false},
        {"level 1 again", [](Card& c) { c.SetEnhance(1); }, AutoPhase::Attack, T::OneTarget, false, true, false, true},
        {"removals restored away", [](Card& c) { c.RestoreRemovedKeywordTypes({}); }, AutoPhase::Attack,
         T::OneTarget, false, true, true, true},
        // Without a target of its own the answers kept through the end are still the card's.
        {"battle ends at level 1", [&](Card& c) { c.OnBattleEnd(&battle); }, AutoPhase::Attack, T::OneTarget, false,
         true, true, true},
        {"level 2 after the end", [](Card& c) { c.SetEnhance(2); }, AutoPhase::None, T::Player, true, false, false,
         false},
        {"target set at level 2", [](Card& c) { c.SetTargetTypeOverride(T::AllTarget); }, AutoPhase::None,
         T::AllTarget, true, false, false, false},
        {"battle ends at level 2", [&](Card& c) { c.OnBattleEnd(&battle); }, AutoPhase::None, T::Player, true, false,
         false, false},
    };
    for (const Step& step : steps) {
        (void)card->KeptAutoFacts();  // read before the change, so a stale answer would be kept
        step.change(*card);
        const Card::AutoFacts& kept = card->KeptAutoFacts();
        EXPECT_EQ(kept.Phase, step.phase) << step.name;
        EXPECT_EQ(kept.TargetType, step.target) << step.name;
        EXPECT_EQ(kept.UseChecksAskBattle, step.asks) << step.name;
        EXPECT_EQ(kept.MaySelectHand, step.selects) << step.name;
        EXPECT_EQ(kept.PurgesDeck, step.purges) << step.name;
        EXPECT_EQ(kept.WorksWhileHeld, step.held) << step.name;

        EXPECT_EQ(kept.Phase, card->GetAutoPhase()) << step.name;
        EXPECT_EQ(kept.TargetType, card->TargetType()) << step.name;
        EXPECT_EQ(kept.PurgesDeck, card->HasKeyword<CKeyExtinction>()) << step.name;
        EXPECT_EQ(kept.WorksWhileHeld, card->WorksWhileHeld()) << step.name;
        // An answer kept as needing no battle is the one the battle would give.
        if (!kept.UseChecksAskBattle) {
            EXPECT_TRUE(card->PassesUseChecks(&hand, &battle)) << step.name;
        }
        int32_t count = 0;
        HandSelectMode mode = HandSelectMode::Exact;
        std::string verb;
        if (!kept.MaySelectHand) {
            EXPECT_FALSE(card->TryGetHandSelectRequirement(&battle, count, mode, verb)) << step.name;
        }

        const auto copy = card->Clone();
        const Card::AutoFacts& fresh = copy->KeptAutoFacts();
        EXPECT_EQ(std::tie(kept.Phase, kept.TargetType, kept.UseChecksAskBattle, kept.MaySelectHand, kept.PurgesDeck,
                           kept.WorksWhileHeld),
                  std::tie(fresh.Phase, fresh.TargetType, fresh.UseChecksAskBattle, fresh.MaySelectHand,
                           fresh.PurgesDeck, fresh.WorksWhileHeld))
            << step.name;
    }
    // The refusing keyword, while held, did refuse the play.
    card->AddKeyword(std::make_unique<CKeyUnavailable>());
    EXPECT_TRUE(card->KeptAutoFacts().UseChecksAskBattle);
    EXPECT_FALSE(card->PassesUseChecks(&hand, &battle));
}

namespace {
// A level's execute list, and whether its estimate reads the battle.
struct EstimateCase {
    const char* name;
    std::string execute;
    bool reads;
};
// Every field of an estimate, compared at once.
auto EstimateFields(const CardEffectEstimate& e) {
    return std::tie(e.RawDamagePerHit, e.HitCount, e.ShieldGain, e.ManaGain, e.BuffCode, e.BuffStacks, e.BuffTargetsEnemy,
                    e.HealAmount, e.SelfDamage, e.DrawCount, e.DispelBuffCode, e.ReadsBattle);
}
}  // namespace

// A card's kept estimate is what a fresh one says at every step: while the battle's mana and
// hand move, after its target type is set and cleared with the battle's end, and after its level
// changes. Only an estimate of fixed numbers is kept; one that counts any of the battle's state
// says it read the battle, and so is read again at every ask.
TEST_F(CardTest, AKeptEstimateIsTheFreshOneWhateverChanges) {
    const EstimateCase cases[] = {
        {"fixed numbers",
         R"([{"$type":"CardBhApplyDamage","damageValue":30,"damageCount":2},)"
         R"({"$type":"CardBhShield","count":{"count":4}},{"$type":"CardBhBuff","buff":"Weak","count":{"count":2}},)"
         R"({"$type":"CardBhDraw","count":{"count":1}},)"
         R"({"$type":"CardBhAddMana","count":{"type":"RangeNumber","rangeCount":2}}])",
         false},
        {"shield of the mana", R"([{"$type":"CardBhShield","count":{"type":"CurrentMana"}}])", true},
        {"draw of the hand", R"([{"$type":"CardBhDraw","count":{"type":"HandCardsCount"}}])", true},
        {"mana of the hand", R"([{"$type":"CardBhAddMana","count":{"type":"HandCardsCount"}}])", true},
        {"buff of the mana",
         R"([{"$type":"CardBhApplyDamage","damageValue":10},{"$type":"CardBhBuff","buff":"Weak","count":{"type":"CurrentMana"}}])",
         true},
    };
    for (const EstimateCase& c : cases) {
        auto level0 = AbilityRow("E", 0, 1, c.execute);
        level0.TargetType = tables::CardTargetType::Player;
        auto level1 = AbilityRow("E", 1, 1, R"([{"$type":"CardBhApplyDamage","damageValue":50}])");
        auto card = MakeCard("E", {level0, level1});
        FakeHandCard held(card.get());
        hands.mana = 3;
        hands.handCards.clear();
        const std::pair<const char*, std::function<void()>> steps[] = {
            {"as made", [] {}},
            {"mana moves", [&] { hands.mana = 7; }},
            {"hand grows", [&] { hands.handCards.push_back(&held); }},
            {"target set", [&] { card->SetTargetTypeOverride(tables::CardTargetType::OneTarget); }},
            {"battle ends", [&] { card->OnBattleEnd(&battle); }},
            {"level 1", [&] { card->SetEnhance(1); }},
            {"level 0 written", [&] { card->EnhanceRx().SetValue(0); }},
        };
        int32_t moved = 0;
        CardEffectEstimate before = card->KeptAutoEstimate(&battle);
        for (const auto& [name, change] : steps) {
            change();
            const CardEffectEstimate& kept = card->KeptAutoEstimate(&battle);
            const CardEffectEstimate fresh = card->GetAutoEstimate(&battle);
            EXPECT_EQ(EstimateFields(kept), EstimateFields(fresh)) << c.name << ", " << name;
            if (card->Enhance() == 0) {
                EXPECT_EQ(kept.ReadsBattle, c.reads) << c.name << ", " << name;
            }
            moved += EstimateFields(kept) != EstimateFields(before) ? 1 : 0;
            before = kept;
        }
        // Each case's estimate did move on the way, so a stale one would have shown.
        EXPECT_GE(moved, 2) << c.name;
    }
    hands.handCards.clear();
}

// The instances of one card keep one estimate per level that read nothing of the battle, for
// the cards of the level's own target type: each instance's kept estimate is its fresh one, the
// estimate of such a level is the same object for all of them (also for an instance made after,
// as the next battle's deck), and a card with a target type of its own or a level that reads the
// battle keeps its own.
TEST_F(CardTest, TheInstancesOfACardShareTheEstimateOfALevelThatReadsNoBattle) {
    const EstimateCase cases[] = {
        {"fixed numbers",
         R"([{"$type":"CardBhApplyDamage","damageValue":30,"damageCount":2},)"
         R"({"$type":"CardBhBuff","buff":"Weak","count":{"count":2}},{"$type":"CardBhShield","count":{"count":4}}])",
         false},
        {"shield of the mana", R"([{"$type":"CardBhShield","count":{"type":"CurrentMana"}}])", true},
    };
    for (const EstimateCase& c : cases) {
        auto level0 = AbilityRow("E", 0, 1, c.execute);
        level0.TargetType = tables::CardTargetType::Player;
        auto base = MakeCard("E", {level0, AbilityRow("E", 1, 1, R"([{"$type":"CardBhApplyDamage","damageValue":50}])")});
        hands.mana = 3;
        auto first = base->Clone();
        auto aimed = base->Clone();
        aimed->SetTargetTypeOverride(tables::CardTargetType::OneTarget);
        auto raised = base->Clone();
        raised->SetEnhance(1);
        const CardEffectEstimate* firstKept = &first->KeptAutoEstimate(&battle);
        const CardEffectEstimate* aimedKept = &aimed->KeptAutoEstimate(&battle);
        const CardEffectEstimate* raisedKept = &raised->KeptAutoEstimate(&battle);
        auto later = base->Clone();
        const CardEffectEstimate* laterKept = &later->KeptAutoEstimate(&battle);
        for (const Card* card : {first.get(), aimed.get(), raised.get(), later.get()})
            EXPECT_EQ(EstimateFields(card->KeptAutoEstimate(&battle)), EstimateFields(card->GetAutoEstimate(&battle))) << c.name;
        EXPECT_EQ(firstKept == laterKept, !c.reads) << c.name;
        EXPECT_NE(firstKept, aimedKept) << c.name;
        EXPECT_NE(firstKept, raisedKept) << c.name;
        // The card aimed at an enemy tells its buff on enemies from the level's on its own side.
        EXPECT_EQ(aimedKept->BuffTargetsEnemy, !c.reads) << c.name;
        EXPECT_FALSE(firstKept->BuffTargetsEnemy) << c.name;
        // A level shared by its instances keeps its one estimate after a change of the mana.
        hands.mana = 7;
        EXPECT_EQ(EstimateFields(later->KeptAutoEstimate(&battle)), EstimateFields(later->GetAutoEstimate(&battle))) << c.name;
        // The aimed card's own target type cleared: it takes the level's estimate too.
        aimed->SetTargetTypeOverride(std::nullopt);
        EXPECT_EQ(&aimed->KeptAutoEstimate(&battle) == firstKept, !c.reads) << c.name;
    }
}

// An estimate filled again by another card is that card's fresh estimate: nothing of the earlier
// one is left in any field.
TEST_F(CardTest, AnEstimateFilledAgainIsTheFreshOne) {
    auto card = MakeCard("C", {AbilityRow("C", 0, 1, "[" + Rec("a", R"(,"hits":2)") + "]")});
    CardEffectEstimate kept{7.5f, 3, 4, 5, "Poison", 6, true, 8, 9, 10, "Stun"};
    card->GetAutoEstimate(&battle, kept);
    const CardEffectEstimate fresh = card->GetAutoEstimate(&battle);
    EXPECT_EQ(fresh.HitCount, 2);
    EXPECT_EQ(fresh.ShieldGain, 1);
    EXPECT_EQ(kept.RawDamagePerHit, fresh.RawDamagePerHit);
    EXPECT_EQ(kept.HitCount, fresh.HitCount);
    EXPECT_EQ(kept.ShieldGain, fresh.ShieldGain);
    EXPECT_EQ(kept.ManaGain, fresh.ManaGain);
    EXPECT_EQ(kept.BuffCode, fresh.BuffCode);
    EXPECT_EQ(kept.BuffStacks, fresh.BuffStacks);
    EXPECT_EQ(kept.BuffTargetsEnemy, fresh.BuffTargetsEnemy);
    EXPECT_EQ(kept.HealAmount, fresh.HealAmount);
    EXPECT_EQ(kept.SelfDamage, fresh.SelfDamage);
    EXPECT_EQ(kept.DrawCount, fresh.DrawCount);
    EXPECT_EQ(kept.DispelBuffCode, fresh.DispelBuffCode);
}

TEST_F(CardTest, ABehaviourCellThatDoesNotReadIsAnEmptyListNamingTheCard) {
    cb::log::LogCapture capture;
    auto rowOf = AbilityRow("Broken", 0, 1, R"([{"$type":"CardBhTestRecord","tag":5}])");
    auto card = MakeCard("Broken", {rowOf});
    EXPECT_TRUE(card->Behaviors(CardTiming::Execute).empty());
    EXPECT_EQ(capture.Count(cb::log::Level::Warning, "'Broken' level 0 column ExecuteBehaviors"), 1);
}

TEST_F(CardTest, InstancesReadTheAbilityCellsOnceAndOwnCopiesOfTheirObjects) {
    auto base = MakeCard("C", {AbilityRow("C", 0, 1, "[" + Rec("a") + R"(,{"$type":"CardBhTestTally","tally":4}])"),
                               AbilityRow("C", 1, 1, R"([{"$type":"CardBhTestTally","tally":9}])")});
    const int before = ReadTally::Reads();
    std::vector<std::unique_ptr<Card>> cards;
    for (int i = 0; i < 3; ++i) cards.push_back(base->Clone());
    for (const auto& card : cards) ASSERT_EQ(card->BehaviorsAt(0, CardTiming::Execute).size(), 2u);
    EXPECT_EQ(ReadTally::Reads() - before, 1);
    // Each level is read once, when an instance first needs it.
    for (const auto& card : cards) ASSERT_EQ(card->BehaviorsAt(1, CardTiming::Execute).size(), 1u);
    EXPECT_EQ(ReadTally::Reads() - before, 2);

    // A change to one instance's behaviour stays with it: neither the others nor later instances see it.
    auto& changed = dynamic_cast<CardBhTestRecord&>(*cards[0]->BehaviorsAt(0, CardTiming::Execute)[0]);
    changed.tag = "changed";
    cards.push_back(base->Clone());
    cards.push_back(std::move(base));
    for (size_t i = 1; i < cards.size(); ++i) {
        const auto& list = cards[i]->BehaviorsAt(0, CardTiming::Execute);
        EXPECT_NE(list[0].get(), &changed) << i;
        EXPECT_EQ(dynamic_cast<CardBhTestRecord&>(*list[0]).tag, "a") << i;
        EXPECT_EQ(dynamic_cast<CardBhTestTally&>(*list[1]).tally.value, 4) << i;
        EXPECT_EQ(dynamic_cast<CardBhTestTally&>(*cards[i]->BehaviorsAt(1, CardTiming::Execute)[0]).tally.value, 9) << i;
    }
}

// Cards of few and of many levels keep each level's objects apart, whichever level is read first.
// An ability is used as it is by every instance only when none of its objects keeps state (the
// card classes that say so, their gates and counts included, and an Extinction, whose card
// remembers its play); one object that does not (a class that does not say so, among the
// behaviours, keywords or use conditions) gives each instance copies of its own, as does a cell
// that does not read cleanly. A card's levels are told apart: a shared level beside an own one
// stays shared.
TEST_F(CardTest, OnlyAnAbilityWhoseObjectsKeepNoStateIsSharedByItsInstances) {
    const std::string damage =
        R"({"$type":"CardBhApplyDamage","damageValue":60,"conditions":[{"$type":"BhCdTargetHasBuff","buff":"Mark"}]})";
    const std::string others =
        R"({"$type":"CardBhBuff","buff":"Mark","count":{"count":2}},{"$type":"CardBgDraw","count":{"count":1}},)"
        R"({"$type":"CardBhShield","count":{"count":3}},{"$type":"CardBhAddMana","count":{"count":1}},)"
        R"({"$type":"CardBhDiscardHand","count":{"count":1}})";
    struct Case {
        const char* name;
        std::string execute, keywords, useConditions;
        bool shared;
    };
    const Case cases[] = {
        {"card classes with gates and counts", "[" + damage + "," + others + "]",
         R"([{"$type":"CKeyVanguard"},{"$type":"CKeyRestrict"},{"$type":"CKeyVolatile"}])", "", true},
        {"nothing at all", "[]", "", "", true},
        {"an Extinction among the keywords", "[" + damage + "]", R"([{"$type":"CKeyVanguard"},{"$type":"CKeyExtinction"}])",
         "", true},
        {"a keyword that does not say", "[" + damage + "]", R"([{"$type":"CKeyVanguard"},{"$type":"CKeyTestVeto"}])", "",
         false},
        {"a behaviour that does not say", "[" + damage + "," + Rec("a") + "]", "", "", false},
        {"a use condition that does not say", "[" + damage + "]", "", R"([{"$type":"CUConTestFlag"}])", false},
        {"a cell that does not read cleanly", "[null," + damage + "]", "", "", false},
    };
    for (const auto& c : cases) {
        cb::log::LogCapture capture;
        auto level0 = AbilityRow("C", 0, 1, c.execute);
        level0.Keywords = c.keywords;
        level0.UseConditions = c.useConditions;
        // Level 1 holds only a shared class, whatever level 0 holds.
        auto base = MakeCard("C", {level0, AbilityRow("C", 1, 1, "[" + damage + "]")});
        auto first = base->Clone();
        auto second = base->Clone();
        for (const Card* card : {first.get(), second.get()}) {
            EXPECT_EQ(&card->BehaviorsAt(0, CardTiming::Execute) == &base->BehaviorsAt(0, CardTiming::Execute), c.shared)
                << c.name;
            EXPECT_EQ(&card->BehaviorsAt(1, CardTiming::Execute), &base->BehaviorsAt(1, CardTiming::Execute)) << c.name;
        }
        const auto keywordsOf = [](const Card& card) { return card.EffectiveKeywords(); };
        const auto own = keywordsOf(*first), other = keywordsOf(*second);
        ASSERT_EQ(own.size(), other.size()) << c.name;
        for (size_t i = 0; i < own.size(); ++i) EXPECT_EQ(own[i] == other[i], c.shared) << c.name << " " << i;
        // Shared or copied, each instance reads the same lists.
        EXPECT_EQ(first->BehaviorsAt(0, CardTiming::Execute).size(), base->BehaviorsAt(0, CardTiming::Execute).size())
            << c.name;
    }
}

// An Extinction remembers its card's play until the battle ends: each instance's own, so playing
// one instance leaves another, and one made afterwards, as they were, and the battle's end makes
// the played one forget.
TEST_F(CardTest, AnExtinctionRemembersOnlyItsOwnInstancesPlay) {
    auto level0 = AbilityRow("C", 0, 1, R"([{"$type":"CardBgDraw","count":{"count":1}}])");
    level0.Keywords = R"([{"$type":"CKeyExtinction"}])";
    auto base = MakeCard("C", {level0});
    auto played = base->Clone();
    auto other = base->Clone();
    FakeHandCard playedHand(played.get()), otherHand(other.get());
    played->OnKeywordExecute(&playedHand, &battle);
    EXPECT_FALSE(played->IsKeywordCemeteryCheck(&playedHand, &battle));
    EXPECT_TRUE(other->IsKeywordCemeteryCheck(&otherHand, &battle));
    auto later = base->Clone();
    FakeHandCard laterHand(later.get());
    EXPECT_TRUE(later->IsKeywordCemeteryCheck(&laterHand, &battle));
    EXPECT_TRUE(base->IsKeywordCemeteryCheck(&laterHand, &battle));
    EXPECT_EQ(hands.vanished, (std::vector<IHandCard*>{&playedHand}));
    played->OnBattleEnd(&battle);
    EXPECT_TRUE(played->IsKeywordCemeteryCheck(&playedHand, &battle));
}

// The card remembers an Extinction's play for the keyword object that saw it: each level's
// keyword apart (a level left and taken again still remembers), an added one apart from the
// level's, forgotten at the battle's end whatever the level then (a card raised after its play
// starts the next battle at the played level as unplayed), with the added keyword dropped, and
// not copied with the card.
TEST_F(CardTest, AnExtinctionsPlayIsRememberedForTheKeywordThatSawIt) {
    auto level0 = AbilityRow("C", 0);
    level0.Keywords = R"([{"$type":"CKeyExtinction"}])";
    auto level1 = AbilityRow("C", 1);
    level1.Keywords = R"([{"$type":"CKeyExtinction"}])";
    auto base = MakeCard("C", {level0, level1, AbilityRow("C", 2)});
    const CKeyExtinction extinction;
    const auto add = [](Card& c) { c.AddKeyword(std::make_unique<CKeyExtinction>()); };
    const auto remove = [&](Card& c) { c.RemoveKeyword(extinction); };
    const auto level = [](int32_t value) { return [value](Card& c) { c.SetEnhance(value); }; };
    struct Case {
        const char* name;
        std::vector<std::function<void(Card&)>> before;  // then the play
        std::vector<std::function<void(Card&)>> after;
        bool copyAsked;  // the check is asked of a copy of the card
        bool passes;
    };
    const auto end = [this](Card& c) { c.OnBattleEnd(&battle); };
    const Case cases[] = {
        {"played", {}, {}, false, false},
        {"played, then raised to another level's keyword", {}, {level(1)}, false, true},
        {"played, raised and lowered again", {}, {level(1), level(0)}, false, false},
        {"played at level 1, lowered", {level(1)}, {level(0)}, false, true},
        {"played, the battle ended", {}, {end}, false, true},
        {"played, the battle ended at another level, lowered", {}, {level(1), end, level(0)}, false, true},
        {"played, its own removed and the removal lifted", {}, {remove, add}, false, false},
        {"played with an added one", {level(2), add}, {}, false, false},
        {"an added one played, dropped and added again", {level(2), add}, {remove, add}, false, true},
        {"an added one played, the battle ended", {level(2), add}, {end}, false, true},
        {"an added one played, the card copied", {level(2), add}, {}, true, true},
        {"played, the card copied", {}, {}, true, true},
    };
    for (const auto& c : cases) {
        auto card = base->Clone();
        for (const auto& step : c.before) step(*card);
        FakeHandCard hand(card.get());
        card->OnKeywordExecute(&hand, &battle);
        for (const auto& step : c.after) step(*card);
        std::unique_ptr<Card> copy = c.copyAsked ? card->Clone() : nullptr;
        Card& asked = copy ? *copy : *card;
        FakeHandCard askedHand(&asked);
        ASSERT_TRUE(asked.HasKeyword<CKeyExtinction>()) << c.name;
        hands.vanished.clear();
        EXPECT_EQ(asked.IsKeywordCemeteryCheck(&askedHand, &battle), c.passes) << c.name;
        EXPECT_EQ(hands.vanished.size(), c.passes ? 0u : 1u) << c.name;
    }
}

TEST_F(CardTest, EveryLevelHasItsOwnObjectsWhateverTheNumberOfLevels) {
    for (const int32_t levels : {1, 2, 3, 5}) {
        SCOPED_TRACE(levels);
        std::vector<tables::Card_AbilityRow> rows;
        for (int32_t level = 0; level < levels; ++level)
            rows.push_back(AbilityRow("C", level, 1, "[" + Rec("L" + std::to_string(level)) + "]"));
        auto base = MakeCard("C", rows);
        auto copy = base->Clone();
        // The copy reads its levels from the highest down, the base from the lowest up.
        for (int32_t i = 0; i < levels; ++i) {
            const int32_t down = levels - 1 - i;
            const auto& copied = copy->BehaviorsAt(down, CardTiming::Execute);
            ASSERT_EQ(copied.size(), 1u) << down;
            EXPECT_EQ(dynamic_cast<CardBhTestRecord&>(*copied[0]).tag, "L" + std::to_string(down));
        }
        for (int32_t level = 0; level < levels; ++level) {
            const auto& own = base->BehaviorsAt(level, CardTiming::Execute);
            ASSERT_EQ(own.size(), 1u) << level;
            EXPECT_EQ(dynamic_cast<CardBhTestRecord&>(*own[0]).tag, "L" + std::to_string(level));
            EXPECT_NE(own[0].get(), copy->BehaviorsAt(level, CardTiming::Execute)[0].get()) << level;
            for (int32_t other = 0; other < level; ++other)
                EXPECT_NE(own[0].get(), base->BehaviorsAt(other, CardTiming::Execute)[0].get()) << level << " " << other;
        }
        // Above the highest level the highest one's objects, below the base the base's.
        EXPECT_EQ(base->BehaviorsAt(levels + 2, CardTiming::Execute)[0].get(),
                  base->BehaviorsAt(levels - 1, CardTiming::Execute)[0].get());
        EXPECT_EQ(base->BehaviorsAt(-1, CardTiming::Execute)[0].get(), base->BehaviorsAt(0, CardTiming::Execute)[0].get());
    }
}

TEST_F(CardTest, ACellThatDoesNotReadCleanlyIsReadAndReportedByEveryInstance) {
    struct Case {
        const char* name;
        std::string cell;
        const char* warning;
        size_t behaviours;
    };
    const Case cases[] = {
        {"does not read", R"([{"$type":"CardBhTestRecord","tag":5}])", "'Broken' level 0 column ExecuteBehaviors", 0},
        {"null element", "[null," + Rec("a") + "]", "null element skipped", 1},
        {"another root's object", R"([{"$type":"CUConTestFlag"},)" + Rec("a") + "]", "루트 불일치", 1},
    };
    for (const auto& c : cases) {
        cb::log::LogCapture capture;
        auto base = MakeCard("Broken", {AbilityRow("Broken", 0, 1, c.cell)});
        std::vector<std::unique_ptr<Card>> cards;
        for (int i = 0; i < 3; ++i) cards.push_back(base->Clone());
        for (const auto& card : cards) EXPECT_EQ(card->Behaviors(CardTiming::Execute).size(), c.behaviours) << c.name;
        EXPECT_EQ(capture.Count(cb::log::Level::Warning, c.warning), 3) << c.name;
        EXPECT_EQ(capture.Count(cb::log::Level::Warning), 3) << c.name;
    }
}

// Whether a card ramps is answered by the first instance from its own objects and by the later
// ones from the kept prototype: both agree with asking every level's own behaviours, a ramp at a
// higher level counts, and an ability that is read by each instance is still read (and reported)
// once by every instance that asks.
TEST_F(CardTest, EveryInstanceAgreesWithItsOwnLevelsOnWhetherItRamps) {
    const std::string ramp = "[" + Rec("r", R"(,"ramp":true)") + "]";
    const std::string plain = "[" + Rec("p") + "]";
    struct Case {
        const char* name;
        std::vector<std::string> levels;
        bool ramps;
        int warnings;
    };
    const Case cases[] = {
        {"ramps at the base", {ramp, plain}, true, 0},
        {"never ramps", {plain, plain, plain}, false, 0},
        {"ramps only at the second level", {plain, ramp}, true, 0},
        {"ramps only at the third level", {plain, plain, ramp}, true, 0},
        {"ramps at a level read by each instance", {plain, "[null," + Rec("r", R"(,"ramp":true)") + "]"}, true, 1},
        // The kept ramp at the second level answers only together with the first level's own
        // objects, so every instance still reads (and reports) those.
        {"ramps past a level read by each instance", {"[null," + Rec("p") + "]", ramp}, true, 1},
    };
    const auto ownLevelsRamp = [](const Card& card) {
        for (int32_t level = 0; level < card.AbilityCount(); ++level) {
            for (int32_t timing = 0; timing < CardTimingCount; ++timing) {
                for (const auto& behavior : card.BehaviorsAt(level, static_cast<CardTiming>(timing)))
                    if (behavior && behavior->EnhancesSelf()) return true;
            }
        }
        return false;
    };
    for (const auto& c : cases) {
        std::vector<tables::Card_AbilityRow> rows;
        for (size_t level = 0; level < c.levels.size(); ++level)
            rows.push_back(AbilityRow("R", static_cast<int32_t>(level), 1, c.levels[level]));
        auto base = MakeCard("R", rows);
        cb::log::LogCapture capture;
        auto first = base->Clone();
        auto second = base->Clone();
        EXPECT_EQ(first->IsUseRamp(), c.ramps) << c.name;
        EXPECT_EQ(second->IsUseRamp(), c.ramps) << c.name;
        EXPECT_EQ(second->IsUseRamp(), c.ramps) << c.name;
        EXPECT_EQ(capture.Count(cb::log::Level::Warning), 2 * c.warnings) << c.name;
        EXPECT_EQ(ownLevelsRamp(*first), c.ramps) << c.name;
        EXPECT_EQ(ownLevelsRamp(*second), c.ramps) << c.name;
        auto third = base->Clone();
        EXPECT_EQ(ownLevelsRamp(*third), c.ramps) << c.name;
        EXPECT_EQ(third->IsUseRamp(), c.ramps) << c.name;
        // The instances that asked read their own objects then; the last one read them before asking.
        EXPECT_EQ(capture.Count(cb::log::Level::Warning), 3 * c.warnings) << c.name;
    }
}

TEST_F(CardTest, InstancesMadeOnSeveralThreadsEachGetObjectsOfTheirOwn) {
    auto base = MakeCard("C", {AbilityRow("C", 0, 1, "[" + Rec("a") + R"(,{"$type":"CardBhTestTally","tally":4}])")});
    const int before = ReadTally::Reads();
    constexpr int kThreads = 4;
    constexpr int kPerThread = 25;
    std::vector<std::vector<std::unique_ptr<Card>>> made(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kPerThread; ++i) {
                auto card = base->Clone();
                (void)card->Behaviors(CardTiming::Execute);
                made[static_cast<size_t>(t)].push_back(std::move(card));
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(ReadTally::Reads() - before, 1);
    std::set<const CardBehavior*> seen;
    for (const auto& cards : made) {
        for (const auto& card : cards) {
            const auto& list = card->Behaviors(CardTiming::Execute);
            ASSERT_EQ(list.size(), 2u);
            EXPECT_EQ(dynamic_cast<CardBhTestRecord&>(*list[0]).tag, "a");
            EXPECT_EQ(dynamic_cast<CardBhTestTally&>(*list[1]).tally.value, 4);
            seen.insert(list[0].get());
            seen.insert(list[1].get());
        }
    }
    EXPECT_EQ(seen.size(), static_cast<size_t>(2 * kThreads * kPerThread));
}

// Instances made on several threads of an ability that keeps no state all use the one object
// its definition read once, and answer from it (whether the card ramps, which keywords it holds)
// as an instance asking its own objects would; a level that ramps is told from one that does not.
TEST_F(CardTest, InstancesOnSeveralThreadsShareTheOneReadOfAnAbilityThatKeepsNoState) {
    for (const bool ramps : {false, true}) {
        SCOPED_TRACE(ramps);
        auto level0 = AbilityRow("C", 0, 1, std::string(R"([{"$type":"CardBhTestShared","tally":4,"ramp":)") +
                                                (ramps ? "true" : "false") + "}]");
        level0.Keywords = R"([{"$type":"CKeyVanguard"}])";
        auto base = MakeCard("C", {level0, AbilityRow("C", 1, 1, R"([{"$type":"CardBhTestShared","tally":9}])")});
        const int before = ReadTally::Reads();
        constexpr int kThreads = 4;
        constexpr int kPerThread = 25;
        std::vector<std::vector<std::unique_ptr<Card>>> made(kThreads);
        std::vector<std::vector<char>> answers(kThreads);
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([&, t] {
                for (int i = 0; i < kPerThread; ++i) {
                    auto card = base->Clone();
                    answers[static_cast<size_t>(t)].push_back(
                        static_cast<char>(card->IsUseRamp() == ramps && card->HasKeyword<CKeyVanguard>()));
                    (void)card->Behaviors(CardTiming::Execute);
                    made[static_cast<size_t>(t)].push_back(std::move(card));
                }
            });
        }
        for (auto& thread : threads) thread.join();
        // Each level once: level 1 only when asking whether the card ramps went on to it.
        EXPECT_EQ(ReadTally::Reads() - before, ramps ? 1 : 2);
        const CardBehavior* read = base->Behaviors(CardTiming::Execute)[0].get();
        for (int t = 0; t < kThreads; ++t) {
            for (int i = 0; i < kPerThread; ++i) {
                const Card& card = *made[static_cast<size_t>(t)][static_cast<size_t>(i)];
                EXPECT_TRUE(answers[static_cast<size_t>(t)][static_cast<size_t>(i)]) << t << " " << i;
                EXPECT_EQ(card.Behaviors(CardTiming::Execute)[0].get(), read) << t << " " << i;
                EXPECT_EQ(card.Behaviors(CardTiming::Execute).size(), 1u);
            }
        }
        EXPECT_EQ(dynamic_cast<const CardBhTestShared&>(*read).tally.value, 4);
    }
}

TEST_F(CardTest, ChargeTable) {
    struct Case {
        const char* cell;
        tables::BattleTrigger trigger;
        const char* param;
        int32_t count;
    };
    const Case cases[] = {
        {"", tables::BattleTrigger::None, "", 10},
        {R"({"trigger":"AttackCardExecute","count":3})", tables::BattleTrigger::AttackCardExecute, "", 3},
        {R"({"trigger":"BuffApplied","param":"Burn","count":0})", tables::BattleTrigger::BuffApplied, "Burn", 10},
        {R"({"trigger":"Draw","count":-2})", tables::BattleTrigger::Draw, "", 10},
        {R"({"trigger":"NoSuchTrigger"})", tables::BattleTrigger::None, "", 10},
    };
    cb::log::LogCapture capture;
    for (const auto& c : cases) {
        auto row = CardRowOf("S");
        row.Charge = c.cell;
        Card card(row, {}, {}, &TestRegistry());
        EXPECT_EQ(card.ChargeTrigger(), c.trigger) << c.cell;
        EXPECT_EQ(card.ChargeParam(), c.param) << c.cell;
        EXPECT_EQ(card.ChargeCount(), c.count) << c.cell;
    }
    EXPECT_EQ(capture.Count(cb::log::Level::Warning, "charge of 'S'"), 1);
}

TEST_F(CardTest, IdentityAndAlias) {
    auto row = CardRowOf("Main");
    row.AliasCode = "Alias";
    row.DisplayName = "Shown";
    Card card(row, {}, [](std::string_view key, std::string_view fallback) {
        return key == "Card.Main.DisplayName" ? std::string("Localized") : std::string(fallback);
    });
    EXPECT_TRUE(card.IsCode("Main"));
    EXPECT_TRUE(card.IsCode("Alias"));
    EXPECT_FALSE(card.IsCode(""));
    EXPECT_FALSE(card.IsCode("main"));
    EXPECT_EQ(card.DisplayName(), "Localized");
    EXPECT_EQ(card.IconKey(), "Main");
}

}  // namespace
}  // namespace cb::domain
