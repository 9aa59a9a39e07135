/*
 * Runs one dungeon run from start to result. Initialize picks the campaign or lobby entry, loads
 * or creates the map session and fills the run data; Begin then starts the step sequence, whose
 * steps call back here to visit nodes, play rooms, hand out rewards, save and settle. The field
 * handler in the context holds the session, chapter and current node, and most methods read the
 * run's position from there. A watcher ends a run whose steps stop moving. Hero defeat goes to the
 * battle or to the revive flow, which acts on the run through ReviveHost.
 */
#include "run/controller/RunController.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "battle/autodrive/AutoPlayController.h"
#include "battle/queue/GameBattleHandler.h"
#include "battle/table/UICardHands.h"
#include "catalog/lookup/SpecLookup.h"
#include "core/stat/Stat.h"
#include "domain/buff/CreatureBuffHandler.h"
#include "domain/card/Card.h"
#include "run/controller/IBattleIntro.h"
#include "run/data/GameUserData.h"
#include "run/data/GameUserRuntime.h"
#include "domain/config/EncounterPoolConfig.h"
#include "domain/creature/CreatureState.h"
#include "domain/creature/CreatureView.h"
#include "domain/creature/Stats.h"
#include "domain/dungeon/Campaign.h"
#include "domain/dungeon/CardSaveMapper.h"
#include "domain/dungeon/DungeonData.h"
#include "domain/dungeon/DungeonMap.h"
#include "domain/dungeon/MapGenerationConfig.h"
#include "domain/dungeon/MapNode.h"
#include "domain/dungeon/ProceduralMapService.h"
#include "domain/dungeon/ProceduralMapSession.h"
#include "domain/dungeon/RelicStatBonusSnapshot.h"
#include "domain/dungeon/RoomType.h"
#include "domain/dungeon/MysteryRoomPicker.h"
#include "domain/dungeon/OnboardingMapService.h"
#include "domain/graph/mystery/IMysteryView.h"
#include "domain/graph/mystery/MysteryGraphReader.h"
#include "domain/graph/mystery/MysteryLookup.h"
#include "domain/graph/mystery/MysteryModePool.h"
#include "domain/graph/mystery/MysteryWalker.h"
#include "domain/relic/Booty.h"
#include "domain/relic/BootyBehavior.h"
#include "domain/relic/MapBootyResolver.h"
#include "domain/relic/DeckConfig.h"
#include "domain/relic/RelicSaveShares.h"
#include "domain/relic/Relics.h"
#include "domain/relic/RelicsPlayerAmplify.h"
#include "managers/config/DungeonGoldValidator.h"
#include "managers/sound/ISoundService.h"
#include "managers/time/ITimeService.h"
#include "platform/async/WhenAll.h"
#include "platform/base/Log.h"
#include "run/controller/GameSequenceComposition.h"
#include "run/controller/GameSequenceSteps.h"
#include "run/controller/PlayerInventoryRestorer.h"
#include "run/rooms/BootySession.h"
#include "run/rooms/RunSeams.h"
#include "text/tokens/ObtainableItem.h"
#include "run/rooms/ShopSession.h"
#include "run/rooms/SeededMysteryView.h"
#include "services/contracts/RunServices.h"
#include "text/tokens/ValueHash.h"

namespace cb::run {

namespace {

// The fallback when the configuration has no CampaignStageCarryRatio entry.
constexpr float kDefaultStageCarryRatio = 0.5f;

// The hero's death motion: played, but its end leaves the hero in place, since the run's one
// revive may bring the hero back after it (a destroyed hero could not fight on).
class HeroDeath final : public domain::CreatureDeath {
public:
    // Does nothing beyond the animation: the base class's own handling is replaced and not called,
    // and a hero without a controller or an animation map simply plays no motion.
    void OnEnter(domain::Creature& creature) override {
        if (domain::IAnimatorAniController* controller = creature.AniController(); controller && creature.AnimationMap)
            controller->Play(creature.AnimationMap->Death(), false, false, 0);
    }
};
// Auto-play's rolls and the allies' shuffles never share a stream with the battle's own.
constexpr int32_t kAutoPlayStream = 0x0A11;
constexpr int32_t kBuddyShuffleStream = 0xB0DD;

}  // namespace

// The context is built from services_ after the argument has been moved into it, so services_ must
// stay declared before context_ in the class: members are initialised in declaration order, not in
// the order written here. The body then wires hero, driver and buddies into the context by
// address, and the destructor takes those links out again.
RunController::RunController(RunControllerServices services)
    : services_(std::move(services)),
      context_(std::make_unique<HeadlessBattleContext>(services_.Battle)),
      hero_(std::make_unique<domain::CreatureBuffHandler>()),
      sequence_(*this),
      revive_(reviveHost_, services_.ReviveOffer) {
    // Only the pools are replaced: the handler's present services are copied, changed in one field
    // and handed back, so the rest of its set-up stays.
    if (services_.Pools) {
        GameProceduralMapHandler::Services field = Field().GetServices();
        field.Pools = services_.Pools;
        Field().Construct(field);
    }
    hero_.Construct(context_.get());
    // The death state is replaced before Initialize and Spawn, so the hero has the non-destroying
    // one from its first moment.
    hero_.DeathState = std::make_shared<HeroDeath>();
    heroView_.controller.recordCalls = false;
    hero_.SetView(heroView_.View());
    hero_.Initialize();
    (void)hero_.Spawn("");
    context_->SetPlayer(&hero_);
    Field().SetPlayer(&hero_);
    // A caller can supply the driver that plays the hero's cards. Otherwise an auto-player is
    // built that rolls on its own random source, autoPlayRandom_, which ReseedForBattle sets anew.
    if (services_.MakePlayer) {
        player_ = services_.MakePlayer(*context_);
    } else {
        battle::AutoPlayPorts ports;
        ports.Context = context_.get();
        ports.Hands = &context_->CardTable();
        ports.Random = &autoPlayRandom_;
        ports.Time = services_.Battle.Time;
        auto autoPlay = std::make_unique<battle::AutoPlayController>(ports, battle::AutoPlayTimings::Headless());
        autoPlay->SetEnabled(true);
        player_ = std::move(autoPlay);
    }
    context_->SetAutoPlay(player_.get());
    context_->SetDefeatHook([this] { OnHeroDefeat(); });
    buddies_.Bind(HeadlessRosterServices(*context_, services_.Battle.Records, context_->Spec(), &buddyShuffle_));
    Field().SetBuddies(&buddies_);
    if (!services_.Results) {
        // The fallback presenter deletes the save once a result is shown, but not when FailRun has
        // recorded an error: that save stays, so the run can be taken up again.
        defaultResults_ = std::make_unique<RecordingResultPresenter>([this] {
            if (runError_.empty() && services_.Saves) services_.Saves->Delete();
        });
    }
    // stepChanges_ is what the watcher compares to tell a moving run from a stuck one, so each
    // change must pass through here. Leaving the last step is traced as "none".
    sequence_.OnStepChanged = [this](GameSequenceState* step) {
        ++stepChanges_;
        trace_.emplace_back(step ? step->Name() : "none");
        if (OnStep) OnStep(trace_.back());
    };
}

RunController::~RunController() {
    // What runs detached (presentations, the bot, relic grants) holds this run: cancelled first.
    lifetime_.Cancel();
    // The hook is dropped before the current step is left, so that last change reaches neither the
    // trace nor an OnStep listener while the run is being torn down.
    sequence_.OnStepChanged = nullptr;
    if (sequence_.CurrentState()) (void)sequence_.ChangeState(nullptr);
    // The context forgets the driver, the roster and this run's revive flow before they go.
    context_->SetDefeatHook(nullptr);
    context_->SetAutoPlay(nullptr);
    context_->SetAllyRoster(nullptr);
    Field().SetBuddies(nullptr);
    player_.reset();
}

// ---- seeds

int32_t RunController::GenerateRandomSeed(int64_t ticks) {
    // Keeps the low 32 bits of the ticks, so large clock values wrap: 4294967301 (2^32 + 5) gives
    // seed 5. The unsigned steps keep the wrap well defined.
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(ticks) & 0xFFFFFFFFu));
}

// The second seed is computed from the first, so the map seed alone fixes the pair. The product
// wraps at 32 bits, and since the factor is odd, different map seeds give different encounter
// seeds: 1 gives -1640531527, while 0 gives 0.
std::pair<int32_t, int32_t> RunController::GenerateSeedPair(int64_t ticks) {
    const int32_t mapSeed = GenerateRandomSeed(ticks);
    const uint32_t encounter = static_cast<uint32_t>(mapSeed) * 0x9E3779B9u;
    return {mapSeed, static_cast<int32_t>(encounter)};
}

// ---- set-up

