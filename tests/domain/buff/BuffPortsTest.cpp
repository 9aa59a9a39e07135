// The buffs that act through the battle's ports (hand, ally side, effects), and the effects that
// stay on a buff's holder.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "domain/buff/AttachEffectPlayer.h"
#include "domain/buff/BattleCombatFx.h"
#include "domain/card/Card.h"
#include "domain/context/IHandZone.h"
#include "domain/context/IHands.h"
#include "platform/async/CancellationTokenSource.h"
#include "platform/async/CompletionSource.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "tests/domain/buff/BuffFixture.h"

namespace cb::domain::test {
namespace {

using tables::BuffUseTiming;

// A hand area that records what buffs ask of it.
class RecordingHands final : public IHands, public IHandZone {
public:
    // The hands and the hand zone are one object, so whatever a buff asks through either interface
    // lands in the same list, in order.
    IHandZone* HandsSort() override { return this; }
    IManaZone* HandsMana() override { return nullptr; }
    ICemeteryZone* HandsCemetery() override { return nullptr; }
    IDeckZone* HandsDeck() override { return nullptr; }
    const std::vector<Card*>& CurrentTurnUseCards() const override { return none_; }
    const std::vector<Card*>& PreviousTurnUseCards() const override { return none_; }
    void FillUseCardsOf(const Creature*, bool, std::vector<Card*>&) const override {}
    int32_t UseCountOf(const Creature*) const override { return 0; }
    int32_t TurnZeroCostUseCount() const override { return 0; }
    // Returns a finished task, so a buff's pass can complete within the call; the tests assert
    // that right after UseStack. Writes one line per card, such as "insert QuickDraw to Hand".
    platform::async::Task<void> InsertCardsAsync(std::vector<Card*> cards, CardInsertTarget target, CardInsertSource, CemeteryReason, bool,
                                       platform::async::CancellationToken) override {
        for (Card* card : cards) calls.push_back("insert " + card->CodeName().str() + " to " + std::string(ToString(target)));
        return platform::async::Task<void>::CompletedTask();
    }
    const std::vector<IHandCard*>& HandCards() const override { return hand_; }
    void Draw(int32_t count, DrawOrigin origin) override {
        calls.push_back("draw " + std::to_string(count) + " " + std::string(ToString(origin)));
    }
    int32_t BattleAbilityDrawCount() const override { return 0; }
    platform::async::Task<IHandCard*> AddHand(Card*, bool) override { return platform::async::Task<IHandCard*>::FromResult(nullptr); }
    void RemoveHand(IHandCard*) override {}
    void RemoveHandVanish(IHandCard*) override {}

    // The battle below writes its ally mana and inserted cards here too, which makes the order
    // between battle and hand calls visible.
    std::vector<std::string> calls;

private:
    std::vector<Card*> none_;
    std::vector<IHandCard*> hand_;
};

// A battle with a hand, an ally side, card templates and an effect stage that records plays.
class PortBattle final : public BuffBattle {
public:
    IHands* UICardHands() const override { return const_cast<RecordingHands*>(&hands); }
    void AddAllyBonusMana(Creature& ally, int32_t mana) override {
        hands.calls.push_back("ally mana " + ally.DisplayName() + " " + std::to_string(mana));
    }
    // Knows one card only. Other codes give null, which is what the test with "NoSuchCard" depends
    // on.
    std::shared_ptr<const Card> CardTemplate(std::string_view code) const override {
        return code == quickDraw->CodeName() ? quickDraw : nullptr;
    }
    // The list owns the clone and the caller gets a plain pointer. The pointer holds while the
    // list grows, since growth moves the unique_ptr and not the card.
    Card* InstanceCard(const Card& card) override {
        instances.push_back(card.Clone());
        return instances.back().get();
    }
    void AddBattleInsertedCard(Card* card) override { hands.calls.push_back("battle card " + card->CodeName().str()); }
    ICombatFx* CombatFx() override { return &fx; }
    // Records a play as key, source, targets and hit count, for example "Fx/Ice foe> hero x0"; a
    // null source shows as "-". The hit callback runs once per target whatever the hit count is.
    // Both tokens are kept so that a test can look at them after the play.
    platform::async::Task<void> PlaySubjectEffectAsync(std::string key, Creature* source, std::span<Creature* const> targets, int32_t hitCount,
                                             HitCallback onHit, const platform::async::CancellationToken& token,
                                             const platform::async::CancellationToken& lifetime) override {
        std::string line = key + " " + (source ? source->DisplayName() : "-") + ">";
        for (Creature* target : targets) line += " " + target->DisplayName();
        plays.push_back(line + " x" + std::to_string(hitCount));
        lifetimes.push_back(lifetime);
        tokens.push_back(token);
        if (onHit) {
            for (Creature* target : targets) onHit(*target);
        }
        return platform::async::Task<void>::CompletedTask();
    }
    // Only notes the name; the object itself stays in its world, so a second release would show as
    // a second entry.
    void ReleaseEffectObject(platform::engine::GameObject& object) override { released.push_back(object.Name()); }

