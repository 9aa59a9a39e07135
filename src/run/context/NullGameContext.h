#pragma once
// The game and battle context of a scene without a run (the lobby): no creatures, no battle,
// no hand, no map. What it answers is what lobby code may safely ask of a run: empty lists, none
// for each battle part, the application's managers it was made with, and the sound of an effect.
// Creating, destroying or inserting battle cards only makes sense inside a run: asking for it
// here is a caller's fault (std::logic_error naming the operation).

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "domain/battlelog/BattleLog.h"
#include "domain/creature/BattleRandom.h"
#include "run/context/IGameContext.h"
#include "run/data/IRunPlayerRecords.h"

namespace cb::managers {
class ISoundService;
class UserDataManager;
}  // namespace cb::managers

namespace cb::run {

class NullGameContext final : public IGameContext {
public:
    // The application's managers it hands out; any may be none (then that member answers none).
    struct Managers {
        managers::ITimeService* Time = nullptr;
        managers::IObserverService* Observer = nullptr;
        managers::UserDataManager* UserData = nullptr;
        domain::IIODatabaseService* IODatabase = nullptr;
        managers::TutorialSignalHub* Tutorial = nullptr;
        domain::IAddressableService* Addressable = nullptr;
        catalog::SpecLookup* Spec = nullptr;
        managers::ISoundService* Sound = nullptr;
    };

    explicit NullGameContext(Managers managers);
    ~NullGameContext() override;
    NullGameContext(const NullGameContext&) = delete;
    NullGameContext& operator=(const NullGameContext&) = delete;

    // No battle, hand, map or presentation part: all none.
    domain::Creature* Player() const override { return nullptr; }
    domain::Creature* Caster() const override { return nullptr; }
    battle::GameBattleHandler* BattleHandler() const override { return nullptr; }
    domain::IHands* UICardHands() const override { return nullptr; }
    domain::CardInsertHandler* CardInsertHandler() const override { return nullptr; }
    domain::IEnemyField* GameProceduralMapHandler() const override { return nullptr; }
    domain::IEnemySummoner* Summoner() const override { return nullptr; }
    run::GameUserData* GameUserData() const override { return nullptr; }
    domain::SpiritHandler* Spirits() const override { return nullptr; }
    domain::DungeonRandom* DungeonRandom() const override { return nullptr; }
    battle::IAllyRoster* AllyRoster() const override { return nullptr; }
    battle::IAutoPlayDriver* AutoPlay() const override { return nullptr; }
    battle::IBattleTelemetry* Telemetry() const override { return nullptr; }
    const domain::IRewardTables* RewardTables() const override { return nullptr; }
    std::shared_ptr<const domain::Buff> BuffTemplate(std::string_view) const override { return nullptr; }
    std::shared_ptr<const domain::Card> CardTemplate(std::string_view) const override { return nullptr; }
    std::shared_ptr<const domain::Spirit> SpiritTemplate(std::string_view) const override { return nullptr; }
    std::optional<std::string> CurrentChapterDungeonCode() const override { return std::nullopt; }
    std::optional<std::string> CurrentChapterMapKey() const override { return std::nullopt; }
    std::optional<std::vector<std::string>> MysteryCandidatesFor(domain::MapRoomType, const domain::Campaign*, int32_t) const override {
        return std::nullopt;
    }

    // The shared empty lists; the context's own card list, empty.
    CreatureList AliveEnemies() const override { return {}; }
    const CreatureList& AllyBuddies() const override;
    std::vector<domain::Card*> Cards() const override { return cards_; }
    bool IsBuddyDead(std::string_view) const override { return false; }
    void CopyRunRelics(std::vector<std::shared_ptr<domain::Relics>>& out) const override { out.clear(); }

    // Its own battle log and its own battle random source (never seeded: drawing from it is the
    // unseeded source's fault).
    domain::IBattleLogService* Log() const override { return &log_; }
    domain::BattleRandom& Random() override { return random_; }

    // Nothing to do without a run.
    void SetActiveCaster(domain::Creature*) override {}
    void HandleDefeat() override {}
    void DestroyCreature(domain::Creature&) override {}
    void AddAllyBonusMana(domain::Creature&, int32_t) override {}
    void RaiseCardsTakeDamage() override {}
    void EmitPlayerDying(std::optional<std::string>) override {}
    void RaiseRoomReady() override {}

    // Battle cards exist only inside a run.
    domain::Card* InstanceCard(const domain::Card& card) override;
    void DestroyCard(domain::Card* card) override;
    void AddBattleInsertedCard(domain::Card* card) override;

    // The application's managers it was made with.
    managers::ITimeService* Time() const override { return managers_.Time; }
    managers::IObserverService* Observer() const override { return managers_.Observer; }
    const IRunPlayerRecords* UserData() const override { return records_.get(); }
    domain::IIODatabaseService* IODatabase() const override { return managers_.IODatabase; }
    managers::TutorialSignalHub* Tutorial() const override { return managers_.Tutorial; }
    domain::IAddressableService* Addressable() const override { return managers_.Addressable; }
    catalog::SpecLookup* Spec() const override { return managers_.Spec; }
    // Plays the effect through the sound manager (nothing without one).
    void PlaySfx(std::string_view audioId) override;

private:
    Managers managers_;
    std::unique_ptr<IRunPlayerRecords> records_;
    std::vector<domain::Card*> cards_;
    mutable domain::BattleLog log_;
    domain::BattleRandom random_;
};

}  // namespace cb::run