bool RunController::Initialize(const RunStart& start) {
    // Must return true before Begin is called, since the composition, the map session and
    // restored_ are set here. It returns false when the chapter does not exist, when neither a
    // campaign nor a lobby dungeon is given, or when no map can be made. Fields set before such a
    // return keep their new values.
    start_ = start;
    GameProceduralMapHandler& field = Field();
    catalog::SpecLookup* lookup = context_->Spec();
    std::vector<std::string> goldCodes;
    bool freshEntry = true;
    // A campaign takes precedence when both entries are given. Its gold check gets the codes of
    // all its chapters, while a lobby run passes its one dungeon.
    if (start.Campaign) {
        auto chapter = start.Campaign->GetChapter(start.ChapterIndex);
        if (!chapter) {
            log::Error("[RunController] campaign '" + start.Campaign->CodeName() + "' has no chapter " + std::to_string(start.ChapterIndex));
            return false;
        }
        field.SetCampaign(start.Campaign, start.ChapterIndex);
        field.SetCurrentChapterDungeon(std::move(chapter));
        field.SetCurrentDifficulty(start.Campaign->ToDifficulty());
        // Needs the campaign, chapter and difficulty set just above, since it changes the stage
        // offset in the difficulty the field now holds.
        RefreshStageOffset();
        composition_ = GameSequenceComposition::Campaign();
        goldCodes = start.Campaign->ChapterCodes();
    } else if (start.LobbyDungeon) {
        field.SetCampaign(nullptr, 0);
        field.SetCurrentChapterDungeon(start.LobbyDungeon);
        field.SetCurrentDifficulty(start.LobbyDifficulty);
        composition_ = GameSequenceComposition::Default();
        goldCodes = {start.LobbyDungeon->DeterministicId};
        // A lobby run with floors already cleared is not a new entry, so its map opens without the
        // chapter intro.
        freshEntry = start.LobbyClearedFloors == 0;
    } else {
        log::Error("[GameProceduralMapHandler] 진입 모드 미상 — CampaignCode·LobbyCode 모두 없음 (서버 진행도 확인).");
        return false;
    }
    PlayMapMusic();
    field.SetRunUsesGold(managers::DungeonGoldValidator::RunUsesGold(lookup, goldCodes));
    RebuildMapService();
    if (!mapService_) return false;

    // The save: a text that does not parse is reported and the run starts afresh (a new map and
    // the run data set up as for a new run), never a restore into an empty deck.
    std::optional<domain::ProceduralMapSaveData> record;
    // A fresh restart does not read the kept text, nor delete it here; the first accepted save
    // replaces it.
    if (!start.FreshRestart && services_.Saves) {
        if (const auto text = services_.Saves->Load(); text && !text->empty()) {
            domain::ProceduralMapSaveData parsed;
            std::string error;
            if (domain::ProceduralMapSaveData::TryParse(*text, parsed, error)) record = std::move(parsed);
            else ReportError("[GameProceduralMapHandler] LoadProceduralMap 파싱 실패: " + error);
        }
    }
    // A campaign run saved in a later chapter comes back to that chapter: its map is rebuilt by
    // that chapter's map service (an authored first chapter's service builds another map).
    if (record && start.Campaign && record->ChapterIndex != field.CampaignChapterIndex()) {
        // When the saved chapter no longer resolves, the field stays on the chapter the run was
        // started with, and LoadSession below decides whether the record still fits.
        if (auto saved = start.Campaign->GetChapter(record->ChapterIndex)) {
            field.SetCampaign(start.Campaign, record->ChapterIndex);
            field.SetCurrentChapterDungeon(std::move(saved));
            RefreshStageOffset();
            PlayMapMusic();
            RebuildMapService();
            if (!mapService_) return false;
        }
    }
    std::unique_ptr<domain::ProceduralMapSession> session;
    if (record) {
        session = mapService_->LoadSession(&*record);
        // Dropping the record here makes everything below treat the run as new: restored_ is
        // false, the routes stay empty and the starting relics are set up, so no half of an old
        // run meets a new map.
        if (!session) {
            ReportError("[RunController] the saved map of chapter " + std::to_string(record->ChapterIndex) + " could not be rebuilt");
            record.reset();
        }
    }
    if (!session) {
        // A given seed pair wins over the clock. With neither, the ticks are 0 and both seeds
        // become 0, so such runs all get the same seeds.
        const auto seeds = services_.SeedPair ? *services_.SeedPair
                                              : GenerateSeedPair(services_.ClockTicks ? services_.ClockTicks() : 0);
        // The last argument is the chapter played before; a run's first map has none, while
        // PrepareNextChapter passes the old session's save.
        session = mapService_->CreateSession(field.CampaignChapterIndex(), seeds.first, seeds.second, nullptr);
        if (!session) {
            log::Error("[RunController] no map for chapter " + std::to_string(field.CampaignChapterIndex()));
            return false;
        }
    }
    field.SetSession(std::move(session));

    restored_ = record.has_value();
    chapterRoutes_.clear();
    if (record)
        for (const domain::ChapterRouteSave& route : record->ChapterRoutes) chapterRoutes_[route.ChapterIndex] = route.RoomTypes;
    // Comes before the restore: PlayerInventoryRestorer returns without doing anything while the
    // run data is not initialised.
    context_->InitializeRunData(&hero_, restored_);
    if (record && record->CardPity && context_->KeepsOwnPity()) {
        profile::CampaignPityState& pity = context_->OfferPity();
        pity.MissRareCount = record->CardPity->MissRareCount;
        pity.MissHeroCount = record->CardPity->MissHeroCount;
        pity.RareAdjust = record->CardPity->RareAdjust;
        pity.HeroAdjust = record->CardPity->HeroAdjust;
    }
    if (restored_) {
        context_->GameUserData()->LoadUserStatsOnly();
        PlayerInventoryRestorer::Apply(hero_, *context_, *record);
        // Buddy cards gained before the save have used up draws already. One draw is skipped for
        // each, so three saved cards make the next draw the fourth, as in a run played straight
        // through.
        context_->SkipBuddyDraws(record->BuddyAcquiredCardCodes.size());
    } else {
        context_->GameUserData()->InitRelics();
    }
    // Rebuilt in the saved order from the nodes of the new map object; an id the map does not have
    // is passed over. The length matters as well as the nodes, because the mystery room's seed is
    // computed from it.
    visited_.clear();
    if (record && field.Session()->Map())
        for (int32_t id : record->VisitedNodeIds)
            if (domain::MapNode* node = field.Session()->Map()->GetNode(id)) visited_.push_back(node);
    field.SetCurrentNodeInternal(GetCurrentMapNode());
    // A fresh map of a new entry opens with the chapter's intro; a resumed run never does.
    field.SetMapIntroPending(!restored_ && freshEntry);
    field.SetProgressReporter(services_.ProgressReporter);
    field.ResetCounters();
    // Numbering goes on after the store's last save, because a store refuses numbers it has
    // passed: a store at 12 makes the next save 13, and an empty one at -1 makes it 0.
    saveSequence_ = services_.Saves ? services_.Saves->LastSequence() + 1 : 0;
    return true;
}

// Sets how far enemy stages start ahead in a later chapter, from the height the campaign has
// reached before it. With a ratio of 0.5 and a reached height of 14 the offset is 7. The value is
// assigned and not added, so calling this again for the same chapter changes nothing. Lobby runs
// have no campaign and keep their offset.
void RunController::RefreshStageOffset() {
    GameProceduralMapHandler& field = Field();
    catalog::SpecLookup* lookup = context_->Spec();
    if (!lookup || !field.Campaign()) return;
    domain::DungeonDifficulty difficulty = *field.CurrentDifficulty();
    // The campaign test above is what allows the difficulty to be read here: Initialize and
    // PrepareNextChapter set the campaign with a difficulty already in place or about to be
    // refreshed.
    difficulty.StageOffset = lookup->ConfigFloat("CampaignStageCarryRatio", kDefaultStageCarryRatio) *
                             static_cast<float>(lookup->CampaignReachedHeight(field.Campaign(), field.CampaignChapterIndex(), 0));
    field.SetCurrentDifficulty(difficulty);
}

// The service depends on the current chapter's map type, so it must be rebuilt each time the
// chapter changes, before a session is created or loaded. A missing configuration is logged and a
// default one used, so a service is made either way.
void RunController::RebuildMapService() {
    const domain::DungeonData* dungeon = Field().CurrentChapterDungeon();
    if (!services_.MapConfig) log::Error("[GameProceduralMapHandler] the map generation configuration is not loaded");
    auto config = services_.MapConfig ? services_.MapConfig : std::make_shared<domain::MapGenerationConfig>();
    if (dungeon && dungeon->MapCreateType == domain::MapCreateType::Deterministic) {
        // A scripted chapter's map comes from its scenario's rows (generated when it has none).
        catalog::SpecLookup* lookup = context_->Spec();
        // The callback keeps the lookup pointer beyond this call; the lookup must outlive the
        // service, and a null one yields no rows.
        mapService_ = std::make_unique<domain::OnboardingMapService>(
            dungeon->DeterministicId,
            [lookup](std::string_view scenario) -> domain::OnboardingMapService::Rows {
                return lookup ? lookup->DeterministicMapsForScenario(scenario) : nullptr;
            },
            std::move(config));
        return;
    }
    mapService_ = std::make_unique<domain::ProceduralMapService>(std::move(config));
}

