#include "run/field/GameProceduralMapHandler.h"

#include <algorithm>

#include "battle/table/KeptBattleLists.h"
#include "core/routines/TaskExtensions.h"
#include "domain/buff/CreatureBuffHandler.h"
#include "domain/creature/EffectHits.h"
#include "domain/creature/Enemy.h"
#include "domain/creature/IBattleContext.h"
#include "domain/creature/IBattleLogService.h"
#include "domain/dungeon/Campaign.h"
#include "domain/dungeon/DungeonMap.h"
#include "domain/dungeon/MapNode.h"
#include "domain/dungeon/ProceduralMapSession.h"
#include "domain/relic/Relics.h"
#include "platform/async/Awaitables.h"
#include "platform/async/KeptBlocks.h"
#include "platform/base/Log.h"
#include "run/data/GameUserData.h"
#include "run/field/BuddyBattleHandler.h"
#include "run/field/CampaignProgressReporter.h"

namespace cb::run {

// A room's few entries come and go with its enemies: their storage is kept per thread.
struct GameProceduralMapHandler::Entry : platform::async::KeptStorage<Entry, 8> {
    // Null once the enemy left the field: the entry then waits to be swept (see SweepLeft).
    domain::Creature* Creature = nullptr;
    std::unique_ptr<domain::Enemy> Owned;  // null for an enemy owned elsewhere
    Subscription OnDeath;
    Subscription OnDestroy;
    // Its first death was heard: a later one (after a revive) triggers nothing more.
    bool DeathHeard = false;
};

namespace {

// Whether the creature's death motion will destroy it (it plays only with an animator).
bool DeathMotionEndsIt(const domain::Creature& creature) { return creature.AniController() != nullptr && creature.AnimationMap; }

// Destroys a dead creature on the next frame, when nothing of its death is running any more.
platform::async::Task<void> DestroyAfterDeath(platform::engine::Ref<domain::Creature> ref, platform::async::CancellationToken ct) {
    co_await platform::async::NextFrame(ct);
    if (domain::Creature* creature = ref.Get(); creature && !creature->IsDestroyed()) creature->Destroy();
}

}  // namespace

GameProceduralMapHandler::GameProceduralMapHandler() = default;

GameProceduralMapHandler::~GameProceduralMapHandler() {
    lifetime_.Cancel();
    // The handlers hold this walker: drop them before the enemies go.
    for (auto& entry : entries_) {
        entry->OnDeath.Dispose();
        entry->OnDestroy.Dispose();
    }
    // Then the members the room's enemies are held in, in the order they would go after this
    // body, the two lists last: their emptied storage is kept for the next room's field.
    onAllEnemyDeath_ = nullptr;
    fallenEarlier_.clear();
    fallen_.clear();
    battle::KeptBattleLists<std::unique_ptr<Entry>>::Keep(entries_);
    battle::KeptBattleLists<domain::Creature*>::Keep(enemies_);
}

void GameProceduralMapHandler::SetSession(std::unique_ptr<domain::ProceduralMapSession> session) { session_ = std::move(session); }

void GameProceduralMapHandler::NoteVisit(const domain::MapNode& node) {
    if (node.RoomType() != domain::MapRoomType::Start) mapIntroPending_ = false;
    if (progressReporter_) progressReporter_->ReportRow(node.GridY());
}

void GameProceduralMapHandler::SetCurrentNodeInternal(const domain::MapNode* node) {
    currentNode_ = node;
    OnCurrentNodeChanged.Raise();
}

void GameProceduralMapHandler::SetCampaign(std::shared_ptr<const domain::Campaign> campaign, int32_t chapterIndex) {
    campaign_ = std::move(campaign);
    chapterIndex_ = chapterIndex;
}

// Asked many times a battle: the list is sized once for the enemies that stand, not grown one by
// one (and nothing is allocated when none stands).
std::vector<domain::Creature*> GameProceduralMapHandler::AliveEnemies() const {
    const auto standing = std::count_if(enemies_.begin(), enemies_.end(), domain::EffectHits::IsHittable);
    std::vector<domain::Creature*> alive;
    if (standing == 0) return alive;
    alive.reserve(static_cast<size_t>(standing));
    domain::EffectHits::CollectAlive(enemies_, alive);
    return alive;
}
void GameProceduralMapHandler::CollectAliveEnemies(std::vector<domain::Creature*>& out) const {
    domain::EffectHits::CollectAlive(enemies_, out);
}

std::vector<domain::Creature*> GameProceduralMapHandler::ReserveAliveEnemies() const {
    std::vector<domain::Creature*> out;
    CollectReserveAliveEnemies(out);
    return out;
}

void GameProceduralMapHandler::CollectReserveAliveEnemies(std::vector<domain::Creature*>& out) const {
    out.clear();
    for (domain::Creature* creature : enemies_)
        if (creature && creature->IsReserveAlive()) out.push_back(creature);
}

int32_t GameProceduralMapHandler::AliveEnemyCount() const {
    return static_cast<int32_t>(std::count_if(enemies_.begin(), enemies_.end(), [](domain::Creature* c) { return c && c->IsAlive(); }));
}

GameProceduralMapHandler::Entry* GameProceduralMapHandler::Find(const domain::Creature& creature) {
    for (auto& entry : entries_)
        if (entry->Creature == &creature) return entry.get();
    return nullptr;
}

void GameProceduralMapHandler::SweepLeft() {
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const auto& e) { return e->Creature == nullptr; }), entries_.end());
}

