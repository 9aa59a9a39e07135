// From code to enemy: the settings and looks, the reader's checks, the lookup's cache and
// logs, and the builder's scaling, bonuses and look loading.

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <stdexcept>
#include <thread>

#include "domain/creature/IOverheadBars.h"
#include "domain/graph/enemy/EnemyGraphReader.h"
#include "domain/graph/enemy/EnemySpawnerCore.h"
#include "domain/graph/enemy/IEnemyPresentation.h"
#include "platform/async/CancellationTokenSource.h"
#include "platform/async/CompletionSource.h"
#include "platform/base/Log.h"
#include "tables/behavior/BehaviorJsonContract.h"
#include "tests/domain/graph/enemy/GraphFixture.h"
#include "tests/fixtures/LateBarBattle.h"

namespace cb::domain::graphtest {
namespace {

// Each row is worked in one order: multiply, round halves to even, drop the ones digit, add the
// offset, then raise to at least 1. So 125 x 1.0 gives 120, while 250 with offset 5 gives 255,
// because the offset comes after the cut and is not cut itself. 7 is cut to 0 and 100 - 150 is
// -50, and both end at 1, so an enemy never starts without HP.
TEST(EnemyScalingTest, HpIsScaledToEvenCutToTensThenOffset) {
    struct Case {
        int32_t base;
        float multiplier;
        int32_t offset;
        int32_t expected;
    } cases[] = {
        {120, 1.5f, 0, 180}, {125, 1.0f, 0, 120}, {15, 1.0f, 0, 10}, {7, 1.0f, 0, 1}, {250, 1.0f, 5, 255}, {100, 1.0f, -150, 1},
        {5, 1.0f, 0, 1},     {125, 2.0f, 0, 250}, {14, 1.25f, 3, 13},  // 17.5 to even is 18, cut to 10, plus 3
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.base) + " x " + std::to_string(c.multiplier) + " + " + std::to_string(c.offset));
        EXPECT_EQ(EnemySpawnerCore::ScaledHp(c.base, c.multiplier, c.offset), c.expected);
    }
}

// Attack skips the cut to tens, so 15 stays 15. The first two rows pin halves going to the even
// neighbour: 12.5 becomes 12 and 13.5 becomes 14. The offset follows the rounding, as in 15 + 2 =
// 17, and the floor is 0 rather than HP's 1: 12 - 20 gives 0.
TEST(EnemyScalingTest, AttackIsScaledToEvenThenOffsetAndNeverNegative) {
    struct Case {
        int32_t base;
        float multiplier;
        int32_t offset;
        int32_t expected;
    } cases[] = {{10, 1.25f, 0, 12}, {10, 1.35f, 0, 14}, {12, 1.0f, -20, 0}, {15, 1.0f, 0, 15}, {10, 1.5f, 2, 17}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.base) + " x " + std::to_string(c.multiplier) + " + " + std::to_string(c.offset));
        EXPECT_EQ(EnemySpawnerCore::ScaledAtk(c.base, c.multiplier, c.offset), c.expected);
    }
}

// Parses settings alone, without a graph around them. A parse error is recorded as a failure with
// its text, but the value is returned either way, so a broken JSON literal in a test shows up here
// first.
std::unique_ptr<EnemyGraphSettings> Settings(const std::string& json) {
    auto read = ::cb::tables::BehaviorJsonContract::TryDeserialize<EnemyGraphSettings>(json, Registry());
    EXPECT_TRUE(read.Error.empty()) << read.Error;
    return std::move(read.Value);
}

