#include "app/SimulateCommand.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <ostream>
#include <string>
#include <vector>

#include "app/BattleLogPrinter.h"
#include "app/InOrderWorkers.h"
#include "app/LogLanguage.h"
#include "app/RunSimulateCommand.h"
#include "app/SampleProfile.h"
#include "app/ShippedTables.h"
#include "app/SummaryFormat.h"
#include "battle/autodrive/AutoPlayController.h"
#include "battle/field/EnemySpawner.h"
#include "battle/loop/BattleLoop.h"
#include "catalog/lookup/SpecLookup.h"
#include "catalog/lookup/SpecManager.h"
#include "domain/card/Card.h"
#include "domain/config/EncounterPoolConfig.h"
#include "domain/creature/Enemy.h"
#include "domain/creature/HeadlessCreatureView.h"
#include "domain/creature/Player.h"
#include "domain/buff/CreatureBuffHandler.h"
#include "domain/dungeon/Campaign.h"
#include "domain/dungeon/DungeonMapGraph.h"
#include "domain/dungeon/DungeonMapGraphLoader.h"
#include "domain/dungeon/MapNode.h"
#include "domain/graph/enemy/EnemyGraphRegistration.h"
#include "domain/graph/enemy/EnemyLookup.h"
#include "domain/graph/enemy/EnemySpawnerCore.h"
#include "managers/assets/PackagedContent.h"
#include "managers/behaviors/GameBehaviors.h"
#include "managers/observer/ObserverManager.h"
#include "managers/time/TimeManager.h"
#include "platform/async/Async.h"
#include "platform/loop/FrameLoop.h"
#include "platform/loop/VirtualClock.h"
#include "run/context/BuddyRosterPort.h"
#include "run/context/HeadlessBattleContext.h"
#include "run/data/IRunPlayerRecords.h"
#include "run/field/BuddyBattleHandler.h"
#include "run/data/SeededRandomSource.h"
#include "tables/behavior/BehaviorTypeRegistry.h"
#include "text/tokens/ValueHash.h"

namespace cb::app {
namespace {

constexpr int32_t kMaxBattles = 1000000;
// Battles a worker may play ahead of the one being taken: a battle is a fraction of a
// millisecond, and a window of a few battles ran dry whenever a worker or the taker lost its core
// for a moment, leaving the other workers waiting for room. This is some tens of milliseconds of
// play, some hundreds of kilobytes of outcomes per worker.
constexpr int32_t kBattlesAheadPerThread = 128;
// Frames a battle may take before it counts as hung (a stuck battle ends sooner, by rounds).
constexpr int kFrameBudget = 400000;

struct SimulateRequest {
    int32_t Battles = 0;
    int32_t Seed = 0;
    bool Log = false;
    int32_t MaxRounds = 200;
    int32_t Threads = 1;
};

SimulateRequest ReadSimulateRequest(const std::vector<std::string>& args) {
    SimulateRequest request;
    bool battles = false, seed = false;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--battles") {
            request.Battles = WholeNumberArgument("--battles", OptionValue(args, i, "a number of battles"));
            if (request.Battles < 1 || request.Battles > kMaxBattles) {
                throw UsageError("--battles: " + std::to_string(request.Battles) + " is not in 1.." + std::to_string(kMaxBattles));
            }
            battles = true;
        } else if (args[i] == "--seed") {
            request.Seed = WholeNumberArgument("--seed", OptionValue(args, i, "a seed"));
            seed = true;
        } else if (args[i] == "--max-rounds") {
            request.MaxRounds = WholeNumberArgument("--max-rounds", OptionValue(args, i, "a number of rounds"));
            if (request.MaxRounds < 1) throw UsageError("--max-rounds: " + std::to_string(request.MaxRounds) + " is below 1");
        } else if (args[i] == "--log") {
            request.Log = true;
        } else if (args[i] == "--threads") {
            request.Threads = ThreadsArgument(args, i);
        } else if (args[i] == "--revive") {
            throw UsageError("--revive is for whole runs: it needs --runs, not --battles");
        } else {
            throw UsageError((args[i].starts_with("-") ? "unknown option '" : "unexpected argument '") + args[i] + "'");
        }
    }
    if (!battles) throw UsageError("--battles is required");
    if (!seed) throw UsageError("--seed is required");
    return request;
}

