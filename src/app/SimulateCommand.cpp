#include "app/SimulateCommand.h"

#include <cstdio>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app/ShippedTables.h"
#include "battle/autodrive/AutoPlayController.h"
#include "battle/loop/BattleLoop.h"
#include "catalog/lookup/SpecLookup.h"
#include "catalog/lookup/SpecManager.h"
#include "domain/config/EncounterPoolConfig.h"
#include "domain/creature/Enemy.h"
#include "domain/creature/HeadlessCreatureView.h"
#include "domain/creature/Player.h"
#include "domain/dungeon/Campaign.h"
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
#include "run/context/HeadlessBattleContext.h"
#include "run/data/SeededRandomSource.h"
#include "tables/behavior/BehaviorTypeRegistry.h"
#include "text/tokens/ValueHash.h"

namespace cb::app {
namespace {

// The hero's sample deck: the shipped cards (single- and all-target attacks, shield, draw, a
// debuff, burn), ten cards as a fresh run starts with.
constexpr const char* kSampleDeck[] = {"Strike", "Strike", "Defend", "Defend", "Bash",
                                       "FlameSlash", "IronSkin", "Sap", "QuickDraw", "Overpower"};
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

// One sample battle: a pool group with the room type's multipliers.
struct SampleBattle {
    const domain::EncounterPoolConfig::Group* Group = nullptr;
    domain::RoomType Type = domain::RoomType::Normal;
    std::string Chapter;
};

struct Outcome {
    bool Started = false;
    run::HeadlessBattleEnd End = run::HeadlessBattleEnd::None;
    int32_t Rounds = 0;
};

// One log entry as the command prints and hashes it: the entry's text (its keys: no language is
// bound here) and the codes of the cards, buffs, relics and actions it names.
std::string EntryLine(const domain::BattleLogEntry& entry) {
    std::string line = entry.Text();
    for (const auto& segment : entry.Segments) {
        if (!segment.Token) continue;
        line += " [" + (segment.Token->Code.empty() ? segment.Token->ActionTitle : segment.Token->Code) + "]";
    }
    return line;
}

class Simulator {
public:
    Simulator(tables::SpecLookup& lookup, const domain::Campaign& campaign, const std::filesystem::path& package, const SimulateRequest& request)
        : lookup_(lookup), campaign_(campaign), documents_(package), request_(request) {
        (void)managers::GameBehaviors::Register(tables::BehaviorTypeRegistry::Shared());
        (void)domain::RegisterEnemyGraphNodes(tables::BehaviorTypeRegistry::Shared());
        domain::EnemyLookup::Clear();
    }
    ~Simulator() { domain::EnemyLookup::Clear(); }
    Simulator(const Simulator&) = delete;
    Simulator& operator=(const Simulator&) = delete;

    Outcome Fight(const SampleBattle& sample, int32_t seed, text::ValueHash& trace, std::ostream& out) {
        Outcome outcome;
        run::HeadlessBattleServices services;
        services.Time = &time_;
        services.Observer = &hub_;
        services.Lookup = &lookup_;
        services.Addressable = &documents_;
        services.Seed = seed;
        services.RoundLimit = request_.MaxRounds;
        run::HeadlessBattleContext context(std::move(services));
        context.Bind();
        domain::HeadlessCreatureView heroView;
        domain::Player hero;
        hero.Construct(&context);
        hero.SetView(heroView.View());
        hero.Initialize();
        (void)hero.Spawn("");
        context.SetPlayer(&hero);
        context.InitializeRunData(&hero, true);
        for (const char* code : kSampleDeck) {
            auto card = lookup_.CardObject(code);
            if (!card) return outcome;
            context.GameUserData()->AddCard(*card, false);
        }
        const float hpMul = campaign_.BaseHpMul() * TypeHpMul(sample.Type);
        const float atkMul = campaign_.BaseAtkMul() * TypeAtkMul(sample.Type);
        const auto& wave = sample.Group->Wave;
        std::vector<std::unique_ptr<domain::Enemy>> enemies;
        std::vector<Subscription> deaths;
        for (size_t i = 0; i < wave.Enemies.size(); ++i) {
            auto definition = domain::EnemyLookup::EnemyAsync(wave.Enemies[i], &context, {});
            clock_.RunUntilIdle();
            if (!definition.IsCompleted() || definition.Result() == nullptr) return outcome;
            auto spawning = domain::EnemySpawnerCore::Spawn(definition.Result(), &context, campaign_.BasicHp(), campaign_.BasicAtk(), hpMul,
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
    float TypeHpMul(domain::RoomType type) const {
        return type == domain::RoomType::Elite ? campaign_.EliteHpMul() : type == domain::RoomType::Boss ? campaign_.BossHpMul() : 1.0f;
    }
    float TypeAtkMul(domain::RoomType type) const {
        return type == domain::RoomType::Elite ? campaign_.EliteAtkMul() : type == domain::RoomType::Boss ? campaign_.BossAtkMul() : 1.0f;
    }

    tables::SpecLookup& lookup_;
    const domain::Campaign& campaign_;
    managers::PackagedContent documents_;
    const SimulateRequest& request_;
    loop::FrameLoop frames_{30};
    loop::VirtualClock clock_{frames_};
    managers::TimeManager time_{frames_};
    managers::ObserverManager hub_;
};

std::string Hex16(uint64_t value) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
    return text;
}

std::string Fixed(double value, int digits) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", digits, value);
    return text;
}

}  // namespace

int32_t SimulatedBattleSeed(int32_t seed, int32_t index) {
    text::ValueHash hash("simulate");
    hash.Add(static_cast<int64_t>(seed)).Add(static_cast<int64_t>(index));
    return static_cast<int32_t>(hash.Value() & 0x7fffffffu);
}

int SimulateCommand(const CommandLine& line, std::ostream& out, std::ostream& err) {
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
    // Every group of the campaign's chapters, in authored order.
    std::vector<SampleBattle> samples;
    for (const auto& pool : pools.Value.Pools()) {
        bool ours = false;
        for (const auto& chapter : campaign.ChapterCodes()) ours = ours || chapter == pool.Chapter;
        if (!ours) continue;
        for (const auto& group : pool.Groups) samples.push_back({&group, pool.Type, pool.Chapter});
    }
    if (samples.empty()) {
        err << "cardbattle: no encounter pool serves the campaign " << campaign.CodeName() << "\n";
        return kExitFailure;
    }

    Simulator simulator(lookup, campaign, line.Options.Package, request);
    text::ValueHash trace("simulate");
    int64_t wins = 0, turns = 0;
    std::vector<int32_t> stuck;
    for (int32_t i = 0; i < request.Battles; ++i) {
        const int32_t seed = SimulatedBattleSeed(request.Seed, i);
        const SampleBattle& sample = samples[static_cast<size_t>(seed) % samples.size()];
        if (request.Log) {
            out << "battle " << i << " seed " << seed << " " << sample.Chapter << " " << core::EnumName(sample.Type) << ":";
            for (const auto& enemy : sample.Group->Wave.Enemies) out << " " << enemy;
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