TEST(EnemyLookTest, TheFirstListedVariantOfTheMapMergesOverTheDefault) {
    // The variant list holds the awkward entries on purpose: a null, one without keys, and two
    // that both claim Cave. The search has to pass over the first two and stop at the third, so
    // the fourth's portrait and its usable size never show up in Cave's look.
    auto settings = Settings(R"({"Default": {"AnimatorOverrideRef": "anim/base", "Portrait": "base", "BoxColliderSize": [1, 2], "BoxColliderOffset": [0, 1]},
        "Variants": [null, {"MapKeys": [], "Appearance": {"Portrait": "nokeys"}},
                     {"MapKeys": ["Cave", "Lake"], "Appearance": {"AnimatorOverrideRef": "anim/cave", "BoxColliderSize": [0, 5], "BoxColliderOffset": [9, 9]}},
                     {"MapKeys": ["Cave"], "Appearance": {"Portrait": "second", "BoxColliderSize": [3, 4], "BoxColliderOffset": [1, 1]}}]})");
    const EnemyAppearance cave = settings->ResolveAppearance("Cave");
    EXPECT_EQ(cave.AnimatorOverrideRef, "anim/cave");
    EXPECT_EQ(cave.Portrait, "base") << "an unset portrait keeps the default's";
    // Size and offset are taken together or not at all. The variant's width of 0 makes its size
    // unusable, so its offset (9, 9) is dropped as well and the default's (0, 1) stays. Mixing
    // them would put the default's box at an offset meant for another shape.
    EXPECT_EQ(cave.BoxColliderSize.y, 2.0f) << "size (0, 5) keeps the default's shape";
    EXPECT_EQ(cave.BoxColliderOffset.y, 1.0f);
    // Comparing addresses shows that both keys lead to the same variant object, not merely to
    // equal ones.
    EXPECT_EQ(settings->FindVariant("Lake"), settings->FindVariant("Cave"));
    EXPECT_EQ(settings->FindVariant("cave"), nullptr) << "keys are exact";
    EXPECT_EQ(settings->FindVariant(""), nullptr);
    // A map that no variant lists gets the default look in full.
    const EnemyAppearance other = settings->ResolveAppearance("Desert");
    EXPECT_EQ(other.Portrait, "base");
    EXPECT_EQ(other.AnimatorOverrideRef, "anim/base");

    // The look by reference: the default itself, or the merge over what merged held before.
    EnemyAppearance kept;
    // The stale portrait stands for a buffer reused between enemies. Cave's variant sets no
    // portrait, so a merge that wrote only the variant's own fields would let this text through
    // instead of "base".
    kept.Portrait = "left from another enemy";
    // The same buffer serves all five lookups, so each merge starts from what the one before left.
    // Cave comes again at the end, after the default was returned for two keys in between.
    for (const char* key : {"Cave", "Desert", "Lake", "", "Cave"}) {
        SCOPED_TRACE(key);
        const EnemyAppearance& look = settings->ResolveAppearance(key, kept);
        const EnemyAppearance copy = settings->ResolveAppearance(key);
        // Without a variant the reference points into the settings themselves, so the result is
        // valid only as long as they live. With one it points at the caller's buffer and changes
        // with the next merge into it.
        EXPECT_EQ(&look, settings->FindVariant(key) ? &kept : &settings->DefaultLook());
        EXPECT_EQ(look.AnimatorOverrideRef, copy.AnimatorOverrideRef);
        EXPECT_EQ(look.Portrait, copy.Portrait);
        EXPECT_EQ(look.BoxColliderSize.x, copy.BoxColliderSize.x);
        EXPECT_EQ(look.BoxColliderSize.y, copy.BoxColliderSize.y);
        EXPECT_EQ(look.BoxColliderOffset.x, copy.BoxColliderOffset.x);
        EXPECT_EQ(look.BoxColliderOffset.y, copy.BoxColliderOffset.y);
    }
    EXPECT_EQ(settings->DefaultLook().Portrait, "base") << "the default is read, never written";

    EnemyAppearance over;
    over.Portrait = "p";
    // Both sides are positive here, so the size and its offset replace the default's, the opposite
    // of Cave's (0, 5).
    over.BoxColliderSize = {3, 4};
    over.BoxColliderOffset = {5, 6};
    const EnemyAppearance merged = EnemyGraphSettings::Merge(settings->DefaultLook(), over);
    EXPECT_EQ(merged.AnimatorOverrideRef, "anim/base") << "an empty reference keeps the default's";
    EXPECT_EQ(merged.Portrait, "p");
    EXPECT_EQ(merged.BoxColliderSize.x, 3.0f);
    EXPECT_EQ(merged.BoxColliderOffset.x, 5.0f);
}