// One sample battle: an authored room's waves or a pool group, with the room type's multipliers.
// The waves after the opening one come on as the field is cleared.
struct SampleBattle {
    domain::DeterministicWaveRow Wave;
    domain::RoomType Type = domain::RoomType::Normal;
    std::string Chapter;
    std::vector<domain::DeterministicWaveRow> ExtraWaves;
};

domain::DeterministicWaveRow WaveRowOf(const domain::EnemyWave& wave) {
    domain::DeterministicWaveRow row;
    for (const auto& slot : wave.Enemies) {
        row.Enemies.push_back(slot.EnemyCode);
        row.AtkOffsets.push_back(slot.AtkOffset);
        row.HpOffsets.push_back(slot.HpOffset);
    }
    return row;
}

// A chapter's authored map ("Maps/<code>.json" in the package), read: its graph, or why it does
// not read.
struct ChapterMap {
    std::shared_ptr<domain::DungeonMapGraph> Graph;
    std::string Error;
};

// The package's documents the sample battles are made of, read: the encounter pools, every
// chapter map there is (by its chapter's code) and the sample profile, each with what its reading
// had to say on the error stream. None needs the tables, so with several threads they are read
// while the tables open (most of which is the table database's key).
struct SampleDocuments {
    std::optional<Result<domain::EncounterPoolConfig>> Pools;  // none when the document does not read
    std::string PoolsErr;
    tables::BehaviorTypeRegistry Rooms;
    std::map<std::string, ChapterMap> Maps;
    bool ProfileLoaded = false;
    SampleProfile Profile;
    std::string ProfileErr;
};

