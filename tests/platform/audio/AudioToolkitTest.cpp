/*
 * Runs the audio toolkit against a recording backend that keeps each call as text, so channel
 * rules, volumes, fades and missing files can be checked without sound. Time in those tests passes
 * only through the toolkit's Update. The last two tests use the SDL mixer backend: one plays a
 * generated WAV on SDL's dummy driver, the other opens it where ALSA knows no device. Both change
 * environment variables of the whole process, and the second also redirects standard error until
 * the backend is gone.
 */
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include "platform/audio/AudioToolkit.h"
#include "platform/audio/RecordingAudioBackend.h"
#include "platform/audio/SdlMixerBackend.h"
#include "platform/base/Log.h"

namespace cb::platform::audio {
namespace {

using Strings = std::vector<std::string>;

class AudioToolkitTest : public ::testing::Test {
protected:
    // Must stay above the toolkit: members are built in declaration order, and the toolkit is
    // constructed from this backend.
    RecordingAudioBackend backend;
    AudioToolkit toolkit{backend};
    log::LogCapture logs;
    void SetUp() override {
        toolkit.AddItem("bgm_intro", "Sound/bgm_intro.ogg");
        toolkit.AddItem("bgm_map", "Sound/bgm_map.ogg");
        toolkit.AddItem("amb_wind", "Sound/amb_wind.ogg");
        toolkit.AddItem("sfx_popup", "Sound/sfx_popup.wav");
        toolkit.AddItem("sfx_broken", "Sound/sfx_broken.wav");
        // This item is registered like the others but its file fails to load. The entry is the
        // bare file name, without the folder.
        backend.unreadable.insert("sfx_broken.wav");
    }
    // Frames of 1/60 s for the given seconds.
    void Advance(float seconds) {
        // The small margin absorbs float rounding in the summed time, which could otherwise add
        // one frame too many. For 0.25 s it gives 15 frames.
        for (float t = 0; t < seconds - 1e-4f; t += 1.0f / 60) toolkit.Update(1.0f / 60);
    }
};

TEST_F(AudioToolkitTest, LoopingChannelsHoldOneVoiceAndEffectsOverlap) {
    EXPECT_TRUE(toolkit.Play("bgm_intro", AudioChannel::Music));
    EXPECT_TRUE(toolkit.Play("bgm_map", AudioChannel::Music));
    EXPECT_TRUE(toolkit.Play("amb_wind", AudioChannel::Ambience, 0.5f));
    EXPECT_TRUE(toolkit.Play("sfx_popup", AudioChannel::Default));
    EXPECT_TRUE(toolkit.Play("sfx_popup", AudioChannel::Default));
    EXPECT_EQ(toolkit.PlayingOn(AudioChannel::Music), Strings{"bgm_map"});
    EXPECT_EQ(toolkit.PlayingOn(AudioChannel::Ambience), Strings{"amb_wind"});
    EXPECT_EQ(toolkit.PlayingOn(AudioChannel::Default), (Strings{"sfx_popup", "sfx_popup"}));
    // The new music is loaded before the old one is stopped. A file is loaded once, so the second
    // popup adds only a Play line.
    EXPECT_EQ(backend.calls, (Strings{"Load bgm_intro.ogg", "Play bgm_intro.ogg loop=1 volume=1.00", "Load bgm_map.ogg", "Stop bgm_intro.ogg",
                                      "Play bgm_map.ogg loop=1 volume=1.00", "Load amb_wind.ogg", "Play amb_wind.ogg loop=1 volume=0.50",
                                      "Load sfx_popup.wav", "Play sfx_popup.wav loop=0 volume=1.00", "Play sfx_popup.wav loop=0 volume=1.00"}));
    // One call ends both overlapping voices of the item.
    toolkit.StopItem("sfx_popup");
    EXPECT_TRUE(toolkit.PlayingOn(AudioChannel::Default).empty());
}

TEST_F(AudioToolkitTest, CategoryVolumesReachPlayingAndNewVoices) {
    toolkit.Play("bgm_map", AudioChannel::Music);
    toolkit.Play("amb_wind", AudioChannel::Ambience, 0.5f);
    toolkit.Play("sfx_popup", AudioChannel::Default);
    toolkit.SetCategoryVolume(AudioToolkit::CategoryBgm, 0.4f);
    toolkit.SetCategoryVolume(AudioToolkit::CategorySfx, 1.7f);  // clamped
    // Music and ambience both follow the Bgm category, and the voice's own volume is multiplied
    // in: 0.5 * 0.4 = 0.2 for the wind. The 1.7 for effects is clamped to 1.0.
    const std::map<std::string, float> want = {{"bgm_map.ogg", 0.4f}, {"amb_wind.ogg", 0.2f}, {"sfx_popup.wav", 1.0f}};
    const auto playing = backend.Playing();
    ASSERT_EQ(playing.size(), 3u);
    for (const auto& [voice, file] : playing) EXPECT_FLOAT_EQ(backend.VolumeOf(voice), want.at(file)) << file;
    toolkit.SetCategoryVolume(AudioToolkit::CategorySfx, 0.0f);
    toolkit.Play("sfx_popup", AudioChannel::Default);
    // A muted category still starts the voice, at volume zero, instead of refusing to play.
    EXPECT_EQ(backend.calls.back(), "Play sfx_popup.wav loop=0 volume=0.00");
}

TEST_F(AudioToolkitTest, AChannelFadesOutOverItsTimeOnTheFrameClock) {
    toolkit.Play("bgm_map", AudioChannel::Music);
    toolkit.Play("sfx_popup", AudioChannel::Default);
    // Relies on the music, which was started first, being the first entry in the backend's list of
    // voices.
    const int music = backend.Playing().begin()->first;
    toolkit.StopChannel(AudioChannel::Music, 0.5f);
    Advance(0.25f);
    // Half of the 0.5 s fade has passed. One frame changes the volume by about 0.033, so the
    // tolerance of 0.02 would show a fade that is a frame off.
    EXPECT_NEAR(backend.VolumeOf(music), 0.5f, 0.02f);
    EXPECT_EQ(toolkit.PlayingOn(AudioChannel::Music), Strings{"bgm_map"});
    toolkit.PauseAll();
    Advance(1.0f);  // a paused fade holds
    EXPECT_NEAR(backend.VolumeOf(music), 0.5f, 0.02f);
    toolkit.ResumeAll();
    // Together with the first 0.25 s this makes 0.55 s of fading, just past the end; the paused
    // second does not count.
    Advance(0.3f);
    EXPECT_TRUE(toolkit.PlayingOn(AudioChannel::Music).empty());
    EXPECT_EQ(toolkit.PlayingOn(AudioChannel::Default), Strings{"sfx_popup"});
    // A stop without fade is at once.
    toolkit.StopChannel(AudioChannel::Default, 0.0f);
    EXPECT_TRUE(toolkit.PlayingOn(AudioChannel::Default).empty());
}

TEST_F(AudioToolkitTest, MissingAudioIsSilenceAndOneWarningPerName) {
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(toolkit.Play("sfx_none", AudioChannel::Default));
        EXPECT_FALSE(toolkit.Play("sfx_broken", AudioChannel::Default));
    }
    EXPECT_EQ(logs.Count(log::Level::Warning, "No audio item: sfx_none"), 1);
    EXPECT_EQ(logs.Count(log::Level::Warning, "Audio file does not load: sfx_broken"), 1);
    EXPECT_TRUE(backend.Playing().empty());
}

TEST_F(AudioToolkitTest, AFolderNamesEachOfItsSoundFilesByItsName) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("cb_audio_folder_" + std::to_string(::getpid()));
    // Clears what an earlier run with the same process id may have left behind, which would upset
    // the file count.
    fs::remove_all(dir);
    fs::create_directories(dir / "nested");
    // The content need not be real audio, since the recording backend does not decode it. Only the
    // first two files count: the checksum file ends in another extension, notes.txt is no sound,
    // and subfolders are not searched.
    for (const char* f : {"sfx_click.ogg", "bgm_intro.wav", "sfx_click.ogg.sha256", "notes.txt", "nested/sfx_deep.ogg"}) std::ofstream(dir / f) << "x";
    RecordingAudioBackend recorder;
    AudioToolkit folder(recorder);
    EXPECT_EQ(folder.AddFolder(dir.string()), 2);
    EXPECT_TRUE(folder.HasItem("sfx_click"));
    EXPECT_TRUE(folder.HasItem("bgm_intro"));
    EXPECT_FALSE(folder.HasItem("sfx_click.ogg"));
    EXPECT_FALSE(folder.HasItem("sfx_deep"));
    EXPECT_FALSE(folder.HasItem("notes"));
    ASSERT_TRUE(folder.Play("sfx_click", AudioChannel::Default));
    // Loading is the first call recorded, so adding the folder registered names without touching
    // the backend's files.
    EXPECT_EQ(recorder.calls.front(), "Load sfx_click.ogg");
    EXPECT_EQ(folder.AddFolder((dir / "missing").string()), 0);
    fs::remove_all(dir);
}