domain::Enemy* GameProceduralMapHandler::Adopt(std::unique_ptr<domain::Enemy> owned, domain::Creature& creature) {
    SweepLeft();
    auto entry = std::make_unique<Entry>();
    entry->Creature = &creature;
    entry->Owned = std::move(owned);
    entry->OnDeath = creature.OnDeath.Subscribe([this](domain::Creature& dead) { HandleEnemyDeath(dead); });
    entry->OnDestroy = creature.OnDestroy.Subscribe([this](domain::Creature& gone) { HandleEnemyDestroy(gone); });
    // A room holds a few enemies (a wave of up to three and a summon): the lists start at that
    // size with the first one instead of growing enemy by enemy, in storage an earlier field kept
    // when there is some.
    if (entries_.capacity() == 0) {
        constexpr size_t kUsualRoomEnemies = 4;
        battle::KeptBattleLists<std::unique_ptr<Entry>>::Lend(entries_, kUsualRoomEnemies);
        battle::KeptBattleLists<domain::Creature*>::Lend(enemies_, kUsualRoomEnemies);
    }
    entries_.push_back(std::move(entry));
    enemies_.push_back(&creature);
    return creature.AsEnemy();
}

domain::Enemy* GameProceduralMapHandler::AddRoomEnemy(std::unique_ptr<domain::Enemy> enemy) {
    if (!enemy) return nullptr;
    domain::Enemy& creature = *enemy;
    return Adopt(std::move(enemy), creature);
}

domain::Enemy* GameProceduralMapHandler::AddSummonedEnemy(std::unique_ptr<domain::Enemy> enemy) {
    domain::Enemy* added = AddRoomEnemy(std::move(enemy));
    if (added != nullptr) OnEnemiesChanged.Raise();
    return added;
}

void GameProceduralMapHandler::AddExistingEnemy(domain::Creature& enemy) {
    if (Find(enemy) == nullptr) Adopt(nullptr, enemy);
}

void GameProceduralMapHandler::HandleEnemyDeath(domain::Creature& creature) {
    Entry* entry = Find(creature);
    if (entry == nullptr || entry->DeathHeard) return;
    // Marked rather than ended here: ending a registration while its event is being raised
    // copies the event's list of handlers, and the entry's registrations end with it anyway.
    entry->DeathHeard = true;
    lastDeadEnemy_ = creature.AsEnemy();
    if (services_.RunData != nullptr && services_.RunData->IsInitialized()) {
        // A relic without a kill behaviour completes its trigger at once and runs nothing: it is
        // passed over, and a death none of the run's relics hears walks none of them.
        const auto hearsKill = [](const std::shared_ptr<domain::Relics>& relic) {
            return relic && relic->Hears(domain::Relics::SlotId::EnemyKill);
        };
        const auto& held = services_.RunData->Runtime().Relics();
        if (std::any_of(held.begin(), held.end(), hearsKill)) {
            // A copy: a kill trigger may change the run's relics (and a kill it makes walks its own).
            battle::ScratchWalk<std::shared_ptr<domain::Relics>> walk(killRelics_, walkingKillRelics_);
            std::vector<std::shared_ptr<domain::Relics>>& relics = walk.List();
            relics.assign(held.begin(), held.end());
            for (const auto& relic : relics)
                if (hearsKill(relic))
                    core::TaskExtensions::FireAndLog(relic->ExecuteEnemyKill(&creature, services_.Context, lifetime_.Token()),
                                                     "HandleEnemyDeath", __FILE__, __LINE__);
            relics.clear();
        }
    }
    ++enemyKillCount_;
    if (!DeathMotionEndsIt(creature))
        core::TaskExtensions::FireAndLog(DestroyAfterDeath(platform::engine::Ref<domain::Creature>(creature), lifetime_.Token()), "HandleEnemyDeath",
                                         __FILE__, __LINE__);
}

