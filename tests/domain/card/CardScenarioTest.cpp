// Cards played through the queue double against real creatures and buff lists: set-up, play,
// the creatures' state afterwards.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "CardTestClasses.h"
#include "domain/buff/Buff.h"
#include "domain/buff/CreatureBuffHandler.h"
#include "domain/card/CardBattleState.h"
#include "domain/card/CardBehaviorRegistration.h"
#include "domain/buff/BuffBehaviorRegistration.h"
#include "domain/card/CardBhBuff.h"
#include "platform/async/CancellationTokenSource.h"
#include "platform/async/CompletionSource.h"
#include "tables/behavior/BehaviorClassBuilder.h"
#include "tests/fixtures/CreatureFixture.h"

namespace cb::domain {
namespace {

using namespace cb::domain::testing;

// A battle of the creature fixture that also carries the card ports and the buff templates.
class FightBattle final : public test::RecordingBattle {
public:
    // hero here is the base class's pointer. The fixture sets it again after each SetUp, because
    // the creature it points at is replaced there.
    Creature* Caster() const override { return hero; }
    // Builds a new list at each call, leaving out null entries and the dead, so a change to
    // enemies or to a creature's life shows at the next call and never inside a list already
    // handed out.
    CreatureList AliveEnemies() const override {
        CreatureList alive;
        for (Creature* e : enemies)
            if (e && e->IsAlive()) alive.push_back(e);
        return alive;
    }
    IHands* UICardHands() const override { return hands; }
    IBattleQueue* BattleHandler() const override { return queue; }
    // Gives a null pointer for a code that is not in the map, which is what the unknown buff case
    // of the first table relies on. The key is copied into a string because this map has no lookup
    // by string_view.
    std::shared_ptr<const Buff> BuffTemplate(std::string_view code) const override {
        const auto it = buffs.find(std::string(code));
        return it == buffs.end() ? nullptr : it->second;
    }
    // Raw pointers, owned elsewhere: the creatures by the fixture or the test, the queue and hands
    // by the fixture. Tests change this list freely to put a creature on or off the field.
    CreatureList enemies;
    IHands* hands = nullptr;
    IBattleQueue* queue = nullptr;
    std::map<std::string, std::shared_ptr<const Buff>> buffs;
};

// The plain stacking buff of the tests. SetUp also takes it as the base of the gated one, so a
// change here reaches both.
tables::BuffRow MarkRow() {
    tables::BuffRow row{};
    row.Id = 900;
    row.CodeName = "Mark";
    row.DisplayName = "Mark";
    row.BuffType = tables::BuffType::Stack;
    return row;
}

// A buff whose applied step waits until the test lets it go.
class CardTestGatedBuff final : public BuffBehavior {
    CB_BEHAVIOR_CLASS()
public:
    // Static because the behaviour is named in the buff row's JSON and the test holds no instance
    // to hand a gate to. It is not owned, and it must point at a live source before a Gated buff
    // is applied, since OnApplied dereferences it.
    static inline platform::async::CompletionSource<void>* Gate = nullptr;
    // Hands back the gate's own task, so the application stays pending until the test completes
    // the gate, and a failure set on the gate becomes the failure of this step.
    platform::async::Task<void> OnApplied(Buff&, platform::async::CancellationToken) const override { return Gate->Task(); }
};
// The name given to the builder is the one that the $type of the Gated row in SetUp spells; the
// two have to stay equal for the row to find this class.
const tables::BehaviorClassInfo& CardTestGatedBuff::StaticClass() {
    static const tables::BehaviorClassInfo info =
        tables::BehaviorClassBuilder<CardTestGatedBuff>("CardTestGatedBuff").Root(BuffBehavior::StaticRoot()).Build();
    return info;
}

// One hero against two foes on a recording queue. Nothing queued by a card takes effect until a
// test runs the queue, which lets tests look at the state in between.
class CardScenarioTest : public ::testing::Test {
protected:
    // Runs before each test and again inside the table loops, so it must stay repeatable. It
    // replaces the creatures and clears the journal and the draws, but leaves the mana and the
    // recorded discards as they are; tests that depend on those set or clear them on their own.
    void SetUp() override {
        Journal().clear();
        hands.draws.clear();
        // A function-local static is initialised once in the process, so the registration is not
        // repeated however often SetUp runs.
        static const bool buffsRegistered = RegisterBuffBehaviors(TestRegistry());
        (void)buffsRegistered;
        battle.queue = &queue;
        battle.hands = &hands;
        // The comma expression drops whatever Register returns and yields true, which gives the
        // static something to be initialised with.
        static const bool gatedRegistered = (TestRegistry().Register(CardTestGatedBuff::StaticClass()), true);
        (void)gatedRegistered;
        // Templates are found by the map key, so the key has to be the code that the cards' JSON
        // uses.
        battle.buffs["Mark"] = std::make_shared<const Buff>(MarkRow(), TextResolver{}, &TestRegistry());
        // Same row as Mark but with its own id and code, and with the behaviour that waits on the
        // gate.
        tables::BuffRow gated = MarkRow();
        gated.Id = 901;
        gated.CodeName = "Gated";
        gated.Behavior = R"({"$type":"CardTestGatedBuff"})";
        battle.buffs["Gated"] = std::make_shared<const Buff>(gated, TextResolver{}, &TestRegistry());
        // Assigning a new creature destroys the one from the run before. Pointers a test took
        // earlier are dead after this, and any value to compare against has to be read before
        // SetUp is called again.
        hero = test::MakeCreature("hero", &battle, nullptr, std::make_unique<CreatureBuffHandler>());
        foe1 = test::MakeCreature("foe1", &battle, nullptr, std::make_unique<CreatureBuffHandler>());
        foe2 = test::MakeCreature("foe2", &battle, nullptr, std::make_unique<CreatureBuffHandler>());
        // The battle keeps raw pointers, so they must follow the creatures just made. This also
        // undoes any change a test made to the enemies list.
        battle.hero = hero.get();
        battle.enemies = {foe1.get(), foe2.get()};
    }

