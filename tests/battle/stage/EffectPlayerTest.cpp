/*
 * Runs the effect player against recording doubles and checks who is hit, how often and in what
 * order. A play asks the scene for its object source, and what the source makes decides who calls
 * the hit callback: the player itself when there is no effect component, or the combat effect when
 * there is one. The doubles return finished tasks, so a play is over when its call returns and the
 * records can be read at once. The sound scopes and the body scale, which a play also relies on,
 * have tests of their own at the end.
 */
#include "battle/stage/EffectPlayer.h"

#include <gtest/gtest.h>

#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "battle/stage/EffectBodyScale.h"
#include "battle/stage/SfxDedupe.h"
#include "domain/context/ICombatEffect.h"
#include "domain/context/IEffectObjectSource.h"
#include "domain/creature/Creature.h"
#include "domain/creature/IBattleContext.h"
#include "platform/async/Async.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "tests/fixtures/CreatureFixture.h"

namespace cb::battle {
namespace {

using platform::async::CancellationToken;
using platform::async::Task;
using domain::Creature;

// A combat effect that lands its hits itself (and asks its battle's sounds for its own); records
// its plays.
class PlayingEffect : public domain::ICombatEffect {
public:
    // Hits each target once whatever hitCount says. That lets a test tell the effect's hits from
    // the player's rounds: three targets with hitCount 3 give three hits here, where the player
    // would land nine.
    Task<void> PlayAsync(Creature*, std::vector<Creature*> targets, int32_t hitCount, HitAction onHit, CancellationToken) override {
        ++plays;
        lastTargets = targets;
        lastHitCount = hitCount;
        sounds.push_back(battleSounds.ShouldPlay("heal"));
        if (onHit)
            for (Creature* target : targets) onHit(*target);
        return Task<void>::CompletedTask();
    }
    int plays = 0;
    std::vector<Creature*> lastTargets;
    int32_t lastHitCount = 0;
    std::vector<bool> sounds;
    // The tests of PlayEachAsync pass this same object to the player, so the scope the player
    // opens is the one this effect asks for its sound.
    SfxDedupe battleSounds;
};

// Records whom it was played on and never calls the hit action, so it adds nothing to a test's
// hits.
class AttachingEffect final : public domain::ITargetAttachEffect {
public:
    Task<void> PlayAsync(Creature*, std::vector<Creature*> targets, int32_t, HitAction, CancellationToken) override {
        for (Creature* target : targets) adoptedFor.push_back(target);
        return Task<void>::CompletedTask();
    }
    std::vector<Creature*> adoptedFor;
};

// Nothing is an empty instance, PlainObject an object without an effect, and the last two an
// object together with an effect.
enum class Made { Nothing, PlainObject, Playing, Attaching };

// Makes the effect objects: what it makes is chosen per test; counts the instantiations.
class EffectObjectsDouble final : public domain::IEffectObjectSource {
public:
    Task<domain::EffectInstance> InstantiateEffectAsync(std::string key, CancellationToken) override {
        // Recorded before the choice, so a load that makes nothing is still counted.
        keys.push_back(key);
        if (made == Made::Nothing) return Task<domain::EffectInstance>::FromResult({});
        platform::engine::GameObject& object = world.CreateGameObject(key);
        made_.push_back(&object);
        domain::ICombatEffect* effect = nullptr;
        // All objects share this one effect, so its plays and sounds add up over a whole test,
        // whereas attach effects are made new for each object.
        if (made == Made::Playing) effect = &playing;
        if (made == Made::Attaching) {
            // Held by pointer, so an effect already handed out keeps its address when the vector
            // grows.
            attaching.push_back(std::make_unique<AttachingEffect>());
            effect = attaching.back().get();
        }
        return Task<domain::EffectInstance>::FromResult({&object, effect});
    }
    void DestroyEffect(platform::engine::GameObject& object) override {
        // The name is copied first, since the object must not be read once the world has destroyed
        // it.
        destroyed.push_back(object.Name());
        world.Destroy(object);
    }

