// The hero's side, the enemies' target pool with taunt, target snapshots, the floating-text scale, the
// collider and visual scale.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "domain/creature/AllyScope.h"
#include "domain/creature/CreatureFloatingSpawner.h"
#include "domain/creature/EffectHits.h"
#include "domain/creature/ICameraController.h"
#include "domain/creature/TargetSnapshot.h"
#include "tests/fixtures/CreatureFixture.h"

namespace cb::domain {
namespace {

using test::CombatBindings;
using test::FakeBuffList;
using test::MakeCreature;
using test::RecordingBattle;

// Gives the same 0.8 for whatever position is asked about, so a floating-text scale expected in a
// test depends on the creature's own scale and not on where it stands.
class FixedCamera final : public ICameraController {
public:
    void Shake(bool) override {}
    bool IsAlive() const override { return true; }
    float WorldUiScale(const Vector3&) const override { return 0.8f; }
};

class CameraBattle final : public RecordingBattle {
public:
    FixedCamera camera;
    // The method is const but has to hand out a mutable pointer, hence the cast. Writing through
    // it is well defined as long as the battle object itself is not const, as is the case for the
    // local one in the test below.
    ICameraController* Camera() const override { return const_cast<FixedCamera*>(&camera); }
};

class TargetingTest : public ::testing::Test {
protected:
    CombatBindings bindings;
    RecordingBattle battle;