// Every document carries one fault and must give no definition and exactly one message. In the
// empty code case the message falls back to the document's own name, "Named". A plain node that
// leads back to itself loads fine elsewhere in these tests, so the last case is about combos
// containing one another, not about loops as such.
TEST(EnemyReaderTest, EachCheckFailsWithItsMessage) {
    struct Case {
        const char* name;
        std::string text;
        std::string code;
        const char* error;
    } cases[] = {
        {"no start", R"({"graph": "EnemyGraph", "name": "X", "nodes": [{"id": "a", "$type": "IdleNode"}]})", "X",
         "'X': prime(root) 노드 없음 — 노드 하나를 Make Start로 지정해야 함"},
        {"empty code", Doc(R"({"id": "a", "$type": "IdleNode", "out": ["a"]})", "a", "{}", "Named"), "", "'Named': 식별 코드 비어있음"},
        {"combo in itself",
         Doc(R"({"id": "c", "$type": "ComboNode", "out": ["c", "d"]}, {"id": "d", "$type": "ComboNode", "out": [null, "c"]})", "c"), "X",
         "'X': combo 'c' contains itself through its member ports"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> errors;
        EXPECT_EQ(EnemyLookup::FromDocument(c.text, c.code, Registry(), errors), nullptr);
        // Stops the test on a wrong count, since the next line reads the first element.
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0], c.error);
    }
    // A null graph comes back as an error in the result, and its message has no code in front,
    // unlike those above.
    EXPECT_EQ(EnemyGraphReader::Convert(nullptr, "X").Errors, (std::vector<std::string>{"graph == null"}));
}

TEST(EnemyReaderTest, AStartThatIsNoMoveNodeNamesItsType) {
    // The graph is filled by hand: it claims a start and names its type but has no root node. That
    // reaches the check for a start of the wrong kind, which is separate from the check for a
    // missing start.
    auto graph = std::make_shared<EnemyGraph>();
    graph->HasStart = true;
    graph->StartType = "DialogueNode";
    const auto result = EnemyGraphReader::Convert(graph, "X");
    EXPECT_FALSE(result.Ok());
    EXPECT_EQ(result.Errors, (std::vector<std::string>{"'X': prime 노드가 MoveNode 아님 (DialogueNode)"}));
}

TEST(EnemyReaderTest, TheDefinitionSharesTheGraphsSettingsAndRoot) {
    auto def = Load(Doc(R"({"id": "a", "$type": "IdleNode", "out": ["a"]})", "a", R"({"DisplayNameKey": "Enemy.X"})"), "X");
    ASSERT_NE(def, nullptr);
    EXPECT_EQ(def->CodeName, "X");
    EXPECT_EQ(def->DisplayNameKey, "Enemy.X");
    // Compares addresses: the definition points at the graph's settings instead of holding a copy,
    // so both show the same values.
    EXPECT_EQ(def->Settings.get(), &def->Graph->Settings());
    EXPECT_EQ(def->Root, Node(*def, "a"));
    // The idle root hands itself out as its instance clone, so an instance gets the definition's
    // own node and not a copy.
    EXPECT_EQ(def->Root->CloneForInstance(), def->Root);
    EXPECT_EQ(def->AnimationMap, CreatureAnimationMap::Default());
    EXPECT_EQ(def->DeathState, nullptr);
}

// The lookup's cache is static and outlives a single test, so it is emptied before and after each
// one. Otherwise a "Bat" cached by one test would be returned in the next without a load, and the
// checks on loads and counts would depend on test order.
class EnemyLookupTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The loader reads nodes by the process-wide registry.
        RegisterEnemyGraphNodes(::cb::tables::BehaviorTypeRegistry::Shared());
        EnemyLookup::Clear();
    }
    void TearDown() override { EnemyLookup::Clear(); }
    // The documents lie in memory, so the task must be finished on return and its result can be
    // read without waiting.
    std::shared_ptr<EnemyDefinition> Request(const std::string& code, platform::async::CancellationToken ct = {}) {
        auto task = EnemyLookup::EnemyAsync(code, &battle, ct);
        EXPECT_TRUE(task.IsCompleted());
        return task.Result();
    }
    // Declared before the battle, so it is constructed first and destroyed last. TearDown runs
    // before either is destroyed, so cached definitions are dropped while both still exist.
    CombatBindings bindings;
    GraphBattle battle;
};

