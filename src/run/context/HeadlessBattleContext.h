#pragma once
// One battle outside a run, with no screens: the scene context a headless battle (a test, a
// simulation, the auto-play bot) runs in. It owns the battle facade (with the loop from the
// factory it is given), the run data, the card tracker, the battle log, the spirit and card
// insert handlers, the run's seeded streams and the bot in place of the card choice screens and
// reward presentations; cameras, intent markers and bars are none. Every random choice it makes
// comes from its seed. A summoned spirit stands on a headless view, as the hero does; its looks
// are not drawn, so its animator address loads as an override that replaces no clip.
//
// The sides are given (the hero and the room's enemies) or the room is set up by its field (the
// run's map walker, GameProceduralMapHandler, with the spawner behind it). The field's last
// enemy destroyed with no wave left ends the battle as a victory; the hero's death (HandleDefeat) ends it as a defeat and
// then raises the battle end, once. Teardown first cancels what the context started without
// waiting (its lifetime token: the bot's presentations, a relic's detached currency grant),
// then clears the battle. Nothing reaches the context but through what it hands out (creatures
// are constructed with it), so any number of them can run on one thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "battle/queue/GameBattleHandler.h"
#include "battle/table/BattleHandlerTableHost.h"
#include "battle/table/OnboardingCardQueue.h"
#include "battle/table/UICardHands.h"
#include "domain/ally/SpiritHandler.h"
#include "domain/battlelog/BattleLog.h"
#include "domain/card/CardInsertHandler.h"
#include "domain/creature/BattleRandom.h"
#include "domain/creature/IOverheadBars.h"
#include "domain/context/IEnemyField.h"
#include "domain/dungeon/DungeonRandom.h"
#include "platform/async/CancellationTokenSource.h"
#include "run/context/HeadlessCasePorts.h"
#include "run/context/SceneContextBase.h"
#include "run/data/SeededRandomSource.h"
#include "run/field/GameProceduralMapHandler.h"

namespace cb::domain {
class CreaturePrefabConfig;
}
namespace cb::managers {
class ISoundService;
}

namespace cb::run {

struct HeadlessBattleServices {
    managers::ITimeService* Time = nullptr;
    managers::IObserverService* Observer = nullptr;
    managers::TutorialSignalHub* Tutorial = nullptr;
    catalog::SpecLookup* Lookup = nullptr;
    const IRunPlayerRecords* Records = nullptr;
    domain::IIODatabaseService* IODatabase = nullptr;
    // The creatures' object templates; null: the configuration database's (none without one).
    // A spirit is summoned only where they name a spirit template.
    const domain::CreaturePrefabConfig* CreaturePrefabs = nullptr;
    domain::IAddressableService* Addressable = nullptr;
    // Makes each battle's loop; empty: the battle loop of BattleEventSystem.
    battle::BattleLoopFactory LoopFactory;
    // A battle still running after this many rounds ends as stuck (logged with the seed).
    int32_t RoundLimit = 200;
    // The run's seeded streams and the bot's and buddy draws' sources.
    int32_t Seed = 0;
    // The card reward pity of the player's dungeon progress, which every drawn card offer reads
    // and updates. Null: the context keeps its own, starting at zero, for as long as it lives (a
    // run controller's context is its whole run, so its offers share one pity; the run save
    // carries that one, so a run restored in another context goes on from the pity its save kept).
    profile::CampaignPityState* CardPity = nullptr;
    // The shared effect references and the effect objects the effect player makes by key. Null:
    // no references, and every effect lands its hits at once.
    const domain::IInGameEffectSettings* EffectSettings = nullptr;
    domain::IEffectObjectSource* EffectObjects = nullptr;
    // Where the battle's sound effects and the run's music go; null: silence. Sound never feeds
    // back into the rules, so a battle plays the same with or without it.
    managers::ISoundService* Sound = nullptr;
    // The battle camera a watched battle shakes on its hits; null: none, as headless.
    domain::ICameraController* Camera = nullptr;
};

// How a headless battle ended.
enum class HeadlessBattleEnd : int32_t { None = 0, Victory = 1, Defeat = 2, Stuck = 3, Error = 4, Cancelled = 5 };
std::string_view ToString(HeadlessBattleEnd end);

class HeadlessBattleContext final : public SceneContextBase {
public:
    explicit HeadlessBattleContext(HeadlessBattleServices services);
    ~HeadlessBattleContext() override;

