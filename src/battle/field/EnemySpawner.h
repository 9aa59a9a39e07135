#pragma once
// Puts enemies on the field. Three ways in:
// - entering a map node (SpawnAsync): the node's scripted enemies, or for a battle room without
//   them one group of the chapter's encounter pool, spawned one after another 150 ms apart and
//   handed to the room (IEnemyField::AddRoomEnemy); a room that is no battle and lists no enemies
//   gets its mystery event's character instead;
// - during a battle (SpawnRuntimeEnemiesAsync): authored extra waves and summons, handed to the
//   room with AddSummonedEnemy, hidden, re-laid and revealed one after another;
// - the multiplier pair of the current node (GetCurrentMultipliers, GetNormalRoomMultipliers).
// Every enemy is built by EnemySpawnerCore::Spawn with the run's base HP and attack, the node's
// pair (x 1.5 on a berserk node), the pair scale of a two-enemy group under the multi-enemy rules
// and its offsets, starts idle and is named "Enemy_{code}_{n}" (n: enemies of that code already
// in the room).
//
// What the stage shows (layout, berserk aura, hide and reveal, the event character) goes through
// IEnemyStage; a headless battle has none and nothing is shown. Static; keeps no state.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "domain/dungeon/DeterministicMapRow.h"
#include "domain/dungeon/RoomType.h"
#include "domain/graph/enemy/EnemyDefinition.h"
#include "platform/async/CancellationToken.h"
#include "platform/async/Task.h"

namespace cb::catalog {
class SpecLookup;
}
namespace cb::domain {
class Creature;
class EncounterPoolConfig;
class Enemy;
class IBattleContext;
class IEnemyField;
class MapNode;
class MysteryDefinition;
struct DungeonData;
struct DungeonDifficulty;
}  // namespace cb::domain

namespace cb::battle {

// The stage side of spawning. Every member may complete at once.
class IEnemyStage {
public:
    virtual ~IEnemyStage() = default;
    // Lays the room's enemies out at once.
    virtual void Reposition(const std::vector<domain::Creature*>& enemies) = 0;
    // Lays them out placing the newcomers at once and sliding the others.
    virtual void RepositionWithAnimation(const std::vector<domain::Creature*>& enemies,
                                         const std::vector<domain::Creature*>& newcomers) = 0;
    // Makes the enemy fully transparent until its reveal.
    virtual void HideForReveal(domain::Creature& enemy) = 0;
    // Fades the enemy back in over the duration (at once for 0 or less).
    virtual platform::async::Task<void> RevealAsync(domain::Creature& enemy, float duration, platform::async::CancellationToken ct) = 0;
    // The aura of a berserk node's enemy; it goes with the enemy's death or destruction.
    virtual platform::async::Task<void> SpawnBerserkAuraAsync(domain::Enemy& enemy, platform::async::CancellationToken ct) = 0;
    // Places the event character of the room; false when there is none.
    virtual platform::async::Task<bool> SpawnNpcAsync(const domain::MysteryDefinition& room, platform::async::CancellationToken ct) = 0;
};

class EnemySpawner {
public:
    static constexpr int32_t SPAWN_INTERVAL_MS = 150;
    static constexpr float FADE_DURATION = 0.4f;
    static constexpr float SLIDE_DURATION = 0.4f;
    // The pause between two reveals of an authored wave and of a single runtime spawn.
    static constexpr float RUNTIME_STAGGER_SECONDS = 0.15f;

    // (HP multiplier, attack multiplier).
    using Multipliers = std::pair<float, float>;
    using Definitions = std::vector<std::shared_ptr<const domain::EnemyDefinition>>;

    struct SpawnResult {
        // The mystery event the caller resolved before the spawn, passed through.
        const domain::MysteryDefinition* MysteryRoom = nullptr;
        // The room's event character was placed (never when enemies were spawned).
        bool NpcPlaced = false;
    };

    // The enemies of one node or wave, only the codes that resolved, with their offsets
    // (three lists of one length).
    struct DeterministicSpawnData {
        Definitions Enemies;
        std::vector<int32_t> AtkOffsets;
        std::vector<int32_t> HpOffsets;
    };

    // What a spawn reaches besides the room: the battle, the tables (null: the current ones),
    // the stage (null: nothing shown) and the encounter pools with the map's encounter seed.
    struct Env {
        domain::IBattleContext* Context = nullptr;
        catalog::SpecLookup* Lookup = nullptr;
        IEnemyStage* Stage = nullptr;
        const domain::EncounterPoolConfig* Pools = nullptr;
        int32_t EncounterSeed = 0;
    };

