// The game in a real X server: the program itself under Xvfb, clicked from outside its process
// with xdotool. It plays the same run as `simulate`, shows the abandon question when its back
// button is clicked (the window's picture compared with a golden), leaves at once when it is
// told to close with its run saved, and resumes that run the next time; its stage, auto-played
// on a slow clock, is pictured at the moments a battle reaches. Skipped, saying why,
// only where Xvfb cannot start. Every process it starts is killed when the test ends. And a whole
// run played by pointer events on every screen, led by the program's own lines about what waits
// for the person, against the headless run making the same choices.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <iostream>
#include <map>
#include <set>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/app/PersonsRunChoices.h"
#include "tests/app/ShippedRunData.h"
#include "app/App.h"
#include "app/RunSession.h"
#include "app/RunSimulateCommand.h"
#include "battle/autodrive/AutoPlayController.h"
#include "core/helpers/IRandomSource.h"
#include "domain/graph/mystery/IMysteryView.h"
#include "platform/loop/FrameLoop.h"
#include "platform/loop/VirtualClock.h"
#include "platform/render/Screenshot.h"
#include "run/context/HeadlessBattleContext.h"
#include "run/context/HeadlessCasePorts.h"
#include "run/controller/GameSequenceState.h"
#include "run/data/GameUserData.h"
#include "run/data/SeededRandomSource.h"
#include "run/rooms/ShopSession.h"
#include "support/Corpus.h"
#include "tests/fixtures/render/Golden.h"

extern char** environ;

namespace cb::app {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string LastLine(const std::string& text) {
    const size_t end = text.find_last_not_of('\n');
    if (end == std::string::npos) return {};
    const size_t start = text.rfind('\n', end);
    return text.substr(start == std::string::npos ? 0 : start + 1, end - (start == std::string::npos ? 0 : start + 1) + 1);
}

std::optional<fs::path> OnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "/usr/bin:/bin");
    for (std::string dir; std::getline(dirs, dir, ':');)
        if (!dir.empty() && ::access((fs::path(dir) / name).c_str(), X_OK) == 0) return fs::path(dir) / name;
    return std::nullopt;
}