// The watcher starts before the first step so that step is timed too; without a time service
// nothing watches the run. A restored run enters through the Restore step, any other through
// Start.
void RunController::Begin() {
    sequence_.Initialize(composition_.get());
    if (services_.Battle.Time) watch_ = WatchStepsAsync();
    (void)sequence_.ChangeState(restored_ ? StepSlot::Restore : StepSlot::Start);
}

// ---- the walk

domain::MapNode* RunController::GetCurrentMapNode() const {
    // A current node id of -1 means no node has been entered yet, and the result is null just as
    // without a session or map.
    const domain::ProceduralMapSession* session = context_->Field().Session();
    if (!session || !session->Map() || session->CurrentNodeId() == -1) return nullptr;
    return session->Map()->GetNode(session->CurrentNodeId());
}

std::vector<domain::MapNode*> RunController::GetAvailableNextNodes() const {
    const domain::ProceduralMapSession* session = context_->Field().Session();
    return session ? session->GetAvailableNextNodes() : std::vector<domain::MapNode*>{};
}

// The session decides whether the move is allowed, and nothing here changes when it refuses. After
// that the visited list, the field's current node and its counters move together; rewards, seeds
// and the chapter route read them and would disagree if one were left out.
bool RunController::VisitNode(domain::MapNode* node) {
    domain::ProceduralMapSession* session = Field().Session();
    if (!node || !session || !session->VisitNode(node->Id())) return false;
    visited_.push_back(node);
    Field().SetCurrentNodeInternal(node);
    Field().NoteVisit(*node);
    return true;
}

// The chapter's end is a node with no onward connections. No current node counts as not last.
bool RunController::IsCurrentLastNode() const {
    const domain::MapNode* node = context_->Field().CurrentNode();
    return node && node->Connections().empty();
}

// Sends the run to the step for the current node: no node or the start node opens the path choice,
// enemy rooms go to battle, shop and rest to their own steps, and other rooms straight to the room
// end. Battles leave before the room-ready signals, which are raised here for the peaceful rooms
// only.
void RunController::Play() {
    const domain::MapNode* node = Field().CurrentNode();
    if (!node || node->RoomType() == domain::MapRoomType::Start) {
        (void)sequence_.ChangeState(StepSlot::Path);
        return;
    }
    const domain::RoomType type = domain::MapRoomTypeMapper::ToLegacy(node);
    if (GameProceduralMapHandler::IsEnemyRoomType(type)) {
        (void)sequence_.ChangeState(StepSlot::Battle);
        return;
    }
    context_->RaiseRoomReady();
    if (OnRoomReady) OnRoomReady(*node);
    const StepSlot slot = type == domain::RoomType::Shop ? StepSlot::Shop
                          : type == domain::RoomType::Rest ? StepSlot::Rest
                                                           : StepSlot::DungeonRoomEnd;
    if (!sequence_.Config() || !sequence_.Config()->Slot(slot)) {
        // A room whose step this run cannot play yet still ends, so the walk goes on.
        ReportError("[RunController] no " + std::string(ToString(slot)) + " step: node " + std::to_string(node->Id()) + " ends at once");
        (void)sequence_.ChangeState(StepSlot::DungeonRoomEnd);
        return;
    }
    (void)sequence_.ChangeState(slot);
}

platform::async::Task<void> RunController::SettingAsync() {
    auto setUp = Field().SetSpawn(Lifetime());
    co_await setUp;
}

// Residents must exist before the room stage is applied to them. The roster port is handed to the
// context only when there is at least one resident, so battle code sees null and not an empty
// roster.
platform::async::Task<void> RunController::SetUpBuddiesAsync() {
    if (!services_.Battle.Records) co_return;
    auto ensuring = buddies_.EnsureResidentsAsync(Lifetime());
    co_await ensuring;
    const domain::MapNode* node = Field().CurrentNode();
    const bool battleRoom = node && GameProceduralMapHandler::IsEnemyRoomType(domain::MapRoomTypeMapper::ToLegacy(node));
    // The hero stands only in battle rooms; the buddies are shown with it.
    buddies_.ApplyRoomStage(battleRoom, battleRoom);
    context_->SetAllyRoster(buddies_.Residents().empty() ? nullptr : &buddyPort_);
}

// The effects of all revived buddies play at once, and this waits for the last one. Taking the
// targets comes before the empty check, so the pending list is consumed either way.
platform::async::Task<void> RunController::PlayBuddyReviveFxAsync() {
    const std::vector<domain::Creature*> revived = buddies_.TakeReviveFxTargets(Field().CurrentRoomIsBattle());
    if (revived.empty()) co_return;
    std::vector<platform::async::Task<void>> effects;
    effects.reserve(revived.size());
    for (domain::Creature* buddy : revived) effects.push_back(PlayReviveEffectAsync(*buddy));
    auto all = platform::async::WhenAll(std::move(effects));
    co_await all;
}

platform::async::Task<void> RunController::PlayReviveEffectAsync(domain::Creature& revived) {
    const domain::IInGameEffectSettings* settings = context_->EffectSettings();
    domain::Creature* const targets[] = {&revived};
    return context_->PlayEffectAsync(settings ? std::string(settings->ReviveRef()) : std::string(), &revived, targets, 1, {}, Lifetime());
}

platform::async::Task<void> RunController::ExecuteStartEventsAsync(platform::async::CancellationToken ct) {
    const domain::DungeonData* dungeon = Field().CurrentChapterDungeon();
    if (!dungeon || dungeon->StartEvents.empty()) co_return;
    auto events = domain::RunStartEventsAsync(dungeon->StartEvents, *this, ct);
    co_await events;
}

// Adds one card per non-null entry of the starting deck, so repeated entries give repeated cards.
// Calling it a second time would add the whole deck again.
void RunController::SetupBeginningDeck() {
    catalog::SpecLookup* lookup = context_->Spec();
    run::GameUserData* runData = context_->GameUserData();
    if (!lookup || !runData || !runData->IsInitialized()) return;
    const auto deck = lookup->Deck();
    if (!deck) return;
    for (const auto& card : deck->BeginningCards())
        if (card) (void)runData->Runtime().AddCard(*card, false);
}

// ---- the save

void RunController::SaveSession() {
    // The flag swallows exactly one save: the first request after it is set clears it and writes
    // nothing, and the next one saves as usual.
    if (isRestoring_) {
        isRestoring_ = false;
        return;
    }
    if (!services_.Saves) return;
    // The store may have kept the previous record and left null in its place, so the storage is
    // made again when needed.
    if (!saveRecord_) saveRecord_ = std::make_unique<domain::ProceduralMapSaveData>();
    if (!FillSaveRecord(*saveRecord_)) return;
    // Handed over as the record: the store formats it when it needs the text, and may leave the
    // storage of an earlier record here for the next save to fill.
    if (!services_.Saves->ExchangeRecord(saveRecord_, saveSequence_++, services_.AppVersion))
        log::Error("[GameProceduralMapHandler] SaveProceduralMap 실패: the save was not kept");
}

std::optional<domain::ProceduralMapSaveData> RunController::CurrentSaveRecord() const {
    domain::ProceduralMapSaveData record;
    if (!FillSaveRecord(record)) return std::nullopt;
    return record;
}

