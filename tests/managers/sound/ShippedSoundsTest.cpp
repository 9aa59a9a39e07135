// The sound service over the sounds the content build ships: every audio id of the sound
// document resolves to its file, decodes in SDL2_mixer (dummy driver) and plays, and the
// options' volumes and mutes reach the mixer's voices.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "managers/sound/SoundManager.h"
#include "platform/audio/AudioToolkit.h"
#include "platform/audio/SdlMixerBackend.h"
#include "platform/base/MemoryPreferences.h"
#include "support/SourceTree.h"

namespace cb::managers {
namespace {

using platform::audio::AudioChannel;
namespace fs = std::filesystem;

const fs::path kSounds = fs::path(CB_BUILD_CONTENT_DIR) / "Sound";

std::vector<std::string> DocumentIds(const char* group) {
    std::ifstream in(testsupport::SourcePath("content/sound/Sounds.json"));
    const nlohmann::json doc = nlohmann::json::parse(in);
    std::vector<std::string> ids;
    for (const auto& [id, item] : doc.at(group).items()) ids.push_back(id);
    return ids;
}

// The mixer, with the voice each play got, so a test can read the mixer's own volume of it.
class MixerSpy final : public platform::audio::IAudioBackend {
public:
    platform::audio::SdlMixerBackend mixer;
    std::map<int, std::string> files;       // sample -> file
    std::map<std::string, int> lastVoice;  // file name -> the voice it last played on

    bool Open() override { return mixer.Open(); }
    bool IsOpen() const override { return mixer.IsOpen(); }
    int Load(const std::string& path) override {
        const int sample = mixer.Load(path);
        if (sample >= 0) files[sample] = fs::path(path).filename().string();
        return sample;
    }
    int Play(int sample, bool loop, float volume) override {
        const int voice = mixer.Play(sample, loop, volume);
        if (voice >= 0) lastVoice[files[sample]] = voice;
        return voice;
    }
    void SetVolume(int voice, float volume) override { mixer.SetVolume(voice, volume); }
    void Stop(int voice) override { mixer.Stop(voice); }
    bool IsPlaying(int voice) const override { return mixer.IsPlaying(voice); }
    void PauseAll() override { mixer.PauseAll(); }
    void ResumeAll() override { mixer.ResumeAll(); }
    float VolumeOf(const std::string& file) const { return mixer.VolumeOf(lastVoice.at(file)); }
};

class ShippedSoundsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        spy = std::make_unique<MixerSpy>();
        ASSERT_TRUE(spy->Open());
        toolkit = std::make_unique<platform::audio::AudioToolkit>(*spy);
        ASSERT_GT(toolkit->AddFolder(kSounds.string()), 0) << kSounds;
        sound = std::make_unique<SoundManager>(toolkit.get(), prefs);
        sound->Initialize(nullptr, nullptr);
    }
    std::unique_ptr<MixerSpy> spy;
    std::unique_ptr<platform::audio::AudioToolkit> toolkit;
    MemoryPreferences prefs;
    std::unique_ptr<SoundManager> sound;
};

TEST_F(ShippedSoundsTest, EveryEffectAndTrackResolvesToItsFileAndPlaysOnTheMixer) {
    const std::vector<std::string> effects = DocumentIds("effects"), music = DocumentIds("music");
    ASSERT_FALSE(effects.empty());
    ASSERT_FALSE(music.empty());
    for (const std::string& id : effects) {
        ASSERT_TRUE(toolkit->HasItem(id)) << id;
        sound->PlaySFX(id);
        EXPECT_TRUE(spy->lastVoice.count(id + ".ogg")) << id << " did not play from " << id << ".ogg";
        sound->StopSFX(id);
    }
    for (const std::string& id : music) {
        ASSERT_TRUE(toolkit->HasItem(id)) << id;
        sound->PlayBGM(id);
        EXPECT_EQ(toolkit->PlayingOn(AudioChannel::Music), std::vector<std::string>{id});
        EXPECT_TRUE(spy->mixer.IsPlaying(spy->lastVoice.at(id + ".ogg"))) << id;
    }
    sound->StopBGM(0.0f);
}

TEST_F(ShippedSoundsTest, TheOptionsVolumesAndMutesReachTheMixersVoices) {
    sound->SetSfxVolume(0.5f);
    sound->SetBgmVolume(0.25f);
    sound->PlaySFX("sfx_click");
    sound->PlayBGM("bgm_intro");
    EXPECT_NEAR(spy->VolumeOf("sfx_click.ogg"), 0.5f, 0.01f);
    EXPECT_NEAR(spy->VolumeOf("bgm_intro.ogg"), 0.25f, 0.01f);
    // A playing voice follows a change at once; a mute silences only its own category.
    sound->SetSfxVolume(1.0f);
    EXPECT_NEAR(spy->VolumeOf("sfx_click.ogg"), 1.0f, 0.01f);
    sound->SetIsSfxMuted(true);
    EXPECT_NEAR(spy->VolumeOf("sfx_click.ogg"), 0.0f, 0.01f);
    EXPECT_NEAR(spy->VolumeOf("bgm_intro.ogg"), 0.25f, 0.01f);
    sound->SetIsSfxMuted(false);
    sound->SetIsBgmMuted(true);
    EXPECT_NEAR(spy->VolumeOf("bgm_intro.ogg"), 0.0f, 0.01f);
    sound->SetIsBgmMuted(false);
    EXPECT_NEAR(spy->VolumeOf("bgm_intro.ogg"), 0.25f, 0.01f);
}

}  // namespace
}  // namespace cb::managers