void GameProceduralMapHandler::HandleEnemyDestroy(domain::Creature& creature) {
    // A creature the field does not hold (one that has already left: a destroy is heard here and
    // then asked for again by the context) changes nothing, and sweeps nothing either: the entry
    // it just left may still be hearing its death being raised, where ending a registration
    // copies that event's list of handlers.
    Entry* entry = Find(creature);
    if (entry == nullptr) return;
    // Entries left earlier are swept first: their events are done being raised by now. The
    // entry found is not one of them, and its block stays where it is.
    SweepLeft();
    // The entry leaves the field now but keeps its registrations until the next sweep: this call
    // usually runs while the enemy's destroy (and often its death) is being raised, where ending
    // one would copy that event's list of handlers. A left entry matches no creature, so what its
    // registrations still hear finds nothing to do.
    entry->Creature = nullptr;
    if (entry->Owned) fallen_.push_back(std::move(entry->Owned));
    enemies_.erase(std::remove(enemies_.begin(), enemies_.end(), &creature), enemies_.end());
    OnEnemiesChanged.Raise();
    if (enemies_.empty()) OnFieldEmptied();
}

void GameProceduralMapHandler::OnFieldEmptied() {
    ++clearedWaveCount_;
    OnWaveProgressChanged.Raise();
    const bool pending = HasPendingBattleWave();
    const bool heroAlive = player_ != nullptr && player_->IsAlive();
    switch (domain::WaveGate::OnFieldEmptied(pending, heroAlive)) {
        case domain::WaveGate::Outcome::SpawnNextWave:
            core::TaskExtensions::FireAndLog(SpawnNextWaveAsync(lifetime_.Token()), "HandleEnemyDestroy", __FILE__, __LINE__);
            break;
        case domain::WaveGate::Outcome::HoldForRevive: break;  // SpawnPendingWaveIfAny resumes after a revive
        case domain::WaveGate::Outcome::Victory: NotifyAllEnemyDeath(); break;
    }
}

void GameProceduralMapHandler::NotifyAllEnemyDeath() {
    if (onAllEnemyDeath_) onAllEnemyDeath_();
}

bool GameProceduralMapHandler::HasPendingBattleWave() const {
    return waveSpawnInFlight_ || (currentNode_ != nullptr && nextWaveIndex_ < static_cast<int32_t>(currentNode_->ExtraWaves.size()));
}

int32_t GameProceduralMapHandler::TotalWaveCount() const {
    return currentNode_ == nullptr ? 0 : static_cast<int32_t>(currentNode_->ExtraWaves.size()) + 1;
}

void GameProceduralMapHandler::SpawnPendingWaveIfAny() {
    if (!enemies_.empty() || waveSpawnInFlight_ || currentNode_ == nullptr) return;
    if (nextWaveIndex_ >= static_cast<int32_t>(currentNode_->ExtraWaves.size())) return;
    core::TaskExtensions::FireAndLog(SpawnNextWaveAsync(lifetime_.Token()), "SpawnPendingWaveIfAny", __FILE__, __LINE__);
}

platform::async::Task<void> GameProceduralMapHandler::SpawnNextWaveAsync(platform::async::CancellationToken ct) {
    waveSpawnInFlight_ = true;
    // The in-flight mark goes on every way out, a failure included.
    struct InFlight {
        bool& flag;
        ~InFlight() { flag = false; }
    } inFlight{waveSpawnInFlight_};
    const domain::MapNode* node = currentNode_;
    bool spawnedAny = false;
    while (node != nullptr && nextWaveIndex_ < static_cast<int32_t>(node->ExtraWaves.size())) {
        const int32_t i = nextWaveIndex_;
        nextWaveIndex_ = i + 1;
        auto spawning = SpawnWaveEnemiesAsync(node->ExtraWaves[static_cast<size_t>(i)], i + 2, ct);
        const int32_t count = co_await std::move(spawning);
        if (count > 0) {
            spawnedAny = true;
            break;
        }
        if (ct.IsCancellationRequested()) co_return;
    }
    if (!spawnedAny && enemies_.empty()) NotifyAllEnemyDeath();
}