// Writes the whole run into a record that may still hold an earlier save. SaveInto clears it and
// writes the map part, so lists worth reusing are moved out before that call and moved back after
// it; the capture then overwrites their contents. Returns false, with the record untouched, when
// there is no session.
bool RunController::FillSaveRecord(domain::ProceduralMapSaveData& record) const {
    const domain::ProceduralMapSession* session = context_->Field().Session();
    if (!session) return false;
    // These two are optional in the record and would lose their storage in the clear, so they wait
    // in members until CaptureInventorySnapshot empties them and puts them back.
    if (record.BuddyHpCodes) keptHpCodes_ = std::move(*record.BuddyHpCodes);
    if (record.BuddyHpValues) keptHpValues_ = std::move(*record.BuddyHpValues);
    // The card states are lent across the clear too and written over where they stand: each
    // holds a code and four lists, and the deck changes little between saves.
    std::vector<domain::CardSaveState> cardStates = std::move(record.CardStates);
    std::vector<std::string> cardNames = std::move(record.CardCodeNames);
    std::vector<domain::ChapterRouteSave> routes = std::move(record.ChapterRoutes);
    // The stat defaults with what they were captured from: the capture leaves them as they
    // stand when the stats still read the same.
    std::vector<std::string> defaultCodes = std::move(record.StatDefaultCodes);
    std::vector<float> defaultValues = std::move(record.StatDefaultValues);
    // What the defaults were captured from must travel with them: the capture compares the two to
    // decide whether the old defaults still hold.
    domain::SaveCaptureSources sources = std::move(record.CapturedFrom);
    session->SaveInto(record);
    record.CardStates = std::move(cardStates);
    record.CardCodeNames = std::move(cardNames);
    record.ChapterRoutes = std::move(routes);
    record.StatDefaultCodes = std::move(defaultCodes);
    record.StatDefaultValues = std::move(defaultValues);
    record.CapturedFrom = std::move(sources);
    // The routes of the chapters left behind travel with the save: the result of a resumed run
    // shows them too. The map is iterated in chapter order, so the text is the same each time.
    // The record's routes are an earlier save's, written over (their lists keep their storage).
    size_t routed = 0;
    for (const auto& [chapter, route] : chapterRoutes_) {
        // Entries are reused by position: with two routes now and three from an earlier save, the
        // first two are overwritten and the resize below cuts the third. With more routes than
        // entries, new ones are appended.
        if (routed == record.ChapterRoutes.size()) record.ChapterRoutes.emplace_back();
        domain::ChapterRouteSave& saved = record.ChapterRoutes[routed++];
        saved.ChapterIndex = chapter;
        saved.RoomTypes.assign(route.begin(), route.end());
    }
    record.ChapterRoutes.resize(routed);
    CaptureInventorySnapshot(record);
    return true;
}

std::optional<std::string> RunController::CurrentSaveText() const {
    const std::optional<domain::ProceduralMapSaveData> record = CurrentSaveRecord();
    if (!record) return std::nullopt;
    return record->ToJson();
}

// Adds the hero's and the run data's part to a record whose map part is already written. It is the
// counterpart of PlayerInventoryRestorer, so a value added to one needs its match in the other.
// Several lists are appended to and not assigned, and therefore count on the clear in
// FillSaveRecord.
void RunController::CaptureInventorySnapshot(domain::ProceduralMapSaveData& record) const {
    // The stat and relic views are read by this capture only; a run saves several times, so their
    // storage is kept for the next one (each capture starts them empty).
    thread_local std::vector<const core::Stat*> stats;
    thread_local std::vector<const domain::Relics*> relics;
    stats.clear();
    relics.clear();
    if (const domain::Stats* all = hero_.GetStats()) {
        stats.reserve(all->Gets().size());
        for (core::Stat& stat : all->Gets()) stats.push_back(&stat);
    }
    // The stats keep their Hp stat at hand (the first of that code, as a lookup by code finds).
    if (const domain::Stats* all = hero_.GetStats(); all && all->hpStat) record.PlayerHp = hero_.CurrentHp();
    domain::RelicStatBonusSnapshot::Capture(stats, &record);
    domain::RelicStatBonusSnapshot::CaptureDefaults(stats, &record);
    record.StartingMana = context_->CardTable().Mana().InitMana();
    const run::GameUserData* runData = context_->GameUserData();
    if (!runData || !runData->IsInitialized()) {
        // The card lists were carried over from an earlier save, so they must be emptied here or
        // the record would name a deck this run does not have. The source mark is reset with them,
        // so the next capture does not take old names as current.
        record.CardStates.clear();
        record.CardCodeNames.clear();
        record.CapturedFrom.CardNamesOfStates = 0;
        return;
    }
    const GameUserRuntime& runtime = runData->Runtime();
    // Saved several times a run: the states and the names hold an earlier save's, written over.
    domain::CardSaveMapper::CaptureDeckInto(runtime.Cards(), record.CardStates, record.CardCodeNames,
                                            record.CapturedFrom.CardNamesOfStates);
    relics.reserve(runtime.Relics().size());
    // The names grow once, and as a vector does when the relics outgrow them.
    if (const size_t needed = record.RelicCodeNames.size() + runtime.Relics().size(); record.RelicCodeNames.capacity() < needed)
        record.RelicCodeNames.reserve(std::max(needed, 2 * record.RelicCodeNames.capacity()));
    for (const auto& relic : runtime.Relics()) {
        // Order is kept in both lists, so relics saved first are restored first.
        relics.push_back(relic.get());
        record.RelicCodeNames.emplace_back(relic->CodeName().view());
    }
    record.Gold = static_cast<int32_t>(runtime.GetCurrencyCount("Gold"));
    record.PlayerMaxHpDelta = runtime.MysteryMaxHpDelta();
    record.HpBarReferenceMax = runtime.HpBarReferenceMax();
    record.ReviveUsed = runtime.ReviveUsed();
    record.DeadBuddyCodes = runtime.DeadBuddyCodes();
    runtime.CaptureBuddyAcquiredCards(record.BuddyAcquiredBuddyCodes, record.BuddyAcquiredCardCodes);
    // Emptied before they go back into the record: clearing keeps the storage while dropping the
    // earlier save's buddies, and CaptureResidentHp fills the lists anew.
    keptHpCodes_.clear();
    keptHpValues_.clear();
    record.BuddyHpCodes.emplace(std::move(keptHpCodes_));
    record.BuddyHpValues.emplace(std::move(keptHpValues_));
    buddies_.CaptureResidentHp(&*record.BuddyHpCodes, &*record.BuddyHpValues);
    for (const RunCurrencyValue& gained : runtime.OutgameGained()) {
        record.OutgameGainedCodes.push_back(gained.Code);
        record.OutgameGainedValues.push_back(static_cast<int32_t>(gained.Amount));
    }
    domain::RelicSaveShares::Capture(relics, runtime.Cards(), record);
    domain::RelicsPlayerAmplify::CaptureAmplifiers(hero_, record);
    // Read here so the restored stream goes on from the very draw this save was made at.
    const auto positions = context_->DungeonRandom()->Positions();
    record.StreamPositions.assign(positions.begin(), positions.end());
    // A pity the player's progress record holds is kept there; the run's own goes with its save.
    if (context_->KeepsOwnPity()) {
        const profile::CampaignPityState& pity = context_->OfferPity();
        record.CardPity = domain::CardPitySave{pity.MissRareCount, pity.MissHeroCount, pity.RareAdjust, pity.HeroAdjust};
    }
}

// ---- battles and reports

int32_t RunController::MapSeed() const {
    // Both seed getters give 0 when there is no session or no map yet, so seeds computed from them
    // are still defined.
    const auto* session = context_->Field().Session();
    return session && session->Map() ? session->Map()->MapSeed() : 0;
}

int32_t RunController::EncounterSeed() const {
    const auto* session = context_->Field().Session();
    return session && session->Map() ? session->Map()->EncounterSeed() : 0;
}

// Hashes the map and encounter seeds, the chapter, the node id (-1 without a node) and the master
// seed. Nothing that varies between tries goes in, so a battle entered again after a resume gets
// the same seed, while another node or chapter gets its own hash.
int32_t RunController::BattleSeed() const {
    text::ValueHash hash("battle_seed");
    const domain::MapNode* node = context_->Field().CurrentNode();
    hash.Add(static_cast<int64_t>(MapSeed()))
        .Add(static_cast<int64_t>(EncounterSeed()))
        .Add(static_cast<int64_t>(context_->Field().CampaignChapterIndex()))
        .Add(static_cast<int64_t>(node ? node->Id() : -1))
        .Add(static_cast<int64_t>(services_.Battle.Seed));
    return static_cast<int32_t>(static_cast<uint32_t>(hash.Value()));
}

std::vector<domain::Relics*> RunController::RunRelics() const {
    std::vector<domain::Relics*> relics;
    RunRelicsInto(relics);
    return relics;
}

// Refills the caller's list, so a list used again and again keeps its storage. The pointers are
// borrowed from the run data and stop being good when a relic is removed.
void RunController::RunRelicsInto(std::vector<domain::Relics*>& relics) const {
    relics.clear();
    if (const run::GameUserData* runData = context_->GameUserData(); runData && runData->IsInitialized()) {
        const auto& held = runData->Runtime().Relics();
        relics.reserve(held.size());
        for (const auto& relic : held) relics.push_back(relic.get());
    }
}

// Called per battle, this makes the rolls depend on the battle's place in the run and not on how
// many were drawn before it. The two XOR constants differ, so the two streams get different seeds
// for any battle: seed 0 gives 2577 for auto-play and 45277 for the buddies.
void RunController::ReseedForBattle() {
    const int32_t seed = BattleSeed();
    context_->Reseed(seed);
    autoPlayRandom_.Reseed(seed ^ kAutoPlayStream);
    buddyShuffle_.Reseed(seed ^ kBuddyShuffleStream);
}

void RunController::NotifyRunEnded(bool isSuccess, bool isQuit) {
    (void)isQuit;
    // The watcher checks this flag both before and after its wait, so a finished run is not
    // reported as stuck.
    ended_ = true;
    endedInSuccess_ = isSuccess;
}