    // The run data over this context (the card factory is the card tracker): the hero's stats
    // and the records' cards and relics unless skipUserData.
    void InitializeRunData(domain::Player* hero, bool skipUserData);
    // A resumed run's buddy draws go on where the saved run's stopped: each card a buddy drew
    // (kept in the save) took one roll of the draw stream, which starts over in a new process.
    void SkipBuddyDraws(size_t draws) {
        for (size_t i = 0; i < draws; ++i) (void)buddyRandom_.NextDouble();
    }
    void SetPlayer(domain::Creature* hero) { hero_ = hero; }
    // An enemy made and owned by the caller joins the room.
    void AddEnemy(domain::Creature* enemy);
    // The room: its node, chapter and difficulty, its set-up (the enemies the spawner makes are
    // the field's), its waves. Made with this context, the run data, the tables and the
    // configuration database's encounter pools; no stage.
    run::GameProceduralMapHandler& Field() const { return *field_; }
    // The card table for the battle (the hand area) in place of the context's own; null: the
    // context's own.
    void SetCardTable(domain::IHands* table) { table_ = table; }
    // The context's own card table, wired when the context is made (the game balance's base
    // mana and hand count from the configuration database), shuffling from the context's seed,
    // ending turns through the battle facade, answering its prompts and hand choices as a bot.
    battle::UICardHands& CardTable() const { return *cardTable_; }
    battle::HeadlessCardTablePrompt& CardTablePrompt() { return tablePrompt_; }
    // The scripted draw order of the current battle, handed to the card table (none: the seeded
    // order). Replaced by each battle's set-up.
    void SetOnboardingCardQueue(std::unique_ptr<battle::OnboardingCardQueue> queue);
    battle::OnboardingCardQueue* OnboardingCardQueue() const { return onboardingQueue_.get(); }
    // Starts a battle with a loop from the factory and runs it to its end (or to the round
    // limit: stuck).
    platform::async::Task<void> RunBattleAsync(platform::async::CancellationToken ct = {});
    // How the last battle ended (None while it runs or before one ran).
    HeadlessBattleEnd LastEnd() const { return lastEnd_; }
    int32_t Seed() const { return services_.Seed; }
    catalog::SpecLookup* Lookup() const { return services_.Lookup; }
    // Puts the context back to the state a new one over the same services has, with seed as its
    // seed: what it started is cancelled and the battle cleared as at its end, then every card,
    // spirit, enemy of the field, the run data's runtime, the ports handed to it (hero, roster,
    // driver, hooks) and the pity are gone and every stream starts over from seed. The storage
    // that does not decide anything stays for the next battle: the facade's job pool and loop,
    // the log's buffers, the card lists, the run data and the card table (each as a new one,
    // GameUserData() and CardTable() the same objects). Call it only between battles (none
    // running), after the objects given to the last battle that reach the context (hero,
    // enemies, roster, driver) have let go of it or are gone.
    void StartOver(int32_t seed);
    // Starts the battle's own sources (hit and route rolls, the bot's picks, the table's
    // shuffles) over from seed; the run's streams and the buddy draws keep their positions. The
    // stuck report names the seed given last.
    void Reseed(int32_t seed);
    // The ally roster and the auto-play driver the battle loop uses (null: none).
    void SetAllyRoster(battle::IAllyRoster* roster) { roster_ = roster; }
    // The HUD's buff-bar maker, held weakly (the HUD may go first); without one the creatures
    // get no bar, as headless.
    void SetBuffBarFactory(std::weak_ptr<domain::IBuffBarFactory> factory) { buffBars_ = std::move(factory); }
    platform::async::Task<domain::IBuffBar*> CreateBuffBar(platform::async::CancellationToken ct) override;
    void SetAutoPlay(battle::IAutoPlayDriver* driver) { autoPlay_ = driver; }
    platform::async::CancellationToken Lifetime() const { return lifetime_.Token(); }
    HeadlessCasePorts& CasePorts() const;
    // What the bot's drawn card offers read: the run deck definition and cards, the unlocks, the
    // pity (the given one, else the context's own), the table odds and the run's streams.
    CardOfferSources OfferSources() const;
    // The pity those offers read and update, and whether it is the context's own: that one lives
    // only as long as the context, so the run save carries it.
    profile::CampaignPityState& OfferPity() const { return services_.CardPity ? *services_.CardPity : ownPity_; }
    bool KeepsOwnPity() const { return services_.CardPity == nullptr; }
    domain::BattleLog& BattleLog() { return *log_.Log; }

