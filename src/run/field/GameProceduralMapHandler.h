#pragma once
// The run's map walker as a battle sees it: the field of the current room (IEnemyField). It
// holds the chapter's session, the current node, the campaign, the chapter dungeon and the run's
// difficulty (set by the run controller), sets a room up (SetSpawn: the previous room cleared,
// the waves reset, the node's enemies spawned by battle::EnemySpawner), owns the room's enemies,
// counts deaths and kills, and notices when the field is empty: only when the last enemy is
// destroyed, not when it dies. Then the next extra wave is spawned, held while the hero is dead
// (SpawnPendingWaveIfAny resumes it after a revive), or the all-enemy-death callback runs.
//
// A dead enemy whose death motion cannot end it (a headless battle: no animator) is destroyed
// by the field on the next frame, so a battle without animations still empties its field.
// Enemies the field owns stay allocated until the room after next is set up (or the walker
// ends): a destroyed creature may still be read for the rest of the frame it fell in.
//
// Main thread only. Everything started without waiting runs on the walker's lifetime token,
// cancelled when the walker ends.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "battle/field/EnemySpawner.h"
#include "domain/context/IEnemyField.h"
#include "domain/dungeon/DungeonData.h"
#include "domain/dungeon/DungeonDifficulty.h"
#include "domain/dungeon/RoomType.h"
#include "platform/async/CancellationTokenSource.h"
#include "platform/base/Event.h"

namespace cb::domain {
class Campaign;
class EncounterPoolConfig;
class IBattleContext;
class MysteryDefinition;
class ProceduralMapSession;
class Relics;
}  // namespace cb::domain
namespace cb::catalog {
class SpecLookup;
}

namespace cb::run {

class BuddyBattleHandler;
class GameUserData;
class ICampaignProgressReporter;

class GameProceduralMapHandler final : public domain::IEnemyField {
public:
    // What the walker reaches: the battle its enemies belong to, the run data (relic kill
    // triggers), the tables (null: the current ones), the stage (null: nothing shown) and the
    // encounter pools (null: generated battle rooms spawn nothing).
    struct Services {
        domain::IBattleContext* Context = nullptr;
        GameUserData* RunData = nullptr;
        catalog::SpecLookup* Lookup = nullptr;
        battle::IEnemyStage* Stage = nullptr;
        const domain::EncounterPoolConfig* Pools = nullptr;
    };

    GameProceduralMapHandler();
    ~GameProceduralMapHandler() override;
    GameProceduralMapHandler(const GameProceduralMapHandler&) = delete;
    GameProceduralMapHandler& operator=(const GameProceduralMapHandler&) = delete;

    void Construct(Services services) { services_ = services; }
    const Services& GetServices() const { return services_; }
    void SetPlayer(domain::Creature* player) { player_ = player; }
    domain::Creature* Player() const { return player_; }
    // The run's buddies, whose buffs go with the hero's (null: a run without a buddy handler).
    void SetBuddies(BuddyBattleHandler* buddies) { buddies_ = buddies; }

    // ---- the map state (the run controller sets it)
    void SetSession(std::unique_ptr<domain::ProceduralMapSession> session);
    // Sets the current node and raises the node-changed notice.
    void SetCurrentNodeInternal(const domain::MapNode* node);
    void SetCampaign(std::shared_ptr<const domain::Campaign> campaign, int32_t chapterIndex);
    void SetCurrentChapterDungeon(std::shared_ptr<const domain::DungeonData> dungeon) { chapterDungeon_ = std::move(dungeon); }
    void SetCurrentDifficulty(const domain::DungeonDifficulty& difficulty) { difficulty_ = difficulty; }
    void SetRunUsesGold(bool usesGold) { runUsesGold_ = usesGold; }
    // The special room of the current node (resolved by the mystery rooms before the set-up).
    void SetCurrentMysteryRoom(const domain::MysteryDefinition* room) { mysteryRoom_ = room; }
    const domain::MysteryDefinition* CurrentMysteryRoom() const { return mysteryRoom_; }
    bool HasNpc() const { return npcPlaced_; }
    Event<> OnCurrentNodeChanged;

    // ---- the chapter intro and the progress report
    // Whether the next map shows the chapter's intro: set for the fresh map of a new dungeon
    // entry and of every chapter advanced into, kept while Start nodes are visited and cleared
    // by the first other room.
    void SetMapIntroPending(bool pending) { mapIntroPending_ = pending; }
    bool MapIntroPending() const { return mapIntroPending_; }
    // Returns the pending flag and clears it.
    bool ConsumeMapIntro() { return std::exchange(mapIntroPending_, false); }
    // Receives the grid row of every visited node (null: nobody).
    void SetProgressReporter(ICampaignProgressReporter* reporter) { progressReporter_ = reporter; }
    ICampaignProgressReporter* ProgressReporter() const { return progressReporter_; }
    // What the walker does on a visit of the node: a room other than a Start node ends the
    // pending intro, and the node's row is reported.
    void NoteVisit(const domain::MapNode& node);

