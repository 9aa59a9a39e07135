// The prologue cover on the virtual clock: covered a frame after Cover, the video played from the
// packaged folder, the fall-back to the other file and to the mask alone, and the reveal after
// the video's end with its flash and mask times.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "VideoMake.h"
#include "fixtures/UiFrameworkFakes.h"
#include "managers/assets/PackagedContent.h"
#include "platform/assets/Prefab.h"
#include "platform/async/Scheduler.h"
#include "platform/base/Log.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/loop/FrameLoop.h"
#include "platform/loop/VirtualClock.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/video/VideoPlayer.h"
#include "support/SourceTree.h"
#include "ui/framework/PrefabComponents.h"
#include "ui/framework/UIEventHandler.h"
#include "ui/framework/UIProloguePlayer.h"

namespace cb::ui::test {
namespace {

namespace fs = std::filesystem;

std::optional<std::string> ReadShipped(const std::string& address) {
    static const managers::PackagedContent content(testsupport::SourcePath("content"));
    return content.ReadDocument(address);
}

// Films of one second at 10 pictures a second, under the names the popup asks for.
class PrologueFilms {
public:
    PrologueFilms() : folder_(fs::temp_directory_path() / ("cb_prologue_" + std::to_string(::getpid()))) { fs::create_directories(folder_); }
    ~PrologueFilms() {
        std::error_code ec;
        fs::remove_all(folder_, ec);
    }
    void Make(const std::string& name) {
        if (fs::exists(folder_ / name)) return;
        content::VideoDocument doc;
        doc.frameRate = 10;
        doc.seconds = 1.0;
        std::string error;
        ASSERT_TRUE(content::EncodeVideo(doc, {name, "libx264", 64, 112, 30}, folder_ / name, error)) << error;
    }
    void Remove(const std::string& name) { fs::remove(folder_ / name); }
    const fs::path& Folder() const { return folder_; }

private:
    fs::path folder_;
};

class UIProloguePlayerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { films_ = new PrologueFilms(); }
    static void TearDownTestSuite() { delete films_; }

    platform::engine::World world;
    platform::loop::FrameLoop loop{30};
    platform::loop::VirtualClock clock{loop};
    platform::async::CurrentSchedulerScope scope{loop.Scheduler()};
    platform::engine::Engine engine{loop, world};
    SoundRecorder sound;
    log::LogCapture logs;
    UIProloguePlayer* popup = nullptr;
    int covered = 0, revealed = 0;
    Subscription c, r;

    void SetUp() override {
        ASSERT_EQ(RegisterUiPrefabComponents(), std::vector<std::string>{});
        UIProloguePlayer::PackageFolder::Bind(films_->Folder());
        UiClickSound::Bind(&sound);
    }
    void TearDown() override {
        UIProloguePlayer::PackageFolder::Reset();
        UiClickSound::Reset();
        loop.Scheduler().Shutdown();
    }
    // The shipped popup, as the scene manager opens it.
    void Open() {
        platform::assets::PrefabBuild build = platform::assets::BuildPrefab(world, "Title/UIProloguePlayer", platform::assets::PrefabContext{ReadShipped, nullptr});
        ASSERT_TRUE(build.errors.empty()) << build.errors.front().Text();
        build.root->GetComponent<platform::ui::Canvas>()->SetScreenSize({1080, 2160});
        popup = build.root->GetComponent<UIProloguePlayer>();
        ASSERT_NE(popup, nullptr);
        c = popup->OnCovered().Subscribe([&] { ++covered; });
        r = popup->OnRevealed().Subscribe([&] { ++revealed; });
        clock.StepFrame();  // awake
    }
    // Frames of the loop's own rate for that many seconds.
    void Run(double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += loop.TargetFrameInterval()) clock.StepFrame();
    }
    platform::ui::RawImage* Surface() const {
        for (auto* raw : popup->GetGameObject().GetComponentsInChildren<platform::ui::RawImage>(true)) return raw;
        return nullptr;
    }
    bool Warned(const std::string& part) const {
        for (const log::Entry& e : logs.Entries())
            if (e.Message.find(part) != std::string::npos) return true;
        return false;
    }

    static PrologueFilms* films_;
};

PrologueFilms* UIProloguePlayerTest::films_ = nullptr;