// Keeps the message for the caller as well as logging it; the run itself goes on. FailRun is the
// variant that also ends it.
void RunController::ReportError(std::string message) {
    log::Error(message);
    errors_.push_back(std::move(message));
}

// The text carries the current step and all three seeds, which is what is needed to play the same
// run again. It only records; the caller decides how the run ends.
void RunController::ReportStuck(std::string_view what) {
    const GameSequenceState* step = sequence_.CurrentState();
    stuck_ = "[RunController] " + std::string(what) + " in " + std::string(step ? step->Name() : "no step") + " (map seed " +
             std::to_string(MapSeed()) + ", encounter seed " + std::to_string(EncounterSeed()) + ", master seed " +
             std::to_string(services_.Battle.Seed) + ")";
    log::Error(*stuck_);
}

// Wakes once per time limit and compares the step and room counters with their values before the
// wait. A run is stuck only when both stood still for the whole span, so the report can come up to
// nearly two limits after the last change. The loop ends with the run, with its lifetime, or at
// the first stuck report.
platform::async::Task<void> RunController::WatchStepsAsync() {
    const platform::async::CancellationToken ct = Lifetime();
    const float limit = static_cast<float>(services_.StepTimeLimitSeconds);
    while (!ct.IsCancellationRequested() && !ended_) {
        // Either counter alone would misjudge: a step can end a room without a step change, and
        // steps can change without a room ending. With 7 changes and 3 rooms before the wait, 7
        // and 4 after it still counts as moving.
        const int64_t changes = stepChanges_;
        const int32_t rooms = roomsEnded_;
        // A wait that ends otherwise than by its time (the run's end cancels it) ends the watch,
        // read from the task rather than caught: every run ends this way. The wait lives in a
        // block of its own with no co_return inside (see the coroutine-loop rule in
        // platform/async/README.md): in the loop's scope, GCC 12 read a stale token at the loop's
        // head after a resumption.
        bool timeUp = false;
        {
            auto wait = services_.Battle.Time->Delay(limit, ct);
            co_await platform::async::Settled(wait);
            timeUp = wait.IsCompletedSuccessfully();
        }
        if (!timeUp) co_return;
        if (ended_ || ct.IsCancellationRequested()) co_return;
        // A room end with no booty step after it is where this run rests, not a stuck step.
        if (dynamic_cast<const GameSequenceDungeonRoomEnd*>(sequence_.CurrentState()) &&
            (RoomLimitReached() || (sequence_.Config() && !sequence_.Config()->Slot(StepSlot::Booty))))
            co_return;
        if (changes == stepChanges_ && rooms == roomsEnded_) {
            // The report comes before the state change, since it names the step the run was stuck
            // in and the change would replace it.
            ReportStuck("a step stuck past " + std::to_string(static_cast<int64_t>(limit)) + " s");
            (void)sequence_.ChangeResultState(false, false);
            co_return;
        }
    }
}

// ---- room ends

std::vector<std::shared_ptr<const domain::Booty>> RunController::CurrentRoomRewards() const {
    // Collects what the current room pays. Rewards named on the node come first and replace the
    // general pool; without them, the pool is filtered by the node, except in scripted chapters,
    // where a node without named rewards pays nothing. Relic extras are then added for enemy rooms
    // whichever source was used.
    std::vector<std::shared_ptr<const domain::Booty>> rewards;
    const domain::MapNode* node = context_->Field().CurrentNode();
    catalog::SpecLookup* lookup = context_->Spec();
    if (!node || !lookup) return rewards;
    if (!node->Booties.empty()) {
        for (size_t i = 0; i < node->Booties.size(); ++i) {
            const std::string& code = node->Booties[i];
            if (code.empty()) continue;
            std::shared_ptr<const domain::Booty> reward = lookup->BootyObject(code);
            if (!reward) {
                log::Warning("[GetCurrentBooties] Booty CodeName '" + code + "' not found in Spec (NodeId=" + std::to_string(node->Id()) + ")");
                continue;
            }
            // Counts are matched to rewards by position and may be fewer: rewards A and B with the
            // single count 3 give A three times over and leave B its own count. A count of 0 or
            // less also means no override.
            if (i < node->BootyCounts.size() && node->BootyCounts[i] > 0) {
                // A reward kind that cannot take a count returns null and is kept as it is, with a
                // warning.
                if (std::shared_ptr<domain::Booty> counted = reward->WithCountOverride(node->BootyCounts[i])) reward = std::move(counted);
                else
                    log::Warning("[GetCurrentBooties] Booty '" + code + "'는 수량 오버라이드를 지원하지 않는다 — CountOverride=" +
                                 std::to_string(node->BootyCounts[i]) + " 무시 (NodeId=" + std::to_string(node->Id()) + ")");
            }
            rewards.push_back(std::move(reward));
        }
    } else if (const domain::DungeonData* dungeon = context_->Field().CurrentChapterDungeon();
               !dungeon || dungeon->MapCreateType != domain::MapCreateType::Deterministic) {
        rewards = domain::MapBootyResolver::Filter(lookup->AllBooties(), node);
    }
    // The relics' extra rewards come after battles only.
    if (GameProceduralMapHandler::IsEnemyRoomType(domain::MapRoomTypeMapper::ToLegacy(node))) {
        const domain::Relics::BootyLookup find = [lookup](std::string_view code) { return lookup->BootyObject(code); };
        for (domain::Relics* relic : RunRelics())
            for (const auto& extra : relic->ExtraBooties(find))
                if (extra) rewards.push_back(extra);
    }
    return rewards;
}

IShopVisit& RunController::Shop() {
    // Without a supplied shop, a visit that stands in for it is made on first use and then kept,
    // so the reference returned stays good for the life of the run.
    if (services_.Shop) return *services_.Shop;
    if (!defaultShop_) defaultShop_ = std::make_unique<LeavingShopVisit>();
    return *defaultShop_;
}

ShopSources RunController::MakeShopSources() {
    ShopSources sources;
    sources.Offers = context_->OfferSources();
    sources.Run = context_->GameUserData();
    // Read when asked and not copied now, so a discount that changes during the visit is seen. No
    // such stat gives no value, which is different from a discount of 0. The callbacks hold this
    // controller and must not outlive it.
    sources.Discount = [this]() -> std::optional<float> {
        const domain::Stats* stats = hero_.GetStats();
        const core::Stat* stat = stats ? stats->shopDiscountStat : nullptr;
        if (!stat) return std::nullopt;
        return stat->Value();
    };
    sources.HeldRelics = [this] { return RunRelics(); };
    sources.Context = context_.get();
    sources.Lifetime = lifetime_.Token();
    return sources;
}

platform::async::Task<void> RunController::TakeRewardsAsync(BootySession& session) {
    if (services_.TakeRewards) {
        auto taking = services_.TakeRewards(session, context_.get());
        co_await taking;
    } else {
        auto taking = BotBootyTaker::RunAsync(session, context_.get());
        co_await taking;
    }
}

// Finds which event a room holds and pins it to the node, so coming back or resuming gives the
// same room. A pinned code is tried first, and a new pick is made only when there is none or it
// does not load. Codes listed on the node go before the mode's pool. Null means the room has no
// event, which the caller treats as an immediate end.
platform::async::Task<std::shared_ptr<const domain::MysteryDefinition>> RunController::ResolveMysteryRoomAsync() {
    domain::ProceduralMapSession* session = Field().Session();
    domain::MapNode* node = GetCurrentMapNode();
    if (!session || !node || !Field().CurrentChapterDungeon()) co_return nullptr;
    const platform::async::CancellationToken ct = Lifetime();
    const bool isMystery = domain::MapBootyResolver::GetEffectiveRoomType(*node) == domain::MapRoomType::Mystery;
    if (const auto pinned = session->GetPinnedMysteryCodeName(node->Id())) {
        auto loading = domain::MysteryLookup::MysteryAsync(*pinned, context_.get(), ct);
        if (auto def = co_await loading) {
            // Noted on this path too, so that the next mystery room avoids the pinned one just as
            // it would a newly picked one.
            if (isMystery) session->SetLastMysteryCode(*pinned);
            co_return def;
        }
    }
    std::optional<std::vector<std::string>> candidates;
    const bool fromPool = node->RoomCodes.empty();
    if (!fromPool) candidates = node->RoomCodes;
    else candidates = domain::MysteryModePool::Candidates(node, Field().Campaign(), Field().CampaignChapterIndex(), context_.get());
    if (!candidates || candidates->empty()) co_return nullptr;
    // Only a mystery room picked from the pool avoids the last event; codes written on a node are
    // meant for that node and may repeat.
    const std::string exclude = fromPool && isMystery ? session->LastMysteryCode().value_or("") : "";
    const std::optional<std::string> code = domain::MysteryRoomPicker::Pick(&*candidates, &session->CreatedEnterOnceCodes(), exclude,
                                                                            EncounterSeed(), node->Id());
    if (!code) co_return nullptr;
    auto loading = domain::MysteryLookup::MysteryAsync(*code, context_.get(), ct);
    std::shared_ptr<domain::MysteryDefinition> def = co_await loading;
    // Nothing is pinned or marked before the definition has loaded, so a code that fails to load
    // leaves the session as it was.
    if (!def) co_return nullptr;
    (void)session->PinMysteryRoom(node->Id(), *code);
    if (def->EnterOnce) session->MarkCreatedEnterOnce(*code);
    if (isMystery) session->SetLastMysteryCode(*code);
    co_return def;
}