void ReadSampleDocuments(const std::filesystem::path& package, SampleDocuments& documents) {
    std::ostringstream poolsErr;
    std::string pools;
    if (ReadFileArgument("the encounter pools", package / "config" / "EncounterPoolConfig.json", pools, poolsErr)) {
        documents.Pools.emplace(domain::EncounterPoolConfig::FromJson(pools));
    }
    documents.PoolsErr = std::move(poolsErr).str();
    (void)domain::RegisterDungeonMapGraphNodes(documents.Rooms);
    std::error_code ec;
    for (std::filesystem::directory_iterator maps(package / "Maps", ec), end; !ec && maps != end; maps.increment(ec)) {
        const std::filesystem::path& path = maps->path();
        if (path.extension() != ".json") continue;
        const std::string chapter = path.stem().string();
        std::ifstream in(path, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::vector<std::string> errors;
        ChapterMap& map = documents.Maps[chapter];
        map.Graph = domain::DungeonMapGraphLoader::FromDocument(text, chapter, documents.Rooms, errors);
        if (!map.Graph) map.Error = path.string() + (errors.empty() ? std::string(" does not read") : ": " + errors.front());
    }
    std::ostringstream profileErr;
    documents.ProfileLoaded = LoadSampleProfile(package, documents.Profile, profileErr);
    documents.ProfileErr = std::move(profileErr).str();
}

// The battle rooms of the chapters with an authored map, in chapter and room order, each with all
// its waves. False (with the reason in `error`) when a map document is there but does not read.
bool AuthoredRoomSamples(const SampleDocuments& documents, const domain::Campaign& campaign, std::vector<SampleBattle>& samples,
                         std::string& error) {
    for (const auto& chapter : campaign.ChapterCodes()) {
        const auto map = documents.Maps.find(chapter);
        if (map == documents.Maps.end()) continue;  // a generated chapter
        if (!map->second.Graph) {
            error = map->second.Error;
            return false;
        }
        for (const domain::RoomNode* room : map->second.Graph->Rooms()) {
            const auto* battle = dynamic_cast<const domain::BattleRoomNode*>(room);
            if (battle == nullptr || battle->Waves.empty() || battle->Waves.front().Enemies.empty()) continue;
            SampleBattle sample;
            sample.Chapter = chapter;
            sample.Type = room->RoomType() == domain::SpecMapRoomType::Elite  ? domain::RoomType::Elite
                          : room->RoomType() == domain::SpecMapRoomType::Boss ? domain::RoomType::Boss
                                                                                : domain::RoomType::Normal;
            sample.Wave = WaveRowOf(battle->Waves.front());
            for (size_t w = 1; w < battle->Waves.size(); ++w) sample.ExtraWaves.push_back(WaveRowOf(battle->Waves[w]));
            samples.push_back(std::move(sample));
        }
    }
    return true;
}

// A battle as the summary takes it: what it printed (with --log) and adds to the hash, kept
// until its turn when battles are played on several threads.
struct Outcome {
    bool Started = false;
    run::HeadlessBattleEnd End = run::HeadlessBattleEnd::None;
    int32_t Rounds = 0;
    std::string Log;
    TraceItems Trace;
    // Why the battle could not be played at all (a worker that could not be set up).
    std::string Error;
};

// The behaviour types every battle reads; registered once, before any worker starts.
void RegisterBattleBehaviors() {
    (void)managers::GameBehaviors::Register(tables::BehaviorTypeRegistry::Shared());
    (void)domain::RegisterEnemyGraphNodes(tables::BehaviorTypeRegistry::Shared());
}

class Simulator {
public:
    Simulator(catalog::SpecLookup& lookup, const domain::Campaign& campaign, const std::filesystem::path& package, const SimulateRequest& request,
              const std::vector<SampleBattle>& samples, SampleProfile profile)
        : lookup_(lookup), campaign_(campaign), documents_(package), request_(request), samples_(samples), profile_(std::move(profile)) {
        domain::EnemyLookup::Clear();
    }
    ~Simulator() { domain::EnemyLookup::Clear(); }
    Simulator(const Simulator&) = delete;
    Simulator& operator=(const Simulator&) = delete;

    // Each later battle's trace goes straight into `hash`, in the order the battles are played,
    // and its outcome carries none.
    void HashInto(text::ValueHash& hash) { hashNow_ = &hash; }

    // Battle `index` of the request into `outcome`, whatever it held (every part of it is set
    // again, and its trace buffer keeps its room): its heading, its log and its end (with --log).
    void Play(int32_t index, Outcome& outcome) {
        const int32_t seed = SimulatedBattleSeed(request_.Seed, index);
        const SampleBattle& sample = samples_[static_cast<size_t>(seed) % samples_.size()];
        std::ostringstream& out = FreshLines();
        if (request_.Log) {
            out << "battle " << index << " seed " << seed << " " << sample.Chapter << " " << core::EnumName(sample.Type) << ":";
            for (const auto& enemy : sample.Wave.Enemies) out << " " << enemy;
            for (const auto& wave : sample.ExtraWaves) {
                out << " /";
                for (const auto& enemy : wave.Enemies) out << " " << enemy;
            }
            out << "\n";
        }
        outcome.Started = false;
        outcome.End = run::HeadlessBattleEnd::None;
        outcome.Rounds = 0;
        outcome.Trace.Clear();
        outcome.Error.clear();
        Fight(sample, seed, out, outcome);
        if (outcome.End == run::HeadlessBattleEnd::Stuck) out << "stuck: battle " << index << " seed " << seed << "\n";
        if (request_.Log && outcome.Started) out << "  end " << run::ToString(outcome.End) << " after " << outcome.Rounds << " rounds\n";
        outcome.Log = std::move(out).str();
    }

private:
    // The lines stream, as a new one would be: empty (a battle that threw may have left text),
    // with no error state and the format a new stream has.
    std::ostringstream& FreshLines() {
        std::ostringstream& out = lines_;
        if (!out.view().empty()) out.str(std::string());
        out.clear();
        out.flags(freshFlags_);
        out.precision(freshPrecision_);
        out.width(0);
        out.fill(freshFill_);
        return out;
    }

    // The battles' one context, made for the first and started over for each later one: a
    // battle after any other plays as in a new process, without making its world again.
    run::HeadlessBattleContext& ContextFor(int32_t seed) {
        if (context_) {
            context_->StartOver(seed);
            return *context_;
        }
        run::HeadlessBattleServices services;
        services.Time = &time_;
        services.Observer = &hub_;
        services.Lookup = &lookup_;
        services.Addressable = &documents_;
        services.Seed = seed;
        services.RoundLimit = request_.MaxRounds;
        context_.emplace(std::move(services));
        return *context_;
    }

    // The battles' one auto-play driver, made for the first and started over for each later one
    // over that battle's card table, its rolls from the battle's seed.
    battle::AutoPlayController& DriverFor(run::HeadlessBattleContext& context, int32_t seed) {
        autoRandom_.Reseed(seed);
        battle::AutoPlayPorts ports;
        ports.Context = &context;
        ports.Hands = &context.CardTable();
        ports.Random = &autoRandom_;
        ports.Time = &time_;
        if (driver_) driver_->StartOver(ports, battle::AutoPlayTimings::Headless());
        else driver_.emplace(ports, battle::AutoPlayTimings::Headless());
        return *driver_;
    }

    // Plays the battle into `outcome` (not started, no end, no rounds, an empty trace).
    void Fight(const SampleBattle& sample, int32_t seed, std::ostream& out, Outcome& outcome) {
        TraceItems& trace = outcome.Trace;
        run::HeadlessBattleContext& context = ContextFor(seed);
        // Nothing shows the hand: its cards need not keep their grey look.
        context.CardTable().ShowGrayLook(false);
        // The room as the field sees it: its type, the campaign's scaling at the first stage and
        // the waves after the opening one, which the field spawns as each is cleared. Kept until
        // the next battle's start-over, as the field points at it to its end.
        domain::MapNode& room = room_.emplace(0, 0, 0);
        room.SetRoomType(sample.Type == domain::RoomType::Elite  ? domain::MapRoomType::Elite
                         : sample.Type == domain::RoomType::Boss ? domain::MapRoomType::Boss
                                                                 : domain::MapRoomType::Monster);
        room.ExtraWaves = sample.ExtraWaves;
        const domain::DungeonDifficulty difficulty = campaign_.ToDifficulty();
        context.Field().SetCurrentDifficulty(difficulty);
        context.Field().SetCurrentNodeInternal(&room);
        domain::HeadlessCreatureView heroView;
        heroView.controller.recordCalls = false;
        domain::Player hero(std::make_unique<domain::CreatureBuffHandler>());
        hero.Construct(&context);
        hero.SetView(heroView.View());
        hero.Initialize();
        (void)hero.Spawn("");
        context.SetPlayer(&hero);
        // The field holds a cleared wave's successor while its hero is down: it must know the hero.
        context.Field().SetPlayer(&hero);
        context.InitializeRunData(&hero, true);
        const std::vector<std::shared_ptr<const domain::Card>>& deck = DeckCards();
        if (deck.size() != profile_.Deck.size()) return;
        for (size_t i = 0; i < deck.size(); ++i) {
            const SampleCard& entry = profile_.Deck[i];
            domain::Card* held = context.GameUserData()->AddCard(*deck[i], false);
            if (held && entry.Enhance > 0) held->SetEnhance(entry.Enhance);
            if (held && entry.ContinuousCount > 1) {
                domain::CardModifier repeat;
                repeat.Continuous = entry.ContinuousCount - 1;
                held->ApplyModifier(this, repeat);
            }
        }
        // The opening wave with the same pair the field gives the later ones.
        const auto [hpMul, atkMul] = battle::EnemySpawner::NodePair(difficulty, room, sample.Type);
        const auto& wave = sample.Wave;
        // The wave's enemies and their death hooks go in lists kept from battle to battle, emptied
        // on every way out of the battle as locals would be: the hooks first, then their enemies.
        std::vector<std::unique_ptr<domain::Enemy>>& enemies = enemies_;
        std::vector<Subscription>& deaths = deaths_;
        struct EmptyWave {
            std::vector<std::unique_ptr<domain::Enemy>>& enemies;
            std::vector<Subscription>& deaths;
            ~EmptyWave() {
                deaths.clear();
                enemies.clear();
            }
        } emptyWave{enemies, deaths};
        for (size_t i = 0; i < wave.Enemies.size(); ++i) {
            auto definition = domain::EnemyLookup::EnemyAsync(wave.Enemies[i], &context, {});
            clock_.RunUntilIdle();
            if (!definition.IsCompleted() || definition.Result() == nullptr) return;
            auto spawning = domain::EnemySpawnerCore::Spawn(definition.Result(), &context, difficulty.BasicHp, difficulty.BasicAtk, hpMul,
                                                            atkMul, i < wave.HpOffsets.size() ? wave.HpOffsets[i] : 0,
                                                            i < wave.AtkOffsets.size() ? wave.AtkOffsets[i] : 0, {});
            clock_.RunUntilIdle();
            if (!spawning.IsCompleted()) return;
            auto enemy = std::move(spawning.Result());
            if (enemy == nullptr) return;
            deaths.push_back(enemy->OnDeath.Subscribe([](domain::Creature& dead) { dead.Destroy(); }));
            context.AddEnemy(enemy.get());
            enemies.push_back(std::move(enemy));
        }
        battle::AutoPlayController& driver = DriverFor(context, seed);
        driver.SetEnabled(true);
        context.SetAutoPlay(&driver);
        // The context outlives the driver: it forgets the driver first.
        struct Unhook {
            run::HeadlessBattleContext& context;
            ~Unhook() { context.SetAutoPlay(nullptr); }
        } unhook{context};
        // The formation's buddies, stood up by the run's roster as for a room; their shuffles draw
        // from a source of their own, seeded from the battle's seed.
        run::SeededRandomSource shuffle(static_cast<int32_t>(text::ValueHash("buddy shuffle").Add(static_cast<int64_t>(seed)).Value() & 0x7fffffffu));
        // The battles' one roster, started over where a roster of the battle's own would end.
        run::BuddyBattleHandler& roster = roster_;
        roster.Bind(run::HeadlessRosterServices(context, &records_, &lookup_, &shuffle));
        struct RetireRoster {
            run::BuddyBattleHandler& roster;
            ~RetireRoster() { roster.StartOver(); }
        } retireRoster{roster};
        run::BuddyRosterPort rosterPort(roster);
        struct UnhookRoster {
            run::HeadlessBattleContext& context;
            ~UnhookRoster() { context.SetAllyRoster(nullptr); }
        } unhookRoster{context};
        if (!profile_.Buddies.empty()) {
            auto residents = roster.EnsureResidentsAsync({});
            clock_.RunUntilIdle();
            if (!residents.IsCompleted() || roster.Residents().size() != profile_.Buddies.size()) return;
            context.SetAllyRoster(&rosterPort);
        }
        context.CardTable().Open();
        outcome.Started = true;
        // The log as it is recorded, in the language bound for it; the summary's hash reads the
        // lines' keys, which are the same whatever the language.
        std::optional<BattleLogPrinter> printer;
        context.BattleLog().SetKeysOnly(!request_.Log);  // without a printer only the keys are read
        if (request_.Log) {
            printer.emplace(out, "  ", [&context] { return context.BattleHandler() ? context.BattleHandler()->TurnCount() : 0; });
            printer->Follow(context.BattleLog());
        }
        platform::async::CancellationTokenSource caller;
        auto running = context.RunBattleAsync(caller.Token());
        // A later wave's enemies, named in the log as they join.
        std::vector<const domain::Creature*>& known = known_;
        known.clear();
        for (const auto& enemy : enemies) known.push_back(enemy.get());
        // The handler reaches what it reads through one pointer, small enough to be held inside
        // the subscription.
        struct Joined {
            std::optional<BattleLogPrinter>& printer;
            run::HeadlessBattleContext& context;
            std::vector<const domain::Creature*>& known;
        } reach{printer, context, known};
        const Subscription joined = context.Field().SubscribeEnemiesChanged([at = &reach] {
            if (!at->printer) return;
            std::string names;
            for (const domain::Creature* creature : at->context.Field().Enemies()) {
                if (std::find(at->known.begin(), at->known.end(), creature) != at->known.end()) continue;
                at->known.push_back(creature);
                const auto* enemy = dynamic_cast<const domain::Enemy*>(creature);
                names += " " + (enemy ? enemy->EnemyTypeCode : std::string("?"));
            }
            if (!names.empty()) at->printer->Note("joined:" + names);
        });
        const bool ended = clock_.RunUntil([&] { return running.IsCompleted(); }, kFrameBudget);
        if (!ended) {
            caller.Cancel();
            clock_.RunUntil([&] { return running.IsCompleted(); }, 1000);
            outcome.End = run::HeadlessBattleEnd::Stuck;
        } else {
            clock_.RunUntilIdle();
            outcome.End = context.LastEnd();
        }
        outcome.Rounds = context.BattleHandler() ? context.BattleHandler()->TurnCount() - 1 : 0;
        // The battle's figures, each enemy's HP and every log line's key: into the summary's hash
        // itself when it takes each battle as it ends, else kept for it in one buffer sized once.
        const auto& entries = context.BattleLog().Entries();
        const auto figures = [&](auto& into) {
            into.Add(static_cast<int64_t>(seed)).Add(std::string_view(run::ToString(outcome.End)));
            into.Add(static_cast<int64_t>(outcome.Rounds)).Add(static_cast<int64_t>(hero.CurrentHp()));
            for (const auto& enemy : enemies) into.Add(enemy->CurrentHp());
        };
        if (printer) printer->Flush();
        if (hashNow_) {
            figures(*hashNow_);
            for (const auto& entry : entries) hashNow_->Add(std::string_view(entry->Key()));
            return;
        }
        size_t keyBytes = std::string_view(run::ToString(outcome.End)).size();
        for (const auto& entry : entries) keyBytes += std::string_view(entry->Key()).size();
        trace.Reserve(4 + enemies.size() + entries.size(), keyBytes);
        figures(trace);
        trace.AddTexts(entries, [](const auto& entry) { return entry->Key(); });
        return;
    }

    // The sample deck's cards from the tables, looked up for the first battle (the tables do not
    // change while the battles are played); empty when one of them is not there.
    const std::vector<std::shared_ptr<const domain::Card>>& DeckCards() {
        if (deckLooked_) return deckCards_;
        deckLooked_ = true;
        for (const SampleCard& entry : profile_.Deck) {
            auto card = lookup_.CardObject(entry.Code);
            if (!card) {
                deckCards_.clear();
                break;
            }
            deckCards_.push_back(std::move(card));
        }
        return deckCards_;
    }

    catalog::SpecLookup& lookup_;
    const domain::Campaign& campaign_;
    managers::PackagedContent documents_;
    const SimulateRequest& request_;
    const std::vector<SampleBattle>& samples_;
    const SampleProfile profile_;
    // The summary's hash, when it takes each battle as soon as it is played (one thread): a
    // battle's trace goes into it as it is made, in the same order, instead of through a buffer.
    text::ValueHash* hashNow_ = nullptr;
    platform::loop::FrameLoop frames_{30};
    platform::loop::VirtualClock clock_{frames_};
    managers::TimeManager time_{frames_};
    managers::ObserverManager hub_;
    // The last battle's room and context; the context after what it is given, so that it goes
    // first.
    std::optional<domain::MapNode> room_;
    std::optional<run::HeadlessBattleContext> context_;
    // After the context, so that the driver goes first.
    run::SeededRandomSource autoRandom_{0};
    std::optional<battle::AutoPlayController> driver_;
    // The formation's records and the battles' roster, started over at each battle's end.
    const ProfileRecords records_{profile_};
    run::BuddyBattleHandler roster_;
    bool deckLooked_ = false;
    std::vector<std::shared_ptr<const domain::Card>> deckCards_;
    // Each battle's wave and the enemies its log has named: empty between battles.
    std::vector<std::unique_ptr<domain::Enemy>> enemies_;
    std::vector<Subscription> deaths_;
    std::vector<const domain::Creature*> known_;
    // Each battle's printed lines, in one stream kept from battle to battle (a stream made for
    // each battle cost more than most battles print, its locale set-up alone): its text is moved
    // out at the battle's end and FreshLines makes it a new stream's again.
    std::ostringstream lines_;
    const std::ios_base::fmtflags freshFlags_ = lines_.flags();
    const std::streamsize freshPrecision_ = lines_.precision();
    const char freshFill_ = lines_.fill();
};

// What the battles are played over: the tables (and the log's language), the campaign, the
// sample battles and the profile, with the battle behaviours registered.
struct SimulateSetUp {
    SimulationTables Tables;
    catalog::SpecLookup* Lookup = nullptr;
    const domain::Campaign* Campaign = nullptr;
    std::vector<SampleBattle> Samples;
    SampleProfile Profile;
};

// Makes the set-up; false, with the reason on err and the exit code in code, when some part of
// it does not load.
bool SetUpSimulation(const CommandLine& line, const SimulateRequest& request, std::ostream& err, SimulateSetUp& setUp, int& code) {
    SampleDocuments documents;
    // With several threads the package's documents are read on one of its own while the tables
    // open; a process of one thread reads them first (a second thread would make every shared
    // count in it take the slower path made for threads).
    std::future<void> reading;
    if (request.Threads > 1) {
        reading = std::async(std::launch::async, [&documents, &package = line.Options.Package] { ReadSampleDocuments(package, documents); });
    } else {
        ReadSampleDocuments(line.Options.Package, documents);
    }
    // Waited for on every way out, so the reading never outlives what it fills.
    struct Join {
        std::future<void>& reading;
        ~Join() {
            if (reading.valid()) reading.wait();
        }
    } join{reading};
    if (!OpenSimulationTables(line.Options, request.Threads > 1, request.Log, err, setUp.Tables, code)) return false;
    if (reading.valid()) reading.get();  // passes on what the reading threw
    code = kExitFailure;
    catalog::SpecLookup& lookup = *setUp.Tables.Loaded->Service().Lookup();
    setUp.Lookup = &lookup;
    const auto& campaigns = lookup.AllCampaigns();
    if (!campaigns || campaigns->empty()) {
        err << "cardbattle: the shipped tables hold no campaign\n";
        return false;
    }
    const domain::Campaign& campaign = *campaigns->front();
    setUp.Campaign = &campaign;
    const auto poolPath = line.Options.Package / "config" / "EncounterPoolConfig.json";
    err << documents.PoolsErr;
    if (!documents.Pools) return false;
    const auto& pools = *documents.Pools;
    if (!pools.Ok()) {
        err << "cardbattle: the encounter pools " << poolPath.string() << " are refused: " << pools.Error << "\n";
        return false;
    }
    // The authored chapters' battle rooms, then every group of the campaign's chapters, in
    // authored order.
    std::vector<SampleBattle>& samples = setUp.Samples;
    std::string mapError;
    if (!AuthoredRoomSamples(documents, campaign, samples, mapError)) {
        err << "cardbattle: the chapter map " << mapError << "\n";
        return false;
    }
    for (const auto& pool : pools.Value.Pools()) {
        bool ours = false;
        for (const auto& chapter : campaign.ChapterCodes()) ours = ours || chapter == pool.Chapter;
        if (!ours) continue;
        for (const auto& group : pool.Groups) samples.push_back({group.Wave, pool.Type, pool.Chapter, {}});
    }
    if (samples.empty()) {
        err << "cardbattle: no encounter pool serves the campaign " << campaign.CodeName() << "\n";
        return false;
    }
    err << documents.ProfileErr;
    if (!documents.ProfileLoaded) return false;
    setUp.Profile = std::move(documents.Profile);
    RegisterBattleBehaviors();
    return true;
}

}  // namespace