TEST_F(UIProloguePlayerTest, CoversAFrameLaterPlaysTheFilmAndRevealsAfterItsEnd) {
    films_->Make("prologue_720.mp4");
    films_->Make("prologue_1080_hevc.mp4");
    Open();
    popup->Cover();
    EXPECT_TRUE(popup->IsCovering());
    EXPECT_EQ(covered, 0);
    EXPECT_EQ(sound.bgmStops, 1);  // the music stops at once
    clock.StepFrame();
    EXPECT_EQ(covered, 1);
    // Device probes unbound: a low-tier device, which tries the small file first.
    EXPECT_EQ(popup->Candidates()[0], "prologue_720.mp4");
    Run(0.2);
    ASSERT_TRUE(popup->FirstFrameShown());
    ASSERT_NE(Surface(), nullptr);
    EXPECT_TRUE(Surface()->Enabled());
    ASSERT_NE(Surface()->Texture(), nullptr);
    EXPECT_EQ(Surface()->Texture()->Width, 64);
    // Contain: the 64x112 film fills the 1080-wide screen's width and keeps its shape.
    const platform::ui::Rect shown = platform::ui::RectTransform::Of(Surface()->GetGameObject()).GetRect();
    EXPECT_NEAR(shown.width, 1080.0f, 0.5f);
    EXPECT_NEAR(shown.height, 1080.0f * 112 / 64, 0.5f);

    popup->Reveal();  // early: the reveal waits for the film
    Run(0.5);
    EXPECT_EQ(revealed, 0);
    EXPECT_TRUE(popup->IsCovering());
    Run(0.5);  // the film's end: flash, then the mask (1.2 s clip) and its tail
    EXPECT_EQ(revealed, 0);
    EXPECT_FALSE(popup->VideoActive());
    EXPECT_EQ(sound.effects, (std::vector<std::string>{UIProloguePlayer::RevealSfx}));
    Run(0.9);
    EXPECT_EQ(revealed, 0);
    Run(0.3);
    EXPECT_EQ(revealed, 1);
    EXPECT_FALSE(popup->IsCovering());
    popup->Reveal();
    Run(2.0);
    EXPECT_EQ(revealed, 1);  // only the first reveal counts
}

TEST_F(UIProloguePlayerTest, ATapDuringTheFilmSkipsItsRestAndTheRevealFollowsAtOnce) {
    films_->Make("prologue_720.mp4");
    films_->Make("prologue_1080_hevc.mp4");
    Open();
    platform::ui::PointerEventData tap;
    popup->OnPointerClick(tap);  // before the cover: there is nothing to skip
    popup->Cover();
    popup->Reveal();
    Run(0.3);
    ASSERT_TRUE(popup->FirstFrameShown());
    ASSERT_TRUE(popup->VideoActive());
    popup->OnPointerClick(tap);
    clock.StepFrame();
    // The film is let go at once and the flash and the mask (1.2 s clip) play: the reveal
    // comes 1.3 s after the tap, not 1.3 s after the film's end at 1 s.
    EXPECT_FALSE(popup->VideoActive());
    EXPECT_TRUE(popup->IsCovering());
    popup->OnPointerClick(tap);  // a second tap changes nothing
    Run(1.1);
    EXPECT_EQ(revealed, 0);
    Run(0.3);
    EXPECT_EQ(revealed, 1);
    EXPECT_FALSE(popup->IsCovering());
}

TEST_F(UIProloguePlayerTest, AMissingFileFallsBackToTheOtherThenToTheMaskAlone) {
    struct Case {
        bool low, high;
        int playedIndex;  // -1: the mask alone
    };
    for (const Case& k : {Case{false, true, 1}, Case{false, false, -1}}) {
        films_->Remove("prologue_720.mp4");
        films_->Remove("prologue_1080_hevc.mp4");
        if (k.low) films_->Make("prologue_720.mp4");
        if (k.high) films_->Make("prologue_1080_hevc.mp4");
        logs.Clear();
        revealed = 0;
        Open();
        popup->Cover();
        Run(0.3);
        if (k.playedIndex >= 0) {
            EXPECT_EQ(popup->CandidateIndex(), k.playedIndex);
            EXPECT_EQ(popup->Attempt(), 2);
            EXPECT_TRUE(popup->FirstFrameShown());
            EXPECT_TRUE(Warned("prologue_720.mp4 실패(") && Warned("prologue_1080_hevc.mp4로 폴백합니다."));
        } else {
            EXPECT_FALSE(popup->FirstFrameShown());
            EXPECT_TRUE(Warned("후보 소진, 마스크 전환만 재생합니다."));
        }
        popup->Reveal();
        Run(k.playedIndex >= 0 ? 2.6 : 1.5);
        EXPECT_EQ(revealed, 1);
        world.Destroy(popup->GetGameObject());
        clock.StepFrame();
    }
}

TEST_F(UIProloguePlayerTest, MutedMusicPlaysTheFilmWithoutSound) {
    films_->Make("prologue_720.mp4");
    for (bool muted : {true, false}) {
        sound.bgmMuted = muted;
        sound.bgmVolume = 0.4f;
        Open();
        popup->Cover();
        EXPECT_FLOAT_EQ(popup->AudioVolume(), muted ? 0.0f : 0.4f);
        world.Destroy(popup->GetGameObject());
        clock.StepFrame();
    }
}

TEST_F(UIProloguePlayerTest, DestroyedDuringTheFilmNeverReveals) {
    films_->Make("prologue_720.mp4");
    Open();
    popup->Cover();
    popup->Reveal();
    Run(0.3);
    world.Destroy(popup->GetGameObject());
    popup = nullptr;
    Run(3.0);
    EXPECT_EQ(revealed, 0);
}

}  // namespace
}  // namespace cb::ui::test
