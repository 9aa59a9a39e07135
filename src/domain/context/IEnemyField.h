#pragma once
// The field of the current room as battles and effects see it: the room's enemies (alive and
// dead until destroyed), who adds to them, what happens when one dies or is destroyed, the
// room's waves, and the chapter map the room belongs to (the run's map walker serves all of it).
//
// Ownership: the field owns the enemies handed to it; a destroyed enemy stays valid until the
// field's room is cleared (a creature can be destroyed inside its own hit resolution).
//
// A field that holds no room (a test double, a battle without a map walker) answers with the
// defaults below: no enemies, no node, no waves, and takes no enemy.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/async/CancellationToken.h"
#include "platform/async/Task.h"
#include "platform/base/Subscription.h"

namespace cb::domain {

class Campaign;
class Creature;
class Enemy;
class MapNode;
class ProceduralMapSession;
struct DungeonData;
struct DungeonDifficulty;

class IEnemyField {
public:
    virtual ~IEnemyField() = default;
    // A new list of the room's enemies that are alive, in spawn order.
    virtual std::vector<Creature*> AliveEnemies() const = 0;
    // Enemies alive once the damage already reserved by queued cards has landed.
    virtual std::vector<Creature*> ReserveAliveEnemies() const = 0;
    // ReserveAliveEnemies written over out, reusing its storage.
    virtual void CollectReserveAliveEnemies(std::vector<Creature*>& out) const { out = ReserveAliveEnemies(); }
    virtual int32_t AliveEnemyCount() const { return static_cast<int32_t>(AliveEnemies().size()); }
    // AliveEnemies into out, reusing its storage (for walks repeated every round).
    virtual void CollectAliveEnemies(std::vector<Creature*>& out) const { out = AliveEnemies(); }
    // Every enemy of the room in spawn order, alive and dead until destroyed.
    virtual const std::vector<Creature*>& Enemies() const {
        static const std::vector<Creature*> none;
        return none;
    }

    // The current chapter's map session; null without a map.
    virtual ProceduralMapSession* Session() const { return nullptr; }
    // The node the player stands on; null without one.
    virtual const MapNode* CurrentNode() const { return nullptr; }
    // The campaign of the run; null without one.
    virtual const ::cb::domain::Campaign* Campaign() const { return nullptr; }
    // The dungeon row of the current chapter; null without one.
    virtual const DungeonData* CurrentChapterDungeon() const { return nullptr; }
    // The index of the current chapter in the campaign; -1 without one.
    virtual int32_t CampaignChapterIndex() const { return -1; }
    // The run's enemy scaling; null without a run (spawns then keep the enemies' own stats).
    virtual const DungeonDifficulty* CurrentDifficulty() const { return nullptr; }
    // Whether the run has somewhere to spend gold (the mystery pools leave gold events out of
    // runs that do not); a run uses gold unless its map walker says otherwise.
    virtual bool RunUsesGold() const { return true; }

    // ---- who joins the room
    // An enemy of the room's set-up: the field takes it, subscribes its death and destruction
    // handlers and appends it (the set-up raises the enemies-changed notice once at its end).
    // Answers the enemy, or null when the field holds no room (the enemy is then dropped).
    virtual Enemy* AddRoomEnemy(std::unique_ptr<Enemy> enemy) {
        (void)enemy;
        return nullptr;
    }
    // An enemy added during a battle (a wave, a summon): as AddRoomEnemy, then the
    // enemies-changed notice.
    virtual Enemy* AddSummonedEnemy(std::unique_ptr<Enemy> enemy) {
        (void)enemy;
        return nullptr;
    }

    // ---- death and destruction (the handlers the field subscribes to each of its enemies)
    // A death: the kill counter, the relics' kill triggers, the last dead enemy.
    virtual void HandleEnemyDeath(Creature& creature) { (void)creature; }
    // A destruction: the creature leaves the list; the field counts as empty only when its last
    // enemy is destroyed, and then the next wave comes, the wave is held while the hero is
    // dead, or the all-enemy-death callback runs.
    virtual void HandleEnemyDestroy(Creature& creature) { (void)creature; }
    // The last enemy whose death the field saw; null when none (or not an enemy).
    virtual Enemy* LastDeadEnemy() const { return nullptr; }

    // ---- waves
    // A wave spawn is in flight, or the current node has an extra wave still to come; the battle
    // loop reads it before it declares the field cleared.
    virtual bool HasPendingBattleWave() const { return false; }
    // Extra waves + 1 (1 for a node without extra waves, 0 without a node).
    virtual int32_t TotalWaveCount() const { return 0; }
    virtual int32_t ClearedWaveCount() const { return 0; }
    // After a revive: when the field is empty, no spawn is in flight and a wave is left, starts
    // the next wave without waiting.
    virtual void SpawnPendingWaveIfAny() {}
    // Called once the room's last wave is beaten (the battle step sets it).
    virtual void SetOnAllEnemyDeath(std::function<void()> callback) { (void)callback; }
    // Notices without arguments: the enemy list changed; the wave counters changed.
    [[nodiscard]] virtual Subscription SubscribeEnemiesChanged(std::function<void()> handler) {
        (void)handler;
        return {};
    }
    [[nodiscard]] virtual Subscription SubscribeWaveProgressChanged(std::function<void()> handler) {
        (void)handler;
        return {};
    }

    // ---- the room
    // Sets the current node's room up: clears the previous room, resets the waves and spawns the
    // room's enemies (or its event character). Completes at once for a field without a room.
    virtual platform::async::Task<void> SetSpawn(platform::async::CancellationToken ct) {
        (void)ct;
        co_return;
    }
    // Removes the previous room: every enemy left is unsubscribed and destroyed.
    virtual void Clear() {}
};

}  // namespace cb::domain