    // The room set-up's spawn into `room` (see above). A failure of an awaited step reaches the
    // caller; enemies already handed to the room stay there.
    // The difficulty is taken by value: the spawn waits between enemies, longer than a caller's
    // temporary lives.
    static platform::async::Task<SpawnResult> SpawnAsync(const domain::MapNode* node, const domain::DungeonData* dungeon,
                                               domain::DungeonDifficulty difficulty, const domain::MysteryDefinition* mysteryRoom,
                                               Env env, domain::IEnemyField& room, platform::async::CancellationToken ct,
                                               bool editorForceNpcOnly = false);
    // The node's row of the chapter's scripted map, resolved; none for a chapter that is not
    // scripted, a node without a row or enemies, or when no code resolved (or on cancellation).
    static platform::async::Task<std::optional<DeterministicSpawnData>> ResolveDeterministicSpawn(const domain::MapNode* node,
                                                                                        const domain::DungeonData* dungeon, Env env,
                                                                                        platform::async::CancellationToken ct);
    // The encounter pool's group for a battle room (chapter code, legacy room type, stage = row
    // + 1), resolved; none without pools, without a group, or when no code resolved.
    static platform::async::Task<std::optional<DeterministicSpawnData>> ResolvePoolSpawn(const domain::MapNode* node,
                                                                               const domain::DungeonData* dungeon, Env env,
                                                                               platform::async::CancellationToken ct);
    // The codes of a wave looked up in order, empty ones skipped, offsets kept aligned with the
    // codes that resolved (0 where a list is shorter); none when nothing resolved or on
    // cancellation after a lookup.
    static platform::async::Task<std::optional<DeterministicSpawnData>> ResolveWave(domain::DeterministicWaveRow wave,
                                                                          domain::IBattleContext* context, platform::async::CancellationToken ct);
    // The node's enemies from resolved data: node pair (x 1.5 berserk) x pair scale; 150 ms
    // before every spawn after the first; then the room is laid out at once. Nothing without data.
    static platform::async::Task<void> SpawnEnemiesForMapNodeAsync(const domain::MapNode* node, const domain::DungeonData* dungeon,
                                                         domain::DungeonDifficulty difficulty, Env env, domain::IEnemyField& room,
                                                         domain::RoomType legacyRoomType, std::optional<DeterministicSpawnData> data,
                                                         platform::async::CancellationToken ct);
    // One map-node enemy: built, idle, named, handed to the room, and the aura on a berserk node.
    static platform::async::Task<void> SpawnOne(std::shared_ptr<const domain::EnemyDefinition> def, domain::DungeonDifficulty difficulty,
                                      Env env, float hpMul, float atkMul, bool isBerserk, domain::IEnemyField& room, int32_t hpOffset,
                                      int32_t atkOffset, platform::async::CancellationToken ct);
    // Enemies added during a battle (missing entries skipped), in spawn order. Without a field
    // the enemies keep their own stats and join no room (and are not kept).
    static platform::async::Task<std::vector<domain::Enemy*>> SpawnRuntimeEnemiesAsync(Definitions defs, domain::IEnemyField* field, Env env,
                                                                             float extraHpMul, float extraAtkMul,
                                                                             std::vector<int32_t> hpOffsets, std::vector<int32_t> atkOffsets,
                                                                             float staggerSeconds, bool authoredWave,
                                                                             platform::async::CancellationToken ct);
    // One definition with its offsets, stagger 0.15, not an authored wave: the first enemy or null.
    static platform::async::Task<domain::Enemy*> SpawnRuntimeEnemy(std::shared_ptr<const domain::EnemyDefinition> def, domain::IEnemyField* field,
                                                         Env env, float extraHpMul, float extraAtkMul, int32_t hpOffset, int32_t atkOffset,
                                                         platform::async::CancellationToken ct);

    // The current node's pair from the run's difficulty (stage = row + 1, the node's legacy type
    // or Normal when forced), x 1.5 on a berserk node; (1, 1) without a field, node or difficulty.
    static Multipliers GetNodeMultipliers(const domain::IEnemyField* field, bool forceNormalRoom);
    static Multipliers GetCurrentMultipliers(const domain::IEnemyField* field) { return GetNodeMultipliers(field, false); }
    static Multipliers GetNormalRoomMultipliers(const domain::IEnemyField* field) { return GetNodeMultipliers(field, true); }
    // The pair of a node of a difficulty: GetFinalMultiplier(row + 1, type), x 1.5 when berserk.
    static Multipliers NodePair(const domain::DungeonDifficulty& difficulty, const domain::MapNode& node, domain::RoomType type);

    // "Enemy_{code}_{n}".
    static std::string EnemyName(std::string_view code, int32_t sameCodeCount);
    // The enemies of the list whose EnemyTypeCode is the code.
    static int32_t CountOfCode(const std::vector<domain::Creature*>& enemies, std::string_view code);
};

}  // namespace cb::battle
