// Whole runs headless up to the first room's end: generated lobby dungeon maps with the shipped
// encounter pools and enemy graphs, a scripted player, the seeded path bot.

#include "run/controller/RunController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "battle/table/OnboardingCardQueue.h"
#include "battle/table/UICardHands.h"
#include "domain/dungeon/DeterministicCardDrawRow.h"
#include "domain/dungeon/DeterministicRandom.h"
#include "domain/dungeon/DungeonMap.h"
#include "domain/dungeon/DungeonMapGraph.h"
#include "domain/card/Card.h"
#include "domain/dungeon/Campaign.h"
#include "domain/dungeon/IDungeonSource.h"
#include "domain/dungeon/MapNode.h"
#include "domain/dungeon/RoomType.h"
#include "core/common/EnumTraits.h"
#include "core/stat/Stat.h"
#include "managers/sound/ISoundService.h"
#include "domain/dungeon/ProceduralMapSession.h"
#include "platform/async/Async.h"
#include "platform/async/CompletionSource.h"
#include "platform/base/Log.h"
#include "domain/relic/Relics.h"
#include "run/controller/GameSequenceSteps.h"
#include "run/controller/IBattleIntro.h"
#include "run/controller/IPathChooser.h"
#include "run/controller/PlayerInventoryRestorer.h"
#include "run/data/GameUserData.h"
#include "run/data/GameUserRuntime.h"
#include "run/data/IRunPlayerRecords.h"
#include "tests/fixtures/HeadlessRunWorld.h"
#include "tests/fixtures/LookupFixture.h"
#include "text/language/ExtensionLocalization.h"
#include "text/tokens/ValueHash.h"

namespace cb::run {
namespace {

// What a run left at its first room's end (or where it stopped).
struct Outcome {
    std::vector<std::string_view> trace;
    std::vector<std::string> errors;
    std::string saveAtEnd;          // the run captured at its end as a save text
    std::string firstMapSave;       // the text saved when the map was shown
    uint64_t battleHash = 0;        // the battle log
    int32_t roomsEnded = 0;
    bool ended = false;
    bool success = false;
    size_t deckSize = 0;
    std::optional<std::string> stuck;
};

// Answers nothing: the run waits on the map.
class SilentChooser final : public IPathChooser {
public:
    platform::async::Task<domain::MapNode*> ChooseAsync(const domain::ProceduralMapSession&, const std::vector<domain::MapNode*>&,
                                              platform::async::CancellationToken ct) override {
        auto wait = platform::async::Delay(1.0e6f, platform::async::DelayType::Scaled, ct);
        co_await wait;
        co_return nullptr;
    }
};

// The seeded bot's choices, keeping what each choice's map was to open with.
class OpeningRecorder final : public IPathChooser {
public:
    void PrepareOpening(MapOpening opening) override { openings.push_back(std::move(opening)); }
    platform::async::Task<domain::MapNode*> ChooseAsync(const domain::ProceduralMapSession& session, const std::vector<domain::MapNode*>& offered,
                                              platform::async::CancellationToken ct) override {
        return seeded.ChooseAsync(session, offered, ct);
    }
    SeededPathChooser seeded;
    std::vector<MapOpening> openings;
};

class RunControllerTest : public ::testing::Test, protected test::HeadlessRunWorld {
protected:
    // Plays a run to its first room's end (or its end); the save store is this fixture's.
    Outcome Play(RunControllerServices services) {
        Outcome outcome;
        RunController controller(std::move(services));
        if (!controller.Initialize(Lobby())) {
            outcome.errors.push_back("not initialized");
            return outcome;
        }
        controller.Begin();
        EXPECT_TRUE(clock.RunUntil([&] { return controller.RoomsEnded() >= 1 || controller.Ended(); }, 500000));
        outcome.trace = controller.Trace();
        outcome.errors = controller.Errors();
        outcome.roomsEnded = controller.RoomsEnded();
        outcome.ended = controller.Ended();
        outcome.success = controller.EndedInSuccess();
        outcome.stuck = controller.StuckReport();
        // A chosen room is entered without a save: the last save is the one made when the map
        // was shown.
        outcome.firstMapSave = saves.Load().value_or("");
        if (controller.Field().Session()) {
            domain::ProceduralMapSaveData record = controller.Field().Session()->Save();
            controller.CaptureInventorySnapshot(record);
            outcome.saveAtEnd = record.ToJson();
        }
        outcome.deckSize = controller.Context().GameUserData()->Cards().size();
        text::ValueHash hash("run");
        for (const auto& entry : controller.Context().BattleLog().Entries()) hash.Add(std::string_view(entry->Text()));
        outcome.battleHash = hash.Value();
        return outcome;
    }