platform::async::Task<int32_t> GameProceduralMapHandler::SpawnWaveEnemiesAsync(domain::DeterministicWaveRow wave, int32_t waveNumber,
                                                                     platform::async::CancellationToken ct) {
    if (wave.Enemies.empty()) co_return 0;
    auto resolving = battle::EnemySpawner::ResolveWave(std::move(wave), services_.Context, ct);
    std::optional<battle::EnemySpawner::DeterministicSpawnData> data = co_await std::move(resolving);
    if (!data) co_return 0;
    if (domain::IBattleLogService* log = services_.Context ? services_.Context->Log() : nullptr) {
        // Keyed, so the line is the same wave in every language.
        const core::FormatArg args[] = {int64_t{waveNumber}, int64_t{TotalWaveCount()}};
        log->RecordDividerOf("Code.Dungeon.Wave", args);
    }
    auto spawning = battle::EnemySpawner::SpawnRuntimeEnemiesAsync(
        std::move(data->Enemies), this, SpawnEnv(), 1.0f, 1.0f, std::move(data->HpOffsets), std::move(data->AtkOffsets),
        battle::EnemySpawner::RUNTIME_STAGGER_SECONDS, true, ct);
    const std::vector<domain::Enemy*> spawned = co_await std::move(spawning);
    for (domain::Enemy* enemy : spawned) core::TaskExtensions::FireAndLog(enemy->SetProphesy(), "SpawnWaveEnemiesAsync", __FILE__, __LINE__);
    co_return static_cast<int32_t>(spawned.size());
}

battle::EnemySpawner::Env GameProceduralMapHandler::SpawnEnv() const {
    battle::EnemySpawner::Env env;
    env.Context = services_.Context;
    env.Lookup = services_.Lookup;
    env.Stage = services_.Stage;
    env.Pools = services_.Pools;
    const domain::DungeonMap* map = session_ ? session_->Map() : nullptr;
    env.EncounterSeed = map ? map->EncounterSeed() : 0;
    return env;
}

bool GameProceduralMapHandler::CurrentRoomIsBattle() const {
    return currentNode_ != nullptr && IsEnemyRoomType(domain::MapRoomTypeMapper::ToLegacy(currentNode_));
}

void GameProceduralMapHandler::Clear() {
    npcPlaced_ = false;
    // The last room's fallen go; this room's become the earlier ones, and their list's storage
    // is kept for the next room's.
    fallenEarlier_.clear();
    std::swap(fallenEarlier_, fallen_);
    const bool hadEnemies = !enemies_.empty();
    while (!entries_.empty()) {
        std::unique_ptr<Entry> entry = std::move(entries_.front());
        entries_.erase(entries_.begin());
        entry->OnDeath.Dispose();
        entry->OnDestroy.Dispose();
        if (entry->Creature == nullptr) continue;  // left the field earlier
        enemies_.erase(std::remove(enemies_.begin(), enemies_.end(), entry->Creature), enemies_.end());
        if (!entry->Creature->IsDestroyed()) entry->Creature->Destroy();
        if (entry->Owned) fallen_.push_back(std::move(entry->Owned));
    }
    enemies_.clear();
    lastDeadEnemy_ = nullptr;
    if (hadEnemies) OnEnemiesChanged.Raise();
}

void GameProceduralMapHandler::ClearPlayerBuffs() {
    if (player_ == nullptr) return;
    if (auto* buffs = dynamic_cast<domain::CreatureBuffHandler*>(&player_->BuffHandler()))
        core::TaskExtensions::FireAndLog(buffs->ClearAll(), "ClearPlayerBuffs", __FILE__, __LINE__);
    if (buddies_ != nullptr) buddies_->ClearBuffs();
}

void GameProceduralMapHandler::ChapterCleanup() {
    Clear();
    ClearPlayerBuffs();
}

platform::async::Task<void> GameProceduralMapHandler::SetSpawn(platform::async::CancellationToken ct) {
    Clear();
    nextWaveIndex_ = 0;
    waveSpawnInFlight_ = false;
    clearedWaveCount_ = 0;
    OnWaveProgressChanged.Raise();
    const domain::MapNode* node = currentNode_;
    if (node == nullptr || node->RoomType() == domain::MapRoomType::Start) co_return;
    auto spawning = battle::EnemySpawner::SpawnAsync(node, chapterDungeon_.get(), difficulty_, mysteryRoom_, SpawnEnv(), *this, ct);
    const battle::EnemySpawner::SpawnResult result = co_await std::move(spawning);
    npcPlaced_ = result.NpcPlaced;
    OnEnemiesChanged.Raise();
    if (CurrentRoomIsBattle() && enemies_.empty()) {
        // Nothing to fight would leave the room's battle waiting for a victory that never comes.
        log::Error("[GameProceduralMapHandler] 전투 방에 적이 없음: Chapter=" + (chapterDungeon_ ? chapterDungeon_->CodeName : std::string("-")) +
                   " NodeId=" + std::to_string(node->Id()) + " RoomType=" +
                   std::string(core::EnumName(domain::MapRoomTypeMapper::ToLegacy(node))));
    }
}

}  // namespace cb::run