// Plays the event of a mystery, treasure or rest room and then calls completion, which moves the
// step on. The completion is held in a member during the walk because a hero death must be able to
// take it away: it then waits in deathHeldCompletion_ until a revive. It is moved out with
// exchange wherever it is called, so it runs at most once.
platform::async::Task<void> RunController::PlayRoomEventAsync(std::function<void()> completion) {
    const domain::MapNode* node = Field().CurrentNode();
    std::shared_ptr<const domain::MysteryDefinition> room;
    if (node) {
        const domain::MapRoomType type = domain::MapBootyResolver::GetEffectiveRoomType(*node);
        if (type == domain::MapRoomType::Mystery || type == domain::MapRoomType::Treasure || type == domain::MapRoomType::Rest) {
            auto resolving = ResolveMysteryRoomAsync();
            room = co_await resolving;
        }
    }
    if (!room) {
        if (completion) completion();
        co_return;
    }
    // The number of visited nodes takes part in the seed, so the same event met later in the run
    // plays with other rolls, while a resumed run at the same point gets the same ones.
    const int32_t roomSeed = ComputeMysteryRoomSeed(static_cast<int64_t>(visited_.size()), services_.Battle.Seed, room->CodeName);
    std::unique_ptr<domain::IMysteryView> view =
        services_.MakeMysteryView ? services_.MakeMysteryView(roomSeed) : std::make_unique<SeededMysteryView>(roomSeed);
    pendingEventCompletion_ = std::move(completion);
    // The death state of an earlier room is cleared before the walk starts, or a leftover
    // completion or flag could end this room too early.
    deathHeldCompletion_ = nullptr;
    resumeWhenWalkEnds_ = false;
    eventAbortedForDeath_ = false;
    // Linked to the run's lifetime: cancelling the run cancels the walk, while cancelling the walk
    // for a death leaves the run alive.
    eventWalk_.emplace(platform::async::CancellationTokenSource::CreateLinkedTokenSource({Lifetime()}));
    auto walking = domain::MysteryWalker::RunAsync(room, view.get(), roomSeed, context_.get(), eventWalk_->Token());
    // The walk ends on its own, or a death ends it: read from the task, never thrown.
    co_await platform::async::Settled(walking);
    // Reset before any completion runs, because ResumeEventRoomAfterRevive takes a present
    // eventWalk_ to mean that the walk is still unwinding.
    eventWalk_.reset();
    // Cancellation has two sources, and only a death counts here. When the run's own lifetime was
    // cancelled, the case goes to the branch below.
    const bool endedByDeath = walking.IsCanceled() && eventAbortedForDeath_ && !Lifetime().IsCancellationRequested();
    if (!walking.IsCompletedSuccessfully() && !endedByDeath) {
        // Both completions are dropped first, so no step moves on. Awaiting the finished task then
        // passes its failure or cancellation on to this method's caller.
        pendingEventCompletion_ = nullptr;
        deathHeldCompletion_ = nullptr;
        co_await walking;
    }
    // Empty after a death, since AbortEventRoomForDeath has taken it; the room then stays open
    // until the revive flow resumes it.
    if (auto done = std::exchange(pendingEventCompletion_, nullptr)) {
        done();
        co_return;
    }
    // A revive that came while the aborted walk still unwound: the room ends now.
    if (std::exchange(resumeWhenWalkEnds_, false))
        if (auto held = std::exchange(deathHeldCompletion_, nullptr)) held();
}

void RunController::AbortEventRoomForDeath() {
    if (!pendingEventCompletion_) return;
    // The completion changes hands before the cancel, because the cancel may unwind the walk at
    // once and PlayRoomEventAsync would otherwise find the completion still pending and end the
    // room. Outside an event room nothing is pending and this does nothing.
    deathHeldCompletion_ = std::exchange(pendingEventCompletion_, nullptr);
    eventAbortedForDeath_ = true;
    if (eventWalk_) eventWalk_->Cancel();
}

void RunController::ResumeEventRoomAfterRevive() {
    if (!deathHeldCompletion_) return;
    // The death may have come from inside the walk, which has not returned yet: the step moves
    // on only once the walk is over.
    if (eventWalk_) {
        resumeWhenWalkEnds_ = true;
        return;
    }
    // The held completion is taken out before it is called, so a second revive signal finds
    // nothing to run.
    std::exchange(deathHeldCompletion_, nullptr)();
}

void RunController::OnHeroDefeat() {
    // In a battle the fight must stop first and the battle step handles the rest; anywhere else,
    // such as an event that costs HP, the revive flow takes the defeat directly.
    if (reviveHost_.IsBattleStepCurrent()) context_->StopBattleForDefeat();
    else revive_.HandleDefeat();
}

// Moves the run to the next chapter, saves it there and then tells the dungeon service, when there
// is one. The order matters: the request carries the save text, which must already describe the
// new chapter. By the time a refusal comes back, the field and the save stand on that chapter.
platform::async::Task<Result<void>> RunController::AdvanceCampaignChapterAsync() {
    GameProceduralMapHandler& field = Field();
    const domain::Campaign* campaign = field.Campaign();
    if (!campaign || !start_.Campaign) co_return Result<void>::Failure(ErrorKind::Unavailable, "not a campaign run");
    const int32_t next = field.CampaignChapterIndex() + 1;
    // Chapters count from 0: after chapter 2 of 3, next is 3 and there is nothing to move to.
    if (next >= campaign->ChapterCount())
        co_return Result<void>::Failure(ErrorKind::NotFound, "no chapter after " + std::to_string(next - 1) + " of " +
                                                                 std::to_string(campaign->ChapterCount()));
    Result<void> prepared = PrepareNextChapter();
    if (!prepared.Ok()) co_return prepared;
    SaveSession();
    // The run service moves the player's run record on to the new chapter with its save.
    if (services::IDungeonService* dungeon = services_.Dungeon) {
        services::AdvanceGraphRequest request;
        request.SaveBlob = CurrentSaveText().value_or(std::string());
        auto advancing = dungeon->AdvanceGraph(std::move(request));
        const services::AdvanceGraphResponse response = co_await advancing;
        if (!response.Success)
            co_return Result<void>::Failure(ErrorKind::Unavailable,
                                            "AdvanceGraph: " + (response.Error ? response.Error->Code + " " + response.Error->Message : std::string("refused")));
    }
    co_return Result<void>::Success();
}

// Writes the visited rooms as the route of the current chapter, leaving out the start node. The
// entry is replaced and not extended, so calling it again before the chapter changes is harmless.
// It must run before visited_ is cleared or the chapter index moves.
void RunController::SaveCurrentChapterRoute() {
    std::vector<domain::MapRoomType> route;
    for (const domain::MapNode* node : visited_) {
        if (!node || node->RoomType() == domain::MapRoomType::Start) continue;
        route.push_back(domain::MapRoomTypeMapper::ToEffectiveMapRoomType(node));
    }
    chapterRoutes_[Field().CampaignChapterIndex()] = std::move(route);
}

const std::vector<domain::MapRoomType>* RunController::GetChapterRoute(int32_t chapterIndex) const {
    const auto found = chapterRoutes_.find(chapterIndex);
    return found == chapterRoutes_.end() ? nullptr : &found->second;
}

std::vector<ChapterRoute> RunController::ResultRoutes() const {
    std::vector<ChapterRoute> routes;
    const GameProceduralMapHandler& field = context_->Field();
    const domain::Campaign* campaign = field.Campaign();
    // Runs from chapter 0 to the current one and passes over chapters without a recorded route, so
    // a run begun in a later chapter shows only what it played.
    for (int32_t chapter = 0; chapter <= field.CampaignChapterIndex(); ++chapter) {
        const std::vector<domain::MapRoomType>* recorded = GetChapterRoute(chapter);
        if (!recorded) continue;
        ChapterRoute entry;
        entry.ChapterIndex = chapter;
        const auto dungeon = campaign ? campaign->GetChapter(chapter) : nullptr;
        entry.Name = dungeon ? dungeon->DisplayName() : std::string();
        // The fallback name counts from 1: chapter index 1 without a display name becomes "Chapter
        // 2".
        if (entry.Name.empty()) entry.Name = "Chapter " + std::to_string(chapter + 1);
        for (domain::MapRoomType type : *recorded) entry.Rooms.push_back(domain::MapRoomTypeMapper::ToLegacy(type));
        routes.push_back(std::move(entry));
    }
    return routes;
}

