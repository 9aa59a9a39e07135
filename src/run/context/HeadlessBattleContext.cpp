#include "run/context/HeadlessBattleContext.h"

#include <algorithm>
#include <utility>

#include "battle/loop/BattleEventSystem.h"
#include "battle/stage/DungeonHintCardIndex.h"
#include "catalog/lookup/SpecLookup.h"
#include "core/routines/TaskExtensions.h"
#include "domain/ally/SpiritCreature.h"
#include "domain/buff/CreatureBuffHandler.h"
#include "domain/config/CreaturePrefabConfig.h"
#include "domain/config/GameBalanceSO.h"
#include "domain/config/EncounterPoolConfig.h"
#include "domain/context/IIODatabaseService.h"
#include "domain/creature/Creature.h"
#include "domain/creature/EffectHits.h"
#include "domain/creature/HeadlessCreatureView.h"
#include "domain/creature/Player.h"
#include "managers/observer/MetaTrigger.h"
#include "managers/sound/ISoundService.h"
#include "platform/base/Log.h"
#include "platform/base/PerThread.h"

namespace cb::run {

namespace {

// Distinct streams from one seed: the bot's picks and the buddy draws never share rolls.
constexpr int32_t kBotStream = 0x4B1D;
constexpr int32_t kBuddyStream = 0x0B0D;
constexpr int32_t kTableStream = 0x7AB1;

HeadlessBattleServices WithDefaultLoop(HeadlessBattleServices services) {
    if (!services.LoopFactory) services.LoopFactory = battle::BattleEventSystem::Factory();
    return services;
}

}  // namespace

std::string_view ToString(HeadlessBattleEnd end) {
    switch (end) {
        case HeadlessBattleEnd::None: return "None";
        case HeadlessBattleEnd::Victory: return "Victory";
        case HeadlessBattleEnd::Defeat: return "Defeat";
        case HeadlessBattleEnd::Stuck: return "Stuck";
        case HeadlessBattleEnd::Error: return "Error";
        case HeadlessBattleEnd::Cancelled: return "Cancelled";
    }
    return {};
}

HeadlessBattleContext::HeadlessBattleContext(HeadlessBattleServices services)
    : SceneContextBase(services.Lookup, services.IODatabase),
      ownLoops_(!services.LoopFactory),
      services_(WithDefaultLoop(std::move(services))),
      battle_(MakeFacade(*this, services_.LoopFactory, ownLoops_)),
      runData_(std::make_unique<run::GameUserData>()),
      dungeonRandom_(services_.Seed),
      battleRandom_(static_cast<uint32_t>(services_.Seed)),
      botRandom_(services_.Seed ^ kBotStream),
      buddyRandom_(services_.Seed ^ kBuddyStream),
      tableRandom_(services_.Seed ^ kTableStream) {
    // The facade lives as long as this context and its loop reaches nothing else: a battle after
    // the first takes the last one's loop, started over, in place of a new one.
    battle_->KeepLoopBetweenBattles(true);
    // The loop an ended context of this thread left, pointed at this one, serves its first battle.
    if (ownLoops_) battle_->AdoptKeptLoop(battle::BattleEventSystem::Take(*this));
    Wire();
}

void HeadlessBattleContext::Wire() {
    run::GameProceduralMapHandler::Services field;
    field.Context = this;
    field.RunData = runData_.get();
    field.Lookup = services_.Lookup;
    field.Pools = services_.IODatabase ? services_.IODatabase->EncounterPoolConfig() : nullptr;
    field_.emplace();
    field_->Construct(field);
    field_->SetOnAllEnemyDeath([this] {
        if (battle_->IsBattleRunning()) battle_->NotifyVictory();
    });
    spirits_.Bind(this);
    cardInsert_.SetContext(this);
    runData_->SetObserver(services_.Observer);
    WireCardTable();
}

void HeadlessBattleContext::StartOver(int32_t seed) {
    // First what the destructor does before anything goes: what was started without waiting
    // holds this context, and the spirits reach what is still here.
    lifetime_.Cancel();
    battle_->Clear();
    spirits_.Clear();
    madeSpirits_.clear();
    spirits_ = domain::SpiritHandler();
    // Then the members a new context makes anew, in the order they go at its end (the table
    // holds the facade, the streams and the cards; the field holds the run data).
    autoPlay_ = nullptr;
    buffBars_.reset();
    roster_ = nullptr;
    defeatHook_ = nullptr;
    defeatHandled_ = false;
    // The table stays, as a new one: its hand cards go here, before the cards they show.
    cardTable_->StartOver(TableServices());
    onboardingQueue_.reset();
    // The table's host stays: it holds nothing of a battle, only the facade (which stays) and
    // the run data read through this context when asked.
    tablePrompt_ = battle::HeadlessCardTablePrompt();
    roomReadyHook_ = nullptr;
    table_ = nullptr;
    hero_ = nullptr;
    ownPity_ = profile::CampaignPityState();
    hintCodes_.clear();
    odds_.reset();
    picker_ = nullptr;
    rewardFx_ = nullptr;
    casePorts_.reset();
    field_.reset();
    // The run data stays, as a new one: its runtime goes here, where a new context's would.
    runData_->StartOver();
    StartOverBase();
    lastEnd_ = HeadlessBattleEnd::None;
    // A new token for what the next battle starts without waiting.
    lifetime_ = platform::async::CancellationTokenSource();
    // Every stream from the new seed, as a new context's.
    services_.Seed = seed;
    dungeonRandom_.StartOver(seed);
    battleRandom_.Seed(static_cast<uint32_t>(seed));
    botRandom_.Reseed(seed ^ kBotStream);
    buddyRandom_.Reseed(seed ^ kBuddyStream);
    tableRandom_.Reseed(seed ^ kTableStream);
    // The log's lines are gone and it records nothing until its next battle starts.
    log_.Log->ResetForBattle();
    log_.Log->StopRecording();
    Wire();
}

void HeadlessBattleContext::WireCardTable() {
    if (!tableHost_) {
        battle::BattleHandlerTableHost::Extras extras;
        extras.DefaultEnhance = [this](std::string_view code) -> std::optional<int32_t> { return runData_->GetDefEnhance(code); };
        tableHost_ = std::make_unique<battle::BattleHandlerTableHost>(*battle_, std::move(extras));
    }
    if (!cardTable_) cardTable_ = battle::UICardHands::Make(TableServices());
    std::optional<battle::CardTableBalance> balance;
    if (const domain::GameBalanceSO* asset = IODatabase() ? IODatabase()->GameBalance() : nullptr)
        balance = battle::CardTableBalance{asset->InitMana(), asset->InitHandCount()};
    cardTable_->Initialize(balance);
}

battle::CardTableServices HeadlessBattleContext::TableServices() {
    battle::CardTableServices table;
    table.Context = this;
    table.Random = &tableRandom_;
    table.Prompt = &tablePrompt_;
    table.Host = tableHost_.get();
    table.Chooser = &tableChooser_;
    return table;
}

void HeadlessBattleContext::SetOnboardingCardQueue(std::unique_ptr<battle::OnboardingCardQueue> queue) {
    // The table lets go of the old queue before it goes.
    cardTable_->SetScriptedDraw(queue.get());
    onboardingQueue_ = std::move(queue);
}

namespace {
// The log an ended headless context of this thread gave back, for the next context's.
struct SpareLog {
    std::unique_ptr<domain::BattleLog> Log;
};

// The facade an ended headless context of this thread gave back, cleared, for the next one.
struct SpareFacade {
    std::unique_ptr<battle::GameBattleHandler> Facade;
};
}  // namespace

HeadlessBattleContext::Facade HeadlessBattleContext::MakeFacade(HeadlessBattleContext& owner, const battle::BattleLoopFactory& factory,
                                                                bool handed) {
    if (SpareFacade* spare = handed ? cb::detail::PerThread<SpareFacade>::Get() : nullptr; spare && spare->Facade) {
        Facade facade(spare->Facade.release(), FacadeEnd{true});
        facade->Rebind(&owner, factory);
        return facade;
    }
    return Facade(new battle::GameBattleHandler(&owner, factory), FacadeEnd{handed});
}

void HeadlessBattleContext::FacadeEnd::operator()(battle::GameBattleHandler* facade) const noexcept {
    if (facade == nullptr) return;
    // Only a facade that nothing of its battles still holds goes on; the next context rebinds it.
    if (Handed && facade->IsCleared()) {
        if (SpareFacade* spare = cb::detail::PerThread<SpareFacade>::Get(); spare && !spare->Facade) {
            spare->Facade.reset(facade);
            return;
        }
    }
    delete facade;
}

HeadlessBattleContext::KeptLog::KeptLog() {
    SpareLog* spare = cb::detail::PerThread<SpareLog>::Get();
    Log = spare && spare->Log ? std::move(spare->Log) : std::make_unique<domain::BattleLog>();
}

HeadlessBattleContext::KeptLog::~KeptLog() {
    SpareLog* spare = cb::detail::PerThread<SpareLog>::Get();
    if (!spare || spare->Log) return;
    // Back to what a new log is: no lines, not recording, every line in full.
    Log->ResetForBattle();
    Log->StopRecording();
    Log->SetKeysOnly(false);
    spare->Log = std::move(Log);
}

struct HeadlessBattleContext::MadeSpirit {
    domain::HeadlessCreatureView View;
    domain::SpiritCreature Spirit{std::make_unique<domain::CreatureBuffHandler>()};
};

HeadlessBattleContext::~HeadlessBattleContext() {
    // What was started without waiting holds this context: cancel it before anything goes.
    lifetime_.Cancel();
    // No next battle here: the ended loop, started over by the clearing, waits for this thread's
    // next context (a loop that cannot start over goes with the clearing, as without keeping).
    battle_->Clear();
    std::shared_ptr<battle::IBattleLoop> loop = battle_->TakeKeptLoop();
    battle_->KeepLoopBetweenBattles(false);
    if (ownLoops_ && loop) battle::BattleEventSystem::GiveBack(std::move(loop));
    // The spirits go while what they reach is still here.
    spirits_.Clear();
    madeSpirits_.clear();
    // The table ends here, before the cards it shows, and waits for this thread's next context.
    battle::UICardHands::GiveBack(std::move(cardTable_));
}

void HeadlessBattleContext::PlaySfx(std::string_view audioId) {
    if (services_.Sound) services_.Sound->PlaySFX(audioId);
}

void HeadlessBattleContext::InitializeRunData(domain::Player* hero, bool skipUserData) {
    RunDataServices run;
    run.InstanceCard = [this](const domain::Card& card) { return InstanceCard(card); };
    run.Context = this;
    run.Lookup = services_.Lookup;
    run.Records = services_.Records;
    run.BuddyRandom = &buddyRandom_;
    runData_->Initialize(hero, std::move(run), skipUserData);
}

void HeadlessBattleContext::Reseed(int32_t seed) {
    services_.Seed = seed;
    battleRandom_.Seed(static_cast<uint32_t>(seed));
    botRandom_.Reseed(seed ^ kBotStream);
    tableRandom_.Reseed(seed ^ kTableStream);
}

void HeadlessBattleContext::AddEnemy(domain::Creature* enemy) {
    if (enemy) field_->AddExistingEnemy(*enemy);
}

HeadlessCasePorts& HeadlessBattleContext::CasePorts() const {
    if (!casePorts_) {
        casePorts_ = std::make_unique<HeadlessCasePorts>(botRandom_, services_.Time, runData_.get(), lifetime_.Token());
        casePorts_->OfferSources = [this] { return OfferSources(); };
    }
    return *casePorts_;
}

CardOfferSources HeadlessBattleContext::OfferSources() const {
    CardOfferSources sources;
    domain::IRunData* run = runData_.get();
    if (run) {
        sources.Deck = run->Deck();
        sources.RunCards = [run] {
            const std::vector<domain::Card*> held = run->Cards();
            domain::CardPool cards;
            cards.reserve(held.size());
            // The run data owns its cards; the offer only reads them while it is drawn.
            for (domain::Card* card : held) cards.emplace_back(std::shared_ptr<const domain::Card>{}, card);
            return cards;
        };
        sources.IsUnlocked = [run](std::string_view code) { return run->IsCardUnlocked(code); };
    }
    profile::CampaignPityState* pity = services_.CardPity ? services_.CardPity : &ownPity_;
    sources.Pity = [pity] { return pity; };
    sources.StorePity = [pity](const domain::PityUpdate& update) { update.ApplyTo(*pity); };
    if (services_.Lookup) {
        odds_ = services_.Lookup->CardOdds();
        sources.Odds = odds_.get();
    }
    sources.Random = &dungeonRandom_;
    std::vector<std::string> hints = battle::DungeonHintCardIndex::Codes(this, services_.Lookup);
    if (hints != hintCodes_) hintCodes_ = std::move(hints);
    sources.HintCardCodes = &hintCodes_;
    return sources;
}

platform::async::Task<void> HeadlessBattleContext::RunBattleAsync(platform::async::CancellationToken ct) {
    // Between battles no job holds a card the last one destroyed (its buddy hands), and while no
    // next-turn reservation of the last battle waits (a battle resumed after a revive runs those,
    // and they may name such a card) nothing else does: they are ended now, so that this battle's
    // hands, of the same definitions, are made of them.
    if (!battle_->IsExecuting() && battle_->JobCount() == 0 && battle_->NextTurnReservations().empty())
        CardTracker().ReleaseDestroyedCards();
    defeatHandled_ = false;
    lastEnd_ = HeadlessBattleEnd::None;
    // Past the round limit the battle is ended from outside, as a caller's cancellation: no
    // battle end, and nothing of the battle stays subscribed.
    auto bound = platform::async::CancellationTokenSource::CreateLinkedTokenSource({ct});
    // The watch reaches its state through one pointer: a handler that small is held inside the
    // subscription, so watching the rounds costs a battle no allocation.
    struct RoundWatch {
        HeadlessBattleContext* self;
        platform::async::CancellationTokenSource* bound;
        bool stuck = false;
    } watch{this, &bound};
    bool& stuck = watch.stuck;
    auto roundWatch = battle_->OnTurnEnd.Subscribe([&watch] {
        HeadlessBattleContext& self = *watch.self;
        const int32_t rounds = self.battle_->TurnCount() - 1;
        if (watch.stuck || rounds < self.services_.RoundLimit) return;
        watch.stuck = true;
        log::Error("[HeadlessBattleContext] the battle is stuck after " + std::to_string(rounds) + " rounds (seed " +
                   std::to_string(self.services_.Seed) + ")");
        watch.bound->Cancel();
    });
    std::exception_ptr failure;
    try {
        auto run = battle_->StartBattle(*this, bound.Token());
        co_await run;
    } catch (...) {
        failure = std::current_exception();
    }
    const battle::IBattleLoop* loop = battle_->Loop();
    const std::optional<battle::BattleLoopOutcome> outcome = loop ? loop->KeptOutcome() : std::nullopt;
    if (stuck) lastEnd_ = HeadlessBattleEnd::Stuck;
    else if (ct.IsCancellationRequested()) lastEnd_ = HeadlessBattleEnd::Cancelled;
    else if (failure) lastEnd_ = HeadlessBattleEnd::Error;
    else if (outcome) {
        switch (*outcome) {
            case battle::BattleLoopOutcome::Victory: lastEnd_ = HeadlessBattleEnd::Victory; break;
            case battle::BattleLoopOutcome::Defeat: lastEnd_ = HeadlessBattleEnd::Defeat; break;
            case battle::BattleLoopOutcome::Error: lastEnd_ = HeadlessBattleEnd::Error; break;
            case battle::BattleLoopOutcome::None: break;
        }
    }
    FreeGoneSpirits();
    if (failure) std::rethrow_exception(failure);
}

void HeadlessBattleContext::FreeGoneSpirits() {
    // A spirit that left the field and is no longer the current one is reached only through
    // weak handles now; until freed it would keep listening to the battle triggers.
    const domain::SpiritCreature* current = spirits_.CurrentSpirit();
    std::erase_if(madeSpirits_, [current](const std::unique_ptr<MadeSpirit>& made) {
        return made->Spirit.IsDestroyed() && &made->Spirit != current;
    });
}

bool HeadlessBattleContext::HasSpiritTemplate() const {
    const domain::CreaturePrefabConfig* prefabs = services_.CreaturePrefabs;
    if (!prefabs && IODatabase()) prefabs = IODatabase()->CreaturePrefabConfig();
    return prefabs && !prefabs->SpiritPrefabRef().empty();
}

platform::async::Task<domain::SpiritCreature*> HeadlessBattleContext::InstantiateSpiritAsync(Vector3 worldPosition, platform::async::CancellationToken ct) {
    if (ct.IsCancellationRequested() || !HasSpiritTemplate()) co_return nullptr;
    auto made = std::make_unique<MadeSpirit>();
    made->View.root.worldPosition = worldPosition;
    made->Spirit.Construct(this);
    made->Spirit.SetView(made->View.View());
    domain::SpiritCreature* spirit = &made->Spirit;
    madeSpirits_.push_back(std::move(made));
    co_return spirit;
}

platform::async::Task<domain::LoadedAnimatorOverride> HeadlessBattleContext::LoadAnimatorOverrideAsync(std::string address, platform::async::CancellationToken) {
    // Nothing is drawn here, so no clip needs replacing: the override is an empty one.
    struct NoClipReplaced {};
    domain::LoadedAnimatorOverride loaded;
    if (!address.empty()) loaded.Controller = std::make_shared<NoClipReplaced>();
    co_return loaded;
}

void HeadlessBattleContext::DestroyCreature(domain::Creature& creature) {
    // The field has already seen a destroyed enemy leave; a removal asked for directly is the same.
    field_->HandleEnemyDestroy(creature);
}

void HeadlessBattleContext::HandleDefeat() {
    if (defeatHook_) {
        defeatHook_();
        return;
    }
    StopBattleForDefeat();
}

void HeadlessBattleContext::StopBattleForDefeat() {
    if (defeatHandled_) return;
    defeatHandled_ = true;
    battle_->NotifyDefeat();
    core::TaskExtensions::FireAndLog(battle_->FireDeferredBattleEnd(), "HandleDefeat", __FILE__, __LINE__);
}

void HeadlessBattleContext::EmitPlayerDying(std::optional<std::string> chapterDungeonCode) {
    if (!services_.Observer) return;
    managers::MetaPayload payload;
    if (chapterDungeonCode) payload = std::move(*chapterDungeonCode);
    services_.Observer->EmitMetaTrigger(managers::MetaTrigger::PlayerDying, std::move(payload));
}

platform::async::Task<domain::IBuffBar*> HeadlessBattleContext::CreateBuffBar(platform::async::CancellationToken) {
    const std::shared_ptr<domain::IBuffBarFactory> factory = buffBars_.lock();
    return platform::async::Task<domain::IBuffBar*>::FromResult(factory ? factory->CreateBuffBar() : nullptr);
}

}  // namespace cb::run