TEST_F(EnemyLookupTest, ADefinitionLoadsOnceFromItsAddressAndIsCached) {
    battle.documents.texts["Common/Bat"] = Doc(R"({"id": "a", "$type": "IdleNode", "out": ["a"]})", "a", "{}", "Bat");
    auto first = Request("Bat");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Request("Bat"), first);
    // The address is "Common/" plus the code. A single entry after two requests shows that the
    // second was answered from the cache.
    EXPECT_EQ(battle.documents.loads, (std::vector<std::string>{"Common/Bat"}));
    EXPECT_EQ(Request(""), nullptr);
    // Bat is cached by now, yet a request without a context still gives null: the arguments are
    // checked before the cache can answer.
    EXPECT_EQ(EnemyLookup::EnemyAsync("Bat", nullptr, {}).Result(), nullptr);
}

// Once cached, a definition comes back finished whatever the token says, and only with a context
// and a code; a cleared cache loads the document again.
TEST_F(EnemyLookupTest, ACachedDefinitionComesBackAtOnceOnlyWhereALoadWouldGiveIt) {
    battle.documents.texts["Common/Bat"] = Doc(R"({"id": "a", "$type": "IdleNode", "out": ["a"]})", "a", "{}", "Bat");
    battle.documents.texts["Common/Rat"] = Doc(R"({"id": "a", "$type": "IdleNode", "out": ["a"]})", "a", "{}", "Rat");
    const auto bat = Request("Bat");
    ASSERT_NE(bat, nullptr);
    platform::async::CancellationTokenSource cancelled;
    cancelled.Cancel();
    struct Case {
        const char* name;
        std::string code;
        bool withContext;
        bool cancel;
        bool expectBat;
    };
    // The rows share one cache that holds only Bat. The token matters only where a load is needed:
    // a cancelled one still gets Bat, but gets null for Rat.
    const Case cases[] = {
        {"cached", "Bat", true, false, true},
        {"cached, cancelled token", "Bat", true, true, true},
        {"cached, no context", "Bat", false, false, false},
        {"empty code", "", true, false, false},
        {"not cached, cancelled token", "Rat", true, true, false},
    };
    for (const Case& c : cases) {
        auto task = EnemyLookup::EnemyAsync(c.code, c.withContext ? &battle : nullptr, c.cancel ? cancelled.Token() : platform::async::CancellationToken{});
        ASSERT_TRUE(task.IsCompleted()) << c.name;
        EXPECT_EQ(task.Result(), c.expectBat ? bat : nullptr) << c.name;
    }
    // Rat's document is read even though its token was already cancelled. The cancellation then
    // discards the result, which is why the count below stays at 1.
    EXPECT_EQ(battle.documents.loads, (std::vector<std::string>{"Common/Bat", "Common/Rat"})) << "only the definition not cached reads its document";
    EXPECT_EQ(EnemyLookup::CachedCount(), 1u);
    EnemyLookup::Clear();
    const auto again = Request("Bat");
    ASSERT_NE(again, nullptr);
    // The old definition is still held by bat, so its address cannot have been reused, and a
    // different pointer really means a new object.
    EXPECT_NE(again, bat) << "a cleared cache converts the document anew";
    EXPECT_EQ(battle.documents.loads, (std::vector<std::string>{"Common/Bat", "Common/Rat", "Common/Bat"}));
}