TEST_F(AudioToolkitTest, WithoutAnOutputNothingPlays) {
    RecordingAudioBackend silent;
    // Set before the toolkit is built, so it holds whenever the toolkit first tries to open the
    // output.
    silent.openable = false;
    AudioToolkit none(silent);
    none.AddItem("sfx_popup", "Sound/sfx_popup.wav");
    EXPECT_FALSE(none.Play("sfx_popup", AudioChannel::Default));
    EXPECT_TRUE(silent.Playing().empty());
}

// A short WAV of silence: 0.1 s, 8-bit mono.
void WriteWav(const std::string& path) {
    // 800 samples at 8000 per second last 0.1 s. At one byte per sample, the sample count is also
    // the size of the data in bytes.
    const uint32_t rate = 8000, samples = 800;
    std::ofstream f(path, std::ios::binary);
    auto u32 = [&](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
    f << "RIFF";
    // The RIFF size covers everything after this field: 4 bytes for "WAVE", 24 for the format
    // chunk, 8 for the data header and 800 of samples, 836 in all.
    u32(36 + samples);
    f << "WAVEfmt ";
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    // This second value is bytes per second. It equals the sample rate only because a frame is a
    // single byte; another sample width or channel count would change it and the block size below.
    u32(rate);
    u16(1);
    u16(8);
    f << "data";
    u32(samples);
    // 8-bit WAV samples are unsigned, so silence is the midpoint 128, not zero.
    for (uint32_t i = 0; i < samples; ++i) f.put(static_cast<char>(128));
}

TEST(SdlMixerBackendTest, PlaysAWavOnTheDummyDriver) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    const std::string path = (std::filesystem::temp_directory_path() / ("cb_audio_" + std::to_string(::getpid()) + ".wav")).string();
    WriteWav(path);
    SdlMixerBackend backend;
    ASSERT_TRUE(backend.Open());
    AudioToolkit toolkit(backend);
    toolkit.AddItem("sfx_tick", path);
    toolkit.AddItem("sfx_none", path + ".missing");
    // Music loops, so this very short sound cannot run out before the check on the next line.
    EXPECT_TRUE(toolkit.Play("sfx_tick", AudioChannel::Music));
    EXPECT_EQ(toolkit.PlayingOn(AudioChannel::Music), Strings{"sfx_tick"});
    EXPECT_FALSE(toolkit.Play("sfx_none", AudioChannel::Default));
    toolkit.StopChannel(AudioChannel::Music, 0.0f);
    EXPECT_TRUE(toolkit.PlayingOn(AudioChannel::Music).empty());
    std::filesystem::remove(path);
}