    RecordingHands hands;
    std::shared_ptr<const Card> quickDraw = [] {
        tables::CardRow row{};
        row.Id = 1;
        row.CardCode = "QuickDraw";
        return std::make_shared<const Card>(row);
    }();
    std::vector<std::unique_ptr<Card>> instances;
    // Bound to this battle, so what it plays comes back through PlaySubjectEffectAsync and is
    // recorded in plays.
    BattleCombatFx fx{*this};
    std::vector<std::string> plays;
    std::vector<platform::async::CancellationToken> lifetimes, tokens;
    std::vector<std::string> released;
};

class BuffPorts : public ::testing::Test {
protected:
    // The templates must be in the battle before anything looks one up by code. The duel is only a
    // local: its creatures are moved out at the end, and battle.hero stays valid because moving a
    // unique_ptr leaves the creature where it is.
    BuffPorts() {
        RegisterBuffBehaviors(registry);
        tables::BuffRow iced{};
        // An extra row for the attach effect test: a stun that carries an effect key.
        iced.Id = 950;
        iced.CodeName = "Iced";
        iced.BuffUseTiming = BuffUseTiming::TurnStart;
        iced.BuffType = tables::BuffType::Independent;
        iced.Behavior = R"({"$type":"BuffBhStun","attachEffectRef":"Fx/Ice"})";
        templates = std::make_unique<BuffTemplates>(registry, std::vector<tables::BuffRow>{iced});
        battle.templates = templates.get();
        Duel duel(battle);
        hero = std::move(duel.hero);
        foe = std::move(duel.foe);
    }
    std::shared_ptr<Buff> Apply(const char* code, int32_t stack, Creature& from, Creature& to) {
        return ApplyNow((*templates)[code], stack, from, to);
    }