// The two failures differ in level: a code without a document is a warning and the spawn is
// skipped, while a document that cannot be converted is an error listing the node and the rejected
// value. Neither leaves a cache entry, so correcting the document at the same address is enough
// for the next request.
TEST_F(EnemyLookupTest, AMissingGraphWarnsAndAFaultyOneErrsAndIsTriedAgain) {
    // Must exist before the requests, since it counts what is logged while it is alive.
    log::LogCapture capture;
    EXPECT_EQ(Request("Ghost"), nullptr);
    EXPECT_EQ(capture.Count(log::Level::Warning,
                            "[EnemyLookup] 'Ghost' EnemyGraph 미발견 → 스폰 skip (에셋 미저작 또는 주소 'Common/Ghost' 불일치)"),
              1);
    battle.documents.texts["Common/Bad"] = R"({"graph": "EnemyGraph", "name": "Bad", "nodes": [{"id": "a", "$type": "AttackNode", "Damage": "Huge"}]})";
    EXPECT_EQ(Request("Bad"), nullptr);
    ASSERT_EQ(capture.Count(log::Level::Error, "[EnemyLookup] 'Bad' 그래프 변환 실패:\n - node 'a': Requested value 'Huge'"), 1);
    battle.documents.texts["Common/Bad"] = Doc(R"({"id": "a", "$type": "IdleNode", "out": ["a"]})", "a", "{}", "Bad");
    EXPECT_NE(Request("Bad"), nullptr) << "a failed conversion is not cached";
    EXPECT_EQ(EnemyLookup::CachedCount(), 1u);
}

// Cancellation shows as a null result in a completed task, not as a cancelled task, so callers of
// the lookup need only the null check.
TEST_F(EnemyLookupTest, ACancelledLoadGivesNothingAndCachesNothing) {
    battle.documents.texts["Common/Bat"] = Doc(R"({"id": "a", "$type": "IdleNode", "out": ["a"]})", "a", "{}", "Bat");
    platform::async::CancellationTokenSource source;
    source.Cancel();
    EXPECT_EQ(Request("Bat", source.Token()), nullptr);
    EXPECT_EQ(EnemyLookup::CachedCount(), 0u);
}

// A destructor that runs after the thread's cache is gone (a static world clearing the lookup at
// the process's exit) finds no cache instead of freeing the destroyed one's entries again.
TEST_F(EnemyLookupTest, ClearingAfterTheThreadsTeardownReachesNoDestroyedCache) {
    // Starts at a value the lookup would not report here, so a destructor that never ran cannot
    // pass for an empty cache.
    size_t seenLate = 99;
    // A thread of its own lets the test watch a full teardown: the thread's thread_local objects
    // are destroyed before join returns. The pointer to seenLate stays valid because the test
    // waits for that.
    std::thread([&seenLate] {
        struct ClearsLate {
            size_t* Seen;
            ~ClearsLate() {
                // Runs when the cache is already destroyed. Both calls have to notice that: Clear
                // must not touch the old entries, and the count must read 0.
                EnemyLookup::Clear();
                *Seen = EnemyLookup::CachedCount();
            }
        };
        // Made before the cache, so destroyed after it.
        thread_local ClearsLate late{&seenLate};
        (void)late;
        CombatBindings threadBindings;
        GraphBattle threadBattle;
        threadBattle.documents.texts["Common/Bat"] = Doc(R"({"id": "a", "$type": "IdleNode", "out": ["a"]})", "a", "{}", "Bat");
        // The thread's first lookup, which creates its cache after the object above. Thread-local
        // objects are destroyed in reverse order, so the cache goes first.
        auto task = EnemyLookup::EnemyAsync("Bat", &threadBattle, {});
        EXPECT_TRUE(task.IsCompleted());
        EXPECT_NE(task.Result(), nullptr);
        // The cache must hold an entry at this point, or the teardown would have nothing to free
        // and the late Clear would prove little.
        EXPECT_EQ(EnemyLookup::CachedCount(), 1u);
    }).join();
    EXPECT_EQ(seenLate, 0u);
}