    // Builds a card with a single ability, plays it at the given targets and drains the queue, so
    // the effects are in place on return. The caller passes targets that fit the type.
    // extraRepeats counts the plays beyond the first: 1 makes the card act twice.
    std::unique_ptr<Card> Play(tables::CardTargetType type, const std::string& execute, std::vector<Creature*> targets,
                               int32_t extraRepeats = 0) {
        auto row = AbilityRow("C", 0, 1, execute);
        row.TargetType = type;
        auto card = MakeCard("C", {row});
        if (extraRepeats) {
            CardModifier m;
            m.Continuous = extraRepeats;
            card->ApplyModifier(this, m);
        }
        // This only queues the card's work; the effects land in RunAll on the next line.
        card->OnExecute(targets, &battle);
        queue.RunAll();
        return card;
    }

    // Members are destroyed in reverse order, so the creatures, declared last, go before the
    // battle they were given, and the battle goes before the queue and hands it points at.
    test::CombatBindings bindings;
    RecordingQueue queue;
    FakeHands hands;
    FightBattle battle;
    std::unique_ptr<Creature> hero, foe1, foe2;
};

TEST_F(CardScenarioTest, DamageShieldBuffAndDrawTable) {
    // Measured once before the loop. It stays valid for all cases because SetUp makes every new
    // hero the same way.
    const int32_t hit = hero->GetDamage(60.0f);
    // With a hit of zero the expected losses would be zero too, and the damage cases would pass
    // without any damage being done.
    ASSERT_GT(hit, 0);
    using T = tables::CardTargetType;
    // The rows below fill these fields by position, so a field added or moved here shifts the
    // meaning of every row.
    struct Case {
        const char* name;
        T type;
        std::string execute;
        // When set, foe1 is the only target. Otherwise the type decides: both foes for AllTarget,
        // the hero for the rest.
        bool chooseFoe1;
        // Extra plays, multiplied into the effect: a Mark count of 2 with one repeat leaves 2 * (1
        // + 1) = 4 stacks on each enemy.
        int32_t repeats;
        // expected afterwards
        float foe1Lost, foe2Lost, heroShield;
        // drawn is the total number of cards asked for, not the number of draw requests.
        int32_t foe1Mark, foe2Mark, heroMark, drawn;
    };
    // Hits per play are damageCount plus exDamageCount, so 2 and 1 give three hits. In the case of
    // a gate opened by the buff before it, the hit lands only if its condition is read after the
    // Mark earlier in the same list was applied; reading it when the card is queued would find no
    // Mark and lose the damage.
    const Case cases[] = {
        {"one hit", T::OneTarget, R"([{"$type":"CardBhApplyDamage","damageValue":60}])", true, 0, 1.0f * hit, 0, 0, 0, 0, 0, 0},
        {"two plus one extra hits", T::OneTarget, R"([{"$type":"CardBhApplyDamage","damageValue":60,"damageCount":2,"exDamageCount":1}])",
         true, 0, 3.0f * hit, 0, 0, 0, 0, 0, 0},
        {"repeated by a modifier", T::OneTarget, R"([{"$type":"CardBhApplyDamage","damageValue":60}])", true, 1, 2.0f * hit, 0, 0, 0, 0, 0, 0},
        {"every enemy", T::AllTarget, R"([{"$type":"CardBhApplyDamage","damageValue":60}])", false, 0, 1.0f * hit, 1.0f * hit, 0, 0, 0, 0, 0},
        {"shield on the hero", T::Player, R"([{"$type":"CardBhShield","count":{"count":5}}])", false, 0, 0, 0, 5, 0, 0, 0, 0},
        {"buff one enemy", T::OneTarget, R"([{"$type":"CardBhBuff","buff":"Mark","count":{"count":2}}])", true, 0, 0, 0, 0, 2, 0, 0, 0},
        {"buff every enemy twice", T::AllTarget, R"([{"$type":"CardBhBuff","buff":"Mark","count":{"count":2}}])", false, 1, 0, 0, 0, 4, 4, 0, 0},
        {"buff self", T::Player, R"([{"$type":"CardBhBuff","buff":"Mark","count":{"count":1}}])", false, 0, 0, 0, 0, 0, 0, 1, 0},
        {"unknown buff", T::OneTarget, R"([{"$type":"CardBhBuff","buff":"Nope","count":{"count":1}}])", true, 0, 0, 0, 0, 0, 0, 0, 0},
        {"draw", T::Player, R"([{"$type":"CardBgDraw","count":{"count":2}}])", false, 0, 0, 0, 0, 0, 0, 0, 2},
        {"gate closed: target lacks the buff", T::OneTarget,
         R"([{"$type":"CardBhApplyDamage","damageValue":60,"conditions":[{"$type":"BhCdTargetHasBuff","buff":"Mark"}]}])", true, 0, 0, 0, 0, 0, 0, 0, 0},
        {"gate opened by the buff before it", T::OneTarget,
         R"([{"$type":"CardBhBuff","buff":"Mark","count":{"count":1}},{"$type":"CardBhApplyDamage","damageValue":60,"conditions":[{"$type":"BhCdTargetHasBuff","buff":"Mark"}]}])",
         true, 0, 1.0f * hit, 0, 0, 1, 0, 0, 0},
        {"shielded target gate", T::OneTarget,
         R"([{"$type":"CardBhApplyDamage","damageValue":60,"conditions":[{"$type":"BhCdTargetHasShield"}]}])", true, 0, 0, 0, 0, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        // Fresh creatures for each case; otherwise losses, shields and stacks would add up from
        // row to row.
        SetUp();
        std::vector<Creature*> targets;
        if (c.chooseFoe1) targets = {foe1.get()};
        else if (c.type == T::AllTarget) targets = {foe1.get(), foe2.get()};
        else targets = {hero.get()};
        Play(c.type, c.execute, targets, c.repeats);
        // Loss is taken from full health, which works because the creatures were made just above
        // and nothing else has hurt them.
        EXPECT_FLOAT_EQ(foe1->MaxHp() - foe1->CurrentHp(), c.foe1Lost) << c.name;
        EXPECT_FLOAT_EQ(foe2->MaxHp() - foe2->CurrentHp(), c.foe2Lost) << c.name;
        EXPECT_FLOAT_EQ(hero->ShieldHandler().Shield(), c.heroShield) << c.name;
        EXPECT_EQ(foe1->BuffHandler().GetStack("Mark"), c.foe1Mark) << c.name;
        EXPECT_EQ(foe2->BuffHandler().GetStack("Mark"), c.foe2Mark) << c.name;
        EXPECT_EQ(hero->BuffHandler().GetStack("Mark"), c.heroMark) << c.name;
        // Summed over the requests, so the check does not depend on whether two cards are drawn by
        // one request or by two.
        int32_t drawn = 0;
        for (const auto& d : hands.draws) drawn += d.Count;
        EXPECT_EQ(drawn, c.drawn) << c.name;
        // Holds as well for the cases whose condition keeps the hit from landing: a reservation
        // must not outlive a hit that was never dealt.
        EXPECT_EQ(foe1->GetRTDHandler().TotalReserved(), 0) << c.name;  // released after the hits
    }
}

// Every case starts from 3 mana. A gain of 2 ends at 5, played twice at 7; a count of -4 leaves 3;
// a count equal to the mana held adds 3 and ends at 6.
TEST_F(CardScenarioTest, ManaGainTable) {
    struct Case {
        const char* name;
        std::string execute;
        int32_t repeats;
        int32_t manaAfter;
    };
    const Case cases[] = {
        {"two mana", R"([{"$type":"CardBhAddMana","count":{"count":2}}])", 0, 5},
        {"repeated", R"([{"$type":"CardBhAddMana","count":{"count":2}}])", 1, 7},
        {"nothing taken by a negative count", R"([{"$type":"CardBhAddMana","count":{"count":-4}}])", 0, 3},
        {"by the mana held", R"([{"$type":"CardBhAddMana","count":{"type":"CurrentMana"}}])", 0, 6},
    };
    for (const auto& c : cases) {
        SetUp();
        // Set after SetUp, which does not touch it; without this each case would start from the
        // mana the last one left.
        hands.mana = 3;
        Play(tables::CardTargetType::Player, c.execute, {hero.get()}, c.repeats);
        EXPECT_EQ(hands.mana, c.manaAfter) << c.name;
    }
    // This card is never played: the phase and the estimated gain are read from its behaviours
    // alone.
    auto card = MakeCard("C", {AbilityRow("C", 0, 1, R"([{"$type":"CardBhAddMana","count":{"count":2}}])")});
    EXPECT_EQ(card->GetAutoPhase(), AutoPhase::Resource);
    EXPECT_EQ(card->GetAutoEstimate(&battle).ManaGain, 2);
}

TEST_F(CardScenarioTest, DiscardTakesTheChosenCardsOncePerPlay) {
    auto played = MakeCard("C", {AbilityRow("C", 0, 1, R"([{"$type":"CardBhDiscardHand","count":{"count":2}}])")});
    // The three outputs start at values other than the expected ones, so the checks below pass
    // only if the call really wrote them.
    int32_t count = 0;
    HandSelectMode mode = HandSelectMode::UpTo;
    std::string verb = "x";
    ASSERT_TRUE(played->TryGetHandSelectRequirement(&battle, count, mode, verb));
    EXPECT_EQ(count, 2);
    EXPECT_EQ(mode, HandSelectMode::Exact);
    EXPECT_EQ(verb, "");

    auto other = MakeCard("O", {AbilityRow("O", 0)});
    // Both hand cards stand for the same card, so only their addresses tell them apart, and that
    // is what the checks on the discarded list compare.
    FakeHandCard first(other.get()), second(other.get());
    // The choice has to be on the card before it is played, as the discard reads it from there.
    played->SetSelectedHandCards({&first, &second});
    // One extra repeat, so the discard runs twice. If the choice survived the first run, four
    // discards would be recorded instead of two.
    CardModifier twice;
    twice.Continuous = 1;
    played->ApplyModifier(this, twice);
    std::vector<Creature*> self = {hero.get()};
    played->OnExecute(self, &battle);
    queue.RunAll();
    ASSERT_EQ(hands.discarded.size(), 2u);  // the repeat found the choice spent
    // The cards leave in the order in which they were chosen.
    EXPECT_EQ(hands.discarded[0].first, &first);
    EXPECT_EQ(hands.discarded[1].first, &second);
    EXPECT_EQ(hands.discarded[0].second, CemeteryReason::ActiveDiscard);
    EXPECT_TRUE(played->SelectedHandCards().empty());

    // Nothing to choose: no requirement, and a play discards nothing.
    auto none = MakeCard("N", {AbilityRow("N", 0, 1, R"([{"$type":"CardBhDiscardHand","count":{"count":0}}])")});
    EXPECT_FALSE(none->TryGetHandSelectRequirement(&battle, count, mode, verb));
    // Empties the record of the play above, so that anything found afterwards can only come from
    // the card with a count of zero.
    hands.discarded.clear();
    none->OnExecute(self, &battle);
    queue.RunAll();
    EXPECT_TRUE(hands.discarded.empty());
}

// Instances of a card whose objects keep no state play those very objects. Two of them queued
// at once (their damage reserved on one target together, one repeated), in a battle and again in
// the next one after the first ended, and with an instance made afterwards, leave the creatures
// as two cards made apart, each with objects of its own, leave them in a fresh battle.
TEST_F(CardScenarioTest, InstancesSharingTheirObjectsPlayAsCardsMadeApart) {
    // The order of the three behaviours matters: the Mark opens the condition of the damage, and
    // the shield is counted from the Mark stacks the target has by then. State leaking between
    // instances at any step would therefore show in the numbers that follow.
    const std::string execute =
        R"([{"$type":"CardBhBuff","buff":"Mark","count":{"count":1}},)"
        R"({"$type":"CardBhApplyDamage","damageValue":60,"damageCount":2,"conditions":[{"$type":"BhCdTargetHasBuff","buff":"Mark"}]},)"
        R"({"$type":"CardBhShield","count":{"type":"BuffStackOfTarget","targetBuff":"Mark"}}])";
    // Everything the two ways of playing are compared on. The defaulted comparison covers every
    // field and takes the floats exactly, which suits runs that do the same arithmetic in the same
    // order.
    struct Outcome {
        float foe1Hp, foe2Hp, foe1Shield, foe2Shield;
        int32_t foe1Mark, foe2Mark, reservedWhileQueued, reservedAfter;
        bool operator==(const Outcome&) const = default;
    };
    // Captures by reference, so it works on the creatures of the latest SetUp. Only the first card
    // gets the repeat, and both battle ends run before the result is read, leaving the cards ready
    // for another battle.
    const auto playPair = [&](Card& first, Card& second) {
        CardModifier twice;
        twice.Continuous = 1;
        first.ApplyModifier(this, twice);
        const std::vector<Creature*> one = {foe1.get()}, both = {foe1.get(), foe2.get()};
        // Both cards are queued before the queue runs, so their reservations on foe1 stand at the
        // same time.
        first.OnExecute(one, &battle);
        second.OnExecute(both, &battle);
        // Has to be read here: before the plays nothing is reserved, and after RunAll the
        // reservations are gone.
        const int32_t queued = foe1->GetRTDHandler().TotalReserved();
        queue.RunAll();
        first.OnBattleEnd(&battle);
        second.OnBattleEnd(&battle);
        return Outcome{foe1->CurrentHp(),           foe2->CurrentHp(), foe1->ShieldHandler().Shield(),
                       foe2->ShieldHandler().Shield(), foe1->BuffHandler().GetStack("Mark"),
                       foe2->BuffHandler().GetStack("Mark"), queued, foe1->GetRTDHandler().TotalReserved()};
    };
    // Each call makes a card from its row anew, with behaviour objects of its own, unlike Clone
    // further down, which shares them.
    const auto cardOf = [&] {
        auto row = AbilityRow("C", 0, 1, execute);
        row.TargetType = tables::CardTargetType::OneTarget;
        return MakeCard("C", {row});
    };

    SetUp();
    auto apartFirst = cardOf();
    auto apartSecond = cardOf();
    // Index 1 is the damage behaviour. The baseline is only worth comparing with if these two
    // cards truly share nothing.
    ASSERT_NE(apartFirst->Behaviors(CardTiming::Execute)[1].get(), apartSecond->Behaviors(CardTiming::Execute)[1].get());
    const Outcome apart = playPair(*apartFirst, *apartSecond);
    // These three checks make sure the baseline did something, as two empty outcomes would also be
    // equal. The 3 Marks on foe1 are two from the repeated first card and one from the second.
    ASSERT_LT(apart.foe1Hp, foe1->MaxHp());
    ASSERT_GT(apart.reservedWhileQueued, 0);
    ASSERT_EQ(apart.foe1Mark, 3);

    auto base = cardOf();
    auto first = base->Clone();
    auto second = base->Clone();
    // The opposite condition to the one above: the clones must hold the very same object, or the
    // comparison would not test sharing.
    ASSERT_EQ(first->Behaviors(CardTiming::Execute)[1].get(), second->Behaviors(CardTiming::Execute)[1].get());
    // The same two instances play both battles, so anything the first battle left in them or in
    // their shared objects would change the outcome of the second.
    for (const char* which : {"first battle", "next battle"}) {
        SetUp();
        EXPECT_EQ(playPair(*first, *second), apart) << which;
    }
    SetUp();
    auto later = base->Clone();
    // first now takes the part of the card that is not repeated. The outcome can match only if the
    // repeat it was given in the earlier battles no longer counts; otherwise foe2 would end with 2
    // Marks instead of 1.
    EXPECT_EQ(playPair(*later, *first), apart) << "with an instance made afterwards";
}

TEST_F(CardScenarioTest, QueuedDamageIsReservedForEveryRepeatUntilItLands) {
    // What really comes off the foe, so the hero's damage is passed through the foe's own
    // reduction as well.
    const int32_t hit = foe1->GetTakeDamage(hero->GetDamage(60.0f));
    auto row = AbilityRow("C", 0, 1, R"([{"$type":"CardBhApplyDamage","damageValue":60,"damageCount":2}])");
    auto card = MakeCard("C", {row});
    CardModifier m;
    // Two repeats beyond the first play, so three plays of two hits each: six hits are reserved as
    // soon as the card is queued.
    m.Continuous = 2;
    card->ApplyModifier(this, m);
    std::vector<Creature*> targets = {foe1.get()};
    card->OnExecute(targets, &battle);
    EXPECT_EQ(foe1->GetRTDHandler().TotalReserved(), 3 * 2 * hit);
    queue.RunAll();
    EXPECT_EQ(foe1->GetRTDHandler().TotalReserved(), 0);
    // The loss equals what was reserved, so the reservation was an exact forecast and not merely
    // released.
    EXPECT_FLOAT_EQ(foe1->MaxHp() - foe1->CurrentHp(), 6.0f * hit);
}

TEST_F(CardScenarioTest, UsePreviewMarksAndTheirClearing) {
    auto row = AbilityRow("C", 0, 1, R"([{"$type":"CardBhApplyDamage","damageValue":60},{"$type":"CardBhShield","count":{"count":4}}])");
    row.TargetType = tables::CardTargetType::AllTarget;
    auto card = MakeCard("C", {row});
    // No targets are passed in: for a card that hits all, the preview marks the living enemies of
    // the battle.
    card->OnHandCardMode(HandCardMode::Use, &battle);
    const int32_t preview = foe1->GetTakeDamage(hero->GetDamage(60.0f));
    EXPECT_EQ(foe1->TotalMarkDamage(), preview);
    EXPECT_EQ(foe2->TotalMarkDamage(), preview);
    // A hook told the marks were just cleared leaves them alone; the mode event is raised still.
    std::vector<HandCardMode> modes;
    // Subscribed after the change to Use, so only the later changes are recorded, and compared
    // before the last one is made.
    auto sub = card->OnHandMode().Subscribe([&](HandCardMode m) { modes.push_back(m); });
    card->OnHandCardMode(HandCardMode::Origin, &battle, false);
    EXPECT_EQ(modes, std::vector<HandCardMode>{HandCardMode::Origin});
    EXPECT_EQ(foe1->TotalMarkDamage(), preview);
    // Without the third argument the change does take the marks off, in contrast to the call
    // above.
    card->OnHandCardMode(HandCardMode::Origin, &battle);
    EXPECT_EQ(foe1->TotalMarkDamage(), 0);
    EXPECT_EQ(hero->TotalMarkShield(), 0);
    EXPECT_EQ(card->GetMainMotionType(), CardMotionType::None);
    EXPECT_EQ(card->AttackCountPerUse(), 1);
}

// A hand mode change takes the previews off only once a card preview has placed a mark on the
// thread, and from then on at every change: a mark the first clear could not reach (its enemy
// off the field then) goes at a later change. Run on a thread of its own, which no earlier test
// has previewed on.
TEST_F(CardScenarioTest, ModeChangesClearPreviewsOnceAPreviewHasMarkedOnTheThread) {
    auto row = AbilityRow("C", 0, 1, R"([{"$type":"CardBhApplyDamage","damageValue":60}])");
    row.TargetType = tables::CardTargetType::AllTarget;
    auto dragged = MakeCard("C", {row});
    // Has no behaviours, so its mode changes place no marks, and whatever they do to the foes
    // comes from the clearing alone.
    auto other = MakeCard("D", {AbilityRow("D", 0, 1, "[]")});
    // -1 fits none of the expectations below, so a value the thread never wrote cannot pass.
    int32_t beforeAnyPreview = -1, offFieldAfterClear = -1, onFieldAfterClear = -1, afterLaterChange = -1;
    // Joined at once, so the thread and the test never touch the creatures at the same time. The
    // values are carried out in locals and checked after the join.
    std::thread([&] {
        // Put on by hand under the card's own key. A clear would remove it, yet it does not count
        // as a preview, so its survival shows that the next call did not clear.
        foe1->AddMarkDamage(CardBattleState::DamageMark, 5, false);
        other->OnHandCardModeKeptOrigin(&battle, true);
        beforeAnyPreview = foe1->TotalMarkDamage();
        // Taken off by hand, so that what is read later comes from the preview only.
        foe1->ClearMarkDamage(CardBattleState::DamageMark);

        dragged->OnHandCardMode(HandCardMode::Use, &battle);
        // foe2 leaves the field with the preview mark still on it, and the clear on the next line
        // walks only the enemies in the list.
        battle.enemies = {foe1.get()};
        dragged->OnHandCardMode(HandCardMode::Origin, &battle);
        onFieldAfterClear = foe1->TotalMarkDamage();
        offFieldAfterClear = foe2->TotalMarkDamage();
        battle.enemies = {foe1.get(), foe2.get()};
        // A different card from the one that was previewed: the mark left on foe2 is removed by
        // any card's change, not just by that of the card that placed it.
        other->OnHandCardModeKeptOrigin(&battle, true);
        afterLaterChange = foe2->TotalMarkDamage();
    }).join();
    EXPECT_EQ(beforeAnyPreview, 5) << "no preview on the thread yet: nothing to take off";
    EXPECT_EQ(onFieldAfterClear, 0);
    EXPECT_GT(offFieldAfterClear, 0) << "off the field at the clear";
    EXPECT_EQ(afterLaterChange, 0);
}

// Clearing the card's preview marks takes only the card's damage mark off the living enemies and
// the card's shield mark off every side, telling each creature that had one, and no other.
TEST_F(CardScenarioTest, ClearingPreviewMarksTouchesOnlyTheCardsMarks) {
    // Marks as key and amount pairs. The table spells the keys out, and it expects only card, for
    // damage, and shield_card, for shield, to be removed.
    struct Marks {
        std::vector<std::pair<std::string, int32_t>> damage, shield;
    };
    const struct {
        const char* name;
        Marks foe, hero;
        // Totals after the clear. The hero's damage mark of 8 under the card key stays, because
        // damage marks are taken only from the enemies, while shield marks are taken from both
        // sides.
        int32_t foeDamageLeft, foeShieldLeft, heroDamageLeft, heroShieldLeft;
        // Taking a shield mark off also raises the damage event where a damage mark still stands.
        // So the foe with card 5 and intent_3 6 gets two damage events, one for losing the 5 and
        // one with the shield while the 6 remains. The hero's intent_5 of 7 gives one in the same
        // way.
        int32_t foeDamageEvents, foeShieldEvents, heroDamageEvents, heroShieldEvents;
    } cases[] = {
        {"none", {}, {}, 0, 0, 0, 0, 0, 0, 0, 0},
        {"card damage on the foe", {{{"card", 5}}, {}}, {}, 0, 0, 0, 0, 1, 0, 0, 0},
        {"card shield on the foe", {{}, {{"shield_card", 4}}}, {}, 0, 0, 0, 0, 0, 1, 0, 0},
        {"both on the foe and others", {{{"card", 5}, {"intent_3", 6}}, {{"shield_card", 4}, {"other", 2}}}, {}, 6, 2, 0, 0, 2, 1, 0, 0},
        {"other keys only", {{{"intent_3", 6}}, {{"other", 2}}}, {{{"card", 8}}, {}}, 6, 2, 8, 0, 0, 0, 0, 0},
        {"card shield on the hero", {}, {{{"intent_5", 7}}, {{"shield_card", 4}}}, 0, 0, 7, 0, 0, 0, 1, 1},
    };
    // The living enemies' list the clear reads into is kept over the cases, as over a battle.
    for (const auto& c : cases) {
        SetUp();
        const auto put = [](Creature& creature, const Marks& marks) {
            for (const auto& [key, amount] : marks.damage) creature.AddMarkDamage(key, amount, false);
            for (const auto& [key, amount] : marks.shield) creature.AddMarkShield(key, amount);
        };
        put(*foe1, c.foe);
        put(*hero, c.hero);
        int32_t foeDamage = 0, foeShield = 0, heroDamage = 0, heroShield = 0;
        // Subscribed after the marks are placed, so the counters see only what the clear raises.
        auto s1 = foe1->OnMarkDamageChanged.Subscribe([&](int32_t, int32_t) { ++foeDamage; });
        auto s2 = foe1->OnMarkShieldChanged.Subscribe([&](int32_t) { ++foeShield; });
        auto s3 = hero->OnMarkDamageChanged.Subscribe([&](int32_t, int32_t) { ++heroDamage; });
        auto s4 = hero->OnMarkShieldChanged.Subscribe([&](int32_t) { ++heroShield; });
        CardBattleState::ClearPreviewMarks(battle);
        EXPECT_EQ(foe1->TotalMarkDamage(), c.foeDamageLeft) << c.name;
        EXPECT_EQ(foe1->TotalMarkShield(), c.foeShieldLeft) << c.name;
        EXPECT_EQ(hero->TotalMarkDamage(), c.heroDamageLeft) << c.name;
        EXPECT_EQ(hero->TotalMarkShield(), c.heroShieldLeft) << c.name;
        EXPECT_EQ(foeDamage, c.foeDamageEvents) << c.name;
        EXPECT_EQ(foeShield, c.foeShieldEvents) << c.name;
        EXPECT_EQ(heroDamage, c.heroDamageEvents) << c.name;
        EXPECT_EQ(heroShield, c.heroShieldEvents) << c.name;
    }
}

// A clear started from inside another's walk (a mark change answered by a clear, an enemy joining
// the field meanwhile) reads the living enemies into a list of its own: the outer walk still
// visits the enemies it read, and every preview mark goes off once.
TEST_F(CardScenarioTest, ClearingPreviewMarksFromInsideAClearWalksItsOwnList) {
    // Carries marks like the others but is not yet among the battle's enemies; the handler below
    // adds it during the clear.
    auto foe3 = test::MakeCreature("foe3", &battle, nullptr, std::make_unique<CreatureBuffHandler>());
    for (Creature* foe : {foe1.get(), foe2.get(), foe3.get()}) {
        foe->AddMarkDamage(CardBattleState::DamageMark, 5, false);
        foe->AddMarkShield(CardBattleState::ShieldMark, 3);
    }
    // Counts the damage events of foe1 and lets only the first of them start an inner clear, which
    // keeps the handler from nesting without end.
    int32_t nested = 0;
    std::map<const Creature*, int32_t> damageEvents;
    std::vector<::cb::Subscription> subscriptions;
    for (Creature* foe : {foe1.get(), foe2.get(), foe3.get()}) {
        // foe is captured by value because the loop variable is gone when the event is raised. The
        // two counters are captured by reference and are declared before the subscriptions, so
        // they outlive them.
        subscriptions.push_back(foe->OnMarkDamageChanged.Subscribe([&, foe](int32_t, int32_t) {
            ++damageEvents[foe];
            // The order of the test matters: for the other foes the left side ends it, and nested
            // is not counted up.
            if (foe != foe1.get() || nested++ > 0) return;
            // More enemies than the outer list has room for: sharing it would move its storage.
            for (int i = 0; i < 8; ++i) battle.enemies.push_back(foe3.get());
            CardBattleState::ClearPreviewMarks(battle);
        }));
    }
    // The outer walk reads foe1 and foe2. Losing its mark, foe1 starts the inner clear, which
    // reads ten entries and takes the marks off foe2 and foe3. When the outer walk reaches foe2
    // there is no damage mark left, so no second event is raised.
    CardBattleState::ClearPreviewMarks(battle);
    EXPECT_EQ(nested, 1);
    for (Creature* foe : {foe1.get(), foe2.get(), foe3.get()}) {
        EXPECT_EQ(foe->TotalMarkDamage(), 0) << foe->DisplayName();
        EXPECT_EQ(foe->TotalMarkShield(), 0) << foe->DisplayName();
        // One event each, although foe2 is visited by both walks and foe3 is in the list eight
        // times.
        EXPECT_EQ(damageEvents[foe], 1) << foe->DisplayName();
    }
    // The next clear, with the joined enemy gone, reads the field afresh (nothing of the last walk
    // is left in the kept list).
    battle.enemies = {foe1.get()};
    // foe2 is off the field now, so its 4 must stay; it would vanish if the clear still walked
    // entries from before. The handlers are still subscribed, but nested is past zero, so no inner
    // clear starts.
    foe2->AddMarkDamage(CardBattleState::DamageMark, 4, false);
    foe1->AddMarkDamage(CardBattleState::DamageMark, 2, false);
    CardBattleState::ClearPreviewMarks(battle);
    EXPECT_EQ(foe1->TotalMarkDamage(), 0);
    EXPECT_EQ(foe2->TotalMarkDamage(), 4);
}

TEST_F(CardScenarioTest, ConditionalMultiplierReachesTheDamagePath) {
    auto plain = Play(tables::CardTargetType::OneTarget, R"([{"$type":"CardBhApplyDamage","damageValue":60}])", {foe1.get()});
    // Read before SetUp, which replaces foe1.
    const float lostPlain = foe1->MaxHp() - foe1->CurrentHp();
    SetUp();
    auto row = AbilityRow("C", 0, 1, R"([{"$type":"CardBhApplyDamage","damageValue":60}])");
    auto card = MakeCard("C", {row});
    // The modifier holds only a pointer to the condition, so the condition has to live until the
    // queue has run.
    BhCdTestFlag yes;
    CardModifier m;
    m.ConditionalMultiplier = 1.0f;
    m.HitConditions = {&yes};
    card->ApplyModifier(this, m);
    std::vector<Creature*> targets = {foe1.get()};
    card->OnExecute(targets, &battle);
    queue.RunAll();
    // Asks only for more damage than the plain play, which shows that the multiplier is applied
    // without fixing how it combines with the rest.
    EXPECT_GT(foe1->MaxHp() - foe1->CurrentHp(), lostPlain);
}

// What a card's text shows in battle is what the battle then does: the damage of a hit (the
// battle's rounding, halves to even), the shield gained, the cards drawn by a count of the
// battle's state; a value a modifier changed is coloured against its value without it.
TEST_F(CardScenarioTest, DescriptionInBattleShowsWhatThePlayDoes) {
    // Each case is checked three ways: the text outside a battle, the text in one, and the number
    // in that text against what the play did.
    struct Case {
        const char* name;
        std::string execute;
        const char* text;
        // Damage bonus given by a modifier; zero means that no modifier is applied at all.
        float bonus;
        // Outside a battle the row's own value is shown, without the bonus and in the neutral
        // colour. A count that depends on the battle's state has no value there, so the text is
        // left blank at that place.
        const char* outside;  // the same text out of battle
        const char* inside;
    };
    // With an attack of 10, a damageValue of 60 gives 6, and 25 and 35 give 2.5 and 3.5, which
    // round to the even 2 and 4. A bonus of 0.5 turns the 6 into 9 and one of -0.5 into 3, each in
    // its own colour. Three mana with a magnification of 2 draws 6.
    const Case cases[] = {
        {"60 of attack 10", R"([{"$type":"CardBhApplyDamage","damageValue":60}])", "Deal $[val:execute0.damageValue].", 0,
         "Deal <color=#E59C40FF>60</color>.", "Deal <color=#E59C40FF>6</color>."},
        {"2.5 deals 2", R"([{"$type":"CardBhApplyDamage","damageValue":25}])", "Deal $[val:execute0.damageValue].", 0,
         "Deal <color=#E59C40FF>25</color>.", "Deal <color=#E59C40FF>2</color>."},
        {"3.5 deals 4", R"([{"$type":"CardBhApplyDamage","damageValue":35}])", "Deal $[val:execute0.damageValue].", 0,
         "Deal <color=#E59C40FF>35</color>.", "Deal <color=#E59C40FF>4</color>."},
        {"raised by the card's bonus", R"([{"$type":"CardBhApplyDamage","damageValue":60}])", "Deal $[val:execute0.damageValue].",
         0.5f, "Deal <color=#E59C40FF>60</color>.", "Deal <color=#6ED662FF>9</color>."},
        {"lowered by a malus", R"([{"$type":"CardBhApplyDamage","damageValue":60}])", "Deal $[val:execute0.damageValue].", -0.5f,
         "Deal <color=#E59C40FF>60</color>.", "Deal <color=#D5616EFF>3</color>."},
        {"text rounding of a half", R"([{"$type":"CardBhApplyDamage","damageValue":5}])",
         "$[val:mul(execute0.damageValue, 0.5):int]", 0, "<color=#E59C40FF>2</color>", "<color=#E59C40FF>0</color>"},
        {"shield", R"([{"$type":"CardBhShield","count":{"count":5}}])", "Gain $[val:execute0.count].", 0,
         "Gain <color=#E59C40FF>5</color>.", "Gain <color=#E59C40FF>5</color>."},
        {"draw by mana", R"([{"$type":"CardBgDraw","count":{"type":"CurrentMana","magnification":2}}])",
         "Draw $[val:execute0.count].", 0, "Draw .", "Draw <color=#E59C40FF>6</color>."},
    };
    for (const auto& c : cases) {
        SetUp();
        hands.mana = 3;
        auto row = AbilityRow("C", 0, 1, c.execute);
        row.Description = c.text;
        // A card without damage in its JSON is aimed at the hero, so a new case with another
        // effect on enemies would need a different rule here.
        const bool toHero = c.execute.find("CardBhApplyDamage") == std::string::npos;
        row.TargetType = toHero ? tables::CardTargetType::Player : tables::CardTargetType::OneTarget;
        auto card = MakeCard("C", {row});
        if (c.bonus != 0) {
            CardModifier m;
            m.DamageBonus = c.bonus;
            card->ApplyModifier(this, m);
        }
        EXPECT_EQ(card->GetDescription(0), c.outside) << c.name;
        // Taken before the card is played, because the play may change the state that the text is
        // worked out from.
        EXPECT_EQ(card->GetDescription(0, &battle), c.inside) << c.name;
        std::vector<Creature*> targets = {toHero ? hero.get() : foe1.get()};
        card->OnExecute(targets, &battle);
        queue.RunAll();
        // The number shown is the number done.
        const std::string shown = c.inside;
        // The number stands between the end of the opening colour tag and the start of the closing
        // one: in "Deal <color=#E59C40FF>6</color>." that is the 6. Each inside text therefore
        // needs a tag with a whole number in it.
        const size_t open = shown.find('>') + 1;
        const int32_t number = std::stoi(shown.substr(open, shown.find('<', open) - open));
        int32_t drawn = 0;
        for (const auto& d : hands.draws) drawn += d.Count;
        // Each case has one kind of effect, so the other terms are zero and the sum is that
        // effect's amount.
        const float done = foe1->MaxHp() - foe1->CurrentHp() + hero->ShieldHandler().Shield() + static_cast<float>(drawn);
        // That text shows half of the damage value, so its number is not the amount dealt.
        if (std::string(c.name) != "text rounding of a half") {
            EXPECT_FLOAT_EQ(done, static_cast<float>(number)) << c.name;
        }
    }
}

TEST_F(CardScenarioTest, DescriptionIsInBattleOnlyInABattleThatHoldsTheCard) {
    auto row = AbilityRow("C", 0, 1, R"([{"$type":"CardBhApplyDamage","damageValue":60}])");
    row.Description = "$[battle]Now $[/battle]$[val:execute0.damageValue]";
    auto card = MakeCard("C", {row});
    // This local battle hides the fixture's member of the same name for the rest of the test. It
    // lists the cards it holds, which is what BelongingBattle goes by.
    class CardsBattle final : public test::RecordingBattle {
    public:
        Creature* Caster() const override { return hero; }
        std::vector<Card*> Cards() const override { return cards; }
        std::vector<Card*> cards;
    } battle;
    battle.hero = hero.get();
    // A battle that does not list the card counts as none, and the null result can go straight to
    // GetDescription, which then writes the text for outside a battle.
    EXPECT_EQ(card->BelongingBattle(&battle), nullptr);
    EXPECT_EQ(card->BelongingBattle(nullptr), nullptr);
    EXPECT_EQ(card->GetDescription(0, card->BelongingBattle(&battle)), "<color=#E59C40FF>60</color>") << "not one of the battle's cards";
    battle.cards = {card.get()};
    ASSERT_EQ(card->BelongingBattle(&battle), &battle);
    // Only now does the part between the battle tags appear, and the 60 becomes the 6 that would
    // be dealt.
    EXPECT_EQ(card->GetDescription(0, card->BelongingBattle(&battle)), "Now <color=#E59C40FF>6</color>");
    EXPECT_EQ(card->GetDescription(0), "<color=#E59C40FF>60</color>") << "the one-argument form is outside any battle";
}

// A buff card's applications go one target after another: while the first target's waits, the
// next target has nothing; once it is let go the next one takes the buff, and a failed wait or
// a cancelled play ends the behaviour with that end, the later targets taking nothing.
TEST_F(CardScenarioTest, ABuffCardGoesOnToTheNextTargetOnlyAfterAnApplicationThatWaits) {
    struct Case {
        const char* name;
        bool cancelled;  // the play's token is cancelled before it starts
        bool fails;      // else the wait is let go
        platform::async::TaskStatus ends;
        // A failed wait still leaves foe1 with its stack: the stack is added before the applied
        // step waits, and the failure does not take it back.
        int32_t foe1Gated, foe2Gated;
    };
    using platform::async::TaskStatus;
    const Case cases[] = {
        {"let go", false, false, TaskStatus::Succeeded, 1, 1},
        {"failed wait", false, true, TaskStatus::Faulted, 1, 0},
        {"cancelled play", true, false, TaskStatus::Canceled, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        // A new gate for each case, as a completion source can be completed only once.
        platform::async::CompletionSource<void> gate;
        // Must come before ExecuteAsync, which reaches OnApplied of the first target before it
        // returns.
        CardTestGatedBuff::Gate = &gate;
        // The behaviour is run directly, without a card's play or the queue, so that its task can
        // be watched while it is pending.
        CardBhBuff behavior;
        behavior.buff = "Gated";
        const std::vector<Creature*> both = {foe1.get(), foe2.get()};
        platform::async::CancellationTokenSource source;
        if (c.cancelled) source.Cancel();
        // In the cancelled case the token is already cancelled here, so the run ends before foe1
        // gets anything and the gate is never waited on.
        auto run = behavior.ExecuteAsync(CardBehaviorContext{nullptr, &battle, SharedTargetList::Make(both), 0}, source.Token());
        if (!c.cancelled) {
            // The call has returned at the first wait, so the half-way state can be checked
            // without any pause: foe1 has its stack and foe2 has none.
            EXPECT_FALSE(run.IsCompleted());
            EXPECT_EQ(foe1->BuffHandler().GetStack("Gated"), 1);
            EXPECT_EQ(foe2->BuffHandler().GetStack("Gated"), 0) << "the next target waits for the first";
            if (c.fails) {
                gate.TrySetException(std::make_exception_ptr(std::runtime_error("applied step failed")));
            } else {
                // Completing the gate lets the run go on to foe2. Its application waits on the
                // same gate, which is already open, so it passes straight through.
                gate.TrySetResult();
            }
        }
        // No waiting or pumping comes before this check: the rest of the run has to finish inside
        // the call that completed the gate.
        ASSERT_TRUE(run.IsCompleted());
        EXPECT_EQ(run.Status(), c.ends);
        // A cancelled run carries an exception just as a failed one does.
        if (!run.IsCompletedSuccessfully()) {
            EXPECT_NE(run.Exception(), nullptr);
        }
        EXPECT_EQ(foe1->BuffHandler().GetStack("Gated"), c.foe1Gated);
        EXPECT_EQ(foe2->BuffHandler().GetStack("Gated"), c.foe2Gated);
    }
    // The last gate was local to the loop and is gone, so the static must not keep pointing at it.
    CardTestGatedBuff::Gate = nullptr;
}

}  // namespace
}  // namespace cb::domain
