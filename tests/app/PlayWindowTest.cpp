// The game in a real X server: the program itself under Xvfb, clicked from outside its process
// with xdotool. It plays the same run as `simulate`, shows the abandon question when its back
// button is clicked (the window's picture compared with a golden), leaves at once when it is
// told to close with its run saved, and resumes that run the next time; its stage, auto-played
// on a slow clock, is pictured at the moments a battle reaches. Skipped, saying why,
// only where Xvfb cannot start. Every process it starts is killed when the test ends.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/App.h"
#include "platform/render/Screenshot.h"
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
    // The run saves on the server, never into a local file, and its last write got there.
    EXPECT_FALSE(fs::exists(SavePath()));
    EXPECT_EQ(Err("auto").find("did not reach the server"), std::string::npos) << Err("auto");
    // The program left only once the run was settled and its result left: the next start finds no
    // save on the server to resume, and plays the run anew.
    const auto again = Play({"--seed", "3", "--resume", "--auto", "--exit", "--speed", "50"}, "again");
    const auto againCode = again->Wait(std::chrono::seconds(25));
    ASSERT_TRUE(againCode) << "the second run did not end in 25 s";
    ASSERT_EQ(*againCode, 0) << Err("again");
    EXPECT_NE(Out("again").find("play: no saved run on the server: a new run starts"), std::string::npos) << Out("again");
    EXPECT_EQ(LastLine(Out("again")), Simulated(3));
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
    // The save is kept in the player's profile on the server (the local one the program started).
    EXPECT_NE(Out("back").find("the run's last save is kept on the server"), std::string::npos) << Out("back");
    EXPECT_EQ(Err("back").find("did not reach the server"), std::string::npos) << Err("back");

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
    // The next start found the save in the profile the server holds.
    EXPECT_NE(Out("resume").find("play: resuming the run saved on the server"), std::string::npos) << Out("resume");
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

}  // namespace
}  // namespace cb::app
