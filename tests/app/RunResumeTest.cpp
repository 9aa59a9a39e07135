// Runs of the sample campaign closed in a room of each kind it has (in any chapter), with an
// event's choice open, and on the map between rooms, and played again from the save file they
// left: the played-again run resumes at the save and ends as the run that was never closed. A run
// closed on a later chapter's map comes back to that map.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <numeric>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/app/ShippedRunData.h"
#include "app/LogLanguage.h"
#include "app/RunSession.h"
#include "app/RunSimulateCommand.h"
#include "domain/dungeon/MapNode.h"
#include "domain/dungeon/MapRoomType.h"
#include "domain/graph/mystery/IMysteryView.h"
#include "platform/async/Awaitables.h"
#include "platform/base/Log.h"
#include "platform/engine/PosixFileSystem.h"
#include "platform/loop/FrameLoop.h"
#include "platform/loop/VirtualClock.h"
#include "run/context/HeadlessBattleContext.h"
#include "run/controller/FileRunSaveStore.h"
#include "run/controller/GameSequenceState.h"
#include "run/controller/IRunSaveStore.h"
#include "run/controller/IPathChooser.h"
#include "run/controller/RunController.h"
#include "run/field/GameProceduralMapHandler.h"
#include "run/rooms/RunSeams.h"
#include "run/rooms/SeededMysteryView.h"
#include "support/Corpus.h"

