/*
 * Drives a video player through its whole life against a real film that is encoded once for the
 * suite. The tests set the clock themselves: Prepare only asks, the next Update finishes the
 * preparation or reports the error, and after Play the seconds passed to Update decide which
 * picture is due. Results are read from the player's events, the target pixel buffer and a
 * recording mixer, so no test waits for real time.
 */
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "VideoMake.h"
#include "platform/audio/RecordingAudioBackend.h"
#include "platform/video/VideoPlayer.h"

namespace cb::platform::video {
namespace {

namespace fs = std::filesystem;

// One small film for every test: 10 pictures at 10 a second (one second), with sound.
class VideoPlayerTest : public ::testing::Test {
protected:
    // Encoding is slow next to the tests, so it runs once. The process id in the folder's name
    // keeps parallel runs apart. Picture n is due at n / 10 s, for n from 0 to 9, and the steps
    // and expected numbers in the tests below rest on that.
    static void SetUpTestSuite() {
        folder_ = new fs::path(fs::temp_directory_path() / ("cb_video_player_" + std::to_string(::getpid())));
        fs::create_directories(*folder_);
        content::VideoDocument doc;
        doc.frameRate = 10;
        doc.seconds = 1.0;
        content::VideoFile file{"film.mp4", "libx264", 64, 112, 30};
        std::string error;
        ASSERT_TRUE(content::EncodeVideo(doc, file, *folder_ / "film.mp4", error)) << error;
    }
    // The error_code overload keeps a failed removal from throwing out of the teardown.
    static void TearDownTestSuite() {
        std::error_code ec;
        fs::remove_all(*folder_, ec);
        delete folder_;
    }
    static std::string Film() { return (*folder_ / "film.mp4").string(); }

    // Update(0) completes the preparation without moving the film's time, so a test that calls
    // Play next starts at exactly 0 s.
    void Open(VideoPlayer& p) {
        p.SetUrl(Film());
        p.Prepare();
        p.Update(0);
        ASSERT_TRUE(p.IsPrepared());
    }