    platform::engine::World world;
    Made made = Made::Nothing;
    std::vector<std::string> keys;
    std::vector<std::string> destroyed;
    PlayingEffect playing;
    std::vector<std::unique_ptr<AttachingEffect>> attaching;
    // DestroyEffect takes nothing out of this list, so an entry may be used only while its object
    // has not been given back.
    std::vector<platform::engine::GameObject*> made_;
};

class EffectScene final : public domain::test::RecordingBattle {
public:
    // Null stands for a battle context that has no effect objects at all.
    domain::IEffectObjectSource* EffectObjects() const override { return objects; }
    domain::IEffectObjectSource* objects = nullptr;
};

class EffectPlayerTest : public ::testing::Test {
protected:
    EffectPlayerTest() {
        scene.objects = &objects;
        for (const char* name : {"a", "b", "c"}) creatures.push_back(domain::test::MakeCreature(name, &scene));
        for (auto& creature : creatures) targets.push_back(creature.get());
    }

    // The callback holds the fixture's address and notes names in call order, so one list shows
    // both who was hit and when.
    EffectPlayer::HitCallback Recording() {
        return [this](Creature& target) { hits.push_back(target.DisplayName()); };
    }

    // Member order matters: the bindings come first and the creatures after the scene they were
    // made with, so the creatures are destroyed before either.
    domain::test::CombatBindings bindings;
    EffectObjectsDouble objects;
    EffectScene scene;
    std::vector<std::unique_ptr<Creature>> creatures;
    std::vector<Creature*> targets;
    std::vector<std::string> hits;
};

TEST_F(EffectPlayerTest, WithoutAKeyEveryHitLandsInTargetOrderRoundByRound) {
    Task<void> play = EffectPlayer::PlayAsync("", nullptr, targets, 2, Recording(), &scene, {});
    EXPECT_TRUE(play.IsCompletedSuccessfully());
    // Two hits on three targets go a, b, c and then a, b, c again, not a, a, b, b, c, c. The scene
    // does have an object source here, but an empty key never asks it.
    EXPECT_EQ(hits, (std::vector<std::string>{"a", "b", "c", "a", "b", "c"}));
    EXPECT_TRUE(objects.keys.empty());
}

TEST_F(EffectPlayerTest, ATargetKilledByAnEarlierHitGetsNoFurtherHit) {
    auto killFirst = [&](Creature& target) {
        hits.push_back(target.DisplayName());
        // The first target dies during its own first hit. Life is checked again for each hit, so
        // round two skips it and five calls land instead of six.
        if (&target == targets[0]) target.SetCurrentHp(0.0f);
    };
    EXPECT_TRUE(EffectPlayer::PlayAsync("", nullptr, targets, 2, killFirst, &scene, {}).IsCompletedSuccessfully());
    EXPECT_EQ(hits, (std::vector<std::string>{"a", "b", "c", "b", "c"}));
}

// The hits never depend on a visual: a key whose load makes nothing, a context without effect
// objects, or no context at all still land every hit.
TEST_F(EffectPlayerTest, HitsLandWhenNoEffectCanPlay) {
    struct Case {
        const char* name;
        bool withContext;
        bool withObjects;
    };
    for (const Case c : {Case{"load makes nothing", true, true}, Case{"no effect objects", true, false}, Case{"no context", false, false}}) {
        hits.clear();
        scene.objects = c.withObjects ? &objects : nullptr;
        Task<void> play = EffectPlayer::PlayAsync("Fx/Slash", nullptr, targets, 1, Recording(), c.withContext ? &scene : nullptr, {});
        EXPECT_TRUE(play.IsCompletedSuccessfully()) << c.name;
        EXPECT_EQ(hits, (std::vector<std::string>{"a", "b", "c"})) << c.name;
    }
    // Only the first case reaches the source, so three plays leave a single key.
    EXPECT_EQ(objects.keys, (std::vector<std::string>{"Fx/Slash"}));
}

// Over the caller's own list: a hit that empties that list (a death taking the creature out of
// the room) still leaves every target its hits, for short lists held on the stack and long ones.
TEST_F(EffectPlayerTest, PlayOnLandsEveryHitOverACopyOfTheCallersList) {
    scene.objects = nullptr;
    // Together with the fixture's three creatures this makes ten, as many as the longest list
    // below needs.
    for (int i = 0; i < 7; ++i) creatures.push_back(domain::test::MakeCreature("x" + std::to_string(i), &scene));
    for (const size_t count : {size_t{1}, size_t{3}, size_t{8}, size_t{10}}) {
        std::vector<Creature*> room;
        for (size_t i = 0; i < count; ++i) room.push_back(creatures[i].get());
        std::vector<Creature*> expected;
        // Built before the play, because the first hit empties the room. With three targets it
        // holds six entries, one full round after the other.
        for (int hit = 0; hit < 2; ++hit) expected.insert(expected.end(), room.begin(), room.end());
        std::vector<Creature*> landed;
        auto emptying = [&](Creature& target) {
            landed.push_back(&target);
            // Clearing a vector leaves the old pointers in its storage. They are overwritten with
            // null first, so a player still reading the caller's list would meet nulls instead of
            // passing by luck.
            room.assign(room.size(), nullptr);
            room.clear();
        };
        Task<void> play = EffectPlayer::PlayOnAsync("", nullptr, std::span<Creature* const>(room), 2, emptying, &scene, {});
        EXPECT_TRUE(play.IsCompletedSuccessfully()) << count;
        EXPECT_EQ(landed, expected) << count;
    }
    EXPECT_TRUE(objects.keys.empty());
}

TEST_F(EffectPlayerTest, PlayOnFaultsItsTaskWhenAHitFails) {
    // The error has to end up in the returned task. If it left the call itself, the status below
    // would never be read.
    auto failing = [](Creature&) { throw std::runtime_error("hit failed"); };
    Task<void> play = EffectPlayer::PlayOnAsync("", nullptr, targets, 1, failing, &scene, {});
    EXPECT_EQ(play.Status(), platform::async::TaskStatus::Faulted);
}

TEST_F(EffectPlayerTest, PlayOnWithEffectObjectsPlaysTheEffectOnItsOwnCopy) {
    objects.made = Made::Playing;
    std::vector<Creature*> room = targets;
    EXPECT_TRUE(EffectPlayer::PlayOnAsync("Fx/Bolt", targets[0], room, 2, Recording(), &scene, {}).IsCompletedSuccessfully());
    EXPECT_EQ(objects.keys, (std::vector<std::string>{"Fx/Bolt"}));
    EXPECT_EQ(objects.playing.plays, 1);
    EXPECT_EQ(objects.playing.lastTargets, targets);
    EXPECT_EQ(objects.playing.lastHitCount, 2);
    // Emptied so that the next check sees only what the call with no targets asks for, which must
    // be nothing.
    objects.keys.clear();
    EXPECT_TRUE(EffectPlayer::PlayOnAsync("Fx/Bolt", nullptr, std::span<Creature* const>(), 1, Recording(), &scene, {}).IsCompletedSuccessfully());
    EXPECT_TRUE(objects.keys.empty());
    EXPECT_EQ(objects.playing.plays, 1);
}

TEST_F(EffectPlayerTest, APlainObjectLandsAtTheFirstLivingTargetAndTheHitsLandAtOnce) {
    objects.made = Made::PlainObject;
    // With a dead, b is the first living target: the object is placed at b's centre, and the hits
    // go to b and c only.
    targets[0]->SetCurrentHp(0.0f);
    EXPECT_TRUE(EffectPlayer::PlayAsync("Fx/Dust", nullptr, targets, 1, Recording(), &scene, {}).IsCompletedSuccessfully());
    EXPECT_EQ(hits, (std::vector<std::string>{"b", "c"}));
    ASSERT_EQ(objects.made_.size(), 1u);
    platform::engine::GameObject* dust = objects.made_.front();
    EXPECT_EQ(dust->GetTransform().Position(), targets[1]->CenterPos());
}

TEST_F(EffectPlayerTest, ACombatEffectLandsItsOwnHitsOnTheWholeList) {
    objects.made = Made::Playing;
    EXPECT_TRUE(EffectPlayer::PlayAsync("Fx/Bolt", targets[0], targets, 3, Recording(), &scene, {}).IsCompletedSuccessfully());
    EXPECT_EQ(objects.playing.plays, 1);
    EXPECT_EQ(objects.playing.lastTargets, targets);
    // The count is handed to the effect unchanged, and the player lands no rounds of its own on
    // top, or there would be more than the three hits below.
    EXPECT_EQ(objects.playing.lastHitCount, 3);
    EXPECT_EQ(hits, (std::vector<std::string>{"a", "b", "c"}));  // once each, as the effect chose
}

TEST_F(EffectPlayerTest, AnAttachEffectAdoptsOneCopyPerLivingTargetAndMakesNoneForTheDead) {
    objects.made = Made::Attaching;
    targets[1]->SetCurrentHp(0.0f);
    platform::async::CancellationTokenSource subject;
    Task<void> play = EffectPlayer::PlayAsync("Fx/Ice", nullptr, targets, 1, Recording(), &scene, {}, subject.Token());
    EXPECT_TRUE(play.IsCompletedSuccessfully());
    // One load each for a and c. The dead b is passed over before anything is made for it.
    EXPECT_EQ(objects.keys.size(), 2u);
    ASSERT_EQ(objects.attaching.size(), 2u);
    EXPECT_EQ(objects.attaching[0]->adoptedFor, (std::vector<Creature*>{targets[0]}));
    EXPECT_EQ(objects.attaching[1]->adoptedFor, (std::vector<Creature*>{targets[2]}));
    subject.Cancel();

    // Nobody alive: the object goes back and nothing is hit.
    for (Creature* target : targets) target->SetCurrentHp(0.0f);
    hits.clear();
    EXPECT_TRUE(EffectPlayer::PlayAsync("Fx/Ice", nullptr, targets, 1, Recording(), &scene, {}).IsCompletedSuccessfully());
    // With nobody alive one object was still loaded and then given back. This is the only entry
    // over both plays, so the two copies adopted earlier never went back through the source, not
    // even after the cancel.
    EXPECT_EQ(objects.destroyed, (std::vector<std::string>{"Fx/Ice"}));
    EXPECT_TRUE(hits.empty());
}

TEST_F(EffectPlayerTest, PlayEachPlaysASharedSoundOnceWhileItRuns) {
    objects.made = Made::Playing;
    // The first key is empty, so the second one is used, loaded once per target. The three plays
    // run inside one sound scope: the first gets the sound, the other two are refused, and the
    // depth is back at 0 afterwards.
    EXPECT_TRUE(EffectPlayer::PlayEachAsync("", "Fx/Heal", nullptr, targets, Recording(), &scene, objects.playing.battleSounds, {}).IsCompletedSuccessfully());
    EXPECT_EQ(objects.keys, (std::vector<std::string>(3, "Fx/Heal")));
    EXPECT_EQ(objects.playing.sounds, (std::vector<bool>{true, false, false}));
    EXPECT_EQ(objects.playing.lastHitCount, 1);
    EXPECT_EQ(objects.playing.battleSounds.Depth(), 0);
    // A first key that is not empty wins over the second. The scope of the call before has closed
    // and forgotten its names, which is why the sound is granted again.
    EXPECT_TRUE(EffectPlayer::PlayEachAsync("Fx/Custom", "Fx/Heal", nullptr, {targets[0]}, Recording(), &scene, objects.playing.battleSounds, {})
                    .IsCompletedSuccessfully());
    EXPECT_EQ(objects.keys.back(), "Fx/Custom");
    EXPECT_EQ(objects.playing.sounds.back(), true);  // a new call plays the sound again
}

TEST_F(EffectPlayerTest, PlayEachOverDeadTargetsLoadsNothingAndClosesItsScope) {
    objects.made = Made::Playing;
    for (Creature* target : targets) target->SetCurrentHp(0.0f);
    EXPECT_TRUE(EffectPlayer::PlayEachAsync("", "Fx/Heal", nullptr, targets, Recording(), &scene, objects.playing.battleSounds, {}).IsCompletedSuccessfully());
    EXPECT_TRUE(objects.keys.empty());
    EXPECT_TRUE(hits.empty());
    // The scope must close on this early way out too. Left open, it would go on refusing names
    // already played in this battle.
    EXPECT_EQ(objects.playing.battleSounds.Depth(), 0);
}

TEST(SfxDedupe, NamesPlayOnceUntilTheOutermostScopeCloses) {
    SfxDedupe sounds;
    EXPECT_TRUE(sounds.ShouldPlay("hit"));
    EXPECT_TRUE(sounds.ShouldPlay("hit"));  // no scope: always
    sounds.Begin();
    // The depth is now 2. The first End brings it to 1 and keeps the names, the second to 0 and
    // drops them, and the third must leave it at 0.
    sounds.Begin();
    EXPECT_TRUE(sounds.ShouldPlay("hit"));
    EXPECT_FALSE(sounds.ShouldPlay("hit"));
    EXPECT_TRUE(sounds.ShouldPlay("Hit"));  // ordinal: case counts
    sounds.End();
    EXPECT_FALSE(sounds.ShouldPlay("hit"));  // the outer scope still holds it
    sounds.End();
    sounds.End();  // never below zero
    EXPECT_EQ(sounds.Depth(), 0);
    sounds.Begin();
    EXPECT_TRUE(sounds.ShouldPlay("hit"));
}

TEST(SfxDedupe, AnotherBattlesOpenScopeRefusesNothing) {
    // Two battles on one thread: the one playing an effect that spans frames holds its own
    // scope open; the other's sounds still play.
    SfxDedupe playing;
    SfxDedupe other;
    // Scope opens on construction and closes on destruction, so this one stays open to the end of
    // the test, while the one in the block below ends with its block.
    SfxDedupe::Scope held(playing);
    EXPECT_TRUE(playing.ShouldPlay("hit"));
    EXPECT_FALSE(playing.ShouldPlay("hit"));
    EXPECT_TRUE(other.ShouldPlay("hit"));
    EXPECT_TRUE(other.ShouldPlay("hit"));
    {
        SfxDedupe::Scope scope(other);
        EXPECT_TRUE(other.ShouldPlay("hit")) << "a name the other battle played is not this one's";
    }
    EXPECT_EQ(other.Depth(), 0);
    EXPECT_EQ(playing.Depth(), 1);
}

// The base scale is 2, so the big body gives 2 x 1.3 = 2.6 and the small one after it 2 x 0.8 =
// 1.6. Scaling the current value instead would give 2.6 x 0.8 = 2.08.
TEST(EffectBodyScale, ScalesFromTheFirstCapturedBaseNeverCumulatively) {
    domain::test::CombatBindings bindings;
    platform::engine::World world;
    platform::engine::GameObject& effect = world.CreateGameObject("fx");
    effect.GetTransform().SetLocalScale(Vector3{2.0f, 2.0f, 2.0f});
    auto big = domain::test::MakeCreature("big");
    auto small = domain::test::MakeCreature("small");
    big->ApplyVisualScale(1.3f);
    small->ApplyVisualScale(0.8f);
    EffectBodyScale::Apply(&effect, big.get());
    EXPECT_FLOAT_EQ(effect.GetTransform().LocalScale().x, 2.6f);
    EffectBodyScale::Apply(&effect, small.get());
    EXPECT_EQ(effect.GetTransform().LocalScale(), (Vector3{1.6f, 1.6f, 1.6f}));
    // Without a creature the effect goes back to its captured base.
    EffectBodyScale::Apply(&effect, nullptr);
    EXPECT_EQ(effect.GetTransform().LocalScale(), (Vector3{2.0f, 2.0f, 2.0f}));
    // The later calls found the component the first one added. A second component would have
    // captured an already scaled size as its base.
    EXPECT_EQ(effect.GetComponents<EffectBodyScale>().size(), 1u);
    EffectBodyScale::Apply(nullptr, big.get());  // nothing
}

}  // namespace
}  // namespace cb::battle