    // ---- the sides
    domain::Creature* Player() const override { return hero_; }
    CreatureList AliveEnemies() const override { return field_->AliveEnemies(); }
    void CollectAliveEnemies(CreatureList& out) const override { field_->CollectAliveEnemies(out); }
    // The ally roster's residents (enemies strike them, cards and shields reach them); none
    // without a roster.
    const CreatureList& AllyBuddies() const override { return roster_ ? roster_->Residents() : noBuddies_; }
    // An enemy's removal: when no enemy is left alive, the battle ends as a victory.
    void DestroyCreature(domain::Creature& creature) override;
    domain::SpiritHandler* Spirits() const override { return &spirits_; }
    // Whether the creature templates name a spirit object template.
    bool HasSpiritTemplate() const override;
    // A spirit on a headless view at the position, owned by the context until it has gone.
    platform::async::Task<domain::SpiritCreature*> InstantiateSpiritAsync(Vector3 worldPosition, platform::async::CancellationToken ct) override;
    // An override that replaces no clip for any address given; nothing for an empty one.
    platform::async::Task<domain::LoadedAnimatorOverride> LoadAnimatorOverrideAsync(std::string address, platform::async::CancellationToken ct) override;

    // ---- queue and flow
    battle::GameBattleHandler* BattleHandler() const override { return battle_.get(); }
    // Every death of the hero comes here. With a defeat hook (a run's revive flow) the hook
    // decides what the death leads to; without one there is no revive: StopBattleForDefeat.
    void HandleDefeat() override;
    void SetDefeatHook(std::function<void()> hook) { defeatHook_ = std::move(hook); }
    // The battle ends as a defeat, then its end is raised. Once per battle.
    void StopBattleForDefeat();

    // ---- hand area, field, run data
    domain::IHands* UICardHands() const override { return table_ ? table_ : cardTable_.get(); }
    domain::CardInsertHandler* CardInsertHandler() const override { return &cardInsert_; }
    domain::IEnemyField* GameProceduralMapHandler() const override { return &*field_; }
    // Outside a run: no summons spawner, no chapter.
    domain::IEnemySummoner* Summoner() const override { return nullptr; }
    std::optional<std::string> CurrentChapterDungeonCode() const override { return std::nullopt; }
    std::optional<std::string> CurrentChapterMapKey() const override { return std::nullopt; }
    // The buddies of a headless battle keep no hands of their own: a bonus has nowhere to go.
    void AddAllyBonusMana(domain::Creature&, int32_t) override {}
    run::GameUserData* GameUserData() const override { return runData_.get(); }
    domain::IAddressableService* Addressable() const override { return services_.Addressable; }
    const domain::IInGameEffectSettings* EffectSettings() const override { return services_.EffectSettings; }
    domain::IEffectObjectSource* EffectObjects() const override { return services_.EffectObjects; }
    void PlaySfx(std::string_view audioId) override;
    managers::ISoundService* Sound() const { return services_.Sound; }
    domain::ICameraController* Camera() const override { return services_.Camera; }

    // ---- streams, log, services
    domain::DungeonRandom* DungeonRandom() const override { return &dungeonRandom_; }
    // The battle's own rolls (hits, enemy routes, relic choices, reward rolls), from the seed.
    domain::BattleRandom& Random() override { return battleRandom_; }
    managers::IObserverService* Observer() const override { return services_.Observer; }
    void EmitPlayerDying(std::optional<std::string> chapterDungeonCode) override;
    domain::IBattleLogService* Log() const override { return log_.Log.get(); }
    managers::ITimeService* Time() const override { return services_.Time; }
    managers::TutorialSignalHub* Tutorial() const override { return services_.Tutorial; }
    const IRunPlayerRecords* UserData() const override { return services_.Records; }

    // ---- the battle loop's ports: no telemetry outside a run; the room-ready hook tells the
    // scene (its entry reveal) that a battle's first turn has begun.
    battle::IAllyRoster* AllyRoster() const override { return roster_; }
    battle::IAutoPlayDriver* AutoPlay() const override { return autoPlay_; }
    battle::IBattleTelemetry* Telemetry() const override { return nullptr; }
    void RaiseRoomReady() override {
        if (roomReadyHook_) roomReadyHook_();
    }
    void SetRoomReadyHook(std::function<void()> hook) { roomReadyHook_ = std::move(hook); }