// Stands in for the engine side: each call finishes at once and leaves a record, so a spawn runs
// to its end inside the call and the test can then read which references were loaded, in what
// order, and where the view was placed.
class RecordingPresentation final : public IEnemyPresentation {
public:
    bool hasTemplate = true;
    std::vector<std::string> loads, names;
    // References that load. Any other still gives a finished task, but with a null asset, which is
    // how a failed load looks to the spawner.
    std::set<std::string> loadable;
    HeadlessCreatureView view;
    bool HasEnemyTemplate() const override { return hasTemplate; }
    platform::async::Task<std::optional<CreatureView>> InstantiateEnemyAsync(Vector3 position, platform::async::CancellationToken) override {
        placedAt = position;
        return platform::async::Task<std::optional<CreatureView>>::FromResult(view.View());
    }
    platform::async::Task<EnemyAnimatorOverride> LoadAnimatorOverrideAsync(std::string reference, platform::async::CancellationToken) override {
        // Recorded before the outcome is decided, so failed attempts are listed too.
        loads.push_back(reference);
        EnemyAnimatorOverride loaded;
        if (loadable.count(reference)) loaded.Asset = std::make_shared<int>(1);
        return platform::async::Task<EnemyAnimatorOverride>::FromResult(std::move(loaded));
    }
    void SetObjectName(Creature&, std::string_view name) override { names.emplace_back(name); }
    Vector3 placedAt{};
};

class PresentedBattle final : public GraphBattle {
public:
    RecordingPresentation presentation;
    std::optional<std::string> mapKey;
    // The override is const but has to return a mutable pointer, because the spawner's calls write
    // to the records.
    IEnemyPresentation* EnemyPresentation() const override { return const_cast<RecordingPresentation*>(&presentation); }
    // Empty unless a test sets a key, and then the default look applies.
    std::optional<std::string> CurrentChapterMapKey() const override { return mapKey; }
};

class EnemySpawnTest : public ::testing::Test {
protected:
    // The defaults give the numbers expected below: HP 120 x 1.5 = 180, and attack 10 x 1.25 =
    // 12.5, which rounds to 12. The result is moved out because the enemy has a single owner.
    std::unique_ptr<Enemy> Spawn(IBattleContext* context, std::shared_ptr<EnemyDefinition> def, int32_t baseHp = 120, int32_t baseAtk = 10,
                                 float hpMul = 1.5f, float atkMul = 1.25f, int32_t hpOffset = 0, int32_t atkOffset = 0) {
        auto task = EnemySpawnerCore::Spawn(std::move(def), context, baseHp, baseAtk, hpMul, atkMul, hpOffset, atkOffset, {});
        EXPECT_TRUE(task.IsCompleted());
        return std::move(task.Result());
    }
    std::shared_ptr<EnemyDefinition> Def(const std::string& settings = "{}") {
        return Load(Doc(R"({"id": "a", "$type": "AttackNode", "out": ["a"]})", "a", settings), "Orc");
    }
    CombatBindings bindings;
};