std::vector<text::ObtainableItem> RunController::ResultRewards() const {
    std::vector<text::ObtainableItem> rewards;
    const GameUserData* data = context_->GameUserData();
    if (!data) return rewards;
    for (const RunCurrencyValue& gain : data->Runtime().OutgameGained()) {
        if (gain.Amount <= 0) continue;
        // The item holds a 32-bit amount, so a larger gain is cut to its maximum: 3000000000 is
        // shown as 2147483647. Zero and negative gains were dropped just above.
        const int64_t clamped = std::min<int64_t>(gain.Amount, std::numeric_limits<int32_t>::max());
        rewards.push_back(text::ObtainableItem(text::CurrencyObtain(gain.Code, static_cast<int32_t>(clamped))));
    }
    return rewards;
}

// Replaces the chapter, map service and session, keeping the run data. Everything read from the
// old session (route, save and seeds) is taken before the field is changed, because SetSession
// replaces that session.
Result<void> RunController::PrepareNextChapter() {
    GameProceduralMapHandler& field = Field();
    const domain::Campaign* campaign = field.Campaign();
    const int32_t next = field.CampaignChapterIndex() + 1;
    auto chapter = campaign ? campaign->GetChapter(next) : nullptr;
    if (!chapter)
        return Result<void>::Failure(ErrorKind::NotFound, "chapter " + std::to_string(next) + " of '" +
                                                              (campaign ? campaign->CodeName() : std::string()) + "' does not resolve");
    domain::ProceduralMapSession* old = field.Session();
    if (!old) return Result<void>::Failure(ErrorKind::Unavailable, "no map session to advance from");
    SaveCurrentChapterRoute();
    const domain::ProceduralMapSaveData previous = old->Save();
    // The next map's seeds follow from this run's, so a run replays chapter after chapter.
    text::ValueHash hash("chapter_seed");
    // MapSeed and EncounterSeed still read the old map here. The new chapter's index goes in as
    // well, and the hash then stands in for clock ticks in GenerateSeedPair.
    hash.Add(static_cast<int64_t>(MapSeed())).Add(static_cast<int64_t>(EncounterSeed())).Add(static_cast<int64_t>(next));
    const auto seeds = GenerateSeedPair(static_cast<int64_t>(hash.Value()));
    field.SetCampaign(start_.Campaign, next);
    field.SetCurrentChapterDungeon(std::move(chapter));
    RefreshStageOffset();
    PlayMapMusic();
    RebuildMapService();
    if (!mapService_) return Result<void>::Failure(ErrorKind::Unavailable, "no map service for chapter " + std::to_string(next));
    // The old session's save is passed along so the new session can carry on what belongs to the
    // whole run.
    std::unique_ptr<domain::ProceduralMapSession> session = mapService_->CreateSession(next, seeds.first, seeds.second, &previous);
    if (!session) return Result<void>::Failure(ErrorKind::NotFound, "no map for chapter " + std::to_string(next));
    field.SetSession(std::move(session));
    // The entries point at nodes of the replaced map, so they must go before anything walks the
    // list again.
    visited_.clear();
    field.SetCurrentNodeInternal(GetCurrentMapNode());
    field.SetMapIntroPending(true);
    return Result<void>::Success();
}

void RunController::FailRun(std::string_view step, std::string_view error) {
    // The error is stored before the state change, because the result shown from there copies it,
    // and the default presenter reads it to decide whether the save is deleted.
    runError_ = std::string(step) + ": " + std::string(error);
    ReportError("[" + std::string(step) + "] " + std::string(error));
    (void)sequence_.ChangeResultState(false, false);
}

platform::async::Task<void> RunController::PresentResultAsync(bool isSuccess, bool isQuit) {
    return PresentResultWithAsync(isSuccess, isQuit, ResultRewards());
}

// An empty code means there is no lobby floor to settle: the run is a campaign, or the lobby
// service or its code source is absent. Callers test for that before they use the service.
std::string RunController::ActiveLobbyFloorCode() const {
    if (context_->Field().Campaign() || !services_.LobbyDungeon || !services_.ActiveLobbyDungeonCode) return std::string();
    return services_.ActiveLobbyDungeonCode();
}

// Reports the cleared floor first and shows the result afterwards, so the result can list what the
// service granted. Callers pass a code from ActiveLobbyFloorCode, which is non-empty only when the
// lobby service used here exists.
platform::async::Task<void> RunController::ClearLobbyFloorThenResultAsync(std::string dungeonCode) {
    services::LobbyDungeonClearFloorRequest request;
    request.DungeonCode = std::move(dungeonCode);
    auto clearing = services_.LobbyDungeon->ClearFloor(std::move(request));
    services::LobbyDungeonClearFloorResponse response = co_await clearing;
    if (!response.Success)
        log::Warning("[GameSequenceBooty] ClearFloor: " + (response.Error ? response.Error->Code + " " + response.Error->Message : std::string("refused")));
    // The floor was won in play: its result is a success whatever the service answered.
    if (auto* result = sequence_.Config() ? dynamic_cast<GameSequenceResult*>(sequence_.Config()->Slot(StepSlot::Result)) : nullptr)
        result->SetRewards(std::move(response.Rewards).value_or(std::vector<text::ObtainableItem>{}));
    (void)sequence_.ChangeResultState(true, false);
}

