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

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/App.h"
#include "app/PlayInputLog.h"
#include "app/RunSession.h"
#include "app/RunSimulateCommand.h"
#include "battle/autodrive/AutoPlayController.h"
#include "battle/table/HandCard.h"
#include "battle/table/InGameSessionFlags.h"
#include "battle/table/UICardHands.h"
#include "core/helpers/IRandomSource.h"
#include "domain/dungeon/MapNode.h"
#include "domain/graph/mystery/IMysteryView.h"
#include "platform/loop/FrameLoop.h"
#include "platform/loop/VirtualClock.h"
#include "platform/render/Screenshot.h"
#include "run/context/HeadlessBattleContext.h"
#include "run/context/HeadlessCasePorts.h"
#include "run/controller/GameSequenceState.h"
#include "run/controller/IPathChooser.h"
#include "run/controller/RunController.h"
#include "run/data/GameUserData.h"
#include "run/data/SeededRandomSource.h"
#include "run/rooms/ShopSession.h"
#include "support/Corpus.h"
#include "tests/app/PersonsRunChoices.h"
#include "tests/app/ShippedRunData.h"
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
    params.MakePlayer = PersonsBattleDriver(buddyRolls, true);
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

// The counters of a lobby's wait line ("lobby start@x,y Stamina=30 Coin=500 Dia=100"): what
// follows its place.
std::string LobbyCounters(const std::string& line) {
    const size_t start = line.find("start@");
    if (start == std::string::npos) return {};
    const size_t space = line.find(' ', start);
    return space == std::string::npos ? std::string() : line.substr(space + 1);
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
        // The server picks a display no other server holds and says which once it listens
        // (tests of other programs, and other window tests, start servers beside this one:
        // choosing a number here and then starting a server on it could race another test onto
        // the same display, where each would click into the other's window).
        server_.emplace(std::vector<std::string>{xvfb->string(), "-displayfd", "1", "-screen", "0", "600x1100x24", "-nolisten", "tcp", "-noreset",
                                                 "-fbdir", dir_.Path().string()},
                        std::vector<std::string>{}, dir_.Path() / "xvfb.display", dir_.Path() / "xvfb.log");
        const auto until = Clock::now() + std::chrono::seconds(10);
        while (Clock::now() < until && !server_->Wait(std::chrono::milliseconds(20))) {
            const std::string said = ReadText(dir_.Path() / "xvfb.display");
            if (said.find('\n') == std::string::npos) continue;
            const int display = std::atoi(said.c_str());
            if (display >= 0 && fs::exists("/tmp/.X11-unix/X" + std::to_string(display))) display_ = ":" + std::to_string(display);
            break;
        }
        if (!display_) server_.reset();
        if (!display_) GTEST_SKIP() << "Xvfb cannot start: " << ReadText(dir_.Path() / "xvfb.log");
    }
    // The server is asked to end first, so it removes its lock and socket: a killed one leaves
    // them behind for every later test to step around.
    void TearDown() override {
        if (!server_) return;
        server_->Signal(SIGTERM);
        (void)server_->Wait(std::chrono::seconds(3));
        server_.reset();
    }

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
    // What the program printed last on its standard error, for a failure's message.
    std::string ErrTail(const std::string& name) const {
        const std::string text = Err(name);
        return text.substr(text.size() > 4000 ? text.size() - 4000 : 0);
    }

    // xdotool with these words; its exit code.
    int Xdotool(std::vector<std::string> words) {
        words.insert(words.begin(), xdotool_->string());
        Process tool(words, Env(), dir_.Path() / "xdotool.out", dir_.Path() / "xdotool.err");
        return tool.Wait(std::chrono::seconds(10)).value_or(-1);
    }
    // The program's window id once it is mapped (empty after 10 seconds without it). A search
    // can fail at once when a window it met goes meanwhile (the previous program's, still being
    // taken down by the X server): it is asked again until the 10 seconds are up.
    std::string WindowId() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        do {
            if (Xdotool({"search", "--sync", "--onlyvisible", "--name", "Card Battle"}) == 0) {
                std::string id = ReadText(dir_.Path() / "xdotool.out");
                id = id.substr(0, id.find('\n'));
                if (!id.empty()) return id;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        } while (std::chrono::steady_clock::now() < deadline);
        return {};
    }

    // The title comes first: once the boot is ready and its bar full (after `ms` of real time
    // here), a touch anywhere starts the run. A first start (a new player, no run saved) enters it
    // behind the prologue: a touch skips its video, and its reveal (1.65 s of game time) takes
    // `revealMs` of real time at the test's speed.
    void PassTitle(const std::string& window, int ms, int revealMs) {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        ASSERT_EQ(Xdotool({"mousemove", "--window", window, "270", "300", "click", "1"}), 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
        ASSERT_EQ(Xdotool({"mousemove", "--window", window, "270", "300", "click", "1"}), 0);
        PassLobby(window);
        std::this_thread::sleep_for(std::chrono::milliseconds(revealMs));
    }

    // The lobby comes after the title (and the prologue): once its start button is drawn, a
    // click on it starts the run. The button's plate is read from the window's picture at (150,
    // 890) in window points, beside its label.
    void PassLobby(const std::string& window) {
        const auto isPlate = [](uint32_t rgba) {
            const auto near = [](uint32_t value, int want) { return std::abs(static_cast<int>(value & 0xffu) - want) < 40; };
            return near(rgba >> 24, 219) && near(rgba >> 16, 117) && near(rgba >> 8, 41);
        };
        const auto until = Clock::now() + std::chrono::seconds(40);
        bool shown = false;
        while (!shown && Clock::now() < until) {
            if (const auto shot = Screen(window); shot && shot->width > 150 && shot->height > 890 && isPlate(shot->At(150, 890))) shown = true;
            else std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        ASSERT_TRUE(shown) << "the lobby's start button did not show";
        // A click while the prologue's cover still lifts over the lobby is the cover's: the
        // button is clicked until the run's scene replaces the lobby.
        for (int attempt = 0; attempt < 6 && shown; ++attempt) {
            ASSERT_EQ(Xdotool({"mousemove", "--window", window, "270", "890", "click", "1"}), 0);
            const auto gone = Clock::now() + std::chrono::seconds(3);
            while (shown && Clock::now() < gone) {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                const auto shot = Screen(window);
                shown = shot && shot->width > 150 && shot->height > 890 && isPlate(shot->At(150, 890));
            }
        }
        ASSERT_FALSE(shown) << "the lobby's start button did not start the run";
    }

    std::string Simulated(int32_t seed) {
        std::ostringstream out, err;
        EXPECT_EQ(cb::app::Run({"simulate", "--runs", "1", "--seed", std::to_string(seed), "--data", Data().string()}, out, err), 0) << err.str();
        return LastLine(out.str());
    }

    // The window's picture now, as the X server shows it (its frame buffer, which Xvfb keeps in
    // a file in XWD form), cut to the window's area; none when it cannot be read.
    std::optional<platform::render::Pixels> Screen(const std::string& window) {
        if (Xdotool({"getwindowgeometry", "--shell", window}) != 0) return std::nullopt;
        std::istringstream geometry(ReadText(dir_.Path() / "xdotool.out"));
        int x = 0, y = 0, width = 0, height = 0;
        for (std::string line; std::getline(geometry, line);) {
            const auto value = [&](const char* name) { return line.rfind(name, 0) == 0 ? std::atoi(line.c_str() + std::strlen(name)) : -1; };
            if (const int v = value("X="); v >= 0) x = v;
            if (const int v = value("Y="); v >= 0) y = v;
            if (const int v = value("WIDTH="); v >= 0) width = v;
            if (const int v = value("HEIGHT="); v >= 0) height = v;
        }
        const std::string file = ReadText(dir_.Path() / "Xvfb_screen0");
        const auto word = [&file](size_t i) {
            const auto* b = reinterpret_cast<const unsigned char*>(file.data()) + i * 4;
            return static_cast<uint32_t>(b[0]) << 24 | static_cast<uint32_t>(b[1]) << 16 | static_cast<uint32_t>(b[2]) << 8 | b[3];
        };
        if (file.size() < 100 || word(11) != 32 || width <= 0 || height <= 0) return std::nullopt;
        const uint32_t screenWidth = word(4), screenHeight = word(5), lineBytes = word(12);
        const size_t pixelsAt = word(0) + static_cast<size_t>(word(19)) * 12;
        if (x < 0 || y < 0 || static_cast<uint32_t>(x + width) > screenWidth || static_cast<uint32_t>(y + height) > screenHeight ||
            file.size() < pixelsAt + static_cast<size_t>(lineBytes) * screenHeight)
            return std::nullopt;
        platform::render::Pixels picture;
        picture.width = width;
        picture.height = height;
        picture.rgba.reserve(static_cast<size_t>(width) * static_cast<size_t>(height));
        for (int row = 0; row < height; ++row) {
            for (int column = 0; column < width; ++column) {
                // 32 bits a pixel, least significant byte first: blue, green, red.
                const auto* p = reinterpret_cast<const unsigned char*>(file.data()) + pixelsAt + static_cast<size_t>(y + row) * lineBytes +
                                static_cast<size_t>(x + column) * 4;
                picture.rgba.push_back(static_cast<uint32_t>(p[2]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[0]) << 8 | 0xffu);
            }
        }
        return picture;
    }

    // The first line of the program's standard error from `from` on that begins with one of the
    // prefixes (after the log's level word), within the time; `from` moves past it.
    std::optional<std::string> NextLine(const std::string& name, const std::vector<std::string>& prefixes, size_t& from,
                                        std::chrono::seconds limit) {
        const auto until = Clock::now() + limit;
        while (true) {
            const std::string text = Err(name);
            for (size_t at = from; at < text.size();) {
                const size_t end = text.find('\n', at);
                if (end == std::string::npos) break;
                const std::string line = text.substr(at, end - at);
                at = end + 1;
                from = at;
                const size_t start = line.find("[play] ");
                if (start == std::string::npos) continue;
                for (const std::string& prefix : prefixes)
                    if (line.compare(start, prefix.size(), prefix) == 0) return line.substr(start);
            }
            if (Clock::now() >= until) return std::nullopt;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

    // A new start of the program over the same data: its title touched, the counters of the lobby
    // it leads to (what that start loaded from the server), then the window closed.
    void FreshStartLobby(int32_t seed, std::string& counters) {
        auto next = Play({"--seed", std::to_string(seed), "--verbose"}, "next");
        size_t from = 0;
        const auto touch = NextLine("next", {"[play] waits: title touch@"}, from, std::chrono::seconds(60));
        ASSERT_TRUE(touch) << Err("next");
        const std::string window = WindowId();
        ASSERT_FALSE(window.empty()) << Err("next");
        const auto at = PlaceIn(*touch, "touch");
        ASSERT_TRUE(at);
        ASSERT_EQ(Xdotool({"mousemove", "--window", window, std::to_string(at->first / 2), std::to_string(at->second / 2), "click", "1"}), 0);
        const auto lobby = NextLine("next", {"[play] waits: lobby "}, from, std::chrono::seconds(60));
        ASSERT_TRUE(lobby) << Err("next");
        counters = LobbyCounters(*lobby);
        next->Signal(SIGTERM);
        const auto code = next->Wait(std::chrono::seconds(10));
        ASSERT_TRUE(code) << "the next start did not leave";
        EXPECT_EQ(*code, 0) << Err("next");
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
    const auto code = play->Wait(std::chrono::seconds(60));
    ASSERT_TRUE(code) << "the run did not end in 60 s: " << ErrTail("auto");
    ASSERT_EQ(*code, 0) << Err("auto");
    EXPECT_NE(Out("auto").find("play: seed 3, in a 540x1080 window"), std::string::npos) << Out("auto");
    EXPECT_EQ(LastLine(Out("auto")), Simulated(3));
    // The sound opened and played what the run asked for: no warning about the device or a sound.
    EXPECT_EQ(Err("auto").find("[SdlMixerBackend]"), std::string::npos) << Err("auto");
    EXPECT_EQ(Err("auto").find("[AudioToolkit]"), std::string::npos) << Err("auto");
    // The run saves on the server, never into a local file, and its last write got there.
    EXPECT_FALSE(fs::exists(SavePath()));
    EXPECT_EQ(Err("auto").find("did not reach the server"), std::string::npos) << Err("auto");
    // The program left only once the run was settled and its result left: the next start finds no
    // save on the server to resume, and plays the run anew.
    const auto again = Play({"--seed", "3", "--resume", "--auto", "--exit", "--speed", "50"}, "again");
    const auto againCode = again->Wait(std::chrono::seconds(60));
    ASSERT_TRUE(againCode) << "the second run did not end in 60 s: " << ErrTail("again");
    ASSERT_EQ(*againCode, 0) << Err("again");
    EXPECT_NE(Out("again").find("play: no saved run on the server: a new run starts"), std::string::npos) << Out("again");
    EXPECT_EQ(LastLine(Out("again")), Simulated(3));
}

// Without --exit an auto-played program plays a run from every lobby visit, each in a run scene
// of its own, seeded as `simulate --runs` seeds its runs: closed in the lobby after two runs it
// prints the summary of those two, the same as `simulate --runs 2`. The second run's result
// reached the server: the lobby after it counts what a fresh start of the same player loads.
TEST_F(PlayWindow, AutoPlayedRunsFollowOneAnotherInOneProgramAndTheSecondRunsResultReachesTheServer) {
    const auto play = Play({"--seed", "3", "--auto", "--speed", "50", "--verbose"}, "runs");
    size_t from = 0;
    std::vector<std::string> visits;
    for (int visit = 0; visit < 3; ++visit) {
        const auto lobby = NextLine("runs", {"[play] waits: lobby "}, from, std::chrono::seconds(60));
        ASSERT_TRUE(lobby) << "lobby visit " << visit + 1 << " did not come: " << ErrTail("runs");
        visits.push_back(LobbyCounters(*lobby));
    }
    // Each run paid its entry from the stamina the lobby shows.
    EXPECT_EQ(visits[0], "Stamina=30 Coin=500 Dia=100");
    EXPECT_NE(visits[1], visits[0]);
    EXPECT_NE(visits[2], visits[1]);
    EXPECT_EQ(NumberIn(visits[2], "Stamina"), NumberIn(visits[0], "Stamina") - 2 * (NumberIn(visits[0], "Stamina") - NumberIn(visits[1], "Stamina")));
    // The window closes in the third visit, which has started nothing yet or a third run.
    play->Signal(SIGTERM);
    const auto code = play->Wait(std::chrono::seconds(20));
    ASSERT_TRUE(code) << "the program did not leave: " << ErrTail("runs");
    ASSERT_EQ(*code, 0) << ErrTail("runs");
    const std::string err = Err("runs");
    EXPECT_NE(err.find("[PlayScenes] InGame opened (2)"), std::string::npos) << ErrTail("runs");
    // Nothing failed while the two runs played and their scenes came and went (up to the third
    // visit's line).
    const size_t error = err.find("error:");
    EXPECT_TRUE(error == std::string::npos || error > from) << err.substr(error == std::string::npos ? 0 : error, 600);
    if (err.find("[PlayScenes] InGame opened (3)") == std::string::npos) {
        // Closed before a third run began: the two runs' summary.
        std::ostringstream simulated, ignored;
        ASSERT_EQ(cb::app::Run({"simulate", "--runs", "2", "--seed", "3", "--data", (dir_.Path() / "simulated").string()}, simulated, ignored), 0);
        EXPECT_EQ(LastLine(Out("runs")), LastLine(simulated.str()));
    }
    // A fresh start of the same player loads what the lobby showed after the second run.
    std::string loaded;
    ASSERT_NO_FATAL_FAILURE(FreshStartLobby(3, loaded));
    ASSERT_NE(loaded.find(' '), std::string::npos) << loaded;
    // The third visit's press may have entered a third run (paying its entry) before the window
    // closed; the rest is what the second run's result brought.
    const int entry = NumberIn(visits[0], "Stamina") - NumberIn(visits[1], "Stamina");
    EXPECT_EQ(loaded.substr(loaded.find(' ')), visits[2].substr(visits[2].find(' '))) << loaded << " after " << visits[2];
    const int stamina = NumberIn(loaded, "Stamina");
    EXPECT_TRUE(stamina == NumberIn(visits[2], "Stamina") || stamina == NumberIn(visits[2], "Stamina") - entry) << loaded << " after " << visits[2];
}

TEST_F(PlayWindow, AClickOnBackAsksToAbandonClosingKeepsTheSaveAndTheNextPlayResumesIt) {
    // A slow game clock: the scene hardly moves while the test looks at it, and the question's
    // opening (0.2 s of game time) is over when the picture is taken.
    const auto play = Play({"--seed", "3", "--speed", "0.2", "--verbose", "--screenshot", (dir_.Path() / "back.png").string()}, "back");
    const std::string window = WindowId();
    ASSERT_FALSE(window.empty()) << "no window appeared: " << Err("back");
    // The title first: its bar fills at the game clock's pace (a fifth here), then a touch
    // anywhere starts the run behind the prologue, whose reveal is slow at this pace too.
    PassTitle(window, 3000, 9000);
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
    // The save is kept in the player's profile on the server (the local one the program started).
    EXPECT_NE(Out("back").find("the run's last save is kept on the server"), std::string::npos) << Out("back");
    EXPECT_EQ(Err("back").find("did not reach the server"), std::string::npos) << Err("back");
    // A first start: the run came behind the prologue, whose video the second touch skipped.
    EXPECT_NE(Err("back").find("[Prologue] 건너뜀"), std::string::npos) << Err("back");

    // What the window showed: the scene under the abandon question. The dimmed scene behind it
    // may have moved on a little (its clock is slow, not stopped): the tolerance lets dimmed
    // cards and labels differ, not the question, which covers a quarter of the picture.
    std::string error;
    const auto shot = platform::render::LoadPng((dir_.Path() / "back.png").string(), &error);
    ASSERT_TRUE(shot) << error;
    EXPECT_EQ(platform::render::test::CheckGolden(*shot, "play_window_back", 64, 0.03, "tests/app/golden"), "");

    const auto resumed = Play({"--seed", "3", "--resume", "--auto", "--exit", "--speed", "50"}, "resume");
    const auto resumedCode = resumed->Wait(std::chrono::seconds(60));
    ASSERT_TRUE(resumedCode) << "the resumed run did not end in 60 s: " << ErrTail("resume");
    EXPECT_EQ(*resumedCode, 0) << Err("resume");
    // The next start found the save in the profile the server holds.
    EXPECT_NE(Out("resume").find("play: resuming the run saved on the server"), std::string::npos) << Out("resume");
    EXPECT_NE(LastLine(Out("resume")).find("runs=1 completed=1 "), std::string::npos) << Out("resume");
    EXPECT_FALSE(fs::exists(SavePath()));
}

TEST_F(PlayWindow, AFirstStartShowsThePrologueAndTheNextStartOfThatPlayerDoesNot) {
    const auto start = [this](const std::string& name, bool skip) {
        auto play = Play({"--seed", "3", "--verbose"}, name);
        const std::string window = WindowId();
        ASSERT_FALSE(window.empty()) << "no window appeared: " << Err(name);
        if (skip) {
            PassTitle(window, 1500, 2000);
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(1500));
            ASSERT_EQ(Xdotool({"mousemove", "--window", window, "270", "300", "click", "1"}), 0);
            std::this_thread::sleep_for(std::chrono::milliseconds(2000));
        }
        play->Signal(SIGTERM);
        const auto code = play->Wait(std::chrono::seconds(3));
        ASSERT_TRUE(code) << "the program did not leave";
        EXPECT_EQ(*code, 0) << Err(name);
    };
    start("first", true);
    EXPECT_NE(Err("first").find("[TitleEntry] the prologue covers the first entry"), std::string::npos) << Err("first");
    EXPECT_NE(Err("first").find("[Prologue] 건너뜀"), std::string::npos) << Err("first");
    // The server's records of this player (the seen prologue) keep it from playing again.
    start("second", false);
    EXPECT_NE(Err("second").find("[play] boot ready"), std::string::npos) << Err("second");
    EXPECT_EQ(Err("second").find("[TitleEntry] the prologue covers"), std::string::npos) << Err("second");
    EXPECT_EQ(Err("second").find("[Prologue]"), std::string::npos) << Err("second");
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
        PassTitle(window, 1500, 2000);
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
    PassTitle(window, 1500, 2000);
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

// What the person did each time the hand waited: the card played (its place in the hand) and
// the enemy its arrow pointed at when it was let go (-1: none), or the turn ended; and what the
// hand and the field were then, without the positions.
struct HandChoice {
    bool EndTurn = false;
    int32_t Card = -1;
    int32_t Enemy = -1;
    std::string State;
};

// The first room the person chose on the map, chosen the same headless.
class ChosenRoom final : public run::IPathChooser {
public:
    explicit ChosenRoom(int32_t id) : id_(id) {}
    platform::async::Task<domain::MapNode*> ChooseAsync(const domain::ProceduralMapSession&, const std::vector<domain::MapNode*>& offered,
                                                        platform::async::CancellationToken) override {
        for (domain::MapNode* node : offered)
            if (node->Id() == id_) return platform::async::Task<domain::MapNode*>::FromResult(node);
        return platform::async::Task<domain::MapNode*>::FromResult(offered.empty() ? nullptr : offered.front());
    }

private:
    int32_t id_;
};

// The first battle of the run `play --seed S` plays, headless, the hero's turns made of the
// person's choices at the same waits of the hand (each applied when the hand and the field are
// what the person saw then); the buddies' turns auto-played as in the window. How the battle
// ended, as the program's own line says it, or why the choices could not be made.
std::string HeadlessFirstBattle(int32_t seed, int32_t room, const std::vector<HandChoice>& choices) {
    test::ShippedRunData shipped(CB_APP_TEST_PACKAGE);
    if (!shipped.Ok()) return "no tables: " + shipped.error;
    // The run is dropped in the step after the battle, which says so in the log.
    const log::LogCapture quiet;
    battle::InGameSessionFlags::ResetStatics();
    RunWorld world(*shipped.tables->Service().Lookup(), *shipped.inputs);
    if (!world.PrimeChapterGraphs()) return "no chapter maps";
    RunParams params;
    params.Seed = SimulatedRunSeed(seed, 0);
    params.FreshRestart = true;
    ChosenRoom chooser(room);
    params.PathChooser = &chooser;
    run::SeededRandomSource buddyRolls(params.Seed);
    params.MakePlayer = PersonsBattleDriver(buddyRolls, false);
    auto played = world.Begin(params);
    if (!played->Started()) return "the run did not start";
    run::RunController& run = played->Controller();
    std::string step, ended;
    run.OnStep = [&](std::string_view next) {
        if (step == "DefaultSequenceBattle") ended = BattleEndText(run.Context());
        step = std::string(next);
    };
    platform::loop::VirtualClock clock(world.Frames(), 1000.0);
    size_t next = 0;
    std::string seen;
    for (int frame = 0; frame < 400000 && ended.empty(); ++frame) {
        (void)clock.StepFrame();
        run::HeadlessBattleContext& context = run.Context();
        battle::UICardHands& table = context.CardTable();
        if (next >= choices.size() || !HeroWaitsForInput(table, context)) continue;
        const std::string state = HandWaitText(table, context);
        if (state != choices[next].State) {
            seen = state;
            continue;
        }
        const HandChoice& choice = choices[next++];
        if (choice.EndTurn) {
            table.OnClickTurnEnd();
            continue;
        }
        battle::HandCard& card = *table.Sort().At(choice.Card);
        card.Press();
        card.ChangeState(domain::HandCardMode::Use);
        const auto enemies = context.AliveEnemies();
        if (choice.Enemy >= 0 && static_cast<size_t>(choice.Enemy) < enemies.size()) table.SetAutoTargetEnemy(enemies[choice.Enemy]);
        card.ReleaseAboveUseLine();
    }
    run.OnStep = nullptr;
    // The run stops in the step after the battle: its waiting tasks end now, while the run they
    // hold still lives.
    world.Frames().Scheduler().Shutdown();
    if (next < choices.size()) return "choice " + std::to_string(next) + " never met its hand: " + choices[next].State + "; the hand was " + seen;
    return ended;
}

// One hand waiting line: "round R mana M | cards CODE COST TARGET usable|grey @x,y ; ... |
// enemies HP/MAX @x,y ; ... | end turn @x,y", in reference pixels.
struct HandWait {
    struct Item {
        std::vector<std::string> Words;
        float X = 0, Y = 0;
    };
    int32_t Round = 0;
    std::vector<Item> Cards, Enemies;
    float EndX = 0, EndY = 0;
    std::string State;

    static std::vector<std::string> Split(const std::string& text, const std::string& by) {
        std::vector<std::string> parts;
        for (size_t at = 0;;) {
            const size_t end = text.find(by, at);
            parts.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
            if (end == std::string::npos) return parts;
            at = end + by.size();
        }
    }
    static Item Read(const std::string& text) {
        Item item;
        std::istringstream words(text);
        for (std::string w; words >> w;) {
            if (w.rfind("@", 0) == 0) {
                (void)std::sscanf(w.c_str(), "@%f,%f", &item.X, &item.Y);
            } else {
                item.Words.push_back(w);
            }
        }
        return item;
    }
    static std::optional<HandWait> Parse(const std::string& line) {
        const size_t colon = line.find(": ");
        if (colon == std::string::npos) return std::nullopt;
        const std::string text = line.substr(colon + 2);
        const std::vector<std::string> parts = Split(text, " | ");
        if (parts.size() != 4 || parts[1].rfind("cards", 0) != 0 || parts[2].rfind("enemies", 0) != 0) return std::nullopt;
        HandWait wait;
        (void)std::sscanf(parts[0].c_str(), "round %d", &wait.Round);
        for (const std::string& card : Split(parts[1].substr(5), " ; "))
            if (!card.empty() && card != " ") wait.Cards.push_back(Read(card));
        for (const std::string& enemy : Split(parts[2].substr(7), " ; "))
            if (!enemy.empty() && enemy != " ") wait.Enemies.push_back(Read(enemy));
        const Item end = Read(parts[3]);
        wait.EndX = end.X;
        wait.EndY = end.Y;
        wait.State = std::regex_replace(text.substr(0, text.rfind(" | end turn")), std::regex(" @-?[0-9]+,-?[0-9]+"), "");
        return wait;
    }
};

// A whole battle played in the window by pointer events alone: the first room chosen on the
// map, each card dragged above the use line (a targeted one steered sideways until its arrow
// points at the chosen enemy), turns ended with the turn-end button, the "cards left" question
// answered, until the battle is won; the run then goes on, and closing the window ends the
// program. The program's --verbose lines say where things are and when the window waits, so
// the test never guesses with sleeps. Pictured at the first turn and mid-drag with the arrow;
// the same choices made headless end the battle alike.
TEST_F(PlayWindow, APersonWinsTheFirstBattleByPointerAloneAndTheRunGoesOn) {
    constexpr int32_t kSeed = 3;
    const std::string name = "battle";
    auto play = Play({"--seed", std::to_string(kSeed), "--verbose"}, name);
    const std::string window = WindowId();
    ASSERT_FALSE(window.empty()) << "no window appeared: " << Err(name);
    // Reference pixels (top-left origin) to the window's points: the 540 x 1080 window shows
    // the 1080 x 2160 reference area at half size.
    const auto point = [](float x, float y) {
        return std::pair{std::to_string(static_cast<int>(std::lround(x / 2.0f))), std::to_string(static_cast<int>(std::lround(y / 2.0f)))};
    };
    const auto move = [&](float x, float y) {
        const auto [wx, wy] = point(x, y);
        return Xdotool({"mousemove", "--window", window, wx, wy});
    };
    const auto click = [&](float x, float y) {
        const auto [wx, wy] = point(x, y);
        return Xdotool({"mousemove", "--window", window, wx, wy, "click", "1"});
    };
    const auto wait = std::chrono::seconds(60);
    size_t from = 0;
    ASSERT_TRUE(NextLine(name, {"[play] touch to start"}, from, wait)) << Err(name);
    EXPECT_NE(Out(name).find("in a 540x1080 window"), std::string::npos) << Out(name);
    ASSERT_EQ(click(540, 660), 0);
    // A first start enters the lobby behind the prologue: a tap skips its film.
    const auto covered = NextLine(name, {"[play] waits: prologue", "[play] waits: lobby "}, from, wait);
    ASSERT_TRUE(covered) << Err(name);
    if (covered->rfind("[play] waits: prologue", 0) == 0) {
        ASSERT_EQ(click(540, 1080), 0);
    } else {
        from = 0;  // the lobby's line is read again below
    }
    // The lobby: its start button starts the run.
    const auto lobby = NextLine(name, {"[play] waits: lobby "}, from, wait);
    ASSERT_TRUE(lobby) << Err(name);
    const auto start = PlaceIn(*lobby, "start");
    ASSERT_TRUE(start) << *lobby;
    ASSERT_EQ(click(static_cast<float>(start->first), static_cast<float>(start->second)), 0);

    // The map: the first battle room open for choice.
    const auto map = NextLine(name, {"[play] map waits: "}, from, wait);
    ASSERT_TRUE(map) << Err(name);
    int32_t room = -1;
    float roomX = 0, roomY = 0;
    for (const std::string& offered : HandWait::Split(map->substr(map->find(": ") + 2), " ; ")) {
        const HandWait::Item item = HandWait::Read(offered);
        if (room < 0 && item.Words.size() == 2 && item.Words[1] == "Monster") {
            room = std::atoi(item.Words[0].c_str());
            roomX = item.X;
            roomY = item.Y;
        }
    }
    ASSERT_GE(room, 0) << "no battle room offered: " << *map;
    ASSERT_EQ(click(roomX, roomY), 0);

    std::vector<HandChoice> choices;
    std::string error;
    bool shotFirstTurn = false, shotAim = false, asked = false;
    std::optional<std::string> ended;
    int32_t playsThisRound = 0, round = 0;
    for (int guard = 0; guard < 80 && !ended; ++guard) {
        const auto line = NextLine(name, {"[play] hand waits ", "[play] battle end: "}, from, wait);
        ASSERT_TRUE(line) << "the window neither waited for the hand nor ended the battle:\n" << Err(name);
        if (line->rfind("[play] battle end: ", 0) == 0) {
            ended = line->substr(std::strlen("[play] battle end: "));
            break;
        }
        const auto hand = HandWait::Parse(*line);
        ASSERT_TRUE(hand) << *line;
        if (hand->Round != round) {
            round = hand->Round;
            playsThisRound = 0;
        }
        if (!shotFirstTurn) {
            shotFirstTurn = true;
            // The room's intro band (at most 1.6 s, taking no taps) has gone by then.
            std::this_thread::sleep_for(std::chrono::milliseconds(1800));
            const auto shot = Screen(window);
            ASSERT_TRUE(shot) << "the X server's picture cannot be read";
            EXPECT_EQ(platform::render::test::CheckGolden(*shot, "play_window_battle_first_turn", 64, 0.03, "tests/app/golden"), "");
        }
        int32_t chosen = -1;
        for (size_t i = 0; i < hand->Cards.size() && chosen < 0; ++i)
            if (hand->Cards[i].Words.size() == 4 && hand->Cards[i].Words[3] == "usable") chosen = static_cast<int32_t>(i);
        // The first turn plays one card and ends with cards left: the question comes up.
        if (chosen < 0 || (round == 1 && playsThisRound == 1)) {
            ASSERT_EQ(click(hand->EndX, hand->EndY), 0);
            if (chosen >= 0) {
                const auto question = NextLine(name, {"[play] question: "}, from, wait);
                ASSERT_TRUE(question) << "cards are left, yet no question came: " << Err(name);
                const HandWait::Item ok = HandWait::Read(question->substr(std::strlen("[play] question: ")));
                ASSERT_EQ(ok.Words, std::vector<std::string>{"OK"}) << *question;
                ASSERT_EQ(click(ok.X, ok.Y), 0);
                asked = true;
            }
            choices.push_back({true, -1, -1, hand->State});
            continue;
        }
        const HandWait::Item& card = hand->Cards[static_cast<size_t>(chosen)];
        const std::string& target = card.Words[2];
        const bool aims = target == "OneTarget" || target == "AllTarget";
        // The enemy with the fewest HP left (the first of equals).
        int32_t enemy = -1;
        float fewest = 0;
        for (size_t i = 0; i < hand->Enemies.size(); ++i) {
            const float hp = static_cast<float>(std::atof(hand->Enemies[i].Words[0].c_str()));
            if (enemy < 0 || hp < fewest) {
                enemy = static_cast<int32_t>(i);
                fewest = hp;
            }
        }
        // Pressed, then straight up past the use line (a press that moves sideways first is
        // the hand's scroll, not a drag).
        float x = card.X, y = card.Y;
        ASSERT_EQ(move(x, y), 0);
        ASSERT_EQ(Xdotool({"mousedown", "1"}), 0);
        for (const float up : {20.0f, 60.0f, 120.0f, 240.0f, 400.0f, 560.0f, 680.0f}) {
            std::this_thread::sleep_for(std::chrono::milliseconds(40));
            ASSERT_EQ(move(x, card.Y - up), 0);
        }
        y = card.Y - 680.0f;
        int32_t aimed = -1;
        if (aims) {
            const auto first = NextLine(name, {"[play] aim: enemy "}, from, wait);
            ASSERT_TRUE(first) << "the lifted card aims at nothing: " << Err(name);
            aimed = std::atoi(first->c_str() + std::strlen("[play] aim: enemy "));
            // Sideways towards the chosen enemy until the arrow steps onto it.
            for (int step = 0; step < 60 && aimed != enemy; ++step) {
                ASSERT_GE(aimed, 0);
                const float direction = hand->Enemies[static_cast<size_t>(enemy)].X < hand->Enemies[static_cast<size_t>(aimed)].X ? -1.0f : 1.0f;
                x = std::clamp(x + direction * 24.0f, 10.0f, 1070.0f);
                ASSERT_EQ(move(x, y), 0);
                if (const auto stepped = NextLine(name, {"[play] aim: enemy "}, from, std::chrono::seconds(1)))
                    aimed = std::atoi(stepped->c_str() + std::strlen("[play] aim: enemy "));
            }
            ASSERT_EQ(aimed, enemy) << "the arrow never reached the chosen enemy";
            if (!shotAim) {
                shotAim = true;
                // The card has caught up with the pointer.
                std::this_thread::sleep_for(std::chrono::milliseconds(500));
                const auto shot = Screen(window);
                ASSERT_TRUE(shot) << "the X server's picture cannot be read";
                EXPECT_EQ(platform::render::test::CheckGolden(*shot, "play_window_battle_aim", 64, 0.03, "tests/app/golden"), "");
            }
        }
        ASSERT_EQ(Xdotool({"mouseup", "1"}), 0);
        choices.push_back({false, chosen, aimed, hand->State});
        ++playsThisRound;
    }
    ASSERT_TRUE(ended) << "the battle did not end within the choices";
    RecordProperty("battle_end", *ended);
    RecordProperty("choices", static_cast<int>(choices.size()));
    EXPECT_EQ(ended->rfind("Victory ", 0), 0u) << *ended;
    EXPECT_TRUE(asked) << "the turn-end question was never answered";
    EXPECT_TRUE(shotAim) << "no card was aimed";
    EXPECT_GT(choices.size(), 4u);
    // The run goes on past the battle: the room's rewards come up (for the person to take), and
    // closing the window ends the program there, with the run kept.
    const auto after = NextLine(name, {"[play] run step "}, from, wait);
    ASSERT_TRUE(after) << Err(name);
    EXPECT_NE(*after, "[play] run step DefaultSequenceResult") << "the run ended with the battle";
    ASSERT_TRUE(NextLine(name, {"[play] run step DefaultSequenceBooty"}, from, wait)) << Err(name);
    play->Signal(SIGTERM);
    const auto code = play->Wait(std::chrono::seconds(10));
    ASSERT_TRUE(code) << "the program did not leave";
    EXPECT_EQ(*code, 0) << Err(name);
    EXPECT_NE(Out(name).find("play: the window was closed in DefaultSequenceBooty"), std::string::npos) << Out(name);
    EXPECT_NE(Out(name).find("the run's last save is kept on the server"), std::string::npos) << Out(name);

    // The same choices headless end the battle the same way.
    EXPECT_EQ(HeadlessFirstBattle(kSeed, room, choices), *ended);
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
        // The run starts once the lobby's start button is pressed (the title and the lobby pass by
        // themselves): the moments count from there, so a slow boot or server on a busy machine
        // does not shift them.
        const std::string started = "[PlayLobby] the lobby's start enters the run";
        const auto waitedFrom = std::chrono::steady_clock::now();
        while (Err(name).find(started) == std::string::npos && std::chrono::steady_clock::now() - waitedFrom < std::chrono::seconds(30))
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ASSERT_NE(Err(name).find(started), std::string::npos) << "the run did not start: " << Err(name);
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

// A whole run by pointer events: the title, the lobby's start, the map's rooms, the auto button of
// the first battle (the driver then plays every hero turn), the rewards and what they grant, the
// card picks, the shops, the mystery rooms, the deck edits, the revive, the result and its summary,
// then the lobby again, where the person closes the window and the program prints the run's
// summary. The program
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
    const std::set<std::string> pictured{"lobby", "map", "battle", "rewards", "shop", "result"};
    std::map<std::string, int32_t> acted;
    // The reward screen's takes given back, by slot: a take whose slot is open again.
    std::vector<int32_t> givenBack;
    int32_t lastTake = -1;
    bool boughtHere = false;
    int32_t bought = 0;
    // The lobby's counters before and after the run.
    std::string lobbyBefore, lobbyAfter;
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
        } else if (kind == "prologue") {
            clicked = click(PlaceIn(w, "skip"), w);
        } else if (kind == "question") {
            clicked = click(PlaceIn(w, "ok"), w);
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
        } else if (kind == "lobby") {
            // The lobby before the run: its start; back in it after the run's summary, the person
            // closes the window (SDL turns the signal into the window's quit).
            (acted["summary"] > 0 ? lobbyAfter : lobbyBefore) = LobbyCounters(w);
            if (acted["summary"] > 0) {
                play->Signal(SIGTERM);
                clicked = true;
            } else {
                clicked = click(PlaceIn(w, "start"), w);
            }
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
            failure = "the click failed at '" + w + "': " + ReadText(dir_.Path() / "xdotool.err") +
                      (play->Wait(std::chrono::milliseconds(0)) ? " (the program had ended)" : "");
            break;
        }
    }
    const auto code = play->Wait(std::chrono::seconds(10));
    ASSERT_TRUE(failure.empty()) << failure << "\n" << ErrTail("whole");
    ASSERT_TRUE(code) << "the program did not leave after the summary";
    EXPECT_EQ(*code, 0) << Err("whole");
    EXPECT_NE(headless.Summary.find("runs=1 completed=1 "), std::string::npos) << headless.Summary;
    EXPECT_EQ(LastLine(Out("whole")), headless.Summary);
    // Every screen kind was met and clicked, the shop's purchases among them.
    for (const char* kind : {"lobby", "map", "battle", "rewards", "pick", "relic", "buddy", "shop", "mystery", "viewer", "edit", "revive", "result", "summary"})
        EXPECT_GT(acted[kind], 0) << kind;
    // The lobby came before the run and again after it.
    EXPECT_EQ(acted["lobby"], 2);
    // Its counters showed the balances the server held: a fresh account's before the run (the
    // boot loads them from the server), and after it what the next start loads from the server.
    EXPECT_EQ(lobbyBefore, "Stamina=30 Coin=500 Dia=100");
    EXPECT_FALSE(lobbyAfter.empty());
    std::cout << "[window run] lobby before the run: " << lobbyBefore << "; after it: " << lobbyAfter << "\n";
    {
        std::string loaded;
        ASSERT_NO_FATAL_FAILURE(FreshStartLobby(seed, loaded));
        EXPECT_EQ(loaded, lobbyAfter);
    }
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