    static fs::path* folder_;
};

fs::path* VideoPlayerTest::folder_ = nullptr;

TEST_F(VideoPlayerTest, PreparedOnTheNextUpdateWithSizeLengthAndSound) {
    VideoPlayer p;
    int prepared = 0;
    auto sub = p.Prepared.Subscribe([&] { ++prepared; });
    p.SetUrl(Film());
    p.Prepare();
    EXPECT_EQ(prepared, 0);  // never from inside Prepare
    p.Update(0.016);
    EXPECT_EQ(prepared, 1);
    EXPECT_EQ(p.Width(), 64);
    EXPECT_EQ(p.Height(), 112);
    EXPECT_NEAR(p.Length(), 1.0, 0.1);
    EXPECT_EQ(p.AudioTrackCount(), 1);
    // About a second of stereo sound at the player's rate.
    EXPECT_NEAR(double(p.Sound().size()) / (VideoPlayer::kSoundRate * VideoPlayer::kSoundChannels), 1.0, 0.1);
}

TEST_F(VideoPlayerTest, ShowsTheLatestPictureDueAndSkipsLateOnes) {
    struct Case {
        std::vector<double> steps;
        std::vector<int64_t> shown;  // FrameReady numbers, in order
    };
    // The steps add up, and the picture due is the sum times 10, rounded down. In the last case
    // the sums 0, 0.25, 0.5 and 0.75 give pictures 0, 2, 5 and 7.
    const std::vector<Case> cases = {
        {{0.0}, {0}},                      // the first picture shows at once
        {{0.0, 0.05, 0.05}, {0, 1}},       // 0.1 s: the second
        {{0.0, 0.35}, {0, 3}},             // a long frame skips pictures 1 and 2
        {{0.0, 0.09, 0.0}, {0}},           // not yet due: nothing new
        {{0.0, 0.25, 0.25, 0.25}, {0, 2, 5, 7}},
    };
    for (const Case& c : cases) {
        // A new player for each case, so neither the film's time nor the last picture shown
        // carries over.
        VideoPlayer p;
        Open(p);
        auto target = std::make_shared<ui::PixelBuffer>();
        p.SetTargetTexture(target);
        p.SetSendFrameReadyEvents(true);
        std::vector<int64_t> shown;
        auto sub = p.FrameReady.Subscribe([&](int64_t n) { shown.push_back(n); });
        p.Play();
        for (double s : c.steps) p.Update(s);
        EXPECT_EQ(shown, c.shown) << "after " << c.steps.size() << " steps";
        // Each picture shown is one upload, whatever was skipped.
        EXPECT_EQ(target->Version, c.shown.size());
    }
}

TEST_F(VideoPlayerTest, PicturesFillTheTargetWithTheFilm) {
    VideoPlayer p;
    Open(p);
    auto target = std::make_shared<ui::PixelBuffer>();
    p.SetTargetTexture(target);
    p.Play();
    p.Update(0.1);  // before the closing white bloom
    ASSERT_EQ(target->Width, 64);
    ASSERT_EQ(target->Height, 112);
    ASSERT_GE(target->Rgba.size(), 64u * 112u * 4u);
    // The night sky: dark, opaque, bluish at the top (the renderer's byte order: B, G, R, A).
    ASSERT_TRUE(target->Bgra);
    EXPECT_TRUE(target->Opaque);
    // Row 2, column 32 (the middle of 64): byte (2 * 64 + 32) * 4 = 640. The size check above
    // keeps this read inside the buffer.
    const uint8_t* top = &target->Rgba[(2 * 64 + 32) * 4];
    EXPECT_EQ(top[3], 255);
    EXPECT_LT(top[0] + top[1] + top[2], 150);
    // Blue is byte 0 and red is byte 2. The 4 is slack for the small colour shifts of lossy
    // encoding.
    EXPECT_GE(top[0] + 4, top[2]);
}

TEST_F(VideoPlayerTest, EndsOnceAfterTheLastPicturesTime) {
    VideoPlayer p;
    Open(p);
    int ended = 0;
    auto sub = p.LoopPointReached.Subscribe([&] { ++ended; });
    p.Play();
    for (int i = 0; i < 9; ++i) p.Update(0.1);
    EXPECT_EQ(ended, 0);  // 0.9 s: the last picture still shows
    // These steps run on to 1.4 s, well past the end at 1.0 s, so a player that raised the event
    // on every late update would count more than one.
    for (int i = 0; i < 5; ++i) p.Update(0.1);
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(p.IsPlaying());
}

TEST_F(VideoPlayerTest, PausedPlayerHoldsItsPicture) {
    VideoPlayer p;
    Open(p);
    p.SetSendFrameReadyEvents(true);
    std::vector<int64_t> shown;
    auto sub = p.FrameReady.Subscribe([&](int64_t n) { shown.push_back(n); });
    p.Play();
    p.Update(0.0);
    p.Pause();
    // Time passed while paused must not count. If it did, the 0.1 s step after Play would land at
    // 0.6 s and show picture 6 instead of 1.
    p.Update(0.5);
    EXPECT_EQ(shown, (std::vector<int64_t>{0}));
    p.Play();
    p.Update(0.1);
    EXPECT_EQ(shown, (std::vector<int64_t>{0, 1}));
}

TEST_F(VideoPlayerTest, SoundGoesStraightToTheMixerOnlyWithAVolume) {
    for (float volume : {0.0f, 0.6f}) {
        // Declared before the player, so it is destroyed after it: the player is given a pointer
        // to this mixer.
        audio::RecordingAudioBackend mixer;
        ASSERT_TRUE(mixer.Open());
        VideoPlayer p;
        p.SetDirectAudio(&mixer, volume);
        Open(p);
        EXPECT_TRUE(mixer.calls.empty());  // nothing before the pictures start
        p.Play();
        p.Update(0.1);
        p.Update(0.1);
        if (volume == 0.0f) {
            EXPECT_TRUE(mixer.calls.empty());
            continue;
        }
        // Two updates have run, yet there is one load and one play: the sound is handed over once,
        // not piece by piece.
        ASSERT_EQ(mixer.calls.size(), 2u);
        EXPECT_EQ(mixer.calls[0].rfind("LoadPcm ", 0), 0u) << mixer.calls[0];
        EXPECT_NE(mixer.calls[0].find("x2@44100"), std::string::npos) << mixer.calls[0];
        EXPECT_EQ(mixer.calls[1], "Play pcm0 loop=0 volume=0.60");
        p.Stop();
        EXPECT_TRUE(mixer.Playing().empty());
    }
}

TEST_F(VideoPlayerTest, PlayBeforePreparedStartsWhenReady) {
    VideoPlayer p;
    p.SetUrl(Film());
    p.Prepare();
    p.Play();
    EXPECT_FALSE(p.IsPlaying());
    p.Update(0);
    EXPECT_TRUE(p.IsPlaying());
}

TEST_F(VideoPlayerTest, MissingOrBrokenFilesReportOnTheNextUpdate) {
    // The stream on the next line is a temporary that closes at the end of its statement, so the
    // text is on disk before a player opens the file.
    const fs::path broken = fs::temp_directory_path() / ("cb_video_broken_" + std::to_string(::getpid()) + ".mp4");
    { std::ofstream(broken) << "not a video at all"; }
    for (const std::string& path : {std::string("/nonexistent/film.mp4"), broken.string()}) {
        VideoPlayer p;
        std::vector<std::string> errors;
        int prepared = 0;
        auto e = p.ErrorReceived.Subscribe([&](const std::string& m) { errors.push_back(m); });
        auto r = p.Prepared.Subscribe([&] { ++prepared; });
        p.SetUrl(path);
        p.Prepare();
        EXPECT_TRUE(errors.empty());
        p.Update(0);
        ASSERT_EQ(errors.size(), 1u) << path;
        EXPECT_NE(errors[0].find(path), std::string::npos) << errors[0];
        EXPECT_EQ(prepared, 0);
        EXPECT_FALSE(p.IsPrepared());
        p.Update(0);
        EXPECT_EQ(errors.size(), 1u);  // reported once
    }
    fs::remove(broken);
}

TEST_F(VideoPlayerTest, StopAndPrepareAgainStartsFromTheFirstPicture) {
    VideoPlayer p;
    Open(p);
    p.SetSendFrameReadyEvents(true);
    std::vector<int64_t> shown;
    auto sub = p.FrameReady.Subscribe([&](int64_t n) { shown.push_back(n); });
    p.Play();
    // 0.45 s is picture 4, so the 0 after the restart can only come from the film's time going
    // back to the start. The event switch is not set again, so it has to survive Stop.
    p.Update(0.45);
    p.Stop();
    EXPECT_FALSE(p.IsPrepared());
    EXPECT_TRUE(p.Sound().empty());
    Open(p);
    p.Play();
    p.Update(0);
    EXPECT_EQ(shown, (std::vector<int64_t>{4, 0}));
}

}  // namespace
}  // namespace cb::platform::video