// Settles the run with the services and then shows the result. Without settling services the run's
// own gains are shown instead. Campaign runs report their completion, won or lost; lobby runs
// report only a lost floor here, because ClearLobbyFloorThenResultAsync has already reported a won
// one. A refused request is logged and the result still shows.
platform::async::Task<void> RunController::SettleResultAsync(bool isSuccess, bool isQuit,
                                                             std::optional<std::vector<text::ObtainableItem>> presetRewards) {
    if (!SettlesWithServices()) {
        auto presenting = PresentResultAsync(isSuccess, isQuit);
        co_await presenting;
        co_return;
    }
    // A result settled before (a run reopened on it) is shown again and never settled twice.
    if (start_.AwaitingResult) {
        auto presenting = PresentResultWithAsync(start_.ResultIsSuccess, false, start_.ResultRewards);
        co_await presenting;
        co_return;
    }
    // Preset rewards last only where no service answers below, as with a won lobby floor; a
    // campaign or failed-floor response replaces them, with an empty list if it names none.
    std::vector<text::ObtainableItem> rewards = presetRewards ? std::move(*presetRewards) : std::vector<text::ObtainableItem>{};
    const domain::Campaign* campaign = Field().Campaign();
    if (campaign && start_.Campaign && services_.Dungeon) {
        services::CampaignCompleteRequest request;
        request.CampaignCode = start_.Campaign->CodeName();
        request.IsSuccess = isSuccess;
        request.LastChapterIndex = Field().CampaignChapterIndex();
        const auto chapter = campaign->GetChapter(request.LastChapterIndex);
        request.LastChapterDungeonCode = chapter ? chapter->CodeName : std::string();
        const domain::MapNode* node = Field().CurrentNode();
        // The stage reported is the row of the current node on the map, or 0 when no node was
        // entered.
        request.LastReachedStage = node ? node->GridY() : 0;
        request.EnemyKillCount = Field().EnemyKillCount();
        request.CardUseCount = Field().CardUseCount();
        request.BattleClearCount = Field().BattleClearCount();
        request.IsQuit = isQuit;
        std::vector<services::CurrencyValuePair> earned;
        if (const GameUserData* data = context_->GameUserData()) {
            for (const RunCurrencyValue& gain : data->Runtime().OutgameGained()) {
                // Clamped at both ends and sent without filtering, so zero and negative amounts
                // reach the service although ResultRewards leaves them out of its list.
                const int64_t clamped = std::clamp<int64_t>(gain.Amount, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
                earned.push_back(services::CurrencyValuePair{gain.Code, static_cast<int32_t>(clamped)});
            }
        }
        request.InGameEarnedCurrency = std::move(earned);
        auto completing = services_.Dungeon->CampaignComplete(std::move(request));
        services::CampaignCompleteResponse response = co_await completing;
        if (!response.Success)
            log::Warning("[CampaignSequenceResult] CampaignComplete: " +
                         (response.Error ? response.Error->Code + " " + response.Error->Message : std::string("refused")));
        rewards = std::move(response.Rewards).value_or(std::vector<text::ObtainableItem>{});
    } else if (!campaign) {
        if (!isSuccess) {
            if (const std::string code = ActiveLobbyFloorCode(); !code.empty()) {
                services::LobbyDungeonFailFloorRequest request;
                request.DungeonCode = code;
                auto failing = services_.LobbyDungeon->FailFloor(std::move(request));
                services::LobbyDungeonFailFloorResponse response = co_await failing;
                if (!response.Success)
                    log::Warning("[DefaultSequenceResult] FailFloor: " +
                                 (response.Error ? response.Error->Code + " " + response.Error->Message : std::string("refused")));
                rewards = std::move(response.Rewards).value_or(std::vector<text::ObtainableItem>{});
            }
        }
        // A lobby floor's run is over once settled: its save goes before the result shows.
        if (services_.Saves) services_.Saves->Delete();
    }
    auto presenting = PresentResultWithAsync(isSuccess, isQuit, std::move(rewards));
    co_await presenting;
}

// The common end of each settlement path: it gathers the outcome, the routes and the rewards and
// hands them to the supplied presenter, or to the default one.
platform::async::Task<void> RunController::PresentResultWithAsync(bool isSuccess, bool isQuit, std::vector<text::ObtainableItem> rewards) {
    IResultPresenter* presenter = services_.Results ? services_.Results : defaultResults_.get();
    if (!presenter) co_return;
    RunResult result;
    result.IsSuccess = isSuccess;
    result.IsQuit = isQuit;
    result.RoomsEnded = roomsEnded_;
    result.Error = runError_;
    // The chapter the run ends in has its route too, as the summary shows it.
    SaveCurrentChapterRoute();
    result.Routes = ResultRoutes();
    result.Rewards = std::move(rewards);
    auto presenting = presenter->PresentAsync(std::move(result), Lifetime());
    co_await presenting;
    // The buddies stay in place while the presenter works and leave once it has finished. The
    // roster goes from the context right after them, so nothing reaches for buddies that are no
    // longer there.
    buddies_.DespawnResidents();
    context_->SetAllyRoster(nullptr);
}

// ---- the revive flow's host

void RunController::PlayMapMusic() {
    managers::ISoundService* sound = context_->Sound();
    const domain::DungeonData* dungeon = Field().CurrentChapterDungeon();
    // Without a sound service, as in a run with no audio, or without a chapter, nothing plays.
    if (!sound || !dungeon) return;
    // A generated chapter has no map document; the music configuration names it by its code.
    const std::string& key = dungeon->MapAddressableKey.empty() ? dungeon->CodeName : dungeon->MapAddressableKey;
    if (!key.empty()) sound->PlayMapBGM(key);
}

void RunController::PlayRoomMusic() {
    managers::ISoundService* sound = context_->Sound();
    const domain::MapNode* node = Field().CurrentNode();
    // The start node is not a room and keeps the map's music.
    if (sound && node && node->RoomType() != domain::MapRoomType::Start) sound->PlayRoomBGM(domain::MapRoomTypeMapper::ToLegacy(node));
}

void RunController::ResumeMapMusic() {
    if (managers::ISoundService* sound = context_->Sound()) sound->ResumeMapBGM();
}

bool RunController::ReviveHost::HasComposition() const { return run_.sequence_.Config() != nullptr; }

bool RunController::ReviveHost::IsResultStepCurrent() const {
    return dynamic_cast<const GameSequenceResult*>(run_.sequence_.CurrentState()) != nullptr;
}

bool RunController::ReviveHost::IsBattleStepCurrent() const {
    return dynamic_cast<const GameSequenceBattle*>(run_.sequence_.CurrentState()) != nullptr;
}

void RunController::ReviveHost::NotifyDefeat() {
    // Told only to a battle in progress, so a defeat that comes between fights does not mark a
    // battle as lost.
    if (battle::GameBattleHandler* facade = run_.context_->BattleHandler(); facade && facade->IsBattleRunning()) facade->NotifyDefeat();
}

bool RunController::ReviveHost::HasRunData() const {
    const run::GameUserData* runData = run_.context_->GameUserData();
    return runData && runData->IsInitialized();
}

// Reads as not used while there is no run data, and MarkReviveUsed then does nothing. The mark is
// saved with the run, so resuming does not give a second revive.
bool RunController::ReviveHost::ReviveUsed() const { return HasRunData() && run_.context_->GameUserData()->Runtime().ReviveUsed(); }

void RunController::ReviveHost::MarkReviveUsed() {
    if (HasRunData()) run_.context_->GameUserData()->Runtime().SetReviveUsed(true);
}

float RunController::ReviveHost::ConfigFloat(std::string_view key, float defaultValue) const {
    catalog::SpecLookup* lookup = run_.context_->Spec();
    return lookup ? lookup->ConfigFloat(std::string(key), defaultValue) : defaultValue;
}

platform::async::Task<void> RunController::ReviveHost::FireDeferredBattleEnd() {
    // Skipped when the handler has no battle loop, since there is then no held-back end to fire.
    if (battle::GameBattleHandler* facade = run_.context_->BattleHandler(); facade && facade->Loop()) {
        auto ending = facade->FireDeferredBattleEnd();
        co_await ending;
    }
}

void RunController::ReviveHost::ChangeResultState(bool isSuccess, bool isQuit) { (void)run_.sequence_.ChangeResultState(isSuccess, isQuit); }

float RunController::ReviveHost::HeroMaxHp() const { return run_.hero_.MaxHp(); }

// Brings the hero back in a fixed order: HP first, then the idle state, then the bars and buff
// effects that hang on the standing hero, then the cards' reactions, and the revive effect last.
// Awaiting each part keeps the caller from resuming the fight before the hero is whole.
platform::async::Task<void> RunController::ReviveHost::RevivePlayerAsync(int32_t hp) {
    domain::Player& hero = run_.hero_;
    hero.Resurrect(hp);
    // Out of the death state, whose end would otherwise destroy the revived hero.
    if (hero.IdleState) (void)hero.GetCreatureHandler().Push(hero, hero.IdleState);
    auto bars = hero.RespawnBars();
    co_await bars;
    // Attached effects exist only for this kind of buff handler; with another kind the step is
    // left out.
    if (auto* buffs = dynamic_cast<domain::CreatureBuffHandler*>(&hero.BuffHandler())) {
        auto effects = buffs->ReattachAttachEffects(run_.Lifetime());
        co_await effects;
    }
    for (domain::Card* card : run_.context_->Cards()) card->OnPlayerRevived(run_.context_.get());
    auto effect = run_.PlayReviveEffectAsync(hero);
    co_await effect;
}

void RunController::ReviveHost::ResumeBattleAfterRevive() {
    // Resumes only when the run is still in its battle step, so a revive outside a battle has
    // nothing to resume here.
    if (auto* battle = dynamic_cast<GameSequenceBattle*>(run_.sequence_.CurrentState())) battle->Resume(run_);
}

void RunController::ReviveHost::ReportRevived() {
    ++run_.revives_;
    // The trace gets an entry that is not a step: stepChanges_ does not rise, so a revive alone
    // does not count as movement for the watcher.
    run_.trace_.emplace_back("Revived");
}

void RunController::ReviveHost::LogError(std::string_view message) { run_.ReportError(std::string(message)); }

// ---- start events

platform::async::Task<void> RunController::FillPlayerUltimateChargeAsync(platform::async::CancellationToken) {
    // The fill belongs to the run, not to its screen: the run data counts it, and the stacks
    // beside the hand, where there are any, show each fill once their stack is there. A hero
    // without a special card has no charge to fill.
    GameUserData* data = context_->GameUserData();
    if (data && data->IsInitialized()) (void)data->Runtime().FillSpecialCharge("");
    co_return;
}

bool RunController::IsTutorialCompleted(std::string_view tutorialCode) const {
    return completedTutorials_.contains(tutorialCode);
}

domain::Card* RunController::ResolveSpecialCardIntroTarget() const {
    // Null means no intro is shown: no presenter for it is bound, it was shown before, the run
    // holds no cards yet, or there is no special card. Otherwise the first special card held is
    // introduced.
    if (!services_.IntroduceSpecialCard || IsTutorialCompleted(SpecialCardIntroTutorial)) return nullptr;
    GameUserData* data = context_->GameUserData();
    if (!data || !data->IsInitialized() || data->Cards().empty()) return nullptr;
    for (domain::Card* card : data->Runtime().SpecialCards())
        if (card) return card;
    return nullptr;
}

void RunController::StartBattleIntro() {
    const domain::MapNode* node = Field().CurrentNode();
    if (services_.BattleIntro && node) services_.BattleIntro->StartBattle(node->RoomType());
    // The start sound does not depend on the intro: it is asked for even when no intro is bound or
    // there is no current node.
    context_->PlaySfx(StartBattleSfx);
}

platform::async::Task<void> RunController::PlaySpecialCardIntroAsync(domain::Card& card) {
    if (!services_.IntroduceSpecialCard) co_return;
    co_await services_.IntroduceSpecialCard(card, Lifetime());
    // Marked as seen only after the intro has finished; one that is cancelled or fails throws out
    // of the await above and will be offered again.
    completedTutorials_.insert(std::string(SpecialCardIntroTutorial));
}

}  // namespace cb::run