    // ---- IEnemyField
    std::vector<domain::Creature*> AliveEnemies() const override;
    void CollectAliveEnemies(std::vector<domain::Creature*>& out) const override;
    std::vector<domain::Creature*> ReserveAliveEnemies() const override;
    void CollectReserveAliveEnemies(std::vector<domain::Creature*>& out) const override;
    int32_t AliveEnemyCount() const override;
    const std::vector<domain::Creature*>& Enemies() const override { return enemies_; }
    domain::ProceduralMapSession* Session() const override { return session_.get(); }
    const domain::MapNode* CurrentNode() const override { return currentNode_; }
    const domain::Campaign* Campaign() const override { return campaign_.get(); }
    const domain::DungeonData* CurrentChapterDungeon() const override { return chapterDungeon_.get(); }
    int32_t CampaignChapterIndex() const override { return chapterIndex_; }
    const domain::DungeonDifficulty* CurrentDifficulty() const override { return &difficulty_; }
    bool RunUsesGold() const override { return runUsesGold_; }
    domain::Enemy* AddRoomEnemy(std::unique_ptr<domain::Enemy> enemy) override;
    domain::Enemy* AddSummonedEnemy(std::unique_ptr<domain::Enemy> enemy) override;
    void HandleEnemyDeath(domain::Creature& creature) override;
    void HandleEnemyDestroy(domain::Creature& creature) override;
    domain::Enemy* LastDeadEnemy() const override { return lastDeadEnemy_; }
    bool HasPendingBattleWave() const override;
    int32_t TotalWaveCount() const override;
    int32_t ClearedWaveCount() const override { return clearedWaveCount_; }
    void SpawnPendingWaveIfAny() override;
    void SetOnAllEnemyDeath(std::function<void()> callback) override { onAllEnemyDeath_ = std::move(callback); }
    [[nodiscard]] Subscription SubscribeEnemiesChanged(std::function<void()> handler) override {
        return OnEnemiesChanged.Subscribe(std::move(handler));
    }
    [[nodiscard]] Subscription SubscribeWaveProgressChanged(std::function<void()> handler) override {
        return OnWaveProgressChanged.Subscribe(std::move(handler));
    }
    platform::async::Task<void> SetSpawn(platform::async::CancellationToken ct) override;
    void Clear() override;

    // An enemy made and owned elsewhere (a headless battle's given side): wired as a room enemy,
    // never freed by the field.
    void AddExistingEnemy(domain::Creature& enemy);
    // Starts ending every buff of the hero without waiting (a failure is logged), then the
    // buddies' (BuddyBattleHandler::ClearBuffs); nothing without a hero.
    void ClearPlayerBuffs();
    // Between chapters: the stage cleared (Clear), then the hero's and buddies' buffs.
    void ChapterCleanup();

    // ---- rooms and waves
    bool CurrentRoomIsBattle() const;
    static bool IsEnemyRoomType(domain::RoomType type) {
        return type == domain::RoomType::Normal || type == domain::RoomType::Elite || type == domain::RoomType::Boss;
    }
    // Spawns the next extra wave that yields enemies; when none is left and the field is empty,
    // the all-enemy-death callback runs.
    platform::async::Task<void> SpawnNextWaveAsync(platform::async::CancellationToken ct);
    // One extra wave (wave number = index + 2): the number of enemies spawned.
    platform::async::Task<int32_t> SpawnWaveEnemiesAsync(domain::DeterministicWaveRow wave, int32_t waveNumber, platform::async::CancellationToken ct);
    // The spawner's view of this walker (battle, tables, stage, pools, the map's encounter seed).
    battle::EnemySpawner::Env SpawnEnv() const;

    // ---- run counters
    int32_t EnemyKillCount() const { return enemyKillCount_; }
    int32_t CardUseCount() const { return cardUseCount_; }
    int32_t BattleClearCount() const { return battleClearCount_; }
    void IncrementCardUse() { ++cardUseCount_; }
    void IncrementBattleClear() { ++battleClearCount_; }
    void ResetCounters() { enemyKillCount_ = cardUseCount_ = battleClearCount_ = 0; }

    Event<> OnEnemiesChanged;
    Event<> OnWaveProgressChanged;

    platform::async::CancellationToken Lifetime() const { return lifetime_.Token(); }

private:
    struct Entry;
    domain::Enemy* Adopt(std::unique_ptr<domain::Enemy> owned, domain::Creature& creature);
    Entry* Find(const domain::Creature& creature);
    // Ends the registrations of the entries whose enemy left the field, and drops them.
    void SweepLeft();
    void OnFieldEmptied();
    void NotifyAllEnemyDeath();

    Services services_;
    domain::Creature* player_ = nullptr;
    BuddyBattleHandler* buddies_ = nullptr;
    std::unique_ptr<domain::ProceduralMapSession> session_;
    const domain::MapNode* currentNode_ = nullptr;
    std::shared_ptr<const domain::Campaign> campaign_;
    int32_t chapterIndex_ = 0;
    std::shared_ptr<const domain::DungeonData> chapterDungeon_;
    domain::DungeonDifficulty difficulty_;
    bool runUsesGold_ = true;
    const domain::MysteryDefinition* mysteryRoom_ = nullptr;
    bool npcPlaced_ = false;
    bool mapIntroPending_ = false;
    ICampaignProgressReporter* progressReporter_ = nullptr;

    std::vector<domain::Creature*> enemies_;
    std::vector<std::unique_ptr<Entry>> entries_;
    // Enemies of the rooms that ended, freed one room later.
    std::vector<std::unique_ptr<domain::Enemy>> fallen_;
    std::vector<std::unique_ptr<domain::Enemy>> fallenEarlier_;
    domain::Enemy* lastDeadEnemy_ = nullptr;
    // The run's relics as a death's kill triggers walk them, kept from death to death.
    std::vector<std::shared_ptr<domain::Relics>> killRelics_;
    bool walkingKillRelics_ = false;
    int32_t nextWaveIndex_ = 0;
    bool waveSpawnInFlight_ = false;
    int32_t clearedWaveCount_ = 0;
    std::function<void()> onAllEnemyDeath_;

    int32_t enemyKillCount_ = 0;
    int32_t cardUseCount_ = 0;
    int32_t battleClearCount_ = 0;
    platform::async::CancellationTokenSource lifetime_;
};

}  // namespace cb::run