int32_t SimulatedBattleSeed(int32_t seed, int32_t index) {
    text::ValueHash hash("simulate");
    hash.Add(static_cast<int64_t>(seed)).Add(static_cast<int64_t>(index));
    return static_cast<int32_t>(hash.Value() & 0x7fffffffu);
}

int SimulateCommand(const CommandLine& line, std::ostream& out, std::ostream& err) {
    const bool singleBattles = std::find(line.Args.begin(), line.Args.end(), "--battles") != line.Args.end();
    if (singleBattles && IsRunSimulation(line.Args)) throw UsageError("--battles and --runs cannot be combined: give one of them");
    if (IsRunSimulation(line.Args)) return RunSimulateCommand(line, out, err);
    const SimulateRequest request = ReadSimulateRequest(line.Args);
    int code = 0;
    SimulateSetUp setUp;
    // One thread makes the set-up first; several are started while it is made (see below).
    if (request.Threads == 1 && !SetUpSimulation(line, request, err, setUp, code)) return code;
    text::ValueHash trace("simulate");
    int64_t wins = 0, turns = 0;
    std::vector<int32_t> stuck;
    // Takes battle i's outcome, in battle order however the battles were played.
    const auto take = [&](int32_t i, const Outcome& outcome) {
        out << outcome.Log;
        if (!outcome.Started) {
            err << "cardbattle: battle " << i << " (seed " << SimulatedBattleSeed(request.Seed, i) << ") cannot start"
                << (outcome.Error.empty() ? "" : ": " + outcome.Error) << "\n";
            return false;
        }
        outcome.Trace.AddTo(trace);
        if (outcome.End == run::HeadlessBattleEnd::Victory) ++wins;
        if (outcome.End == run::HeadlessBattleEnd::Stuck) stuck.push_back(SimulatedBattleSeed(request.Seed, i));
        turns += outcome.Rounds;
        return true;
    };
    if (request.Threads == 1) {
        Simulator simulator(*setUp.Lookup, *setUp.Campaign, line.Options.Package, request, setUp.Samples, setUp.Profile);
        simulator.HashInto(trace);
        Outcome outcome;
        for (int32_t i = 0; i < request.Battles; ++i) {
            simulator.Play(i, outcome);
            if (!take(i, outcome)) return kExitFailure;
        }
    } else {
        // Each worker with its own catalog lookup, clock and simulator.
        struct Worker {
            Worker(const catalog::SpecLookup& shared, tables::SpecDataManager* spec, const domain::Campaign& campaign,
                   const std::filesystem::path& package, const SimulateRequest& request, const std::vector<SampleBattle>& samples,
                   const SampleProfile& profile)
                : Catalog(shared, spec), Battles(*Catalog.Lookup(), campaign, package, request, samples, profile) {}
            ThreadCatalog Catalog;
            Simulator Battles;
        };
        // The workers are started while the set-up is made (most of it is the table database's
        // key, derived on two threads), and each makes its simulator once it is done.
        bool setUpMade = false;
        const bool ok = PlayInOrderReusing<Outcome>(
            request.Battles, request.Threads, kBattlesAheadPerThread,
            [&](std::string&) -> std::function<void(int32_t, Outcome&)> {
                auto worker = std::make_shared<Worker>(*setUp.Lookup, setUp.Tables.Loaded->Service().Spec(), *setUp.Campaign, line.Options.Package,
                                                       request, setUp.Samples, setUp.Profile);
                return [worker](int32_t index, Outcome& outcome) { worker->Battles.Play(index, outcome); };
            },
            [](std::string error) {
                Outcome outcome;
                outcome.Error = std::move(error);
                return outcome;
            },
            [&](int32_t i, Outcome& outcome) { return take(i, outcome); },
            [&] { return setUpMade = SetUpSimulation(line, request, err, setUp, code); });
        if (!setUpMade) return code;
        if (!ok) return kExitFailure;
    }
    const double battles = request.Battles;
    out << "battles=" << request.Battles << " wins=" << wins << " win_rate=" << Fixed(static_cast<double>(wins) / battles, 4)
        << " avg_turns=" << Fixed(static_cast<double>(turns) / battles, 2) << " stuck=" << stuck.size() << " hash=" << Hex16(trace.Value())
        << "\n";
    return 0;
}

}  // namespace cb::app