// A machine without an audio device: what the sound libraries under SDL would print is kept off
// standard error, and the reason is one warning in the log. ALSA with an empty configuration
// knows no device on any machine.
TEST(SdlMixerBackendTest, WithoutADeviceItSaysSoInOneWarningAndNothingElseOnStandardError) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("cb_audio_quiet_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    { std::ofstream(dir / "alsa.conf") << ""; }
    ::setenv("SDL_AUDIODRIVER", "alsa", 1);
    ::setenv("ALSA_CONFIG_PATH", (dir / "alsa.conf").c_str(), 1);
    // Standard error into a file while the backend opens.
    std::fflush(stderr);
    // Keeps a second descriptor for the real standard error, the only way back once the file has
    // taken its place.
    const int saved = ::dup(STDERR_FILENO);
    const int file = ::open((dir / "stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(file, 0);
    ::dup2(file, STDERR_FILENO);
    ::close(file);
    // Starts as true so that the test passes only if Open really returns false. The results stay
    // in locals until standard error is restored.
    bool opened = true;
    int warnings = 0;
    {
        const log::LogCapture capture;
        // Destroyed at the end of this scope, while standard error still goes to the file, so
        // anything printed on closing is caught as well.
        SdlMixerBackend backend;
        opened = backend.Open();
        warnings = capture.Count(log::Level::Warning, "[SdlMixerBackend]");
    }
    // What the test itself prints from here goes to the real standard error again.
    std::fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    ::unsetenv("ALSA_CONFIG_PATH");
    std::ifstream in(dir / "stderr.txt");
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::string printed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove_all(dir);
    EXPECT_FALSE(opened);
    EXPECT_EQ(warnings, 1);
    EXPECT_EQ(printed, "");
}

}  // namespace
}  // namespace cb::platform::audio
