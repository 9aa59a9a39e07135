/*
 * Turns a map node, or a list of enemy definitions given during battle, into enemies standing in a
 * room. For a node, SpawnAsync first looks for a fixed wave row, falls back to an encounter pool
 * in battle rooms, and places the resolved wave one enemy after another; other rooms may get an
 * NPC instead. The runtime path builds all its enemies first, hides them, then reveals them at a
 * stagger. Both paths scale health and attack by node multipliers and a wave-size factor. Nothing
 * is stored between calls: the Env, the field and the cancellation token carry all the state.
 */
#include "battle/field/EnemySpawner.h"

#include "catalog/lookup/SpecCatalog.h"
#include "catalog/lookup/SpecLookup.h"
#include "core/routines/TaskExtensions.h"
#include "domain/context/IEnemyField.h"
#include "domain/creature/Enemy.h"
#include "domain/creature/IBattleContext.h"
#include "domain/dungeon/DungeonData.h"
#include "domain/dungeon/DungeonDifficulty.h"
#include "domain/config/EncounterPoolConfig.h"
#include "domain/dungeon/MapNode.h"
#include "domain/dungeon/MultiEnemyBalance.h"
#include "domain/graph/enemy/EnemyLookup.h"
#include "domain/graph/enemy/EnemySpawnerCore.h"
#include "domain/graph/enemy/IEnemyPresentation.h"
#include "platform/async/Awaitables.h"
#include "platform/async/OperationCanceledException.h"
#include "platform/base/Log.h"

