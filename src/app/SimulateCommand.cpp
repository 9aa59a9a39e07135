#include "app/SimulateCommand.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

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
// Frames a battle may take before it counts as hung (a stuck battle ends sooner, by rounds).
constexpr int kFrameBudget = 400000;

struct SimulateRequest {
    int32_t Battles = 0;
    int32_t Seed = 0;
    bool Log = false;
    int32_t MaxRounds = 200;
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

// The battle rooms of the chapters with an authored map ("Maps/<code>.json" in the package), in
// chapter and room order, each with all its waves. False (with the reason in `error`) when a map
// document is there but does not read.
bool AuthoredRoomSamples(const std::filesystem::path& package, const domain::Campaign& campaign, std::vector<SampleBattle>& samples,
                         std::string& error) {
    tables::BehaviorTypeRegistry rooms;
    (void)domain::RegisterDungeonMapGraphNodes(rooms);
    for (const auto& chapter : campaign.ChapterCodes()) {
        const auto path = package / "Maps" / (chapter + ".json");
        if (!std::filesystem::exists(path)) continue;  // a generated chapter
        std::ifstream in(path, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::vector<std::string> errors;
        const auto graph = domain::DungeonMapGraphLoader::FromDocument(text, chapter, rooms, errors);
        if (!graph) {
            error = path.string() + (errors.empty() ? std::string(" does not read") : ": " + errors.front());
            return false;
        }
        for (const domain::RoomNode* room : graph->Rooms()) {
            const auto* battle = dynamic_cast<const domain::BattleRoomNode*>(room);
            if (battle == nullptr || battle->Waves.empty() || battle->Waves.front().Enemies.empty()) continue;
            SampleBattle sample;
            sample.Chapter = chapter;
            sample.Type = room->RoomType() == domain::spec::MapRoomType::Elite  ? domain::RoomType::Elite
                          : room->RoomType() == domain::spec::MapRoomType::Boss ? domain::RoomType::Boss
                                                                                : domain::RoomType::Normal;
            sample.Wave = WaveRowOf(battle->Waves.front());
            for (size_t w = 1; w < battle->Waves.size(); ++w) sample.ExtraWaves.push_back(WaveRowOf(battle->Waves[w]));
            samples.push_back(std::move(sample));
        }
    }
    return true;
}

struct Outcome {
    bool Started = false;
    run::HeadlessBattleEnd End = run::HeadlessBattleEnd::None;
    int32_t Rounds = 0;
};

// One log entry as the command prints and hashes it: the entry's text (its keys: no language is
// bound here) and the codes of the cards, buffs, relics and actions it names.
std::string EntryLine(const domain::BattleLogEntry& entry) {
    std::string line = entry.Text();
    for (const auto& segment : entry.Segments()) {
        if (!segment.Token) continue;
        line += " [" + (segment.Token->Code.empty() ? segment.Token->ActionTitle : segment.Token->Code) + "]";
    }
    return line;
}

class Simulator {
public:
    Simulator(tables::SpecLookup& lookup, const domain::Campaign& campaign, const std::filesystem::path& package, const SimulateRequest& request,
              SampleProfile profile)
        : lookup_(lookup), campaign_(campaign), documents_(package), request_(request), profile_(std::move(profile)) {
        (void)managers::GameBehaviors::Register(tables::BehaviorTypeRegistry::Shared());
        (void)domain::RegisterEnemyGraphNodes(tables::BehaviorTypeRegistry::Shared());
        domain::EnemyLookup::Clear();
    }
    ~Simulator() { domain::EnemyLookup::Clear(); }
    Simulator(const Simulator&) = delete;
    Simulator& operator=(const Simulator&) = delete;

    Outcome Fight(const SampleBattle& sample, int32_t seed, text::ValueHash& trace, std::ostream& out) {
        Outcome outcome;
        // The room as the field sees it: its type, the campaign's scaling at the first stage and
        // the waves after the opening one, which the field spawns as each is cleared. Made before
        // the context, whose field points at it to the end.
        domain::MapNode room(0, 0, 0);
        room.SetRoomType(sample.Type == domain::RoomType::Elite  ? domain::MapRoomType::Elite
                         : sample.Type == domain::RoomType::Boss ? domain::MapRoomType::Boss
                                                                 : domain::MapRoomType::Monster);
        room.ExtraWaves = sample.ExtraWaves;
        const domain::DungeonDifficulty difficulty = campaign_.ToDifficulty();
        run::HeadlessBattleServices services;
        services.Time = &time_;
        services.Observer = &hub_;
        services.Lookup = &lookup_;
        services.Addressable = &documents_;
        services.Seed = seed;
        services.RoundLimit = request_.MaxRounds;
        run::HeadlessBattleContext context(std::move(services));
        context.Field().SetCurrentDifficulty(difficulty);
        context.Field().SetCurrentNodeInternal(&room);
        domain::HeadlessCreatureView heroView;
        domain::Player hero(std::make_unique<domain::CreatureBuffHandler>());
        hero.Construct(&context);
        hero.SetView(heroView.View());
        hero.Initialize();
        (void)hero.Spawn("");
        context.SetPlayer(&hero);
        // The field holds a cleared wave's successor while its hero is down: it must know the hero.
        context.Field().SetPlayer(&hero);
        context.InitializeRunData(&hero, true);
        for (const SampleCard& entry : profile_.Deck) {
            auto card = lookup_.CardObject(entry.Code);
            if (!card) return outcome;
            domain::Card* held = context.GameUserData()->AddCard(*card, false);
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
        std::vector<std::unique_ptr<domain::Enemy>> enemies;
        std::vector<Subscription> deaths;
        for (size_t i = 0; i < wave.Enemies.size(); ++i) {
            auto definition = domain::EnemyLookup::EnemyAsync(wave.Enemies[i], &context, {});
            clock_.RunUntilIdle();
            if (!definition.IsCompleted() || definition.Result() == nullptr) return outcome;
            auto spawning = domain::EnemySpawnerCore::Spawn(definition.Result(), &context, difficulty.BasicHp, difficulty.BasicAtk, hpMul,
                                                            atkMul, i < wave.HpOffsets.size() ? wave.HpOffsets[i] : 0,
                                                            i < wave.AtkOffsets.size() ? wave.AtkOffsets[i] : 0, {});
            clock_.RunUntilIdle();
            if (!spawning.IsCompleted()) return outcome;
            auto enemy = std::move(spawning.Result());
            if (enemy == nullptr) return outcome;
            deaths.push_back(enemy->OnDeath.Subscribe([](domain::Creature& dead) { dead.Destroy(); }));
            context.AddEnemy(enemy.get());
            enemies.push_back(std::move(enemy));
        }
        run::SeededRandomSource autoRandom(seed);
        battle::AutoPlayPorts ports;
        ports.Context = &context;
        ports.Hands = &context.CardTable();
        ports.Random = &autoRandom;
        ports.Time = &time_;
        battle::AutoPlayController driver(ports, battle::AutoPlayTimings::Headless());
        driver.SetEnabled(true);
        context.SetAutoPlay(&driver);
        // The context outlives the driver: it forgets the driver first.
        struct Unhook {
            run::HeadlessBattleContext& context;
            ~Unhook() { context.SetAutoPlay(nullptr); }
        } unhook{context};
        // The formation's buddies, stood up by the run's roster as for a room; their shuffles draw
        // from a source of their own, seeded from the battle's seed.
        ProfileRecords records(profile_);
        run::SeededRandomSource shuffle(static_cast<int32_t>(text::ValueHash("buddy shuffle").Add(static_cast<int64_t>(seed)).Value() & 0x7fffffffu));
        run::BuddyBattleHandler roster;
        roster.Bind(run::HeadlessRosterServices(context, &records, &lookup_, &shuffle));
        run::BuddyRosterPort rosterPort(roster);
        struct UnhookRoster {
            run::HeadlessBattleContext& context;
            ~UnhookRoster() { context.SetAllyRoster(nullptr); }
        } unhookRoster{context};
        if (!profile_.Buddies.empty()) {
            auto residents = roster.EnsureResidentsAsync({});
            clock_.RunUntilIdle();
            if (!residents.IsCompleted() || roster.Residents().size() != profile_.Buddies.size()) return outcome;
            context.SetAllyRoster(&rosterPort);
        }
        context.CardTable().Open();
        outcome.Started = true;
        async::CancellationTokenSource caller;
        auto running = context.RunBattleAsync(caller.Token());
        size_t printed = 0;
        int32_t turn = -1;
        const auto printNew = [&] {
            if (!request_.Log) return;
            const auto* handler = context.BattleHandler();
            const int32_t now = handler ? handler->TurnCount() : 0;
            if (now != turn) {
                turn = now;
                out << "  turn " << turn << "\n";
            }
            const auto& entries = context.BattleLog().Entries();
            for (; printed < entries.size(); ++printed) out << "    " << EntryLine(*entries[printed]) << "\n";
        };
        // A later wave's enemies, named in the log as they join.
        std::vector<const domain::Creature*> known(enemies.size());
        for (size_t i = 0; i < enemies.size(); ++i) known[i] = enemies[i].get();
        const Subscription joined = context.Field().SubscribeEnemiesChanged([&] {
            if (!request_.Log) return;
            std::string names;
            for (const domain::Creature* creature : context.Field().Enemies()) {
                if (std::find(known.begin(), known.end(), creature) != known.end()) continue;
                known.push_back(creature);
                const auto* enemy = dynamic_cast<const domain::Enemy*>(creature);
                names += " " + (enemy ? enemy->EnemyTypeCode : std::string("?"));
            }
            if (names.empty()) return;
            printNew();
            out << "    joined:" << names << "\n";
        });
        const bool ended = clock_.RunUntil(
            [&] {
                printNew();
                return running.IsCompleted();
            },
            kFrameBudget);
        if (!ended) {
            caller.Cancel();
            clock_.RunUntil([&] { return running.IsCompleted(); }, 1000);
            outcome.End = run::HeadlessBattleEnd::Stuck;
        } else {
            clock_.RunUntilIdle();
            printNew();
            outcome.End = context.LastEnd();
        }
        outcome.Rounds = context.BattleHandler() ? context.BattleHandler()->TurnCount() - 1 : 0;
        trace.Add(static_cast<int64_t>(seed)).Add(std::string_view(run::ToString(outcome.End)));
        trace.Add(static_cast<int64_t>(outcome.Rounds)).Add(static_cast<int64_t>(hero.CurrentHp()));
        for (const auto& enemy : enemies) trace.Add(enemy->CurrentHp());
        for (const auto& entry : context.BattleLog().Entries()) trace.Add(std::string_view(EntryLine(*entry)));
        return outcome;
    }

private:
    tables::SpecLookup& lookup_;
    const domain::Campaign& campaign_;
    managers::PackagedContent documents_;
    const SimulateRequest& request_;
    const SampleProfile profile_;
    loop::FrameLoop frames_{30};
    loop::VirtualClock clock_{frames_};
    managers::TimeManager time_{frames_};
    managers::ObserverManager hub_;
};

}  // namespace

int32_t SimulatedBattleSeed(int32_t seed, int32_t index) {
    text::ValueHash hash("simulate");
    hash.Add(static_cast<int64_t>(seed)).Add(static_cast<int64_t>(index));
    return static_cast<int32_t>(hash.Value() & 0x7fffffffu);
}

int SimulateCommand(const CommandLine& line, std::ostream& out, std::ostream& err) {
    if (IsRunSimulation(line.Args)) return RunSimulateCommand(line, out, err);
    const SimulateRequest request = ReadSimulateRequest(line.Args);
    int code = 0;
    const auto loaded = ShippedTables::Open(line.Options, err, code);
    if (!loaded) return code;
    tables::SpecLookup& lookup = *loaded->Service().Lookup();
    const auto& campaigns = lookup.AllCampaigns();
    if (!campaigns || campaigns->empty()) {
        err << "cardbattle: the shipped tables hold no campaign\n";
        return kExitFailure;
    }
    const domain::Campaign& campaign = *campaigns->front();
    const auto poolPath = line.Options.Package / "config" / "EncounterPoolConfig.json";
    std::string text;
    if (!ReadFileArgument("the encounter pools", poolPath, text, err)) return kExitFailure;
    auto pools = domain::EncounterPoolConfig::FromJson(text);
    if (!pools.Ok()) {
        err << "cardbattle: the encounter pools " << poolPath.string() << " are refused: " << pools.Error << "\n";
        return kExitFailure;
    }
    // The authored chapters' battle rooms, then every group of the campaign's chapters, in
    // authored order.
    std::vector<SampleBattle> samples;
    std::string mapError;
    if (!AuthoredRoomSamples(line.Options.Package, campaign, samples, mapError)) {
        err << "cardbattle: the chapter map " << mapError << "\n";
        return kExitFailure;
    }
    for (const auto& pool : pools.Value.Pools()) {
        bool ours = false;
        for (const auto& chapter : campaign.ChapterCodes()) ours = ours || chapter == pool.Chapter;
        if (!ours) continue;
        for (const auto& group : pool.Groups) samples.push_back({group.Wave, pool.Type, pool.Chapter, {}});
    }
    if (samples.empty()) {
        err << "cardbattle: no encounter pool serves the campaign " << campaign.CodeName() << "\n";
        return kExitFailure;
    }

    SampleProfile profile;
    if (!LoadSampleProfile(line.Options.Package, profile, err)) return kExitFailure;

    Simulator simulator(lookup, campaign, line.Options.Package, request, std::move(profile));
    text::ValueHash trace("simulate");
    int64_t wins = 0, turns = 0;
    std::vector<int32_t> stuck;
    for (int32_t i = 0; i < request.Battles; ++i) {
        const int32_t seed = SimulatedBattleSeed(request.Seed, i);
        const SampleBattle& sample = samples[static_cast<size_t>(seed) % samples.size()];
        if (request.Log) {
            out << "battle " << i << " seed " << seed << " " << sample.Chapter << " " << core::EnumName(sample.Type) << ":";
            for (const auto& enemy : sample.Wave.Enemies) out << " " << enemy;
            for (const auto& wave : sample.ExtraWaves) {
                out << " /";
                for (const auto& enemy : wave.Enemies) out << " " << enemy;
            }
            out << "\n";
        }
        const Outcome outcome = simulator.Fight(sample, seed, trace, out);
        if (!outcome.Started) {
            err << "cardbattle: battle " << i << " (seed " << seed << ") cannot start\n";
            return kExitFailure;
        }
        if (outcome.End == run::HeadlessBattleEnd::Victory) ++wins;
        if (outcome.End == run::HeadlessBattleEnd::Stuck) {
            stuck.push_back(seed);
            out << "stuck: battle " << i << " seed " << seed << "\n";
        }
        turns += outcome.Rounds;
        if (request.Log) out << "  end " << run::ToString(outcome.End) << " after " << outcome.Rounds << " rounds\n";
    }
    const double battles = request.Battles;
    out << "battles=" << request.Battles << " wins=" << wins << " win_rate=" << Fixed(static_cast<double>(wins) / battles, 4)
        << " avg_turns=" << Fixed(static_cast<double>(turns) / battles, 2) << " stuck=" << stuck.size() << " hash=" << Hex16(trace.Value())
        << "\n";
    return 0;
}

}  // namespace cb::app