namespace cb::app {
namespace {

// What the run had done when it wrote its last save: the rooms ended and the battles fought
// in this process (a resumed process counts only its own).
struct AtSave {
    int32_t Rooms = 0;
    int32_t Battles = 0;
};

int32_t BattlesSoFar(run::RunController& run) {
    return static_cast<int32_t>(std::count(run.Trace().begin(), run.Trace().end(), std::string("DefaultSequenceBattle")));
}

// The save file of the program, noting what the run had done at each save it kept.
class NotingSaves final : public run::IRunSaveStore {
public:
    NotingSaves(run::IRunSaveStore& file, std::function<AtSave()> now) : file_(file), now_(std::move(now)) {}
    bool Save(const std::string& text, int64_t sequence, const std::string& appVersion) override {
        if (!file_.Save(text, sequence, appVersion)) return false;
        last = now_();
        ++saves;
        return true;
    }
    std::optional<std::string> Load() const override { return file_.Load(); }
    void Delete() override { file_.Delete(); }
    int64_t LastSequence() const override { return file_.LastSequence(); }
    AtSave last;
    int32_t saves = 0;

private:
    run::IRunSaveStore& file_;
    std::function<AtSave()> now_;
};

// A person on the map: they take a frame over each choice (so the run can be closed while it
// waits for them) and choose as the seeded bot does.
class UnhurriedChooser final : public run::IPathChooser {
public:
    platform::async::Task<domain::MapNode*> ChooseAsync(const domain::ProceduralMapSession& session,
                                                        const std::vector<domain::MapNode*>& offered,
                                                        platform::async::CancellationToken ct) override {
        {
            auto frame = platform::async::NextFrame(ct);
            co_await frame;
        }
        const int32_t index = run::SeededPathChooser::PickIndex(session, static_cast<int32_t>(offered.size()));
        co_return index < 0 ? nullptr : offered[static_cast<size_t>(index)];
    }
};

// What the person has been asked and not answered yet.
struct Waiting {
    bool EventChoice = false;
};

// A person in an event room: they take a frame over each choice (so the run can be closed while
// the event waits for them) and choose as the seeded bot does on the room's seed.
class UnhurriedEvent final : public domain::IMysteryView {
public:
    UnhurriedEvent(int32_t roomSeed, Waiting& waiting) : bot_(roomSeed), waiting_(waiting) {}
    platform::async::Task<void> ShowLineAsync(std::string text, domain::DialogueType type, domain::EventNpcAniName anim,
                                              platform::async::CancellationToken ct) override {
        return bot_.ShowLineAsync(std::move(text), type, anim, ct);
    }
    platform::async::Task<int32_t> PickAsync(std::vector<domain::MROption> options, platform::async::CancellationToken ct) override {
        {
            // Noted while it waits; the note ends with the wait, also when the run is closed then.
            struct Asked {
                Waiting& waiting;
                explicit Asked(Waiting& w) : waiting(w) { waiting.EventChoice = true; }
                ~Asked() { waiting.EventChoice = false; }
            } asked(waiting_);
            auto frame = platform::async::NextFrame(ct);
            co_await frame;
        }
        auto pick = bot_.PickAsync(std::move(options), ct);
        co_return co_await pick;
    }
    void PlayNpcAnim(domain::EventNpcAniName anim) override { bot_.PlayNpcAnim(anim); }
    platform::async::Task<void> EndAsync(platform::async::CancellationToken ct) override { return bot_.EndAsync(ct); }

private:
    run::SeededMysteryView bot_;
    Waiting& waiting_;
};

// Where a run may be closed: the kind of its room and the step it is in, or what it waits for.
struct ClosePoint {
    std::string Name;
    std::function<bool(run::RunController&, const Waiting&)> Here;
};

std::optional<domain::MapRoomType> RoomOf(run::RunController& run) {
    const domain::MapNode* node = run.Field().CurrentNode();
    if (!node) return std::nullopt;
    return node->RoomType();
}

std::string_view StepOf(run::RunController& run) {
    const run::GameSequenceState* step = run.Sequence().CurrentState();
    return step ? step->Name() : std::string_view{};
}

bool InRoom(run::RunController& run, domain::MapRoomType type, std::string_view step) {
    return RoomOf(run) == type && StepOf(run) == step;
}

// Anywhere in a room of that kind once it was chosen on the map: its set-up, its own step, its
// event, its end and its rewards (not the chapter advance or the result that may follow it).
bool PastTheMapIn(run::RunController& run, domain::MapRoomType type) {
    const std::string_view step = StepOf(run);
    return RoomOf(run) == type && step != "DefaultSequencePath" && step != "CampaignSequenceChapterAdvance" &&
           step != "CampaignSequenceResult" && step != "DefaultSequenceResult";
}

// Every kind of room the sample campaign has, in its first chapter (an authored map) and in the
// later ones (generated maps, which add treasure rooms), with an event waiting for a choice and
// the map between rooms.
const std::vector<ClosePoint>& ClosePoints() {
    using domain::MapRoomType;
    enum Chapters { First = 1, Later = 2, Both = 3 };
    struct Kind {
        const char* Name;
        std::function<bool(run::RunController&, const Waiting&)> Here;
        Chapters In;
    };
    static const std::vector<ClosePoint> points = [] {
        const Kind kinds[] = {
            {"battle", [](run::RunController& r, const Waiting&) { return InRoom(r, MapRoomType::Monster, "DefaultSequenceBattle"); }, Both},
            {"elite", [](run::RunController& r, const Waiting&) { return InRoom(r, MapRoomType::Elite, "DefaultSequenceBattle"); }, Both},
            {"boss", [](run::RunController& r, const Waiting&) { return InRoom(r, MapRoomType::Boss, "DefaultSequenceBattle"); }, Both},
            // A mystery room plays its event before the room ends, outside the map.
            {"mystery", [](run::RunController& r, const Waiting&) { return PastTheMapIn(r, MapRoomType::Mystery); }, Both},
            {"rest", [](run::RunController& r, const Waiting&) { return PastTheMapIn(r, MapRoomType::Rest); }, Both},
            {"shop", [](run::RunController& r, const Waiting&) { return PastTheMapIn(r, MapRoomType::Shop); }, Both},
            {"treasure", [](run::RunController& r, const Waiting&) { return PastTheMapIn(r, MapRoomType::Treasure); }, Later},
            // An event (a mystery room's, a rest or treasure room's special room) waiting for a choice.
            {"event", [](run::RunController&, const Waiting& w) { return w.EventChoice; }, Both},
            // On the map, choosing the next room after at least one room of the chapter has ended.
            {"map", [](run::RunController& r, const Waiting&) {
                 return StepOf(r) == "DefaultSequencePath" && r.Field().CurrentNode() &&
                        r.Field().CurrentNode()->RoomType() != MapRoomType::Start;
             }, Both},
        };
        std::vector<ClosePoint> all;
        for (const Kind& kind : kinds) {
            const auto here = kind.Here;
            if (kind.In & First)
                all.push_back({std::string(kind.Name) + ", first chapter", [here](run::RunController& r, const Waiting& w) {
                                   return r.Field().CampaignChapterIndex() == 0 && here(r, w);
                               }});
            if (kind.In & Later)
                all.push_back({std::string(kind.Name) + ", later chapter", [here](run::RunController& r, const Waiting& w) {
                                   return r.Field().CampaignChapterIndex() > 0 && here(r, w);
                               }});
        }
        return all;
    }();
    return points;
}

struct Ending {
    bool Ended = false;
    bool Success = false;
    int32_t Chapter = 0;
    float Hp = 0;
    std::vector<int32_t> Visited;
    std::vector<std::string> LastBattleLog;
    int32_t Rooms = 0;
    int32_t Battles = 0;
    std::string Summary;
    // The result's routes, a line per chapter: its index, name and room kinds.
    std::vector<std::string> Routes;
};

std::vector<std::string> RouteLines(const std::vector<run::ChapterRoute>& routes) {
    std::vector<std::string> lines;
    for (const run::ChapterRoute& route : routes) {
        std::string line = std::to_string(route.ChapterIndex) + " " + route.Name + ":";
        for (const domain::RoomType room : route.Rooms) line += " " + std::to_string(static_cast<int32_t>(room));
        lines.push_back(std::move(line));
    }
    return lines;
}

class RunResumeTest : public test::ShippedRunSuite {
protected:

    static std::string SummaryOf(int32_t seed, const RunOutcome& outcome) {
        std::ostringstream out, err;
        RunSummary summary(1, out, err);
        EXPECT_TRUE(summary.Take(0, seed, outcome)) << err.str();
        summary.Print();
        return out.str();
    }

    static Ending EndOf(int32_t seed, PlayedRun& run, bool inTime, const run::RecordingResultPresenter& results) {
        Ending end;
        if (results.Result()) end.Routes = RouteLines(results.Result()->Routes);
        run::RunController& controller = run.Controller();
        end.Success = controller.EndedInSuccess();
        end.Chapter = controller.Field().CampaignChapterIndex();
        end.Hp = controller.Hero().CurrentHp();
        for (const domain::MapNode* node : controller.VisitedNodes()) end.Visited.push_back(node->Id());
        for (const auto& entry : controller.Context().BattleLog().Entries()) end.LastBattleLog.emplace_back(entry->Key());
        const RunOutcome outcome = run.Finish(inTime);
        end.Ended = outcome.Ended;
        end.Rooms = outcome.Rooms;
        end.Battles = outcome.Battles;
        end.Summary = SummaryOf(seed, outcome);
        return end;
    }

    // One process of the game over the save file `file` (none: a save kept in the process, for a
    // run that is never closed, which spares it the file's writes to disk): a new run (`fresh`)
    // or the saved one, played until it ends, or closed once `closeHere` holds (then no ending is
    // given). Every point of the table the run passes is noted in `passed`.
    struct Process {
        std::optional<Ending> End;
        bool Restored = false;
        bool Closed = false;
        AtSave LastSave;
        int32_t Saves = 0;
        // The chapter and the rooms offered on the map when the run was closed.
        int32_t ChapterAtClose = -1;
        std::vector<int32_t> OfferedAtClose;
        std::vector<std::string> Passed;
    };
    static Process Play(int32_t seed, const std::optional<std::filesystem::path>& file, bool fresh, const ClosePoint* closeHere) {
        Process process;
        platform::engine::PosixFileSystem files;
        std::unique_ptr<run::IRunSaveStore> store;
        if (file) store = std::make_unique<run::FileRunSaveStore>(files, *file);
        else store = std::make_unique<run::InProcessRunSaveStore>();
        run::IRunSaveStore& saveFile = *store;
        RunWorld world(*shipped_->tables->Service().Lookup(), *shipped_->inputs);
        EXPECT_TRUE(world.PrimeChapterGraphs());
        platform::loop::VirtualClock clock(world.Frames(), 1000.0);
        // Outlives the run, whose event views note into it until they end.
        Waiting waiting;
        std::unique_ptr<PlayedRun> run;
        NotingSaves saves(saveFile, [&run]() -> AtSave {
            if (!run || !run->Started()) return {};
            return {run->Controller().RoomsEnded(), BattlesSoFar(run->Controller())};
        });
        UnhurriedChooser chooser;
        // The result as the program's own recorder keeps it: its leave deletes the save.
        run::RecordingResultPresenter results([&saveFile] { saveFile.Delete(); });
        RunParams params;
        params.Results = &results;
        params.MakeMysteryView = [&waiting](int32_t roomSeed) { return std::make_unique<UnhurriedEvent>(roomSeed, waiting); };
        params.Seed = seed;
        params.ReviveByAd = true;
        params.PathChooser = &chooser;
        params.Saves = &saves;
        params.FreshRestart = fresh;
        run = world.Prepare(params);
        EXPECT_TRUE(run->Started());
        if (!run->Started()) return process;
        process.Restored = run->Restored();
        run->Enter();
        bool inTime = clock.RunUntil(
            [&] {
                if (run->Ended()) return true;
                for (const ClosePoint& point : ClosePoints()) {
                    if (std::find(process.Passed.begin(), process.Passed.end(), point.Name) == process.Passed.end() &&
                        point.Here(run->Controller(), waiting))
                        process.Passed.emplace_back(point.Name);
                }
                return closeHere && closeHere->Here(run->Controller(), waiting);
            },
            4000000);
        process.LastSave = saves.last;
        process.Saves = saves.saves;
        if (closeHere && inTime && !run->Ended()) {
            // Closing the window: the run's waiting tasks end while it and its views still live.
            process.Closed = true;
            process.ChapterAtClose = run->Controller().Field().CampaignChapterIndex();
            for (const domain::MapNode* node : run->Controller().GetAvailableNextNodes()) process.OfferedAtClose.push_back(node->Id());
            world.Frames().Scheduler().Shutdown();
            run.reset();
            return process;
        }
        (void)clock.StepFrame();
        process.End = EndOf(seed, *run, inTime, results);
        world.Frames().Scheduler().Shutdown();
        run.reset();
        return process;
    }

};

// Closed in each kind of room and on the map, the run played again resumes from its save and
// ends as the run never closed: the same ending, the same rooms walked, the same last battle, and
// the rooms and battles of both processes together are the uninterrupted run's.
TEST_F(RunResumeTest, ARunClosedInAnyRoomResumesFromItsSaveAndEndsAsTheRunNeverClosed) {
    std::vector<std::string> covered;
    // Sixteen seeds in a row, then two whose runs go where those do not: the first chapter's shop
    // lies on a path none of the sixteen takes, and none meets a later chapter's event waiting
    // for a choice.
    std::vector<int32_t> offsets(16);
    std::iota(offsets.begin(), offsets.end(), 0);
    offsets.insert(offsets.end(), {36, 145});
    for (size_t k = 0; k < offsets.size() && covered.size() < ClosePoints().size(); ++k) {
        const int32_t seed = SimulatedRunSeed(700 + offsets[k], 0);
        SCOPED_TRACE(seed);
        testsupport::TempDir folder;
        const Process through = Play(seed, std::nullopt, true, nullptr);
        ASSERT_TRUE(through.End.has_value());
        ASSERT_TRUE(through.End->Ended);
        EXPECT_FALSE(through.Restored);
        for (const ClosePoint& point : ClosePoints()) {
            if (std::find(covered.begin(), covered.end(), point.Name) != covered.end()) continue;
            if (std::find(through.Passed.begin(), through.Passed.end(), point.Name) == through.Passed.end()) continue;
            SCOPED_TRACE(point.Name);
            covered.emplace_back(point.Name);
            const std::filesystem::path file = folder.Path() / ("point" + std::to_string(covered.size())) / "run.json";
            const Process closed = Play(seed, file, true, &point);
            ASSERT_TRUE(closed.Closed) << "the run reaches the point it passed uninterrupted";
            ASSERT_GT(closed.Saves, 0) << "a run closed in a room has saved";
            const Process again = Play(seed, file, false, nullptr);
            EXPECT_TRUE(again.Restored) << "playing again resumes the saved run";
            ASSERT_TRUE(again.End.has_value());
            const Ending& want = *through.End;
            const Ending& got = *again.End;
            EXPECT_TRUE(got.Ended);
            EXPECT_EQ(got.Success, want.Success);
            EXPECT_EQ(got.Chapter, want.Chapter);
            EXPECT_EQ(got.Hp, want.Hp);
            EXPECT_EQ(got.Visited, want.Visited);
            EXPECT_EQ(got.LastBattleLog, want.LastBattleLog);
            // The result shows every chapter's route, those walked before the close too.
            EXPECT_FALSE(want.Routes.empty());
            EXPECT_EQ(got.Routes, want.Routes);
            EXPECT_EQ(closed.LastSave.Rooms + got.Rooms, want.Rooms) << "the rooms after the save are played once";
            EXPECT_EQ(closed.LastSave.Battles + got.Battles, want.Battles) << "the battles after the save are fought once";
        }
    }
    for (const ClosePoint& point : ClosePoints())
        EXPECT_NE(std::find(covered.begin(), covered.end(), point.Name), covered.end()) << "no run of these seeds closes in: " << point.Name;
}

// Closed on the second chapter's map, the run played again comes back to that chapter's map (not
// to the first chapter's, whose authored map is built otherwise) with the same rooms offered.
TEST_F(RunResumeTest, ARunClosedOnALaterChaptersMapResumesOnThatMap) {
    const ClosePoint secondMap{"second chapter's map", [](run::RunController& r, const Waiting&) {
                                   return r.Field().CampaignChapterIndex() == 1 && StepOf(r) == "DefaultSequencePath" &&
                                          !r.GetAvailableNextNodes().empty();
                               }};
    int32_t compared = 0;
    for (int32_t i = 0; i < 6 && compared < 2; ++i) {
        const int32_t seed = SimulatedRunSeed(700 + i, 0);
        SCOPED_TRACE(seed);
        testsupport::TempDir folder;
        const std::filesystem::path file = folder.Path() / "run.json";
        const Process closed = Play(seed, file, true, &secondMap);
        if (!closed.Closed) continue;
        const Process again = Play(seed, file, false, &secondMap);
        EXPECT_TRUE(again.Restored);
        ASSERT_TRUE(again.Closed) << "the resumed run waits on the second chapter's map";
        EXPECT_EQ(again.ChapterAtClose, 1);
        EXPECT_FALSE(closed.OfferedAtClose.empty());
        EXPECT_EQ(again.OfferedAtClose, closed.OfferedAtClose);
        ++compared;
    }
    EXPECT_EQ(compared, 2) << "too few runs of these seeds reach the second chapter";
}

}  // namespace
}  // namespace cb::app