    // The stored save, which must read as the controller's current text, parsed.
    void ReadLastSave(RunController& controller, domain::ProceduralMapSaveData& record) {
        const std::optional<std::string> text = saves.Load();
        ASSERT_TRUE(text.has_value());
        EXPECT_EQ(text, controller.CurrentSaveText());
        std::string error;
        ASSERT_TRUE(domain::ProceduralMapSaveData::TryParse(*text, record, error)) << error;
    }

};

TEST_F(RunControllerTest, AFreshRunWalksToItsFirstRoomAndEndsItTheSameWayForTheSameSeeds) {
    const Outcome first = Play(Services(7, std::make_pair(1234, 5678)));
    ASSERT_EQ(first.roomsEnded, 1) << (first.errors.empty() ? "" : first.errors.front());
    EXPECT_TRUE(first.errors.empty()) << first.errors.front();
    EXPECT_FALSE(first.ended);
    EXPECT_EQ(first.trace, (std::vector<std::string_view>{"DefaultSequenceStart", "DefaultSequencePath", "DefaultSequenceRoomSetup",
                                                     "DefaultSequenceBattle", "DefaultSequenceDungeonRoomEnd"}));
    EXPECT_EQ(first.deckSize, 10u);
    EXPECT_FALSE(first.firstMapSave.empty());
    saves.Delete();
    const Outcome again = Play(Services(7, std::make_pair(1234, 5678)));
    EXPECT_EQ(again.trace, first.trace);
    EXPECT_EQ(again.battleHash, first.battleHash);
    EXPECT_EQ(again.saveAtEnd, first.saveAtEnd);
}

TEST_F(RunControllerTest, TwoRunsInOneProcessGiveWhatEachGivesAlone) {
    const Outcome a = Play(Services(7, std::make_pair(1234, 5678)));
    saves.Delete();
    const Outcome b = Play(Services(9, std::make_pair(42, 4242)));
    saves.Delete();
    const Outcome aAgain = Play(Services(7, std::make_pair(1234, 5678)));
    ASSERT_EQ(a.roomsEnded, 1);
    ASSERT_EQ(b.roomsEnded, 1);
    EXPECT_NE(a.saveAtEnd, b.saveAtEnd);
    EXPECT_EQ(aAgain.saveAtEnd, a.saveAtEnd);
    EXPECT_EQ(aAgain.battleHash, a.battleHash);
}

TEST_F(RunControllerTest, ARunSavedAtItsFirstMapAndRestoredElsewherePlaysOnAsTheRunPlayedThrough) {
    const Outcome through = Play(Services(7, std::make_pair(1234, 5678)));
    ASSERT_EQ(through.roomsEnded, 1);
    ASSERT_FALSE(through.firstMapSave.empty());
    saves.Preload(through.firstMapSave);
    // The seed pair given now is ignored: the save's pair is the run's.
    const Outcome resumed = Play(Services(7, std::make_pair(1, 2)));
    ASSERT_EQ(resumed.roomsEnded, 1) << (resumed.errors.empty() ? "" : resumed.errors.front());
    EXPECT_EQ(resumed.trace, (std::vector<std::string_view>{"GameSequenceRestore", "DefaultSequencePath", "DefaultSequenceRoomSetup",
                                                       "DefaultSequenceBattle", "DefaultSequenceDungeonRoomEnd"}));
    EXPECT_EQ(resumed.saveAtEnd, through.saveAtEnd);
    EXPECT_EQ(resumed.battleHash, through.battleHash);
}

TEST_F(RunControllerTest, TheStartingManaARunGainedComesBackWithItsSave) {
    int32_t base = 0;
    std::string raised;
    {
        RunController controller(Services(7, std::make_pair(1234, 5678)));
        ASSERT_TRUE(controller.Initialize(Lobby()));
        battle::HandsMana& mana = controller.Context().CardTable().Mana();
        base = mana.InitMana();
        // As a reward's mana grant raises it for the rest of the run.
        mana.SetInitMana(base + 2);
        controller.Begin();
        ASSERT_TRUE(clock.RunUntil([&] { return controller.RoomsEnded() >= 1 || controller.Ended(); }, 500000));
        ASSERT_EQ(controller.RoomsEnded(), 1);
        // It lasts through the battle, and the next save would keep it.
        EXPECT_EQ(mana.InitMana(), base + 2);
        domain::ProceduralMapSaveData after = controller.Field().Session()->Save();
        controller.CaptureInventorySnapshot(after);
        EXPECT_EQ(after.StartingMana, base + 2);
        raised = saves.Load().value_or("");
    }
    // The save made at the map show carries it.
    domain::ProceduralMapSaveData record;
    std::string error;
    ASSERT_TRUE(domain::ProceduralMapSaveData::TryParse(raised, record, error)) << error;
    ASSERT_EQ(record.StartingMana, base + 2);
    const auto with = [&](std::optional<int32_t> value) {
        domain::ProceduralMapSaveData changed = record;
        changed.StartingMana = value;
        return changed.ToJson();
    };
    const struct {
        const char* name;
        std::string text;
        int32_t expected;
    } cases[] = {
        {"raised", raised, base + 2},
        {"an older save without the member keeps the table's own", with(std::nullopt), base},
        {"none at all", with(0), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        saves.Delete();
        saves.Preload(c.text);
        RunController controller(Services(7, std::make_pair(1, 2)));
        ASSERT_TRUE(controller.Initialize(Lobby()));
        ASSERT_TRUE(controller.Restored());
        EXPECT_EQ(controller.Context().CardTable().Mana().InitMana(), c.expected);
    }
}

TEST_F(RunControllerTest, AnUnparsableSaveIsReportedAndTheRunStartsAfreshWithItsDeck) {
    saves.Preload("{\"ChapterIndex\": \"not a number\"");
    const Outcome outcome = Play(Services(7, std::make_pair(1234, 5678)));
    ASSERT_FALSE(outcome.errors.empty());
    EXPECT_NE(outcome.errors.front().find("LoadProceduralMap 파싱 실패"), std::string::npos);
    ASSERT_FALSE(outcome.trace.empty());
    EXPECT_EQ(outcome.trace.front(), "DefaultSequenceStart");
    EXPECT_EQ(outcome.deckSize, 10u);
    EXPECT_EQ(outcome.roomsEnded, 1);
}

// The player's records with an equipped ultimate and one piece of equipment granting a card
// and a relic; a fresh run starts with all three, as the real records' contributions give.
class EquippedRecords final : public IRunPlayerRecords {
public:
    std::vector<profile::UserCardEnhance> GetDefCardEnhance() const override { return {}; }
    std::vector<std::shared_ptr<const domain::Card>> GetCards() const override {
        std::vector<std::shared_ptr<const domain::Card>> cards;
        if (ultimate) cards.push_back(ultimate);
        cards.insert(cards.end(), equipmentCards.begin(), equipmentCards.end());
        return cards;
    }
    std::vector<std::shared_ptr<const domain::Relics>> GetRelics() const override { return equipmentRelics; }
    std::vector<std::string> Formation() const override { return {}; }
    std::optional<int32_t> OwnedBuddyTier(std::string_view) const override { return std::nullopt; }
    int32_t CardEnhance(std::string_view) const override { return 0; }
    std::shared_ptr<const domain::Card> EquippedUltimateCard() const override { return ultimate; }
    std::vector<std::shared_ptr<const domain::Card>> EquipmentCards() const override { return equipmentCards; }
    std::vector<std::shared_ptr<const domain::Relics>> EquipmentRelics() const override { return equipmentRelics; }

    std::shared_ptr<const domain::Card> ultimate;
    std::vector<std::shared_ptr<const domain::Card>> equipmentCards;
    std::vector<std::shared_ptr<const domain::Relics>> equipmentRelics;
};

// The run's cards and relics by code, each list in its order.
struct Holdings {
    std::vector<std::string> deck, special, relics;
    bool operator==(const Holdings&) const = default;
};

Holdings HoldingsOf(HeadlessBattleContext& context) {
    Holdings held;
    GameUserRuntime& runtime = context.GameUserData()->Runtime();
    for (const domain::Card* card : runtime.Cards()) held.deck.emplace_back(card->CodeName().view());
    for (const domain::Card* card : runtime.SpecialCards()) held.special.emplace_back(card->CodeName().view());
    for (const auto& relic : runtime.Relics()) held.relics.emplace_back(relic->CodeName().view());
    return held;
}

size_t CountOf(const std::vector<std::string>& codes, std::string_view code) {
    return static_cast<size_t>(std::count(codes.begin(), codes.end(), code));
}

class EquippedRestoreTest : public RunControllerTest {
protected:
    EquippedRestoreTest() {
        tables::SpecRowSet rows = test::StrikeCardRows(10, R"([{"$type": "CardBhApplyDamage", "damageValue": 30}])");
        tables::CardRow ultimateRow = rows.Card.front();
        ultimateRow.Id = 2;
        ultimateRow.CardCode = "Ult";
        ultimateRow.IsCollectible = false;
        ultimateRow.BeginningCount = 0;
        ultimateRow.CardCategory = tables::CardCategory::Special;
        tables::CardRow shieldRow = ultimateRow;
        shieldRow.Id = 3;
        shieldRow.CardCode = "Shield";
        shieldRow.CardCategory = tables::CardCategory::Normal;
        rows.Card.push_back(ultimateRow);
        rows.Card.push_back(shieldRow);
        for (const char* code : {"Ult", "Shield"}) {
            tables::Card_AbilityRow ability = rows.Card_Ability.front();
            ability.Id = static_cast<int32_t>(rows.Card_Ability.size()) + 1;
            ability.CardCode = code;
            rows.Card_Ability.push_back(ability);
        }
        tables::RelicsRow ring{};
        ring.Id = 1;
        ring.CodeName = "Ring";
        rows.Relics = {ring};
        lookup.Build(tables::SpecTables::Build(std::move(rows)));
        records.ultimate = lookup.CardObject("Ult");
        records.equipmentCards = {lookup.CardObject("Shield")};
        records.equipmentRelics = {lookup.RelicsObject("Ring")};
    }

    RunControllerServices EquippedServices() {
        RunControllerServices services = Services(7, std::make_pair(1234, 5678));
        services.Battle.Records = &records;
        services.PathChooser = &silent;
        return services;
    }

    // Starts (or resumes) a run and lets it wait on its first map, saved there.
    void StartAndWaitOnTheMap(RunController& controller) {
        ASSERT_TRUE(controller.Initialize(Lobby()));
        controller.Begin();
        const auto onTheMap = [&] {
            const auto trace = controller.Trace();
            return std::find(trace.begin(), trace.end(), "DefaultSequencePath") != trace.end() && saves.Load().has_value();
        };
        ASSERT_TRUE(clock.RunUntil(onTheMap, 500000));
    }

    EquippedRecords records;
    SilentChooser silent;
};

TEST_F(EquippedRestoreTest, ARestoredRunGetsBackItsUltimateAndEquipmentOnceEach) {
    Holdings fresh;
    std::string saved;
    {
        RunController controller(EquippedServices());
        StartAndWaitOnTheMap(controller);
        fresh = HoldingsOf(controller.Context());
        saved = saves.Load().value_or("");
    }
    ASSERT_EQ(CountOf(fresh.deck, "Shield"), 1u);
    ASSERT_EQ(fresh.special, std::vector<std::string>{"Ult"});
    ASSERT_EQ(fresh.relics, std::vector<std::string>{"Ring"});

    saves.Preload(saved);
    RunController resumed(EquippedServices());
    StartAndWaitOnTheMap(resumed);
    ASSERT_FALSE(resumed.Trace().empty());
    EXPECT_EQ(resumed.Trace().front(), "GameSequenceRestore");
    const Holdings restored = HoldingsOf(resumed.Context());
    EXPECT_EQ(restored, fresh);
    EXPECT_EQ(restored.deck.size(), 11u);
}

// A watched run introduces its first special card before its first battle starts, and the
// battle waits for the person to close it; later battles start without it.
TEST_F(EquippedRestoreTest, TheFirstBattleWaitsForTheSpecialCardsIntroductionAndLaterOnesDoNot) {
    roomLimit = 0;
    RunControllerServices services = Services(7, std::make_pair(1234, 5678));
    services.Battle.Records = &records;
    std::vector<std::string> introduced;
    platform::async::CompletionSource<void> closed;
    services.IntroduceSpecialCard = [&](domain::Card& card, platform::async::CancellationToken) -> platform::async::Task<void> {
        introduced.emplace_back(card.CodeName().view());
        co_await closed.Task();
    };
    RunController controller(std::move(services));
    ASSERT_TRUE(controller.Initialize(Lobby()));
    controller.Begin();
    ASSERT_TRUE(clock.RunUntil([&] { return !introduced.empty() || controller.Ended(); }, 500000));
    ASSERT_EQ(introduced, std::vector<std::string>{"Ult"});
    ASSERT_FALSE(controller.Trace().empty());
    EXPECT_EQ(controller.Trace().back(), "DefaultSequenceBattle");
    // The battle has not begun: it waits on the card (an idle wait here would only jump the
    // virtual clock to the step watchdog).
    EXPECT_FALSE(controller.Context().BattleHandler()->IsBattleRunning());
    EXPECT_EQ(controller.RoomsEnded(), 0);
    EXPECT_FALSE(controller.IsTutorialCompleted(RunController::SpecialCardIntroTutorial));

    closed.TrySetResult();
    ASSERT_TRUE(clock.RunUntil([&] { return controller.RoomsEnded() >= 3 || controller.Ended(); }, 2000000));
    EXPECT_GE(controller.RoomsEnded(), 1);
    EXPECT_TRUE(controller.IsTutorialCompleted(RunController::SpecialCardIntroTutorial));
    EXPECT_EQ(introduced.size(), 1u);
}

TEST_F(EquippedRestoreTest, TheRestoreAddsOnlyWhatTheRunDoesNotHoldYet) {
    RunController controller(EquippedServices());
    StartAndWaitOnTheMap(controller);
    HeadlessBattleContext& context = controller.Context();
    const Holdings before = HoldingsOf(context);
    struct Case {
        std::vector<std::string> namedCards;
        size_t shieldsAdded;
    };
    // The ultimate and the relic are held already whatever the save names; an equipment card
    // comes back unless the save's deck names it.
    for (const Case& c : {Case{{"Strike", "Shield"}, 0u}, Case{{"Strike"}, 1u}, Case{{}, 1u}}) {
        domain::ProceduralMapSaveData record;
        record.CardCodeNames = c.namedCards;
        const size_t shields = CountOf(HoldingsOf(context).deck, "Shield");
        PlayerInventoryRestorer::ApplyDeck(context, record);
        PlayerInventoryRestorer::ApplyRelics(context, record);
        const Holdings after = HoldingsOf(context);
        EXPECT_EQ(CountOf(after.deck, "Shield"), shields + CountOf(c.namedCards, "Shield") + c.shieldsAdded) << c.namedCards.size();
        EXPECT_EQ(after.special, before.special);
        EXPECT_EQ(after.relics, before.relics);
    }
}

TEST_F(RunControllerTest, AFinalDefeatEndsTheRunThroughTheResult) {
    playCards = false;
    const Outcome outcome = Play(Services(7, std::make_pair(1234, 5678)));
    EXPECT_TRUE(outcome.ended);
    EXPECT_FALSE(outcome.success);
    ASSERT_FALSE(outcome.trace.empty());
    EXPECT_EQ(outcome.trace.back(), "DefaultSequenceResult");
    EXPECT_EQ(outcome.roomsEnded, 0);
}

TEST_F(RunControllerTest, ABattleThatCannotStartIsReportedAndTheRunGoesOn) {
    dungeon->CodeName = "NoPoolsHere";
    const Outcome outcome = Play(Services(7, std::make_pair(1234, 5678)));
    EXPECT_EQ(outcome.roomsEnded, 1);
    ASSERT_FALSE(outcome.errors.empty());
    EXPECT_NE(outcome.errors.back().find("could not start"), std::string::npos);
    EXPECT_EQ(outcome.trace.back(), "DefaultSequenceDungeonRoomEnd");
}

TEST_F(RunControllerTest, AStepStuckPastItsBoundIsReportedWithTheSeeds) {
    SilentChooser silent;
    RunControllerServices services = Services(7, std::make_pair(1234, 5678));
    services.PathChooser = &silent;
    services.StepTimeLimitSeconds = 30;
    const Outcome outcome = Play(std::move(services));
    ASSERT_TRUE(outcome.stuck.has_value());
    EXPECT_NE(outcome.stuck->find("DefaultSequencePath"), std::string::npos);
    EXPECT_NE(outcome.stuck->find("map seed 1234, encounter seed 5678, master seed 7"), std::string::npos);
    EXPECT_TRUE(outcome.ended);
    EXPECT_FALSE(outcome.success);
}

TEST_F(RunControllerTest, ARunRestingAtItsRoomEndIsNotReportedAsStuck) {
    RunControllerServices services = Services(7, std::make_pair(1234, 5678));
    services.StepTimeLimitSeconds = 30;
    RunController controller(std::move(services));
    ASSERT_TRUE(controller.Initialize(Lobby()));
    controller.Begin();
    ASSERT_TRUE(clock.RunUntil([&] { return controller.RoomsEnded() >= 1; }, 500000));
    clock.RunUntilIdle();
    EXPECT_FALSE(controller.StuckReport().has_value());
    EXPECT_FALSE(controller.Ended());
}

// The chapters of a campaign by code: only "Chapter_02" exists.
class OneChapter final : public domain::IDungeonSource {
public:
    explicit OneChapter(std::shared_ptr<const domain::DungeonData> dungeon) : dungeon_(std::move(dungeon)) {}
    std::shared_ptr<const domain::DungeonData> Dungeon(std::string_view code) override { return code == "Chapter_02" ? dungeon_ : nullptr; }

private:
    std::shared_ptr<const domain::DungeonData> dungeon_;
};

TEST_F(RunControllerTest, ACampaignRunPlaysItsChapterWithTheCampaignStepsAndAMissingChapterDoesNotStart) {
    OneChapter chapters(dungeon);
    tables::CampaignRow row{};
    row.Id = 1;
    row.CampaignCodeName = "Camp";
    row.DungeonCodes = "Chapter_02, Missing";
    const auto campaign = std::make_shared<const domain::Campaign>(domain::Campaign::FromSpec(row, &chapters));
    {
        RunController controller(Services(7, std::make_pair(1234, 5678)));
        RunStart start;
        start.Campaign = campaign;
        ASSERT_TRUE(controller.Initialize(start));
        EXPECT_EQ(controller.Field().Campaign(), campaign.get());
        controller.Begin();
        ASSERT_TRUE(clock.RunUntil([&] { return controller.RoomsEnded() >= 1 || controller.Ended(); }, 500000));
        ASSERT_FALSE(controller.Trace().empty());
        EXPECT_EQ(controller.Trace().front(), "CampaignSequenceStart");
        EXPECT_EQ(controller.Trace().back(), "CampaignSequenceDungeonRoomEnd");
    }
    log::LogCapture capture;
    RunController missing(Services(7, std::make_pair(1234, 5678)));
    RunStart start;
    start.Campaign = campaign;
    start.ChapterIndex = 1;
    EXPECT_FALSE(missing.Initialize(start));
    EXPECT_EQ(capture.Count(log::Level::Error, "has no chapter 1"), 1);
}

TEST_F(RunControllerTest, WithoutAGivenPairTheMapSeedsComeFromTheClockPort) {
    RunControllerServices services = Services(7, std::nullopt);
    services.ClockTicks = [] { return int64_t{0x7'0000'0001}; };
    RunController controller(std::move(services));
    ASSERT_TRUE(controller.Initialize(Lobby()));
    EXPECT_EQ(controller.MapSeed(), 1);
    EXPECT_EQ(controller.EncounterSeed(), -1640531527);
}

TEST_F(RunControllerTest, AutoPlayFightsTheBattleRoomsOfARunTheSameWayForTheSameSeeds) {
    auto autoPlayed = [&] {
        saves.Delete();
        RunControllerServices services = Services(7, std::make_pair(1234, 5678));
        services.MakePlayer = nullptr;
        return Play(std::move(services));
    };
    const Outcome first = autoPlayed();
    ASSERT_EQ(first.roomsEnded, 1) << (first.errors.empty() ? (first.ended ? "ended" : "") : first.errors.front());
    EXPECT_EQ(first.trace.back(), "DefaultSequenceDungeonRoomEnd");
    const Outcome again = autoPlayed();
    EXPECT_EQ(again.battleHash, first.battleHash);
    EXPECT_EQ(again.saveAtEnd, first.saveAtEnd);
}

TEST_F(RunControllerTest, ARunWithoutARunModeDoesNotStart) {
    log::LogCapture capture;
    RunController controller(Services(7, std::nullopt));
    EXPECT_FALSE(controller.Initialize(RunStart{}));
    EXPECT_EQ(capture.Count(log::Level::Error, "진입 모드 미상"), 1);
}

TEST(SeedTest, TheSeedPairComesFromTheClocksLowBits) {
    struct Case {
        int64_t ticks;
        int32_t map, encounter;
    };
    const Case cases[] = {{0, 0, 0}, {1, 1, -1640531527}, {0x1'0000'0002LL, 2, static_cast<int32_t>(2u * 0x9E3779B9u)}};
    for (const Case& c : cases) {
        const auto [map, encounter] = RunController::GenerateSeedPair(c.ticks);
        EXPECT_EQ(map, c.map) << c.ticks;
        EXPECT_EQ(encounter, c.encounter) << c.ticks;
    }
}

TEST(SeededPathChooserTest, ThePickIsThePathStreamsDrawForTheRoomAndChapterAndASingleRoomIsTakenAsIs) {
    struct Case {
        int32_t encounterSeed, chapter, node;
    };
    const Case cases[] = {{0, 0, -1}, {7, 1, 4}, {-1640531527, 3, 17}, {2147483647, 0, 0}};
    for (const Case& c : cases) {
        domain::ProceduralMapSession session(std::make_unique<domain::DungeonMap>(1, c.encounterSeed), c.chapter,
                                             std::make_shared<domain::MysteryOddsState>());
        domain::ProceduralMapSaveData at;
        at.CurrentNodeId = c.node;
        session.RestoreFromSave(&at);
        const std::string tag = "path_choice_" + std::to_string(c.chapter) + "_" + std::to_string(c.node);
        for (const int32_t count : {1, 2, 3, 7}) {
            auto stream = domain::StreamRoot(c.encounterSeed).CreateStream(tag);
            EXPECT_EQ(SeededPathChooser::PickIndex(session, count), stream.Next(0, count)) << tag << " of " << count;
        }
        EXPECT_EQ(SeededPathChooser::PickIndex(session, 1), 0) << tag;
        EXPECT_EQ(SeededPathChooser::PickIndex(session, 0), -1) << tag;
    }
}

// The run refills the record the store hands back at each save (the one of the save before
// last) and leaves a part as it stands when it still reads the same: whatever changed since that
// record was filled, each save's text is the one a new record would give, whichever record it
// refilled. The cases set the hero's first stat default before each save in turn.
TEST_F(RunControllerTest, WhatChangedBetweenSavesIsInTheNextSaveWhicheverRecordItRefills) {
    RunController controller(Services(7, std::make_pair(1234, 5678)));
    ASSERT_TRUE(controller.Initialize(Lobby()));
    ASSERT_NE(controller.Hero().GetStats(), nullptr);
    ASSERT_FALSE(controller.Hero().GetStats()->Gets().empty());
    core::Stat& stat = controller.Hero().GetStats()->Gets()[0];
    const float base = stat.DefaultValue();
    const struct {
        const char* name;
        std::vector<float> defaults;  // set before each save
    } cases[] = {
        {"changed after the refilled record's save", {base, base, base + 3}},
        {"changed before the other record's save", {base, base + 3, base + 3}},
        {"changed and changed back", {base, base + 3, base}},
        {"changed at every save", {base + 1, base + 2, base + 3, base + 4}},
        {"changed to minus zero and back", {0.0f, -0.0f, -0.0f, 0.0f, 0.0f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Read only after the last save: a read takes the kept record, and the saves after it
        // start on new ones.
        for (float value : c.defaults) {
            stat.SetDefaultValue(value);
            controller.SaveSession();
        }
        domain::ProceduralMapSaveData record;
        ASSERT_NO_FATAL_FAILURE(ReadLastSave(controller, record));
        ASSERT_FALSE(record.StatDefaultValues.empty());
        EXPECT_EQ(std::bit_cast<uint32_t>(record.StatDefaultValues[0]), std::bit_cast<uint32_t>(c.defaults.back()));
    }
}

// The same for the deck, whose states and names are written over those of the refilled record:
// a card added or removed between saves is in the next save as the run has it.
TEST_F(RunControllerTest, TheDeckChangedBetweenSavesIsInTheNextSaveWhicheverRecordItRefills) {
    RunController controller(Services(7, std::make_pair(1234, 5678)));
    ASSERT_TRUE(controller.Initialize(Lobby()));
    // Played to its first room's end: the run has its deck.
    controller.Begin();
    ASSERT_TRUE(clock.RunUntil([&] { return controller.RoomsEnded() >= 1 || controller.Ended(); }, 500000));
    GameUserRuntime& runtime = controller.Context().GameUserData()->Runtime();
    std::vector<domain::Card*>& cards = runtime.Cards();
    ASSERT_GE(cards.size(), 2u);
    const auto addCopyOfFirst = [&] { ASSERT_NE(runtime.AddCard(*cards.front(), true), nullptr); };
    const auto removeFirst = [&] { ASSERT_TRUE(runtime.RemoveCard(cards.front(), true)); };
    const auto keep = [] {};
    const struct {
        const char* name;
        std::vector<std::function<void()>> beforeEach;  // a change before each save
    } cases[] = {
        {"a card added after the refilled record's save", {keep, keep, addCopyOfFirst}},
        {"a card removed after the refilled record's save", {keep, keep, removeFirst}},
        {"added and removed again", {keep, addCopyOfFirst, removeFirst}},
        {"a change before every save", {addCopyOfFirst, addCopyOfFirst, removeFirst, removeFirst, addCopyOfFirst}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& change : c.beforeEach) {
            change();
            controller.SaveSession();
        }
        domain::ProceduralMapSaveData record;
        ASSERT_NO_FATAL_FAILURE(ReadLastSave(controller, record));
        ASSERT_EQ(record.CardCodeNames.size(), cards.size());
        ASSERT_EQ(record.CardStates.size(), cards.size());
        for (size_t i = 0; i < cards.size(); ++i) {
            EXPECT_EQ(record.CardCodeNames[i], cards[i]->CodeName().view()) << "card " << i;
            EXPECT_EQ(record.CardStates[i].Code, cards[i]->CodeName().view()) << "card " << i;
        }
    }
}

TEST(SaveStoreTest, AnOlderSnapshotNeverReplacesANewerOne) {
    InProcessRunSaveStore store;
    EXPECT_TRUE(store.Save("second", 2, "1.0"));
    EXPECT_FALSE(store.Save("first", 1, "1.0"));
    EXPECT_FALSE(store.Save("again", 2, "1.0"));
    EXPECT_EQ(store.Load(), "second");
    EXPECT_TRUE(store.Save("third", 3, "0.9"));
    EXPECT_EQ(store.Load(), "third");
    store.Delete();
    EXPECT_FALSE(store.Load().has_value());
    EXPECT_TRUE(store.Save("fresh", 0, "1.0"));
}

// A save handed over as its record reads back as the record's text, formatted from what the
// record held when it was saved, and takes part in the sequence order like a text.
TEST(SaveStoreTest, ARecordSavedReadsBackAsItsTextAndKeepsTheOrder) {
    domain::ProceduralMapSaveData record;
    record.ChapterIndex = 2;
    record.MapSeed = 77;
    record.VisitedNodeIds = {1, 4, 9};
    const std::string text = record.ToJson();

    InProcessRunSaveStore store;
    EXPECT_TRUE(store.SaveRecord(record, 5, "1.0"));
    record.MapSeed = 78;  // a later change of the caller's copy is not the save's
    EXPECT_FALSE(store.SaveRecord(record, 4, "1.0"));
    EXPECT_FALSE(store.Save("older", 5, "1.0"));
    EXPECT_EQ(store.LastSequence(), 5);
    EXPECT_EQ(store.Load(), text);
    EXPECT_EQ(store.Load(), text);  // read again, the same
    EXPECT_EQ(store.SaveCount(), 1);

    // A text after a record replaces it, and a record after a text.
    EXPECT_TRUE(store.Save("text", 6, "1.0"));
    EXPECT_EQ(store.Load(), "text");
    EXPECT_TRUE(store.SaveRecord(record, 7, "1.0"));
    EXPECT_EQ(store.Load(), record.ToJson());

    // A record never read is gone with the save.
    EXPECT_TRUE(store.SaveRecord(record, 8, "1.0"));
    store.Delete();
    EXPECT_FALSE(store.Load().has_value());
    EXPECT_EQ(store.LastSequence(), -1);
    EXPECT_TRUE(store.SaveRecord(record, 0, "1.0"));
    store.Preload("earlier process");
    EXPECT_EQ(store.Load(), "earlier process");
}


// A record handed over with its storage is the save from then on, whatever its giver does with
// what the store left in its hands; an older one is refused and stays with its giver as it was.
TEST(SaveStoreTest, ARecordExchangedIsTheSaveWhateverItsGiverDoesNext) {
    const auto recordOf = [](int32_t seed) {
        auto record = std::make_unique<domain::ProceduralMapSaveData>();
        record->MapSeed = seed;
        record->VisitedNodeIds = {seed, seed + 1};
        record->CardCodeNames = {"Card_" + std::to_string(seed)};
        return record;
    };
    InProcessRunSaveStore store;
    std::unique_ptr<domain::ProceduralMapSaveData> held = recordOf(1);
    const domain::ProceduralMapSaveData* first = held.get();
    ASSERT_TRUE(store.ExchangeRecord(held, 3, "1.0"));
    EXPECT_EQ(held, nullptr);  // nothing kept before: nothing to give back

    held = recordOf(9);
    ASSERT_TRUE(store.ExchangeRecord(held, 4, "1.0"));
    // The giver gets the first save's record back, and refills it for the next save.
    ASSERT_EQ(held.get(), first);
    held->Clear();
    held->MapSeed = 8;
    ASSERT_TRUE(store.ExchangeRecord(held, 5, "1.0"));
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(*held, *recordOf(9));
    // Refilling what came back leaves the save alone.
    held->Clear();
    held->MapSeed = 5;
    domain::ProceduralMapSaveData eight;
    eight.MapSeed = 8;
    const std::string kept = eight.ToJson();
    EXPECT_EQ(store.Load(), kept);

    std::unique_ptr<domain::ProceduralMapSaveData> older = recordOf(2);
    EXPECT_FALSE(store.ExchangeRecord(older, 5, "1.0"));
    ASSERT_NE(older, nullptr);
    EXPECT_EQ(*older, *recordOf(2));
    EXPECT_EQ(store.Load(), kept);
    EXPECT_EQ(store.LastSequence(), 5);
    EXPECT_EQ(store.SaveCount(), 3);

    // Exchanged after a text, and a text after a record.
    ASSERT_TRUE(store.Save("text", 6, "1.0"));
    held = recordOf(6);
    ASSERT_TRUE(store.ExchangeRecord(held, 7, "1.0"));
    EXPECT_EQ(store.Load(), recordOf(6)->ToJson());
    held = recordOf(7);
    ASSERT_TRUE(store.ExchangeRecord(held, 8, "1.0"));
    ASSERT_TRUE(store.Save("later", 9, "1.0"));
    EXPECT_EQ(store.Load(), "later");
}

// What a run asked its sound service for, in order.
class HeardSounds final : public managers::ISoundService {
public:
    std::vector<std::string> heard;
    float BgmVolume() const override { return 1; }
    void SetBgmVolume(float) override {}
    float SfxVolume() const override { return 1; }
    void SetSfxVolume(float) override {}
    bool IsBgmMuted() const override { return false; }
    void SetIsBgmMuted(bool) override {}
    bool IsSfxMuted() const override { return false; }
    void SetIsSfxMuted(bool) override {}
    void Initialize(managers::IPopupEvents*, const domain::IIODatabaseService*) override {}
    void Cleanup(managers::IPopupEvents*) override {}
    void PlayBGM(std::string_view id) override { heard.push_back("bgm " + std::string(id)); }
    void StopBGM(float) override { heard.push_back("stop"); }
    void PlaySceneBGM(managers::SceneType) override { heard.push_back("scene"); }
    void PlayRoomBGM(domain::RoomType room) override { heard.push_back("room " + std::string(core::EnumName(room))); }
    void PlayMapBGM(std::string_view key) override { heard.push_back("map " + std::string(key)); }
    void ResumeMapBGM() override { heard.push_back("resume"); }
    void PlaySFX(std::string_view id) override { heard.push_back("sfx " + std::string(id)); }
    void StopSFX(std::string_view) override {}
    void PauseAll() override {}
    void UnpauseAll() override {}
};

// The run asks for its map's music when the map is made, for the room's music when a room is
// set up and for the map's music again when the room ends; the battle's effects go to the same
// service. None of it changes the run.
TEST_F(RunControllerTest, TheRunAsksForTheMapsAndTheRoomsMusicAndTheBattlesEffectsWithoutChangingTheRun) {
    const Outcome silent = Play(Services(7, std::make_pair(1234, 5678)));
    saves.Delete();
    struct Case {
        const char* name;
        std::string mapAddress;
        std::vector<std::string> mapCalls;
    };
    ASSERT_NE(dungeon->CodeName, "Chapter_01");
    for (const Case& c : {Case{"a map with an address", "Chapter_01", {"map Chapter_01"}},
                          Case{"a generated map, by its chapter's code", "", {"map " + dungeon->CodeName}}}) {
        SCOPED_TRACE(c.name);
        dungeon->MapAddressableKey = c.mapAddress;
        HeardSounds sounds;
        RunControllerServices services = Services(7, std::make_pair(1234, 5678));
        services.Battle.Sound = &sounds;
        std::string roomType;
        {
            RunController controller(std::move(services));
            ASSERT_TRUE(controller.Initialize(Lobby()));
            controller.Begin();
            ASSERT_TRUE(clock.RunUntil([&] { return controller.RoomsEnded() >= 1 || controller.Ended(); }, 500000));
            ASSERT_EQ(controller.RoomsEnded(), 1);
            roomType = core::EnumName(domain::MapRoomTypeMapper::ToLegacy(controller.Field().CurrentNode()));
            EXPECT_EQ(controller.Trace(), silent.trace);
            text::ValueHash hash("run");
            for (const auto& entry : controller.Context().BattleLog().Entries()) hash.Add(std::string_view(entry->Text()));
            EXPECT_EQ(hash.Value(), silent.battleHash);
        }
        saves.Delete();
        std::vector<std::string> music, effects;
        for (const std::string& h : sounds.heard) (h.starts_with("sfx ") ? effects : music).push_back(h);
        std::vector<std::string> expected = c.mapCalls;
        expected.push_back("room " + roomType);
        expected.push_back("resume");
        EXPECT_EQ(music, expected);
        const auto hit = [](const std::string& h) { return h == "sfx sfx_common_hit_1" || h == "sfx sfx_hero_attack_critical"; };
        EXPECT_TRUE(std::any_of(effects.begin(), effects.end(), hit)) << ::testing::PrintToString(effects);
        // The effects are the battle's: between the room's music and the room's end.
        const auto room = std::find(sounds.heard.begin(), sounds.heard.end(), "room " + roomType);
        const auto firstEffect = std::find_if(sounds.heard.begin(), sounds.heard.end(), [](const std::string& h) { return h.starts_with("sfx "); });
        EXPECT_LT(room - sounds.heard.begin(), firstEffect - sounds.heard.begin());
        EXPECT_EQ(sounds.heard.back(), "resume");
    }
    dungeon->MapAddressableKey.clear();
}

// What the battle rooms asked their intro to start, in order.
class IntroRecorder final : public IBattleIntro {
public:
    void StartBattle(domain::MapRoomType roomType) override { started.push_back(roomType); }
    std::vector<domain::MapRoomType> started;
};

// Each battle room starts the bound intro with its node's room type and plays the start sound
// before the battle's own effects; nothing waits on either, so the run with an intro and a sound
// service is the silent run without them.
TEST_F(RunControllerTest, ABattleRoomStartsItsIntroWithTheRoomTypeAndTheStartSoundWithoutChangingTheRun) {
    const Outcome silent = Play(Services(7, std::make_pair(1234, 5678)));
    saves.Delete();
    ASSERT_EQ(silent.roomsEnded, 1);
    HeardSounds sounds;
    IntroRecorder intro;
    RunControllerServices services = Services(7, std::make_pair(1234, 5678));
    services.Battle.Sound = &sounds;
    services.BattleIntro = &intro;
    domain::MapRoomType roomType{};
    {
        RunController controller(std::move(services));
        ASSERT_TRUE(controller.Initialize(Lobby()));
        controller.Begin();
        ASSERT_TRUE(clock.RunUntil([&] { return controller.RoomsEnded() >= 1 || controller.Ended(); }, 500000));
        ASSERT_EQ(controller.RoomsEnded(), 1);
        ASSERT_NE(controller.Field().CurrentNode(), nullptr);
        roomType = controller.Field().CurrentNode()->RoomType();
        EXPECT_EQ(controller.Trace(), silent.trace);
        text::ValueHash hash("run");
        for (const auto& entry : controller.Context().BattleLog().Entries()) hash.Add(std::string_view(entry->Text()));
        EXPECT_EQ(hash.Value(), silent.battleHash);
    }
    saves.Delete();
    EXPECT_EQ(intro.started, std::vector<domain::MapRoomType>{roomType});
    const auto start = std::string("sfx ") + std::string(RunController::StartBattleSfx);
    EXPECT_EQ(std::count(sounds.heard.begin(), sounds.heard.end(), start), 1);
    const auto firstEffect = std::find_if(sounds.heard.begin(), sounds.heard.end(), [](const std::string& h) { return h.starts_with("sfx "); });
    ASSERT_NE(firstEffect, sounds.heard.end());
    EXPECT_EQ(*firstEffect, start) << "the start sound comes before the battle's effects";

    // Without an intro the start sound still plays.
    HeardSounds alone;
    services = Services(7, std::make_pair(1234, 5678));
    services.Battle.Sound = &alone;
    {
        RunController controller(std::move(services));
        ASSERT_TRUE(controller.Initialize(Lobby()));
        controller.Begin();
        ASSERT_TRUE(clock.RunUntil([&] { return controller.RoomsEnded() >= 1 || controller.Ended(); }, 500000));
    }
    saves.Delete();
    EXPECT_EQ(std::count(alone.heard.begin(), alone.heard.end(), start), 1);
}

// A battle node's card scenario gives the coming battle its scripted draw order from the lookup's
// rows (the empty codes of the authored list dropped); a node without one, or a scenario without
// rows (with a warning), leaves the battle to the seeded order and drops the former queue.
TEST_F(RunControllerTest, ABattleNodesCardScenarioSetsTheScriptedDrawOrder) {
    auto graph = tables::testing::ChainGraph(3);
    auto* room = dynamic_cast<domain::BattleRoomNode*>(graph->Nodes[1].get());
    ASSERT_NE(room, nullptr);
    room->CardDraw = {"Strike", "", "Bash"};
    const std::string scenario = "D9__n" + std::to_string(room->NodeId);
    lookup.PrimeGraphs(tables::testing::Graphs({{"D9", graph}}));
    ASSERT_EQ(lookup.CardDrawsForScenario(scenario)->size(), 2u);

    RunController controller(Services(7, std::make_pair(1234, 5678)));
    HeadlessBattleContext& context = controller.Context();
    struct Case {
        const char* name;
        bool hasNode;
        std::string scenario;
        std::vector<std::string> codes;  // empty: no queue
        int warnings;
    };
    const std::vector<Case> cases = {
        {"scripted", true, scenario, {"Strike", "Bash"}, 0},
        {"no node", false, "", {}, 0},
        {"scripted again", true, scenario, {"Strike", "Bash"}, 0},
        {"no scenario", true, "", {}, 0},
        {"scripted once more", true, scenario, {"Strike", "Bash"}, 0},
        {"scenario without rows", true, "D9__n99", {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        domain::MapNode node(2, 0, 1);
        node.CardScenarioId = c.scenario;
        log::LogCapture capture;
        GameSequenceBattle::SetupOnboardingCardQueue(controller, c.hasNode ? &node : nullptr);
        EXPECT_EQ(capture.Count(log::Level::Warning, "[DeterministicCardDraw] CardScenarioId '" + c.scenario + "' 행 없음"), c.warnings);
        battle::OnboardingCardQueue* queue = context.OnboardingCardQueue();
        EXPECT_EQ(context.CardTable().ScriptedDraw(), queue);
        if (c.codes.empty()) {
            EXPECT_EQ(queue, nullptr);
            continue;
        }
        ASSERT_NE(queue, nullptr);
        EXPECT_EQ(queue->ScenarioId(), c.scenario);
        std::vector<std::string> codes;
        for (std::string code; queue->TryDequeue(code);) codes.push_back(code);
        EXPECT_EQ(codes, c.codes);
    }
}

// A fresh entry's first map opens with the chapter intro and no later map does; the dungeon has
// no display name, so the intro names none and says so in the log. A resumed run has no intro.
TEST_F(RunControllerTest, OnlyTheFirstMapOfAFreshEntryOpensWithTheChapterIntro) {
    OpeningRecorder recorder;
    roomLimit = 3;
    RunControllerServices services = Services(7, std::make_pair(1234, 5678));
    services.PathChooser = &recorder;
    std::string firstSave;
    {
        log::LogCapture log;
        RunController controller(std::move(services));
        ASSERT_TRUE(controller.Initialize(Lobby()));
        EXPECT_TRUE(controller.Field().MapIntroPending());
        controller.Begin();
        ASSERT_TRUE(clock.RunUntil([&] { return controller.RoomsEnded() >= 2 || controller.Ended(); }, 2000000));
        ASSERT_GE(recorder.openings.size(), 2u);
        const auto& intro = recorder.openings[0].Intro;
        ASSERT_TRUE(intro.has_value());
        EXPECT_EQ(intro->ActText, text::LocalizeFormat("Code.Campaign.Act", 1));
        EXPECT_EQ(intro->DungeonName, "");
        EXPECT_TRUE(intro->IsSingle) << "a lobby dungeon run has one chapter";
        for (size_t i = 1; i < recorder.openings.size(); ++i) EXPECT_FALSE(recorder.openings[i].Intro) << "choice " << i;
        EXPECT_FALSE(controller.Field().MapIntroPending());
        EXPECT_TRUE(log.Contains("CodeName='Chapter_02'"));
        firstSave = saves.Load().value_or("");
    }
    ASSERT_FALSE(firstSave.empty());
    saves.Preload(firstSave);
    OpeningRecorder resumed;
    RunControllerServices again = Services(7, std::make_pair(1234, 5678));
    again.PathChooser = &resumed;
    RunController controller(std::move(again));
    ASSERT_TRUE(controller.Initialize(Lobby()));
    EXPECT_FALSE(controller.Field().MapIntroPending());
    controller.Begin();
    ASSERT_TRUE(clock.RunUntil([&] { return controller.RoomsEnded() >= 1 || controller.Ended(); }, 500000));
    ASSERT_FALSE(resumed.openings.empty());
    for (const MapOpening& opening : resumed.openings) EXPECT_FALSE(opening.Intro);
}

}  // namespace
}  // namespace cb::run