namespace cb::battle {

namespace {

// Offset lists may be shorter than the enemy list; a missing entry counts as no offset.
int32_t EntryOr0(const std::vector<int32_t>& list, size_t i) { return i < list.size() ? list[i] : 0; }

// A lookup in the Env wins over the catalog's current one. The result can still be null, so
// callers check it.
catalog::SpecLookup* LookupOf(const EnemySpawner::Env& env) { return env.Lookup ? env.Lookup : catalog::SpecCatalog::Current(); }

// No dungeon counts as rules off.
bool RulesOn(const domain::DungeonData* dungeon) { return dungeon != nullptr && dungeon->MultiEnemyRules; }

// Idle, named after the enemies of its code already in the room.
void Prepare(domain::Enemy& enemy, const std::vector<domain::Creature*>& room, domain::BattlePresentationFacet* context) {
    // The idle state is pushed with or without a presentation, so headless battles start their
    // enemies in the same state.
    enemy.GetCreatureHandler().Push(enemy, enemy.IdleState);
    // Only a presentation shows the name: without one it is not made.
    if (domain::IEnemyPresentation* presentation = context ? context->EnemyPresentation() : nullptr)
        presentation->SetObjectName(enemy, EnemySpawner::EnemyName(enemy.EnemyTypeCode, EnemySpawner::CountOfCode(room, enemy.EnemyTypeCode)));
}

}  // namespace

// The number is how many enemies of that code were there before this one, so the first "slime" is
// Enemy_slime_0 and the second Enemy_slime_1. It is a count taken at that moment, not a reserved
// id, so treat the name as a label and not as a key.
std::string EnemySpawner::EnemyName(std::string_view code, int32_t sameCodeCount) {
    return "Enemy_" + std::string(code) + "_" + std::to_string(sameCodeCount);
}

int32_t EnemySpawner::CountOfCode(const std::vector<domain::Creature*>& enemies, std::string_view code) {
    int32_t count = 0;
    for (domain::Creature* creature : enemies) {
        // The cast gives null for a null entry as well as for a creature that is not an enemy, so
        // both are skipped.
        const auto* enemy = dynamic_cast<const domain::Enemy*>(creature);
        if (enemy && enemy->EnemyTypeCode == code) ++count;
    }
    return count;
}

// The health multiplier is first and the attack multiplier second; every caller relies on that
// order. For example, a berserk multiplier of 2 would turn a pair of 1.2 and 1.1 into 2.4 and 2.2.
EnemySpawner::Multipliers EnemySpawner::NodePair(const domain::DungeonDifficulty& difficulty, const domain::MapNode& node,
                                                 domain::RoomType type) {
    // Grid rows count from 0 while the difficulty is asked with 1 for the first row.
    // ResolvePoolSpawn shifts the row the same way, so keep the two in step.
    Multipliers pair = difficulty.GetFinalMultiplier(node.GridY() + 1, type);
    if (node.IsBerserk()) {
        pair.first *= domain::DungeonData::BerserkMultiplier;
        pair.second *= domain::DungeonData::BerserkMultiplier;
    }
    return pair;
}

// Falls back to a neutral pair of 1 and 1 when there is no field, node or difficulty.
// forceNormalRoom replaces just the room type: the node's row and its berserk state still count.
EnemySpawner::Multipliers EnemySpawner::GetNodeMultipliers(const domain::IEnemyField* field, bool forceNormalRoom) {
    const domain::MapNode* node = field ? field->CurrentNode() : nullptr;
    const domain::DungeonDifficulty* difficulty = field ? field->CurrentDifficulty() : nullptr;
    if (node == nullptr || difficulty == nullptr) return {1.0f, 1.0f};
    const domain::RoomType type = forceNormalRoom ? domain::RoomType::Normal : domain::MapRoomTypeMapper::ToLegacy(node);
    return NodePair(*difficulty, *node, type);
}

// Looks up the definitions of a wave one by one and keeps three parallel lists. Offsets are read
// at the code's original position, so gaps do not shift them: codes A, empty, B with attack
// offsets 5, 6 give A an offset of 5 and B, at position 2, an offset of 0. The wave is taken by
// value because the coroutine reads it again after each wait.
platform::async::Task<std::optional<EnemySpawner::DeterministicSpawnData>> EnemySpawner::ResolveWave(domain::DeterministicWaveRow wave,
                                                                                           domain::IBattleContext* context,
                                                                                           platform::async::CancellationToken ct) {
    DeterministicSpawnData data;
    // One block per list for the whole wave instead of one per growth step.
    data.Enemies.reserve(wave.Enemies.size());
    data.AtkOffsets.reserve(wave.Enemies.size());
    data.HpOffsets.reserve(wave.Enemies.size());
    for (size_t c = 0; c < wave.Enemies.size(); ++c) {
        if (wave.Enemies[c].empty()) continue;
        auto looking = domain::EnemyLookup::EnemyAsync(wave.Enemies[c], context, ct);
        std::shared_ptr<domain::EnemyDefinition> def = co_await std::move(looking);
        // A cancel drops the whole wave, including definitions already found, so callers don't get
        // a partial one.
        if (ct.IsCancellationRequested()) co_return std::nullopt;
        // An unknown code is skipped before any of the pushes; pushing an offset for it would pair
        // later enemies with the wrong numbers.
        if (!def) continue;
        data.Enemies.push_back(std::move(def));
        data.AtkOffsets.push_back(EntryOr0(wave.AtkOffsets, c));
        data.HpOffsets.push_back(EntryOr0(wave.HpOffsets, c));
    }
    // A wave with no usable enemy is reported as no wave at all, which lets SpawnAsync try the
    // pool.
    if (data.Enemies.empty()) co_return std::nullopt;
    co_return data;
}

// Neither of the two below is a coroutine: the row or group is read at once, and only the lookups
// of its wave may wait, so the wave's own task is handed on. A throw ends the returned task, as
// it would end a coroutine's.
platform::async::Task<std::optional<EnemySpawner::DeterministicSpawnData>> EnemySpawner::ResolveDeterministicSpawn(
    const domain::MapNode* node, const domain::DungeonData* dungeon, Env env, platform::async::CancellationToken ct) {
    using Resolved = platform::async::Task<std::optional<DeterministicSpawnData>>;
    try {
        if (node == nullptr || dungeon == nullptr) return Resolved::FromResult(std::nullopt);
        catalog::SpecLookup* lookup = LookupOf(env);
        // Fixed rows apply just to dungeons created as deterministic and carrying an id; other
        // dungeons answer with no data, not with an error.
        if (lookup == nullptr || dungeon->MapCreateType != domain::MapCreateType::Deterministic || dungeon->DeterministicId.empty())
            return Resolved::FromResult(std::nullopt);
        const auto rows = lookup->DeterministicMapsForScenario(dungeon->DeterministicId);
        if (!rows) return Resolved::FromResult(std::nullopt);
        const domain::DeterministicMapRow* row = nullptr;
        for (const auto& candidate : *rows) {
            // The first row with the node's id wins; later duplicates are ignored.
            if (candidate.NodeId == node->Id()) {
                row = &candidate;
                break;
            }
        }
        // A row without enemies is treated like a missing row.
        if (row == nullptr || row->Enemies.empty()) return Resolved::FromResult(std::nullopt);
        // The wave gets its own lists because ResolveWave may still be waiting after this call and
        // its local rows are gone.
        domain::DeterministicWaveRow wave{row->Enemies, row->AtkOffsets, row->HpOffsets};
        return ResolveWave(std::move(wave), env.Context, std::move(ct));
    } catch (...) {
        return Resolved::FromException(std::current_exception());
    }
}

// Picks an encounter group from the dungeon's code name, the room type, the row counted from 1,
// the encounter seed and the node id. No pools or no matching group means no data.
platform::async::Task<std::optional<EnemySpawner::DeterministicSpawnData>> EnemySpawner::ResolvePoolSpawn(const domain::MapNode* node,
                                                                                                const domain::DungeonData* dungeon,
                                                                                                Env env, platform::async::CancellationToken ct) {
    using Resolved = platform::async::Task<std::optional<DeterministicSpawnData>>;
    try {
        if (node == nullptr || dungeon == nullptr || env.Pools == nullptr) return Resolved::FromResult(std::nullopt);
        const domain::RoomType type = domain::MapRoomTypeMapper::ToLegacy(node);
        const auto* group = env.Pools->Pick(dungeon->CodeName, type, node->GridY() + 1, env.EncounterSeed, node->Id());
        if (group == nullptr) return Resolved::FromResult(std::nullopt);
        return ResolveWave(group->Wave, env.Context, std::move(ct));
    } catch (...) {
        return Resolved::FromException(std::current_exception());
    }
}

// Decides what a room receives and waits until it is placed. The node, the dungeon, the room and
// what the Env points to are held by pointer or reference across the waits, so they must outlive
// the returned task.
platform::async::Task<EnemySpawner::SpawnResult> EnemySpawner::SpawnAsync(const domain::MapNode* node, const domain::DungeonData* dungeon,
                                                                domain::DungeonDifficulty difficulty,
                                                                const domain::MysteryDefinition* mysteryRoom, Env env,
                                                                domain::IEnemyField& room, platform::async::CancellationToken ct,
                                                                bool editorForceNpcOnly) {
    SpawnResult result{mysteryRoom, false};
    const domain::RoomType legacy = domain::MapRoomTypeMapper::ToLegacy(node);
    const bool battleRoom = legacy == domain::RoomType::Normal || legacy == domain::RoomType::Elite || legacy == domain::RoomType::Boss;
    auto resolving = ResolveDeterministicSpawn(node, dungeon, env, ct);
    std::optional<DeterministicSpawnData> data = co_await std::move(resolving);
    // A generated map's battle room carries no enemy codes: its group comes from the pool.
    if (!data && battleRoom && !editorForceNpcOnly) {
        auto picking = ResolvePoolSpawn(node, dungeon, env, ct);
        data = co_await std::move(picking);
    }
    // A fixed row with enemies makes a fight even of a room that is not a battle room, unless
    // editorForceNpcOnly is set.
    const bool forced = !editorForceNpcOnly && data && !data->Enemies.empty();
    if (battleRoom || forced) {
        // Called for a battle room even when no wave was resolved: nothing is spawned then, but
        // the stage still repositions.
        auto spawning = SpawnEnemiesForMapNodeAsync(node, dungeon, difficulty, env, room, legacy, std::move(data), ct);
        co_await std::move(spawning);
    } else if (mysteryRoom != nullptr && env.Stage != nullptr) {
        auto placing = env.Stage->SpawnNpcAsync(*mysteryRoom, ct);
        // The NPC branch runs just for rooms without a fight, so the flag stays false in rooms
        // that went the enemy way.
        result.NpcPlaced = co_await std::move(placing);
    }
    co_return result;
}

platform::async::Task<void> EnemySpawner::SpawnEnemiesForMapNodeAsync(const domain::MapNode* node, const domain::DungeonData* dungeon,
                                                            domain::DungeonDifficulty difficulty, Env env,
                                                            domain::IEnemyField& room, domain::RoomType legacyRoomType,
                                                            std::optional<DeterministicSpawnData> data, platform::async::CancellationToken ct) {
    if (node != nullptr && data && !data->Enemies.empty()) {
        Multipliers pair = NodePair(difficulty, *node, legacyRoomType);
        // The size is that of the resolved wave: a row with three codes, one of them unknown, is
        // scaled as a wave of two.
        const float scale = domain::MultiEnemyBalance::SlotScale(RulesOn(dungeon), static_cast<int32_t>(data->Enemies.size()));
        pair.first *= scale;
        pair.second *= scale;
        int32_t spawned = 0;
        for (size_t i = 0; i < data->Enemies.size(); ++i) {
            if (!data->Enemies[i]) continue;
            // The pause comes before each enemy but the first, so a wave of three waits twice. The
            // constant is in milliseconds and is turned into seconds here. A cancelled pause is
            // not caught in this function, so it ends the spawn and skips the reposition below.
            if (spawned > 0) co_await platform::async::Delay(SPAWN_INTERVAL_MS / 1000.0, platform::async::DelayType::Scaled, ct);
            auto spawning = SpawnOne(data->Enemies[i], difficulty, env, pair.first, pair.second, node->IsBerserk(), room,
                                     EntryOr0(data->HpOffsets, i), EntryOr0(data->AtkOffsets, i), ct);
            co_await std::move(spawning);
            ++spawned;
        }
    }
    // Runs once after the last enemy is in, so the layout sees the full room.
    if (env.Stage != nullptr) env.Stage->Reposition(room.Enemies());
}

namespace {

// A built map-node enemy made idle, named and handed to the room, with the aura on a berserk
// node; nothing once the spawn was cancelled or built nothing.
void Place(std::unique_ptr<domain::Enemy> enemy, const EnemySpawner::Env& env, bool isBerserk, domain::IEnemyField& room,
           const platform::async::CancellationToken& ct) {
    if (ct.IsCancellationRequested() || !enemy) return;
    // Must come before the enemy is added: it would otherwise count itself and the numbering would
    // start at 1.
    Prepare(*enemy, room.Enemies(), env.Context);
    // Ownership moves to the room here; from now on use just the returned pointer, which may be
    // null.
    domain::Enemy* added = room.AddRoomEnemy(std::move(enemy));
    // The aura is started and not awaited, so it does not delay the next enemy.
    if (added != nullptr && isBerserk && env.Stage != nullptr)
        core::TaskExtensions::FireAndLog(env.Stage->SpawnBerserkAuraAsync(*added, ct), "SpawnOne", __FILE__, __LINE__);
}

// Takes the unfinished build and the Env by value so that both live in the coroutine's frame while
// it waits. The room stays a reference and must outlive the wait.
platform::async::Task<void> PlaceAfterBuild(platform::async::Task<std::unique_ptr<domain::Enemy>> building, EnemySpawner::Env env, bool isBerserk,
                                            domain::IEnemyField& room, platform::async::CancellationToken ct) {
    std::unique_ptr<domain::Enemy> enemy = co_await std::move(building);
    Place(std::move(enemy), env, isBerserk, room, ct);
}

}  // namespace

// Health comes before attack in both the multipliers and the offsets. The types are the same, so
// swapped arguments would compile without a word.
platform::async::Task<void> EnemySpawner::SpawnOne(std::shared_ptr<const domain::EnemyDefinition> def, domain::DungeonDifficulty difficulty,
                                         Env env, float hpMul, float atkMul, bool isBerserk, domain::IEnemyField& room, int32_t hpOffset,
                                         int32_t atkOffset, platform::async::CancellationToken ct) {
    // Not a coroutine: an enemy built at once (a battle without a presentation loads nothing) is
    // placed at once; only a build that waits is awaited by one. A throw ends the returned task,
    // as it would end a coroutine's.
    try {
        auto building = domain::EnemySpawnerCore::Spawn(std::move(def), env.Context, difficulty.BasicHp, difficulty.BasicAtk, hpMul, atkMul,
                                                        hpOffset, atkOffset, ct);
        // The token is moved away just on this returning path, so the immediate path below can
        // still use it.
        if (!building.IsCompleted()) return PlaceAfterBuild(std::move(building), env, isBerserk, room, std::move(ct));
        Place(std::move(building.Result()), env, isBerserk, room, ct);
        return platform::async::Task<void>::CompletedTask();
    } catch (...) {
        return platform::async::Task<void>::FromException(std::current_exception());
    }
}

// Adds enemies during a battle in three passes: build and register all of them, reveal them at a
// stagger, then wait for their summons. The result holds the enemies that were really added, so it
// can be shorter than defs and its positions need not match.
platform::async::Task<std::vector<domain::Enemy*>> EnemySpawner::SpawnRuntimeEnemiesAsync(Definitions defs, domain::IEnemyField* field, Env env,
                                                                                float extraHpMul, float extraAtkMul,
                                                                                std::vector<int32_t> hpOffsets,
                                                                                std::vector<int32_t> atkOffsets, float staggerSeconds,
                                                                                bool authoredWave, platform::async::CancellationToken ct) {
    std::vector<domain::Enemy*> spawned;
    if (defs.empty()) co_return spawned;
    const Multipliers current = GetCurrentMultipliers(field);
    const domain::DungeonData* dungeon = field ? field->CurrentChapterDungeon() : nullptr;
    const bool rules = RulesOn(dungeon);
    // With the rules off both pairs are the same, so the choice made per enemy below changes
    // nothing.
    const Multipliers normal = rules ? GetNormalRoomMultipliers(field) : current;
    int32_t present = 0;
    for (const auto& def : defs)
        if (def) ++present;
    // Just an authored wave is scaled by its size, counting the definitions that are not null.
    // Other spawns keep a factor of 1 however many arrive together.
    const float scale = authoredWave ? domain::MultiEnemyBalance::SlotScale(rules, present) : 1.0f;
    const domain::DungeonDifficulty* difficulty = field ? field->CurrentDifficulty() : nullptr;
    const int32_t baseHp = difficulty ? difficulty->BasicHp : 0;
    const int32_t baseAtk = difficulty ? difficulty->BasicAtk : 0;

    // Without a field nobody holds the enemies: they are built and let go.
    std::vector<std::unique_ptr<domain::Enemy>> unowned;
    std::vector<domain::Creature*> newcomers;
    for (size_t i = 0; i < defs.size(); ++i) {
        if (!defs[i]) continue;
        // Chosen for each enemy by its code name, so one wave can mix enemies on the normal-room
        // pair with enemies on the current room's pair.
        const bool normalTier = domain::MultiEnemyBalance::UseNormalRoomScale(rules, true, defs[i]->CodeName);
        const Multipliers& pair = normalTier ? normal : current;
        auto building = domain::EnemySpawnerCore::Spawn(defs[i], env.Context, baseHp, baseAtk, pair.first * scale * extraHpMul,
                                                        scale * pair.second * extraAtkMul, EntryOr0(hpOffsets, i), EntryOr0(atkOffsets, i),
                                                        ct);
        std::unique_ptr<domain::Enemy> enemy = co_await std::move(building);
        if (enemy) {
            static const std::vector<domain::Creature*> none;
            // Named before it joins the field, so it does not count itself. Each later enemy of
            // the same code sees the earlier ones the field lists as alive.
            Prepare(*enemy, field ? field->AliveEnemies() : none, env.Context);
            domain::Enemy* raw = enemy.get();
            if (field != nullptr) {
                // The field takes ownership and answers with the pointer to use from here on. On
                // null the enemy is left out of the reveal and of the result.
                raw = field->AddSummonedEnemy(std::move(enemy));
            } else {
                unowned.push_back(std::move(enemy));
            }
            if (raw != nullptr) {
                // Hidden before the animated reposition, so it does not show until its own turn in
                // the reveal loop.
                if (env.Stage != nullptr) env.Stage->HideForReveal(*raw);
                spawned.push_back(raw);
                newcomers.push_back(raw);
            }
        }
        // Checked after the enemy was added, so one whose build has finished still joins. The
        // break stops further builds, but the enemies added so far go on to be revealed.
        if (ct.IsCancellationRequested()) break;
    }
    if (spawned.empty()) co_return spawned;
    if (field != nullptr && env.Stage != nullptr && field->AliveEnemyCount() > 0)
        env.Stage->RepositionWithAnimation(field->AliveEnemies(), newcomers);

    std::vector<platform::async::Task<void>> summons;
    for (size_t i = 0; i < spawned.size(); ++i) {
        domain::Enemy* enemy = spawned[i];
        // With a stagger of 0.2 seconds, three enemies start to appear at about 0, 0.2 and 0.4
        // seconds. After a cancel the pause is skipped for the rest.
        if (i > 0 && !ct.IsCancellationRequested()) {
            try {
                co_await platform::async::Delay(staggerSeconds, platform::async::DelayType::Scaled, ct);
            } catch (const platform::async::OperationCanceledException&) {
                // A cancelled pause only stops the pacing: every enemy still becomes visible.
            }
        }
        if (ct.IsCancellationRequested()) {
            if (env.Stage != nullptr) {
                // A zero duration and a fresh token are used because the cancelled one could stop
                // the reveal and leave the enemy hidden. These enemies skip the summon and its
                // wait.
                auto showing = env.Stage->RevealAsync(*enemy, 0.0f, {});
                co_await std::move(showing);
            }
            continue;
        }
        if (env.Stage != nullptr) core::TaskExtensions::FireAndLog(env.Stage->RevealAsync(*enemy, FADE_DURATION, ct), "SpawnRuntimeEnemiesAsync", __FILE__, __LINE__);
        domain::CreatureSummon::Play(enemy);
        // The waits are collected and awaited after the loop, so a long summon does not hold back
        // the next enemy's reveal.
        summons.push_back(domain::CreatureSummon::WaitAsync(enemy, ct));
    }
    for (auto& summon : summons) {
        // The catch sits inside the loop so that one cancelled wait does not keep the remaining
        // ones from being awaited. Other exceptions still leave the function.
        try {
            co_await std::move(summon);
        } catch (const platform::async::OperationCanceledException&) {
            // A cancelled summon wait leaves the enemy on the field as it is.
        }
    }
    co_return spawned;
}

// A list of one passed through SpawnRuntimeEnemiesAsync, not as an authored wave, so no size
// factor applies. The stagger has no effect with a single enemy. A null definition or an enemy the
// field did not take gives null.
platform::async::Task<domain::Enemy*> EnemySpawner::SpawnRuntimeEnemy(std::shared_ptr<const domain::EnemyDefinition> def, domain::IEnemyField* field,
                                                            Env env, float extraHpMul, float extraAtkMul, int32_t hpOffset,
                                                            int32_t atkOffset, platform::async::CancellationToken ct) {
    auto spawning = SpawnRuntimeEnemiesAsync(Definitions{std::move(def)}, field, env, extraHpMul, extraAtkMul, {hpOffset}, {atkOffset},
                                             RUNTIME_STAGGER_SECONDS, false, ct);
    const std::vector<domain::Enemy*> spawned = co_await std::move(spawning);
    co_return spawned.empty() ? nullptr : spawned.front();
}

}  // namespace cb::battle