    // Members are destroyed in reverse order, so the creatures go first, while the battle they
    // were constructed with, the templates and the registry still exist. Keep hero and foe last.
    CombatBindings bindings;
    tables::BehaviorTypeRegistry registry;
    std::unique_ptr<BuffTemplates> templates;
    PortBattle battle;
    std::unique_ptr<Creature> hero;
    std::unique_ptr<FoeCreature> foe;
};

struct PortCase {
    const char* Name;
    const char* Code;
    bool OnFoe;  // the foe holds it instead of the hero
    BuffUseTiming Timing;
    std::vector<std::string> Calls;  // what the hand area and the ally side were asked
    int32_t StackAfter;
};

// Each case starts from two stacks and ends with one. The enemy cases do too: their pass spends
// the stack even though the hand is asked for nothing.
const PortCase kPortCases[] = {
    {"AllyManaGoesToTheHoldersNextTurn", "Inspired", false, BuffUseTiming::TurnEnd, {"ally mana hero 1"}, 1},
    {"DrawAsksTheHandForAnAbilityDraw", "Foresight", false, BuffUseTiming::TurnStart, {"draw 1 Ability"}, 1},
    {"AnEnemyHolderDrawsNothing", "Foresight", true, BuffUseTiming::TurnStart, {}, 1},
    {"InsertCardMakesABattleInstanceForTheHand",
     "Conjurer",
     false,
     BuffUseTiming::TurnStart,
     {"battle card QuickDraw", "insert QuickDraw to Hand"},
     1},
    {"AnEnemyHolderInsertsNothing", "Conjurer", true, BuffUseTiming::TurnStart, {}, 1},
};

class BuffPortCase : public BuffPorts, public ::testing::WithParamInterface<PortCase> {};

TEST_P(BuffPortCase, ActsThroughTheBattleAndSpendsOneStack) {
    const PortCase& c = GetParam();
    battle.queue.heroTurn = false;  // no just-applied skip at the turn end
    Creature& holder = c.OnFoe ? static_cast<Creature&>(*foe) : *hero;
    Apply(c.Code, 2, holder, holder);
    auto pass = BuffsOf(holder).UseStack(c.Timing);
    // Calls and stacks are read next, so the pass must already have run to its end here.
    ASSERT_TRUE(pass.IsCompletedSuccessfully());
    EXPECT_EQ(battle.hands.calls, c.Calls);
    EXPECT_EQ(BuffsOf(holder).GetStack(c.Code), c.StackAfter);
}

INSTANTIATE_TEST_SUITE_P(Ports, BuffPortCase, ::testing::ValuesIn(kPortCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(BuffPorts, InsertCardOfAnUnknownCardInsertsNothing) {
    const std::vector<BuffOverride> none;
    tables::BuffRow row{};
    row.Id = 951;
    row.CodeName = "Summoner";
    row.BuffUseTiming = BuffUseTiming::TurnStart;
    row.Behavior = R"({"$type":"BuffBhInsertCard","cardCode":"NoSuchCard","count":2})";
    const Buff summoner(row, {}, &registry);
    // The summoner is not among the templates; it is built from its own row and applied directly,
    // with an override list that is present but empty.
    auto held = BuffsOf(*hero).ApplyBuff(summoner, hero.get(), hero.get(), &none, {}, 1);
    ASSERT_TRUE(held.IsCompletedSuccessfully());
    auto pass = BuffsOf(*hero).UseStack(BuffUseTiming::TurnStart);
    ASSERT_TRUE(pass.IsCompletedSuccessfully());
    // The row asks for two cards, but the code has no template, so no instance is made and neither
    // the battle nor the hand hears of it.
    EXPECT_TRUE(battle.hands.calls.empty());
    EXPECT_TRUE(battle.instances.empty());
}

TEST_F(BuffPorts, AnAttachEffectShowsFromTheFirstTakingUntilTheEndAndComesBackAfterARevive) {
    platform::async::CancellationTokenSource application;
    // The foe casts and the hero holds, which gives the "foe> hero" in the recorded play. The
    // application gets a token of its own so that cancelling it can be told apart from the buff
    // ending.
    auto taken = BuffsOf(*foe).ApplyBuff((*templates)["Iced"], foe.get(), hero.get(), nullptr, application.Token(), 1);
    ASSERT_TRUE(taken.IsCompletedSuccessfully());
    auto iced = taken.Result();
    Apply("Poison", 1, *foe, *hero);  // no attach effect: nothing plays
    ASSERT_EQ(battle.plays, (std::vector<std::string>{"Fx/Ice foe> hero x0"}));
    // Taken from the first play and kept as a copy, because the reattach below adds another entry
    // to the list.
    const platform::async::CancellationToken lifetime = battle.lifetimes[0];
    EXPECT_TRUE(lifetime.CanBeCanceled());
    EXPECT_FALSE(lifetime.IsCancellationRequested());
    // The effect lasts with the buff, not with the application's token.
    application.Cancel();
    EXPECT_FALSE(battle.tokens[0].IsCancellationRequested());

    // Plays the effect again for the buff still held, with the same key, source and target, so the
    // list now has two equal lines.
    auto reattach = BuffsOf(*hero).ReattachAttachEffects();
    ASSERT_TRUE(reattach.IsCompletedSuccessfully());
    EXPECT_EQ(battle.plays, (std::vector<std::string>{"Fx/Ice foe> hero x0", "Fx/Ice foe> hero x0"}));

    auto end = BuffsOf(*hero).EndBuff(*iced);
    ASSERT_TRUE(end.IsCompletedSuccessfully());
    // Ending the buff is what cancels the lifetime given to the first play; until then the token
    // only had to be cancelable.
    EXPECT_TRUE(lifetime.IsCancellationRequested());
    auto again = BuffsOf(*hero).ReattachAttachEffects();
    ASSERT_TRUE(again.IsCompletedSuccessfully());
    EXPECT_EQ(battle.plays.size(), 2u);  // an ended buff shows nothing
}

TEST_F(BuffPorts, CombatFxPlaysOnePerLivingTargetWithTheCustomKeyFirst) {
    std::vector<std::string> hits;
    auto onHit = [&](Creature& c) { hits.push_back(c.DisplayName()); };
    // Kills the foe, so of the three targets below (hero, dead foe, null) only the hero gets a
    // play.
    foe->ChangeHp(-1000);
    auto each = battle.fx.PlayEachAsync("", "Fx/Fallback", hero.get(), {hero.get(), foe.get(), nullptr}, onHit, {});
    ASSERT_TRUE(each.IsCompletedSuccessfully());
    // A custom key that is not empty replaces the fallback, and a missing source is allowed.
    auto custom = battle.fx.PlayEachAsync("Fx/Custom", "Fx/Fallback", nullptr, {hero.get()}, onHit, {});
    ASSERT_TRUE(custom.IsCompletedSuccessfully());
    // With no targets the task completes without a play or a hit, despite a hit count of three;
    // the lists below therefore hold two entries each.
    auto none = battle.fx.PlayAsync("Fx/Any", hero.get(), {}, 3, onHit, {});
    ASSERT_TRUE(none.IsCompletedSuccessfully());
    EXPECT_EQ(battle.plays, (std::vector<std::string>{"Fx/Fallback hero> hero x1", "Fx/Custom -> hero x1"}));
    EXPECT_EQ(hits, (std::vector<std::string>{"hero", "hero"}));
}

// An attached effect whose opening ends when the test says so; it counts its hits.
class GatedAttachEffect final : public ITargetAttachEffect {
public:
    // Reports its hits at once but returns a task that stays open until the test settles the
    // opening. The loop also stops when no hit callback was given, and a hit needs at least one
    // target, since at(0) throws on an empty list.
    platform::async::Task<void> PlayAsync(Creature*, std::vector<Creature*> targets, int32_t hitCount, HitAction onHit,
                                platform::async::CancellationToken token) override {
        ++plays;
        for (int32_t i = 0; i < hitCount && onHit; ++i) onHit(*targets.at(0));
        lastToken = token;
        return opening.Task();
    }
    platform::async::CompletionSource<void> opening;
    // The token of the latest play, kept so that a test can see whether the adopted run was
    // cancelled from outside the effect.
    platform::async::CancellationToken lastToken;
    int plays = 0;
};

class Adoption : public BuffPorts {
protected:
    // The world comes before the two references because they are initialized from it in
    // declaration order. The effect object starts under a parent so that its unparenting can be
    // observed.
    platform::engine::World world;
    platform::engine::GameObject& parent = world.CreateGameObject("stage");
    platform::engine::GameObject& effectObject = world.CreateGameObject("ice", &parent);
    GatedAttachEffect effect;
    platform::async::CancellationTokenSource subject;
};

TEST_F(Adoption, WithoutObjectEffectOrBattleNothingHappensWithoutATargetTheObjectGoesBack) {
    // These three calls return finished tasks and leave the object alone: nothing is played and
    // nothing released. Only the fourth, which has object, effect and battle but no target, hands
    // the object back, again without a play.
    EXPECT_TRUE(AttachEffectPlayer::Adopt(nullptr, &effect, foe.get(), hero.get(), {}, &battle, {}, 1, {}).IsCompletedSuccessfully());
    EXPECT_TRUE(AttachEffectPlayer::Adopt(&effectObject, nullptr, foe.get(), hero.get(), {}, &battle, {}, 1, {}).IsCompletedSuccessfully());
    EXPECT_TRUE(AttachEffectPlayer::Adopt(&effectObject, &effect, foe.get(), hero.get(), {}, nullptr, {}, 1, {}).IsCompletedSuccessfully());
    EXPECT_EQ(effect.plays, 0);
    EXPECT_TRUE(battle.released.empty());
    EXPECT_TRUE(AttachEffectPlayer::Adopt(&effectObject, &effect, foe.get(), nullptr, {}, &battle, {}, 1, {}).IsCompletedSuccessfully());
    EXPECT_EQ(effect.plays, 0);
    EXPECT_EQ(battle.released, (std::vector<std::string>{"ice"}));
}

TEST_F(Adoption, TheTaskEndsWithTheOpeningAndTheEffectStaysUntilTheSubjectEnds) {
    int hits = 0;
    // A hit on the hero adds 1 and a hit on anyone else 100, so a total of 2 proves two hits, both
    // on the hero.
    auto adopted = AttachEffectPlayer::Adopt(&effectObject, &effect, foe.get(), hero.get(), subject.Token(), &battle, {}, 2,
                                             [&](Creature& c) { hits += &c == hero.get() ? 1 : 100; });
    EXPECT_EQ(effectObject.Parent(), nullptr);  // unparented
    EXPECT_EQ(effect.plays, 1);
    EXPECT_EQ(hits, 2);
    // The hits are already in, yet the task waits for the opening to finish.
    EXPECT_FALSE(adopted.IsCompleted());
    effect.opening.TrySetResult();
    EXPECT_TRUE(adopted.IsCompletedSuccessfully());
    EXPECT_TRUE(battle.released.empty());
    // The finished opening released nothing; the subject's token does, and the object goes back
    // exactly once.
    subject.Cancel();
    EXPECT_EQ(battle.released, (std::vector<std::string>{"ice"}));
}

struct EndCase {
    const char* Name;
    int Ender;  // 0 the token, 1 the target dies, 2 the target is destroyed, 3 the source dies
};

class AdoptionEnd : public Adoption, public ::testing::WithParamInterface<EndCase> {};

TEST_P(AdoptionEnd, TheEffectGoesBackWhenItsRunEnds) {
    // Separate from the subject's token, so the first case ends the run while the subject stays
    // uncancelled.
    platform::async::CancellationTokenSource token;
    auto adopted = AttachEffectPlayer::Adopt(&effectObject, &effect, foe.get(), hero.get(), subject.Token(), &battle,
                                             token.Token(), 1, {});
    // The opening is finished before the ender acts, so the release checked below can only come
    // from the ender.
    effect.opening.TrySetResult();
    ASSERT_TRUE(adopted.IsCompletedSuccessfully());
    ASSERT_TRUE(battle.released.empty());
    switch (GetParam().Ender) {
        case 0: token.Cancel(); break;
        case 1: hero->ChangeHp(-1000); break;
        case 2: hero->Destroy(); break;
        case 3: foe->ChangeHp(-1000); break;
    }
    // Whichever way the run ends, the object is released once and within the ending call itself,
    // with no further step to wait for.
    EXPECT_EQ(battle.released, (std::vector<std::string>{"ice"}));
    EXPECT_FALSE(subject.Token().IsCancellationRequested());  // the subject itself lives on
}

INSTANTIATE_TEST_SUITE_P(Enders, AdoptionEnd,
                         ::testing::Values(EndCase{"Token", 0}, EndCase{"TargetDies", 1}, EndCase{"TargetDestroyed", 2},
                                           EndCase{"SourceDies", 3}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(Adoption, ATargetDyingDuringTheOpeningEndsItAndReleasesTheObject) {
    // No hits and no outside token this time: the target's death alone has to end the run while
    // the opening is still pending.
    auto adopted = AttachEffectPlayer::Adopt(&effectObject, &effect, foe.get(), hero.get(), subject.Token(), &battle, {}, 0, {});
    EXPECT_FALSE(adopted.IsCompleted());
    hero->ChangeHp(-1000);
    // The effect was handed a token that follows the target's death, though the test passed in
    // none that was cancelled.
    EXPECT_TRUE(effect.lastToken.IsCancellationRequested());
    // The opening reports its cancellation; the run ends quietly.
    effect.opening.TrySetCanceled();
    // A cancelled opening counts as a normal end for the caller: the task completes successfully
    // instead of passing the cancellation on, and the object still goes back.
    EXPECT_TRUE(adopted.IsCompletedSuccessfully());
    EXPECT_EQ(battle.released, (std::vector<std::string>{"ice"}));
}

}  // namespace
}  // namespace cb::domain::test