// A process this test started: killed (with its whole group) when dropped unless it has ended.
class Process {
public:
    // Starts argv in a process group of its own with the extra environment entries (replacing
    // those of the same name), stdout and stderr into files (none: /dev/null).
    Process(const std::vector<std::string>& argv, const std::vector<std::string>& env, const fs::path& out, const fs::path& err) {
        std::vector<std::string> environment;
        for (char** e = environ; *e; ++e) {
            std::string entry(*e);
            bool replaced = false;
            for (const std::string& extra : env)
                if (entry.substr(0, entry.find('=') + 1) == extra.substr(0, extra.find('=') + 1)) replaced = true;
            if (!replaced) environment.push_back(entry);
        }
        environment.insert(environment.end(), env.begin(), env.end());
        std::vector<char*> args, envp;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        for (const std::string& e : environment) envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, out.empty() ? "/dev/null" : out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, err.empty() ? "/dev/null" : err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
        posix_spawnattr_setpgroup(&attributes, 0);
        if (posix_spawn(&pid_, args[0], &actions, &attributes, args.data(), envp.data()) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
    }
    ~Process() { Kill(); }
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    bool Started() const { return pid_ > 0; }
    // The exit code once it ends within the time (a signal's end is 128 + the signal); none
    // when it is still running then.
    std::optional<int> Wait(std::chrono::milliseconds limit) {
        if (code_) return code_;
        const auto until = Clock::now() + limit;
        while (pid_ > 0) {
            int status = 0;
            const pid_t done = ::waitpid(pid_, &status, WNOHANG);
            if (done == pid_) {
                code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
                pid_ = -1;
                return code_;
            }
            if (Clock::now() >= until) return std::nullopt;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return code_;
    }
    void Signal(int signal) const {
        if (pid_ > 0) ::kill(pid_, signal);
    }
    void Kill() {
        if (pid_ <= 0) return;
        ::kill(-pid_, SIGKILL);
        ::kill(pid_, SIGKILL);
        int status = 0;
        (void)::waitpid(pid_, &status, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    std::optional<int> code_;
};

// ---- the person of the window's whole run, and the same person headless

// The first of the choices everywhere a choice is drawn: the card offers' first card, the deck
// edits' first card (cost and keyword edits declined, as the bots decline them).
class FirstChoice final : public core::IRandomSource {
public:
    double NextDouble() override { return 0.0; }
};

// The mystery rooms' first selectable option; lines pass at once.
class FirstOptionView final : public domain::IMysteryView {
public:
    platform::async::Task<void> ShowLineAsync(std::string, domain::DialogueType, domain::EventNpcAniName, platform::async::CancellationToken) override {
        co_return;
    }
    platform::async::Task<int32_t> PickAsync(std::vector<domain::MROption> options, platform::async::CancellationToken) override {
        for (size_t i = 0; i < options.size(); ++i)
            if (options[i].State == domain::MROptionState::Active) co_return static_cast<int32_t>(i);
        co_return static_cast<int32_t>(options.size());
    }
    void PlayNpcAnim(domain::EventNpcAniName) override {}
    platform::async::Task<void> EndAsync(platform::async::CancellationToken) override { co_return; }
};

// At each shop, the cheapest card the gold pays for (the first of equal prices), then the leave.
class CheapestCardShop final : public run::IShopVisit {
public:
    platform::async::Task<void> VisitAsync(int32_t, run::ShopSession& shop, platform::async::CancellationToken) override {
        std::optional<size_t> best;
        for (size_t i = 0; i < shop.Cards().size(); ++i)
            if (!shop.Cards()[i].Bought && shop.CanAfford(shop.CardPrice(i)) && (!best || shop.CardPrice(i) < shop.CardPrice(*best))) best = i;
        if (best) {
            EXPECT_EQ(shop.BuyCard(*best), run::ShopRefusal::None);
            ++purchases;
        }
        shop.Leave();
        co_return;
    }
    int32_t purchases = 0;
};

// The headless run of the window's person: the map's rule, every reward taken, the first choice
// everywhere, the cheapest card at each shop, the revive by an ad, the hero's turns by the
// driver the window's auto button switches on (with the window's buddy rolls). Its summary's
// last line, with the purchases and the deck edits it made.
struct WindowPersonRun {
    std::string Summary;
    int32_t Purchases = 0;
    int32_t Edits = 0;
    int32_t EditsInBattle = 0;
};
WindowPersonRun WindowPersonHeadless(int32_t runSeed) {
    const test::ShippedRunData shipped(CB_APP_TEST_PACKAGE);
    EXPECT_TRUE(shipped.Ok()) << shipped.error;
    if (!shipped.Ok()) return {};
    const log::LogCapture quiet;
    RunWorld world(*shipped.tables->Service().Lookup(), *shipped.inputs);
    EXPECT_TRUE(world.PrimeChapterGraphs());
    platform::loop::VirtualClock clock(world.Frames(), 1000.0);
    test::ScriptedChooser chooser(runSeed);
    CheapestCardShop shop;
    run::RunController* controller = nullptr;
    int32_t skips = 0;
    run::SeededRandomSource buddyRolls(runSeed);
    RunParams params;
    params.Seed = runSeed;
    params.ReviveByAd = true;
    params.PathChooser = &chooser;
    params.Shop = &shop;
    params.TakeRewards = [runSeed, &controller, &skips](run::BootySession& session, domain::IBattleContext* context) {
        return test::ScriptedTake(runSeed, &controller, session, context, &skips, false);
    };
    params.MakeMysteryView = [](int32_t) -> std::unique_ptr<domain::IMysteryView> { return std::make_unique<FirstOptionView>(); };
    params.MakePlayer = [&buddyRolls](run::HeadlessBattleContext& context) -> std::unique_ptr<battle::IAutoPlayDriver> {
        battle::AutoPlayPorts ports;
        ports.Context = &context;
        ports.Hands = &context.CardTable();
        ports.Random = &buddyRolls;
        auto driver = std::make_unique<battle::AutoPlayController>(ports, battle::AutoPlayTimings::Headless());
        driver->SetEnabled(true);
        return driver;
    };
    auto run = world.Prepare(params);
    EXPECT_TRUE(run->Started());
    if (!run->Started()) return {};
    controller = &run->Controller();
    run::HeadlessBattleContext& context = run->Controller().Context();
    FirstChoice first;
    run::HeadlessCasePorts firsts(first, nullptr, context.GameUserData(), {});
    firsts.OfferSources = [&context] { return context.OfferSources(); };
    test::CountingPicker picker(firsts, [controller] {
        const run::GameSequenceState* step = controller->Sequence().CurrentState();
        return step && step->Name() == "DefaultSequenceBattle";
    });
    context.SetPicker(&picker);
    run->Enter();
    const bool ended = clock.RunUntil([&] { return run->Ended(); }, 4000000);
    (void)clock.StepFrame();
    world.Frames().Scheduler().Shutdown();
    context.SetPicker(nullptr);
    WindowPersonRun played;
    played.Purchases = shop.purchases;
    played.Edits = picker.confirmable;
    played.EditsInBattle = picker.inBattle;
    played.Summary = LastLine(test::RunSummaryLine(runSeed, run->Finish(ended)));
    return played;
}

// "name@x,y" in a waits line: the point in reference pixels from the top-left; none for "@-" or
// when the name is not there.
std::optional<std::pair<int, int>> PlaceIn(const std::string& text, const std::string& name) {
    for (size_t at = text.find(name + "@"); at != std::string::npos; at = text.find(name + "@", at + 1)) {
        if (at > 0 && text[at - 1] != ' ' && text[at - 1] != ';' && text[at - 1] != '=') continue;
        int x = 0, y = 0;
        if (std::sscanf(text.c_str() + at + name.size() + 1, "%d,%d", &x, &y) == 2) return std::pair{x, y};
        return std::nullopt;
    }
    return std::nullopt;
}

// The entries of a list "key=e1;e2;..." up to the next space.
std::vector<std::string> ListIn(const std::string& text, const std::string& key) {
    std::vector<std::string> entries;
    const size_t at = text.find(" " + key + "=");
    if (at == std::string::npos) return entries;
    const size_t start = at + key.size() + 2;
    const std::string list = text.substr(start, text.find(' ', start) - start);
    std::stringstream parts(list);
    for (std::string entry; std::getline(parts, entry, ';');) entries.push_back(entry);
    return entries;
}

int NumberIn(const std::string& text, const std::string& key) {
    const size_t at = text.find(key + "=");
    return at == std::string::npos ? -1 : std::atoi(text.c_str() + at + key.size() + 1);
}

// An Xvfb server for each test, on a free display.
class PlayWindow : public ::testing::Test {
protected:
    void SetUp() override {
        const auto xvfb = OnPath("Xvfb");
        if (!xvfb) GTEST_SKIP() << "Xvfb cannot start: it is not installed (Debian package xvfb)";
        xdotool_ = OnPath("xdotool");
        ASSERT_TRUE(xdotool_) << "xdotool is not installed (Debian package xdotool)";
        // A display no other server holds (tests of other programs may run beside this one),
        // ready once its socket exists.
        for (int display = 90 + static_cast<int>(::getpid() % 400); display < 1000 && !display_; display += 7) {
            if (fs::exists("/tmp/.X" + std::to_string(display) + "-lock")) continue;
            server_.emplace(std::vector<std::string>{xvfb->string(), ":" + std::to_string(display), "-screen", "0", "600x1100x24", "-nolisten",
                                                     "tcp", "-noreset"},
                            std::vector<std::string>{}, fs::path(), dir_.Path() / "xvfb.log");
            const auto until = Clock::now() + std::chrono::seconds(5);
            while (Clock::now() < until && !fs::exists("/tmp/.X11-unix/X" + std::to_string(display)) && !server_->Wait(std::chrono::milliseconds(20)))
                ;
            if (fs::exists("/tmp/.X11-unix/X" + std::to_string(display)) && !server_->Wait(std::chrono::milliseconds(0)))
                display_ = ":" + std::to_string(display);
            else
                server_.reset();
        }
        if (!display_) GTEST_SKIP() << "Xvfb cannot start: " << ReadText(dir_.Path() / "xvfb.log");
    }
    void TearDown() override { server_.reset(); }

    std::vector<std::string> Env() const {
        // The X client libraries keep what they allocate until the process ends, which a leak
        // checker in a sanitizer build would report as the program's; the program's own leaks are
        // the in-process tests' to find.
        const char* asan = std::getenv("ASAN_OPTIONS");
        const std::string sanitizer = std::string("ASAN_OPTIONS=") + (asan && *asan ? std::string(asan) + ":" : "") + "detect_leaks=0";
        // The game's sound on SDL's silent audio driver, which mixes as a device would.
        return {"DISPLAY=" + *display_, "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy", "WAYLAND_DISPLAY=", sanitizer};
    }

    std::unique_ptr<Process> Play(std::vector<std::string> args, const std::string& name) {
        args.insert(args.begin(), {CB_PROGRAM, "play", "--data", Data().string()});
        return std::make_unique<Process>(args, Env(), dir_.Path() / (name + ".out"), dir_.Path() / (name + ".err"));
    }
    std::string Out(const std::string& name) const { return ReadText(dir_.Path() / (name + ".out")); }
    std::string Err(const std::string& name) const { return ReadText(dir_.Path() / (name + ".err")); }

    // xdotool with these words; its exit code.
    int Xdotool(std::vector<std::string> words) {
        words.insert(words.begin(), xdotool_->string());
        Process tool(words, Env(), dir_.Path() / "xdotool.out", dir_.Path() / "xdotool.err");
        return tool.Wait(std::chrono::seconds(10)).value_or(-1);
    }
    // The program's window id once it is mapped (empty after 10 seconds without it).
    std::string WindowId() {
        if (Xdotool({"search", "--sync", "--onlyvisible", "--name", "Card Battle"}) != 0) return {};
        std::string id = ReadText(dir_.Path() / "xdotool.out");
        return id.substr(0, id.find('\n'));
    }

    // The title comes first: once the boot is ready and its bar full (after `ms` of real time
    // here), a touch anywhere starts the run.
    void PassTitle(const std::string& window, int ms) {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        ASSERT_EQ(Xdotool({"mousemove", "--window", window, "270", "300", "click", "1"}), 0);
    }

    std::string Simulated(int32_t seed) {
        std::ostringstream out, err;
        EXPECT_EQ(cb::app::Run({"simulate", "--runs", "1", "--seed", std::to_string(seed), "--data", Data().string()}, out, err), 0) << err.str();
        return LastLine(out.str());
    }

    fs::path Data() const { return dir_.Path() / "data"; }
    fs::path SavePath() const { return Data() / "runs" / "sample-run.json"; }

    testsupport::TempDir dir_;
    std::optional<fs::path> xdotool_;
    std::optional<Process> server_;
    std::optional<std::string> display_;
};

TEST_F(PlayWindow, AnAutoPlayedRunInTheWindowEndsWithTheSimulatedSummary) {
    const auto play = Play({"--seed", "3", "--auto", "--exit", "--speed", "50"}, "auto");
    const auto code = play->Wait(std::chrono::seconds(25));
    ASSERT_TRUE(code) << "the run did not end in 25 s";
    ASSERT_EQ(*code, 0) << Err("auto");
    EXPECT_NE(Out("auto").find("play: seed 3, in a 540x1080 window"), std::string::npos) << Out("auto");
    EXPECT_EQ(LastLine(Out("auto")), Simulated(3));
    // The sound opened and played what the run asked for: no warning about the device or a sound.
    EXPECT_EQ(Err("auto").find("[SdlMixerBackend]"), std::string::npos) << Err("auto");
    EXPECT_EQ(Err("auto").find("[AudioToolkit]"), std::string::npos) << Err("auto");
    // A finished run leaves no save behind.
    EXPECT_FALSE(fs::exists(SavePath()));
}

TEST_F(PlayWindow, AClickOnBackAsksToAbandonClosingKeepsTheSaveAndTheNextPlayResumesIt) {
    // A slow game clock: the scene hardly moves while the test looks at it, and the question's
    // opening (0.2 s of game time) is over when the picture is taken.
    const auto play = Play({"--seed", "3", "--speed", "0.2", "--screenshot", (dir_.Path() / "back.png").string()}, "back");
    const std::string window = WindowId();
    ASSERT_FALSE(window.empty()) << "no window appeared: " << Err("back");
    // The title first: its bar fills at the game clock's pace (a fifth here), then a touch
    // anywhere starts the run.
    PassTitle(window, 3000);
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    // The back button's centre, in window points: (150, 95) of the 1080 x 2160 reference area.
    ASSERT_EQ(Xdotool({"mousemove", "--window", window, "75", "47", "click", "1"}), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(1800));
    // The way a window closes: the program is told to quit (SDL turns the signal into the
    // window's quit).
    const auto asked = Clock::now();
    play->Signal(SIGTERM);
    const auto code = play->Wait(std::chrono::seconds(3));
    ASSERT_TRUE(code) << "the program did not leave";
    EXPECT_LT(Clock::now() - asked, std::chrono::seconds(1));
    EXPECT_EQ(*code, 0) << Err("back");
    EXPECT_NE(Out("back").find("play: the window was closed in "), std::string::npos) << Out("back");
    EXPECT_TRUE(fs::exists(SavePath())) << Out("back");

    // What the window showed: the scene under the abandon question. The dimmed scene behind it
    // may have moved on a little (its clock is slow, not stopped): the tolerance lets dimmed
    // cards and labels differ, not the question, which covers a quarter of the picture.
    std::string error;
    const auto shot = platform::render::LoadPng((dir_.Path() / "back.png").string(), &error);
    ASSERT_TRUE(shot) << error;
    EXPECT_EQ(platform::render::test::CheckGolden(*shot, "play_window_back", 64, 0.03, "tests/app/golden"), "");

    const auto resumed = Play({"--seed", "3", "--resume", "--auto", "--exit", "--speed", "50"}, "resume");
    const auto resumedCode = resumed->Wait(std::chrono::seconds(25));
    ASSERT_TRUE(resumedCode) << "the resumed run did not end";
    EXPECT_EQ(*resumedCode, 0) << Err("resume");
    EXPECT_NE(Out("resume").find("play: resuming the run saved in "), std::string::npos) << Out("resume");
    EXPECT_NE(LastLine(Out("resume")).find("runs=1 completed=1 "), std::string::npos) << Out("resume");
    EXPECT_FALSE(fs::exists(SavePath()));
}

TEST_F(PlayWindow, APersonDragsACardOntoAnEnemyAndEndsTheTurn) {
    // In window points (half the reference area): the first hand card rests at (65, 943); it is
    // lifted past the use line and let go over the left enemy at (216, 360).
    const auto dragFirstCard = [this](const std::string& window) {
        ASSERT_EQ(Xdotool({"mousemove", "--window", window, "65", "943", "mousedown", "1"}), 0);
        // Straight up first (a press that moves sideways first is the hand's, not a drag).
        for (const auto& [x, y] : {std::pair{"65", "920"}, {"65", "880"}, {"80", "800"}, {"110", "700"}, {"160", "560"}, {"200", "420"}}) {
            std::this_thread::sleep_for(std::chrono::milliseconds(60));
            ASSERT_EQ(Xdotool({"mousemove", "--window", window, x, y}), 0);
        }
        ASSERT_EQ(Xdotool({"mousemove", "--window", window, "216", "360"}), 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        ASSERT_EQ(Xdotool({"mouseup", "1"}), 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    };
    // The run map comes up before the first room: the first of the two battles open for choice.
    const auto chooseFirstRoom = [this](const std::string& window) {
        std::this_thread::sleep_for(std::chrono::seconds(2));
        ASSERT_EQ(Xdotool({"mousemove", "--window", window, "218", "482", "click", "1"}), 0);
    };
    const auto leave = [this](std::unique_ptr<Process>& play, const std::string& name) {
        play->Signal(SIGTERM);
        const auto code = play->Wait(std::chrono::seconds(3));
        ASSERT_TRUE(code) << "the program did not leave";
        EXPECT_EQ(*code, 0) << Err(name);
        EXPECT_NE(Out(name).find("play: the window was closed in "), std::string::npos) << Out(name);
    };
    std::string error;
    {
        auto play = Play({"--seed", "3", "--screenshot", (dir_.Path() / "played.png").string()}, "played");
        const std::string window = WindowId();
        ASSERT_FALSE(window.empty()) << "no window appeared: " << Err("played");
        PassTitle(window, 1500);
        chooseFirstRoom(window);
        // The room's entry and the first draw.
        std::this_thread::sleep_for(std::chrono::seconds(6));
        dragFirstCard(window);
        leave(play, "played");
        const auto shot = platform::render::LoadPng((dir_.Path() / "played.png").string(), &error);
        ASSERT_TRUE(shot) << error;
        // Four cards were dealt; the played one left the row, whose fourth slot (402, 940) now
        // shows the tray as beside the row's end (500, 940).
        EXPECT_EQ(shot->At(402, 940), shot->At(500, 940)) << "the dragged card is still in the hand";
        EXPECT_NE(shot->At(290, 940), shot->At(500, 940)) << "the third card is there";
    }
    // The same run again: the card played, then the turn ended.
    fs::remove_all(Data());
    auto play = Play({"--seed", "3", "--screenshot", (dir_.Path() / "hand.png").string()}, "hand");
    const std::string window = WindowId();
    ASSERT_FALSE(window.empty()) << "no window appeared: " << Err("hand");
    PassTitle(window, 1500);
    chooseFirstRoom(window);
    std::this_thread::sleep_for(std::chrono::seconds(6));
    dragFirstCard(window);
    // The turn-end button's centre: (150, 520) from the reference area's bottom-left.
    ASSERT_EQ(Xdotool({"mousemove", "--window", window, "75", "820", "click", "1"}), 0);
    // Cards are left: the turn ends when the person answers OK, (750, 830) from the bottom-left.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    ASSERT_EQ(Xdotool({"mousemove", "--window", window, "375", "665", "click", "1"}), 0);
    std::this_thread::sleep_for(std::chrono::seconds(5));
    leave(play, "hand");
    // The second turn: the enemies and the buddies acted, a new hand of four was drawn and the
    // mana refilled.
    const auto shot = platform::render::LoadPng((dir_.Path() / "hand.png").string(), &error);
    ASSERT_TRUE(shot) << error;
    EXPECT_NE(shot->At(402, 940), shot->At(500, 940)) << "the new hand's fourth card";
    EXPECT_EQ(platform::render::test::CheckGolden(*shot, "play_window_hand", 64, 0.03, "tests/app/golden"), "");
}

// The stage in the window, auto-played at a fifth of the game's speed and pictured when the
// window is told to close: the first battle at the hero's first turn (the hero in front, the
// buddies waiting greyed), in the middle of a buddy's hits on the enemies, and after the first
// enemy's death. The window's frames run on the real clock, so a moment is reached by the real
// time since the boot got ready; at this speed each lasts long enough to be met again, and the
// tolerance lets a frame's difference in floating numbers and effects pass, not a missing card.
TEST_F(PlayWindow, TheStageInTheWindowAtTheFirstTurnMidHitAndAfterAnEnemysDeath) {
    struct Moment {
        const char* name;
        std::chrono::milliseconds after;  // real time after the boot got ready
    };
    for (const Moment moment : {Moment{"first_turn", std::chrono::milliseconds(3000)}, Moment{"mid_hit", std::chrono::milliseconds(6000)},
                                Moment{"enemy_death", std::chrono::milliseconds(13000)}}) {
        SCOPED_TRACE(moment.name);
        fs::remove_all(Data());
        const std::string name = std::string("stage_") + moment.name;
        const fs::path picture = dir_.Path() / (name + ".png");
        auto play = Play({"--seed", "3", "--auto", "--speed", "0.2", "--verbose", "--screenshot", picture.string()}, name);
        const std::string window = WindowId();
        ASSERT_FALSE(window.empty()) << "no window appeared: " << Err(name);
        // The run starts once the boot is ready (the title passes by itself): the moments count
        // from there, so a slow boot on a busy machine does not shift them.
        const auto waitedFrom = std::chrono::steady_clock::now();
        while (Err(name).find("[play] boot ready") == std::string::npos && std::chrono::steady_clock::now() - waitedFrom < std::chrono::seconds(20))
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ASSERT_NE(Err(name).find("[play] boot ready"), std::string::npos) << "the boot did not get ready: " << Err(name);
        std::this_thread::sleep_for(moment.after);
        play->Signal(SIGTERM);
        const auto code = play->Wait(std::chrono::seconds(3));
        ASSERT_TRUE(code) << "the program did not leave";
        EXPECT_EQ(*code, 0) << Err(name);
        std::string error;
        const auto shot = platform::render::LoadPng(picture.string(), &error);
        ASSERT_TRUE(shot) << error;
        EXPECT_EQ(platform::render::test::CheckGolden(*shot, "play_window_" + name, 64, 0.03, "tests/app/golden"), "");
    }
}

// A whole run by pointer events: the title, the map's rooms, the auto button of the first battle
// (the driver then plays every hero turn), the rewards and what they grant, the card picks, the
// shops, the mystery rooms, the deck edits, the revive, the result and its summary. The program
// says with --verbose what waits and where its buttons are; the person clicks once a line has
// stood unchanged for a quarter of a second (a screen that slides in says so again), so no step
// waits a fixed time. The game clock runs 4 times faster, which leaves the revive countdown 2.5 s of real time.
// Each kind of screen is pictured the first time it waits and compared with its golden.
TEST_F(PlayWindow, AWholeRunPlayedByPointerEventsEndsWithTheSummaryOfTheHeadlessRunMakingTheSameChoices) {
    // A seed whose run meets a shop purchase, a deck edit and a death; none of its edits is asked
    // for during a battle (a relic's card swap lets the battle go on while the person chooses, so
    // the run would follow the person's pace).
    const int32_t seed = 57;
    const int32_t runSeed = SimulatedRunSeed(seed, 0);
    const WindowPersonRun headless = WindowPersonHeadless(runSeed);
    ASSERT_EQ(headless.EditsInBattle, 0) << "choose another seed";
    ASSERT_GT(headless.Edits, 0) << "choose another seed";
    ASSERT_GT(headless.Purchases, 0) << "choose another seed";
    const fs::path pictures = dir_.Path() / "pictures";
    auto play = Play({"--seed", std::to_string(seed), "--speed", "4", "--verbose", "--screenshots", pictures.string()}, "whole");
    const std::string window = WindowId();
    ASSERT_FALSE(window.empty()) << "no window appeared: " << Err("whole");
    const auto click = [&](std::optional<std::pair<int, int>> at, const std::string& what) {
        if (!at) {
            ADD_FAILURE() << "no place to click in '" << what << "'";
            return false;
        }
        // The 540 x 1080 window shows the reference area at half its size.
        return Xdotool({"mousemove", "--window", window, std::to_string(at->first / 2), std::to_string(at->second / 2), "click", "1"}) == 0;
    };
    const std::set<std::string> pictured{"map", "battle", "rewards", "shop", "result"};
    std::map<std::string, int32_t> acted;
    // The reward screen's takes given back, by slot: a take whose slot is open again.
    std::vector<int32_t> givenBack;
    int32_t lastTake = -1;
    bool boughtHere = false;
    int32_t bought = 0;
    size_t lastCount = 0, actedCount = 0;
    std::string lastText;
    auto since = Clock::now();
    // About 40 s in a plain build; the sanitizer build's program runs several times slower.
    const auto until = Clock::now() + std::chrono::seconds(360);
    std::string failure;
    while (Clock::now() < until) {
        if (LastLine(Out("whole")).find("runs=1 ") != std::string::npos) break;
        if (play->Wait(std::chrono::milliseconds(0))) {
            failure = "the program left before the summary";
            break;
        }
        const std::string err = Err("whole");
        std::vector<std::string> waits;
        std::stringstream lines(err);
        for (std::string l; std::getline(lines, l);)
            if (const size_t at = l.find("[play] waits: "); at != std::string::npos) waits.push_back(l.substr(at + 14));
        if (waits.empty() || (waits.size() == lastCount && waits.back() == lastText && Clock::now() - since < std::chrono::milliseconds(250)) ||
            waits.size() == actedCount) {
            if (waits.size() != lastCount) {
                lastCount = waits.size();
                lastText = waits.empty() ? "" : waits.back();
                since = Clock::now();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            continue;
        }
        if (waits.size() != lastCount) {
            lastCount = waits.size();
            lastText = waits.back();
            since = Clock::now();
            continue;
        }
        const std::string w = waits.back();
        const std::string kind = w.substr(0, w.find(' '));
        // A screen to picture is pictured before the person answers it.
        if (pictured.count(kind) && acted[kind] == 0 && err.find("[play] pictured " + kind + " ") == std::string::npos) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            continue;
        }
        actedCount = waits.size();
        ++acted[kind];
        bool clicked = false;
        if (kind == "title") {
            clicked = click(PlaceIn(w, "touch"), w);
        } else if (kind == "map") {
            givenBack.clear();
            lastTake = -1;
            boughtHere = false;
            const std::vector<std::string> rooms = ListIn(w, "rooms");
            if (rooms.empty()) {
                failure = "a map without rooms: " + w;
                break;
            }
            const auto pick = static_cast<size_t>(test::PersonsPickAt(runSeed, NumberIn(w, "node"), NumberIn(w, "chapter"), static_cast<int32_t>(rooms.size())));
            const std::string room = rooms[pick].substr(0, rooms[pick].find('@'));
            clicked = click(PlaceIn(w, room), w);
        } else if (kind == "battle") {
            clicked = click(PlaceIn(w, "auto"), w);
        } else if (kind == "pick") {
            clicked = click(PlaceIn(w, w.find(" select@") != std::string::npos ? "select" : NumberIn(w, "cards") == 0 ? "close" : "0"), w);
        } else if (kind == "rewards") {
            const int open = NumberIn(w, "open");
            // "rewards N open=I ...": N rewards on the screen.
            const int total = std::atoi(w.c_str() + std::string("rewards ").size());
            if (static_cast<size_t>(total) != givenBack.size()) givenBack.assign(static_cast<size_t>(std::max(0, total)), 0);
            if (open < 0 || static_cast<size_t>(open) >= givenBack.size()) {
                failure = "a reward screen with no open reward: " + w;
                break;
            }
            if (open == lastTake) ++givenBack[static_cast<size_t>(open)];
            const bool skippable = w.find(" skippable ") != std::string::npos;
            if ((skippable && givenBack[static_cast<size_t>(open)] > 0) || givenBack[static_cast<size_t>(open)] >= 2) {
                clicked = click(PlaceIn(w, "skip"), w);
                lastTake = -1;
            } else {
                clicked = click(PlaceIn(w, "take"), w);
                lastTake = open;
            }
        } else if (kind == "relic" || kind == "obtain" || kind == "buddy" || kind == "special") {
            clicked = click(PlaceIn(w, "close"), w);
        } else if (kind == "edit") {
            clicked = click(PlaceIn(w, w.find(" select@") != std::string::npos ? "select" : "ok"), w);
        } else if (kind == "viewer") {
            const std::string editKind = w.substr(w.find("kind=") + 5, w.find(' ', w.find("kind=")) - w.find("kind=") - 5);
            const bool confirms = editKind == "enhance" || editKind == "remove" || editKind == "change";
            clicked = click(PlaceIn(w, confirms && NumberIn(w, "cards") > 0 ? "first" : "close"), w);
        } else if (kind == "mystery") {
            if (w.rfind("mystery line", 0) == 0) {
                clicked = click(PlaceIn(w, "line"), w);
            } else if (w.rfind("mystery leave", 0) == 0) {
                clicked = click(PlaceIn(w, "leave"), w);
            } else if (w.find(" confirm@") != std::string::npos) {
                clicked = click(PlaceIn(w, "confirm"), w);
            } else {
                std::optional<std::string> option;
                for (const std::string& entry : ListIn(w, "at"))
                    if (!option && entry.find("gray") == std::string::npos) option = entry.substr(0, entry.find('@'));
                if (!option) {
                    failure = "a mystery choice without a selectable option: " + w;
                    break;
                }
                clicked = click(PlaceIn(w, *option), w);
            }
        } else if (kind == "revive") {
            clicked = click(PlaceIn(w, "continue"), w);
        } else if (kind == "result") {
            clicked = click(PlaceIn(w, "exit"), w);
        } else if (kind == "summary") {
            clicked = click(PlaceIn(w, "leave"), w);
        } else if (kind == "shop") {
            // The cheapest card the gold pays for, once per visit, then the leave.
            const int gold = NumberIn(w, "gold");
            std::optional<std::string> best;
            int bestPrice = 0;
            for (const std::string& entry : ListIn(w, "cards")) {
                const size_t eq = entry.find('=');
                if (eq == std::string::npos) continue;
                const int price = std::atoi(entry.c_str() + eq + 1);
                if (price <= gold && (!best || price < bestPrice)) {
                    best = entry.substr(0, eq);
                    bestPrice = price;
                }
            }
            if (best && !boughtHere) {
                // The buy button of that card: "i=price@x,y".
                const auto at = PlaceIn(w, *best + "=" + std::to_string(bestPrice));
                clicked = click(at, w);
                boughtHere = true;
                ++bought;
            } else {
                clicked = click(PlaceIn(w, "leave"), w);
                boughtHere = false;
            }
        } else {
            failure = "a screen this person does not know: " + w;
            break;
        }
        if (!clicked) {
            failure = "the click failed at '" + w + "'";
            break;
        }
    }
    const auto code = play->Wait(std::chrono::seconds(10));
    ASSERT_TRUE(failure.empty()) << failure << "\n" << Err("whole").substr(Err("whole").size() > 4000 ? Err("whole").size() - 4000 : 0);
    ASSERT_TRUE(code) << "the program did not leave after the summary";
    EXPECT_EQ(*code, 0) << Err("whole");
    EXPECT_NE(headless.Summary.find("runs=1 completed=1 "), std::string::npos) << headless.Summary;
    EXPECT_EQ(LastLine(Out("whole")), headless.Summary);
    // Every screen kind was met and clicked, the shop's purchases among them.
    for (const char* kind : {"map", "battle", "rewards", "pick", "relic", "buddy", "shop", "mystery", "viewer", "edit", "revive", "result", "summary"})
        EXPECT_GT(acted[kind], 0) << kind;
    EXPECT_EQ(bought, headless.Purchases);
    EXPECT_GT(bought, 0);
    std::cout << "[window run] clicks:";
    for (const auto& [kind, count] : acted) std::cout << " " << kind << " " << count;
    std::cout << "; purchases " << bought << "\n";
    // The same screens pictured as the first time.
    for (const std::string& kind : pictured) {
        std::string error;
        const auto shot = platform::render::LoadPng((pictures / (kind + ".png")).string(), &error);
        ASSERT_TRUE(shot) << kind << ": " << error;
        EXPECT_EQ(platform::render::test::CheckGolden(*shot, "play_window_whole_" + kind, 64, 0.03, "tests/app/golden"), "") << kind;
    }
}

}  // namespace
}  // namespace cb::app