TEST_F(EnemySpawnTest, WithoutPresentationAnEnemyIsBuiltWithoutVisualsAndScaled) {
    GraphBattle battle;
    battle.AddHero();
    // The bonus list mixes entries to ignore with ones to apply. Hp and Atk belong to the scaling,
    // so 999 must not reach them; an unknown code and an empty one must not stop the spawn; and
    // the repeated Evas replaces 5 with 7 instead of adding up to 12.
    auto def = Def(R"({"DisplayNameKey": "Enemy.Orc", "StatBonuses": [{"StatCode": "Hp", "Value": 999}, {"StatCode": "Atk", "Value": 999},
        {"StatCode": "Evas", "Value": 5}, {"StatCode": "Evas", "Value": 7}, {"StatCode": "NoSuchStat", "Value": 1}, {"StatCode": "", "Value": 3}]})");
    auto enemy = Spawn(&battle, def);
    ASSERT_NE(enemy, nullptr);
    EXPECT_EQ(enemy->EnemyTypeCode, "Orc");
    EXPECT_EQ(enemy->DisplayNameKey, "Enemy.Orc");
    EXPECT_EQ(enemy->View().Root, nullptr);
    Stats& stats = *enemy->GetStats();
    // Scaled values and graph bonuses sit under separate keys on the same stat, so each can be
    // read and replaced without disturbing the other.
    EXPECT_EQ(stats.GetStat("Hp")->GetBonusValue(EnemySpawnerCore::STAT_OVERRIDE_KEY), 180.0f);
    EXPECT_EQ(stats.GetStat("Atk")->GetBonusValue(EnemySpawnerCore::STAT_OVERRIDE_KEY), 12.0f);
    EXPECT_EQ(stats.GetStat("Hp")->GetBonusValue(EnemySpawnerCore::GRAPH_BONUS_KEY), 0.0f) << "Hp and Atk entries are ignored";
    EXPECT_EQ(stats.GetStat("Evas")->GetBonusValue(EnemySpawnerCore::GRAPH_BONUS_KEY), 7.0f) << "the later entry wins";
    // The scaling raises the maximum, so current HP has to be filled after it. Filled earlier, the
    // enemy would start below its new maximum.
    EXPECT_EQ(enemy->CurrentHp(), enemy->MaxHp()) << "the enemy starts at full HP";
    EXPECT_EQ(Turn(*enemy), "a") << "the graph drives it";
}

// A battle without a presentation that is still making the HP bar when asked (or fails to): the
// scaling waits for the enemy's own spawn, and a failed spawn fails the enemy's.
using LateBarBattle = testsupport::LateBarBattle<GraphBattle>;

TEST_F(EnemySpawnTest, WithoutPresentationTheScalingWaitsForTheEnemysOwnSpawn) {
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "fails" : "later");
        LateBarBattle battle;
        battle.fails = fails;
        auto task = EnemySpawnerCore::Spawn(Def(R"({"StatBonuses": [{"StatCode": "Evas", "Value": 5}]})"), &battle, 120, 10, 1.5f,
                                            1.25f, 0, 0, {});
        // The bar's failure travels through the spawn task and is thrown again when the result is
        // read. There is no enemy to check, so the loop moves on.
        if (fails) {
            ASSERT_TRUE(task.IsFaulted());
            EXPECT_THROW(task.Result(), std::runtime_error);
            continue;
        }
        // While the bar is pending the spawn must stay open. Finishing early would hand out an
        // enemy without its scaled stats.
        ASSERT_FALSE(task.IsCompleted());
        // Completing the bar resumes the spawn within this call, so the next line can expect it to
        // be finished. A null bar is a valid result and does not fail the spawn.
        battle.hpBar.SetResult(nullptr);
        ASSERT_TRUE(task.IsCompletedSuccessfully());
        std::unique_ptr<Enemy> enemy = std::move(task.Result());
        ASSERT_NE(enemy, nullptr);
        EXPECT_EQ(enemy->EnemyTypeCode, "Orc");
        Stats& stats = *enemy->GetStats();
        EXPECT_EQ(stats.GetStat("Hp")->GetBonusValue(EnemySpawnerCore::STAT_OVERRIDE_KEY), 180.0f);
        EXPECT_EQ(stats.GetStat("Atk")->GetBonusValue(EnemySpawnerCore::STAT_OVERRIDE_KEY), 12.0f);
        EXPECT_EQ(stats.GetStat("Evas")->GetBonusValue(EnemySpawnerCore::GRAPH_BONUS_KEY), 5.0f);
    }
}

// A base of 0 means no override, not a stat of 0. The offsets of 50 make the difference visible:
// put through the scaling, 0 x 1 + 50 would give 50, but the override stays at 0.
TEST_F(EnemySpawnTest, ABaseOfZeroLeavesTheStatAlone) {
    GraphBattle battle;
    auto enemy = Spawn(&battle, Def(), 0, 0, 1.0f, 1.0f, 50, 50);
    EXPECT_EQ(enemy->GetStats()->GetStat("Hp")->GetBonusValue(EnemySpawnerCore::STAT_OVERRIDE_KEY), 0.0f);
    EXPECT_EQ(enemy->GetStats()->GetStat("Atk")->GetBonusValue(EnemySpawnerCore::STAT_OVERRIDE_KEY), 0.0f);
}