    // Builds a creature bound to the fixture's battle. The taunt goes into the fake buff list
    // before the list is moved into the creature, because the local pointer is empty after the
    // move.
    std::unique_ptr<Creature> Make(const char* name, bool taunts) {
        auto buffs = std::make_unique<FakeBuffList>();
        if (taunts) buffs->held.emplace_back("Taunt", 1);
        return MakeCreature(name, &battle, nullptr, std::move(buffs));
    }
};

TEST_F(TargetingTest, AllyScopeListsTheLivingHeroThenBuddies) {
    auto hero = Make("hero", false);
    auto b1 = Make("b1", false);
    auto b2 = Make("b2", false);
    battle.hero = hero.get();
    // The null between the two buddies checks that an empty place is skipped and the order of the
    // others is kept.
    battle.buddies = {b1.get(), nullptr, b2.get()};
    // The list starts with b1 in it: a fill that appended instead of replacing would give b1
    // twice.
    std::vector<Creature*> result{b1.get()};
    AllyScope::Fill(&battle, result);
    EXPECT_EQ(result, (std::vector<Creature*>{hero.get(), b1.get(), b2.get()}));
    hero->Death();
    // Half a hit point is above zero, yet b1 is expected to drop out just like the dead hero. The
    // cutoff for being listed therefore lies somewhere above 0.5.
    b1->SetCurrentHp(0.5f);
    AllyScope::Fill(&battle, result);
    EXPECT_EQ(result, (std::vector<Creature*>{b2.get()}));
    AllyScope::FillBuddies(&battle, result);
    EXPECT_EQ(result, (std::vector<Creature*>{b2.get()}));
    // The list still holds b2 here, so an empty result shows that a null battle clears the output
    // and does not merely return early.
    AllyScope::Fill(nullptr, result);
    EXPECT_TRUE(result.empty());
}

TEST_F(TargetingTest, EnemyTargetPoolHonoursTaunt) {
    const struct {
        const char* Name;
        // The flags stand in the order hero, b1, b2, the same order as the array built in the
        // loop. Expected holds indexes into that array, so {0, 2} means the hero and b2.
        bool Taunts[3];
        std::vector<int> Expected;
    } cases[] = {
        {"nobody taunts: all, hero first", {false, false, false}, {0, 1, 2}},
        {"one buddy taunts: only it", {false, false, true}, {2}},
        {"two taunt: both in order", {true, false, true}, {0, 2}},
    };
    for (const auto& c : cases) {
        auto hero = Make("hero", c.Taunts[0]);
        auto b1 = Make("b1", c.Taunts[1]);
        auto b2 = Make("b2", c.Taunts[2]);
        Creature* all[] = {hero.get(), b1.get(), b2.get()};
        // The battle gets plain pointers to creatures that are destroyed at the end of each pass,
        // so both the hero and the buddies must be set again before the next fill.
        battle.hero = hero.get();
        battle.buddies = {b1.get(), b2.get()};
        std::vector<Creature*> result;
        EnemyTargetPool::Fill(&battle, result);
        std::vector<Creature*> expected;
        for (int i : c.Expected) expected.push_back(all[i]);
        EXPECT_EQ(result, expected) << c.Name;
        // The same into a snapshot that held another list before.
        TargetSnapshot snapshot;
        // Twelve entries are more than the three a case can expect at most, so a fill that wrote
        // from the front without resetting the length would leave a visible tail.
        for (int i = 0; i < 12; ++i) snapshot.Add(b1.get());
        EnemyTargetPool::Fill(&battle, snapshot);
        EXPECT_EQ(std::vector<Creature*>(snapshot.begin(), snapshot.end()), expected) << c.Name;
    }
    // A list holding one null is not empty, so the check below passes only if the fill clears it.
    // The snapshot further down is prepared the same way.
    std::vector<Creature*> result{nullptr};
    EnemyTargetPool::Fill(nullptr, result);
    EXPECT_TRUE(result.empty());
    TargetSnapshot snapshot;
    snapshot.Add(nullptr);
    EnemyTargetPool::Fill(nullptr, snapshot);
    EXPECT_TRUE(snapshot.empty());
}

TEST_F(TargetingTest, DeadTauntersDoNotShieldTheOthers) {
    auto hero = Make("hero", false);
    auto taunter = Make("b1", true);
    battle.hero = hero.get();
    battle.buddies = {taunter.get()};
    // Once the only taunter is dead, the pool falls back to the rule for nobody taunting and lists
    // whoever is left alive, here the hero. Without that fallback the enemies would have no target
    // or a dead one.
    taunter->Death();
    std::vector<Creature*> result;
    EnemyTargetPool::Fill(&battle, result);
    EXPECT_EQ(result, (std::vector<Creature*>{hero.get()}));
}

TEST_F(TargetingTest, CollectAliveKeepsTheHittableInOrderInTheCallersStorage) {
    auto a = Make("a", false);
    auto b = Make("b", false);
    auto c = Make("c", false);
    auto d = Make("d", false);
    const std::vector<Creature*> targets{a.get(), nullptr, b.get(), c.get(), d.get()};
    b->Death();
    std::vector<Creature*> out;
    EffectHits::CollectAlive(targets, out);
    EXPECT_EQ(out, (std::vector<Creature*>{a.get(), c.get(), d.get()}));
    // Five targets come in and three are kept, yet the capacity is five: room is made for the
    // whole input before filtering. The exact equality relies on a standard library that reserves
    // just what is asked for.
    EXPECT_EQ(out.capacity(), targets.size()) << "room for every target, made at once";
    // The address is remembered to show that the second call reuses the buffer. That works because
    // the buffer already has room for all five targets, so no reallocation is needed.
    Creature* const* storage = out.data();
    // As in the ally lists, 0.5 hit points count as no longer hittable, so c is left out although
    // Death was not called on it.
    c->SetCurrentHp(0.5f);
    EffectHits::CollectAlive(targets, out);
    EXPECT_EQ(out, (std::vector<Creature*>{a.get(), d.get()}));
    EXPECT_EQ(out.data(), storage) << "refilled in place";
    EXPECT_EQ(EffectHits::CollectAlive(targets), out);
    // A list the caller sized keeps its size.
    std::vector<Creature*> sized;
    // Two places are exactly enough for the survivors a and d. Reserving for the five inputs here
    // would raise the capacity to five, so the up-front reservation must not apply to a list that
    // already has storage.
    sized.reserve(2);
    EffectHits::CollectAlive(targets, sized);
    EXPECT_EQ(sized, out);
    EXPECT_EQ(sized.capacity(), 2u);
    EffectHits::CollectAlive({}, out);
    EXPECT_TRUE(out.empty());
}

TEST(TargetSnapshotTest, KeepsTheListAsItWasAtAnyLength) {
    // Stand-ins for creatures: only the addresses are copied, never read.
    alignas(Creature*) static char slots[20];
    // The lengths cover empty, one, the InPlace limit, one past it and a clearly longer list. None
    // may exceed 20, the size of the address array, so InPlace + 1 must stay within that too.
    const size_t lengths[] = {0, 1, TargetSnapshot::InPlace, TargetSnapshot::InPlace + 1, 20};
    for (const size_t length : lengths) {
        std::vector<Creature*> source;
        for (size_t i = 0; i < length; ++i) source.push_back(reinterpret_cast<Creature*>(&slots[i]));
        const std::vector<Creature*> before = source;
        const TargetSnapshot snapshot(source);
        // The list it came from changes (a hit that kills, a refill): the snapshot does not.
        std::reverse(source.begin(), source.end());
        // The extra element can also make the vector reallocate, so a snapshot that merely pointed
        // into the source's buffer would fail the comparisons below.
        source.push_back(nullptr);
        EXPECT_EQ(snapshot.size(), length);
        EXPECT_EQ(snapshot.empty(), length == 0);
        EXPECT_EQ(std::vector<Creature*>(snapshot.begin(), snapshot.end()), before) << length;
        EXPECT_EQ(std::vector<Creature*>(snapshot.Span().begin(), snapshot.Span().end()), before) << length;
        // An empty snapshot has no first element to ask for.
        if (length > 0) {
            EXPECT_EQ(snapshot.front(), before.front());
        }

        // Gathered one by one into a snapshot that held a longer list: the same, past the place too.
        TargetSnapshot gathered;
        // The nulls differ from the slot addresses, so one that survived Clear would show in the
        // comparison.
        for (size_t i = 0; i < 20; ++i) gathered.Add(nullptr);
        gathered.Clear();
        EXPECT_TRUE(gathered.empty());
        for (Creature* target : before) gathered.Add(target);
        EXPECT_EQ(std::vector<Creature*>(gathered.begin(), gathered.end()), before) << length;
        EXPECT_EQ(gathered.size(), length);
    }
}

TEST_F(TargetingTest, FloatingTextKeepsItsScreenSize) {
    CameraBattle camera;
    HeadlessCreatureView view;
    // The y scale is negative, as on a flipped creature. The text scale stays positive, 0.8 * 2 =
    // 1.6, while the centre follows the sign: x = 1 + 0.5 * 2 = 2 and y = 1 + 1 * -2 = -1.
    view.root.lossyScale = {2, -2, 1};
    view.root.worldPosition = {1, 1, 0};
    view.collider.offset = {0.5f, 1};
    auto creature = MakeCreature("a", &camera, &view);
    EXPECT_FLOAT_EQ(CreatureFloatingSpawner::FloatingScale(creature.get()), 1.6f);
    const Vector3 center = creature->CenterPos();
    EXPECT_FLOAT_EQ(center.x, 2);
    EXPECT_FLOAT_EQ(center.y, -1);
    // The creature is both source and target. The text made by real damage must carry the same 1.6
    // as the direct call above.
    creature->ApplyDamage(creature.get(), 100);
    ASSERT_FALSE(camera.floatings.empty());
    EXPECT_FLOAT_EQ(camera.floatings.back()->scale, 1.6f);
    EXPECT_FLOAT_EQ(CreatureFloatingSpawner::PerspectiveScale(nullptr), 1.0f);
}

// Every floating text is also told on the creature, with or without a battle that makes text
// objects, and told as the objects are set: the damage with its kind, a heal, each word.
TEST_F(TargetingTest, EveryFloatingTextIsToldOnItsCreature) {
    struct Told {
        FloatingText text;
        int32_t value;
        DamageKind kind;
        bool operator==(const Told&) const = default;
    };
    for (const bool makesObjects : {false, true}) {
        SCOPED_TRACE(makesObjects ? "with text objects" : "without text objects");
        RecordingBattle with;
        with.withFloating = makesObjects;
        auto creature = MakeCreature("a", &with);
        std::vector<Told> told;
        // The callback refers to the list and the creature by reference. Both are declared before
        // the subscription and so are destroyed after it.
        Subscription watch = creature->OnFloatingText.Subscribe(
            [&told, &creature](Creature& who, FloatingText text, int32_t value, DamageKind kind) {
                EXPECT_EQ(&who, creature.get());
                told.push_back({text, value, kind});
            });
        CreatureFloatingSpawner::SpawnDamage(creature.get(), 12, DamageKind::Burn);
        CreatureFloatingSpawner::SpawnCriticalDamage(creature.get(), 30, DamageKind::Normal);
        CreatureFloatingSpawner::SpawnHeal(creature.get(), 5);
        CreatureFloatingSpawner::SpawnMiss(creature.get());
        CreatureFloatingSpawner::SpawnHitFail(creature.get());
        CreatureFloatingSpawner::SpawnImmune(creature.get());
        // The kind passed in is kept for damage. Heals and words are told with the Normal kind,
        // and words with the value 0, so a listener has to look at the text type first.
        const std::vector<Told> expected{{FloatingText::Damage, 12, DamageKind::Burn},   {FloatingText::CriticalDamage, 30, DamageKind::Normal},
                                         {FloatingText::Heal, 5, DamageKind::Normal},    {FloatingText::Miss, 0, DamageKind::Normal},
                                         {FloatingText::HitFail, 0, DamageKind::Normal}, {FloatingText::Immune, 0, DamageKind::Normal}};
        EXPECT_EQ(told, expected);
        // Six calls make six objects when the battle makes them and none when it does not, while
        // the told list is the same in both passes.
        EXPECT_EQ(with.floatings.size(), makesObjects ? 6u : 0u);
        // No creature: nothing told, nothing made.
        CreatureFloatingSpawner::SpawnDamage(nullptr, 1, DamageKind::Normal);
        EXPECT_EQ(told.size(), expected.size());
    }
}

TEST_F(TargetingTest, VisualScaleWorksFromTheAuthoredBox) {
    HeadlessCreatureView view;
    view.collider.size = {2, 4};
    view.collider.offset = {0, 1};
    auto creature = MakeCreature("a", nullptr, &view);
    // The factor is applied to the box the view came with: 2 * 1.5 = 3 and 4 * 1.5 = 6.
    creature->ApplyVisualScale(1.5f);
    EXPECT_EQ(view.collider.size, (Vector2{3, 6}));
    EXPECT_EQ(view.visual.localScale, (Vector3{1.5f, 1.5f, 1.5f}));
    // This sets a new authored box. The next scale replaces 1.5 instead of compounding with it:
    // the size becomes 1 * 2 = 2, not 1 * 1.5 * 2 = 3, and the offset 0.5 * 2 = 1.
    creature->ApplyColliderShape({1, 1}, {0, 0.5f});
    creature->ApplyVisualScale(2.0f);
    EXPECT_EQ(view.collider.size, (Vector2{2, 2}));
    EXPECT_EQ(view.collider.offset, (Vector2{0, 1}));
    EXPECT_FLOAT_EQ(creature->VisualScaleMultiplier(), 2.0f);
}

TEST_F(TargetingTest, OverrideWithoutControllerIsDisposedAtOnce) {
    // Reports its disposal through a pointer to a flag outside itself, so the test can still read
    // the result after the handle has been destroyed.
    struct Handle final : IDisposable {
        bool* disposed;
        explicit Handle(bool* d) : disposed(d) {}
        void Dispose() override { *disposed = true; }
    };
    bool disposed = false;
    auto creature = MakeCreature("a");
    // This creature was made without a view, so nothing can hold the override and the handle has
    // to be released within the call.
    creature->ApplyAnimatorOverride(nullptr, std::make_unique<Handle>(&disposed));
    EXPECT_TRUE(disposed);
    HeadlessCreatureView view;
    auto viewed = MakeCreature("b", nullptr, &view);
    bool kept = false;
    // With a view the controller takes the override, so the handle must stay undisposed while the
    // override is in use.
    viewed->ApplyAnimatorOverride(std::make_shared<int>(1), std::make_unique<Handle>(&kept));
    EXPECT_FALSE(kept);
    EXPECT_TRUE(view.controller.HasOverride());
}

}  // namespace
}  // namespace cb::domain