    // ---- the bot
    // The card picks go to the given picker (a screen's) in place of the bot; null: the bot.
    void SetPicker(domain::ICardPicker* picker) { picker_ = picker; }
    domain::ICardPicker* Picker() const override { return picker_ ? picker_ : &CasePorts(); }
    // Where the reward presentations go (none: the bot's ports, which show nothing).
    void SetRewardFx(domain::IRewardFx* fx) { rewardFx_ = fx; }
    domain::IRewardFx* RewardFx() const override { return rewardFx_ ? rewardFx_ : &CasePorts(); }

private:
    struct MadeSpirit;
    // What a new context wires over its members: the field, the spirits, the card insert, the
    // run data's hub and the card table.
    void Wire();
    void WireCardTable();
    // What the card table is made (and started over) with: this context, its table streams,
    // prompt, host and chooser.
    battle::CardTableServices TableServices();
    // Frees the spirits made that have gone (after a battle, when none of them acts).
    void FreeGoneSpirits();

    // No factory was given: the loops are the battle loop's, handed from context to context.
    const bool ownLoops_;
    HeadlessBattleServices services_;
    platform::async::CancellationTokenSource lifetime_;
    // Ends the facade where it goes with the context: one serving the battle loop's loops that
    // the context's end left cleared waits for this thread's next such context; any other is
    // deleted.
    struct FacadeEnd {
        bool Handed = false;
        void operator()(battle::GameBattleHandler* facade) const noexcept;
    };
    using Facade = std::unique_ptr<battle::GameBattleHandler, FacadeEnd>;
    // The one this thread's last context left (rebound to this one), else a new one.
    static Facade MakeFacade(HeadlessBattleContext& owner, const battle::BattleLoopFactory& factory, bool handed);
    Facade battle_;
    std::unique_ptr<run::GameUserData> runData_;
    // The log, taken from this thread's spare (one an ended context gave back, started over as a
    // new one) and given back there at this context's end, where the log would have gone.
    struct KeptLog {
        KeptLog();
        ~KeptLog();
        KeptLog(const KeptLog&) = delete;
        KeptLog& operator=(const KeptLog&) = delete;
        std::unique_ptr<domain::BattleLog> Log;
    };
    KeptLog log_;
    mutable domain::SpiritHandler spirits_;
    mutable domain::CardInsertHandler cardInsert_;
    mutable domain::DungeonRandom dungeonRandom_;
    domain::BattleRandom battleRandom_;
    // Made anew by each start-over (a field keeps its fallen enemies for a while).
    mutable std::optional<run::GameProceduralMapHandler> field_;
    mutable SeededRandomSource botRandom_;
    SeededRandomSource buddyRandom_;
    mutable std::unique_ptr<HeadlessCasePorts> casePorts_;
    domain::IRewardFx* rewardFx_ = nullptr;
    domain::ICardPicker* picker_ = nullptr;
    // The odds the drawn card offers read, kept while an offer may use them.
    mutable std::shared_ptr<const domain::CardOdds> odds_;
    // The current dungeon's hint card codes that offers read (the vector stays: an open pick
    // screen holds it).
    mutable std::vector<std::string> hintCodes_;
    // The offers' pity when none is given.
    mutable profile::CampaignPityState ownPity_;
    domain::Creature* hero_ = nullptr;
    domain::IHands* table_ = nullptr;
    const CreatureList noBuddies_;
    std::function<void()> roomReadyHook_;
    SeededRandomSource tableRandom_;
    battle::HeadlessCardTablePrompt tablePrompt_;
    battle::FirstCardsChooser tableChooser_;
    // Made last and so gone first: the table holds the facade and the streams above.
    std::unique_ptr<battle::BattleHandlerTableHost> tableHost_;
    // Before the table, which points at it, so that it goes after the table.
    std::unique_ptr<battle::OnboardingCardQueue> onboardingQueue_;
    // Taken from (and given back to, at the context's end) this thread's spare table.
    std::unique_ptr<battle::UICardHands> cardTable_;
    bool defeatHandled_ = false;
    std::function<void()> defeatHook_;
    battle::IAllyRoster* roster_ = nullptr;
    std::weak_ptr<domain::IBuffBarFactory> buffBars_;
    battle::IAutoPlayDriver* autoPlay_ = nullptr;
    HeadlessBattleEnd lastEnd_ = HeadlessBattleEnd::None;
    // The spirits made, with their views: each freed once it has gone and its battle ended.
    std::vector<std::unique_ptr<MadeSpirit>> madeSpirits_;
};

}  // namespace cb::run