// Each guard logs one error and gives a null enemy in a finished task. The definition is checked
// without a code in its message, since there is none to name; the other two name the code. A
// presentation without a template is refused, whereas a battle with no presentation at all still
// builds an enemy.
TEST_F(EnemySpawnTest, GuardsLogAndGiveNothing) {
    log::LogCapture capture;
    GraphBattle battle;
    EXPECT_EQ(Spawn(&battle, nullptr), nullptr);
    EXPECT_EQ(Spawn(nullptr, Def()), nullptr);
    PresentedBattle presented;
    presented.presentation.hasTemplate = false;
    EXPECT_EQ(Spawn(&presented, Def()), nullptr);
    EXPECT_EQ(capture.Count(log::Level::Error, "[EnemySpawnerCore] def가 null입니다."), 1);
    EXPECT_EQ(capture.Count(log::Level::Error, "[EnemySpawnerCore] context가 null입니다. CodeName=Orc"), 1);
    EXPECT_EQ(capture.Count(log::Level::Error, "[EnemySpawnerCore] CreaturePrefabConfig 또는 EnemyPrefabRef가 없습니다. CodeName=Orc"), 1);
    platform::async::CancellationTokenSource cancelled;
    cancelled.Cancel();
    // All arguments are valid except the token. Here cancellation ends the task as cancelled,
    // unlike the lookup, which returns null.
    auto task = EnemySpawnerCore::Spawn(Def(), &battle, 1, 1, 1, 1, 0, 0, cancelled.Token());
    EXPECT_TRUE(task.IsCanceled());
}

TEST_F(EnemySpawnTest, AVariantWhoseAnimationFailsFallsBackToTheDefaultLook) {
    log::LogCapture capture;
    PresentedBattle battle;
    battle.mapKey = "Cave";
    // Only the default's animation loads, so the variant's reference is tried first, fails, and
    // leads to the warning and a second load.
    battle.presentation.loadable = {"anim/base"};
    auto def = Def(R"({"Default": {"AnimatorOverrideRef": "anim/base", "BoxColliderSize": [1, 2], "BoxColliderOffset": [0, 1]},
        "Variants": [{"MapKeys": ["Cave"], "Appearance": {"AnimatorOverrideRef": "anim/cave", "BoxColliderSize": [3, 4], "BoxColliderOffset": [0, 2]}}]})");
    auto enemy = Spawn(&battle, def);
    ASSERT_NE(enemy, nullptr);
    EXPECT_EQ(battle.presentation.placedAt.x, 9999.0f);
    EXPECT_EQ(battle.presentation.loads, (std::vector<std::string>{"anim/cave", "anim/base"}));
    EXPECT_EQ(capture.Count(log::Level::Warning, "[EnemySpawnerCore] 'Orc' 맵 'Cave' 배리 애니메이터 로드 실패 → 기본 외형으로 폴백"), 1);
    // The fallback replaces the animation alone. The box was resolved from the variant and keeps
    // its width of 3, not the default's 1.
    EXPECT_EQ(enemy->BaseBoxSize().x, 3.0f) << "the collider stays the variant's";
    // The object is named after the definition's code.
    EXPECT_EQ(battle.presentation.names, (std::vector<std::string>{"Orc"}));
}

// With no map key the default look is used from the start, and nothing is loadable, so its
// animation fails. There is no other look to fall back to: one attempt, no second load of the same
// reference, and no fallback warning.
TEST_F(EnemySpawnTest, TheDefaultLooksAnimationIsNotRetried) {
    log::LogCapture capture;
    PresentedBattle battle;
    auto def = Def(R"({"Default": {"AnimatorOverrideRef": "anim/base"}})");
    Spawn(&battle, def);
    EXPECT_EQ(battle.presentation.loads, (std::vector<std::string>{"anim/base"}));
    EXPECT_EQ(capture.Count(log::Level::Warning), 0);
}

}  // namespace
}  // namespace cb::domain::graphtest
