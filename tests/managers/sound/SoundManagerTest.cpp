/*
 * Checks which track SoundManager chooses and when it starts or stops it, without an audio device.
 * Requests go from the manager to the AudioToolkit, which handles channels, fades and category
 * volumes, and on to a recording backend whose call log the tests read. Time passes when
 * toolkit.Update is called, so fades are stepped by hand. Map and room music come from a small
 * JSON configuration, and volumes and mutes from preferences that several managers can share.
 */
#include <gtest/gtest.h>

#include "domain/context/IIODatabaseService.h"
#include "domain/dungeon/BgmConfig.h"
#include "managers/sound/IPopupEvents.h"
#include "managers/sound/SoundManager.h"
#include "platform/audio/AudioToolkit.h"
#include "platform/audio/RecordingAudioBackend.h"
#include "platform/base/Log.h"
#include "platform/base/MemoryPreferences.h"

namespace cb::managers {
namespace {

using platform::audio::AudioChannel;
using Strings = std::vector<std::string>;

// Supplies the music configuration, or null while bgm is unset, which is how a test stands in for
// one that was not loaded. The pointer refers into the optional, so this object must outlive the
// managers using it.
struct Configs final : domain::IIODatabaseService {
    std::optional<domain::BgmConfig> bgm;
    std::shared_ptr<const domain::MysteryGraphDatabase> MysteryGraphDatabase() const override { return nullptr; }
    const domain::BgmConfig* BgmConfig() const override { return bgm ? &*bgm : nullptr; }
};

struct Popups final : IPopupEvents {
    Event<> opened, closed;
    Event<>& OnPopupOpened() override { return opened; }
    Event<>& OnPopupClosed() override { return closed; }
};

// Chapter_01 fills each slot the tests ask for. Chapter_02 has empty Battle and Ambient entries,
// which gives the case of a known map without a track.
constexpr const char* Music = R"({
  "_lobbyMaps": [{"MapKey": "Lobby", "Bgm": "bgm_lobby"}],
  "_dungeonMaps": [{"MapKey": "Chapter_01", "Battle": "bgm_battle", "Elite": "bgm_elite", "Boss": "bgm_boss",
                    "NonBattle": "bgm_explore", "Ambient": "amb_forest"},
                   {"MapKey": "Chapter_02", "Battle": "", "NonBattle": "bgm_explore2", "Ambient": ""}]
})";

class SoundManagerTest : public ::testing::Test {
protected:
    platform::audio::RecordingAudioBackend backend;
    platform::audio::AudioToolkit toolkit{backend};
    MemoryPreferences prefs;
    Configs configs;
    Popups popups;
    log::LogCapture logs;
    std::unique_ptr<SoundManager> sound;

    void SetUp() override {
        // Ids in the configuration and the popup sounds must be registered here to be playable.
        // The file name is the id plus .ogg, so the backend log can be matched to ids.
        for (const char* id : {"bgm_intro", "bgm_lobby", "bgm_battle", "bgm_elite", "bgm_boss", "bgm_explore", "bgm_explore2", "amb_forest",
                               "sfx_popup", "sfx_close", "sfx_hit"})
            toolkit.AddItem(id, std::string("Sound/") + id + ".ogg");
        auto bgm = domain::BgmConfig::FromJson(Music);
        // Stops the test on a parse error before Value is used.
        ASSERT_TRUE(bgm.Ok()) << bgm.Error;
        configs.bgm = std::move(bgm.Value);
        sound = std::make_unique<SoundManager>(&toolkit, prefs);
        sound->Initialize(&popups, &configs);
    }
    // Returns the files started so far, in order, skipping other logged calls. The name begins at
    // index 5, after "Play ", and ends at the next space: for bgm_lobby.ogg that space is at 18,
    // so 18 - 5 = 13 characters are taken.
    Strings Plays() const {
        Strings out;
        for (const std::string& c : backend.calls)
            if (c.starts_with("Play ")) out.push_back(c.substr(5, c.find(' ', 5) - 5));
        return out;
    }
    void Advance(float seconds) {
        // Steps in sixtieths of a second; 0.25 s makes 15 steps. The small tolerance keeps
        // rounding in the running sum from adding one more.
        for (float t = 0; t < seconds - 1e-4f; t += 1.0f / 60) toolkit.Update(1.0f / 60);
    }
};

TEST_F(SoundManagerTest, TheSameMusicDoesNotRestartAndPlaysAgainAfterAStop) {
    sound->PlayBGM("bgm_lobby");
    sound->PlayBGM("bgm_lobby");
    EXPECT_EQ(Plays(), Strings{"bgm_lobby.ogg"});
    sound->StopBGM(0.5f);
    // The id is dropped at once although the voice is still fading, so a later request for the
    // same track is not taken for a repeat.
    EXPECT_FALSE(sound->CurrentBgmId());
    Advance(0.25f);
    EXPECT_EQ(toolkit.PlayingOn(AudioChannel::Music), Strings{"bgm_lobby"});  // fading
    // 0.25 + 0.3 = 0.55 s, just past the 0.5 s fade.
    Advance(0.3f);
    EXPECT_TRUE(toolkit.PlayingOn(AudioChannel::Music).empty());
    sound->PlayBGM("bgm_lobby");
    EXPECT_EQ(Plays(), (Strings{"bgm_lobby.ogg", "bgm_lobby.ogg"}));
}

TEST_F(SoundManagerTest, MutedMusicRemembersTheNewIdAndUnmutingPlaysIt) {
    sound->PlayBGM("bgm_lobby");
    sound->SetIsBgmMuted(true);
    EXPECT_FLOAT_EQ(toolkit.CategoryVolume("BGM"), 0.0f);
    Advance(SoundManager::MUTE_FADE_OUT + 0.05f);
    EXPECT_TRUE(toolkit.PlayingOn(AudioChannel::Music).empty());
    // While muted, the id is remembered but nothing starts, so the list of plays stays as it was.
    sound->PlayBGM("bgm_battle");
    EXPECT_EQ(Plays(), Strings{"bgm_lobby.ogg"});
    // Counting the whole log catches a stray stop or volume call as well as a play.
    const size_t calls = backend.calls.size();
    sound->SetIsBgmMuted(true);  // unchanged: nothing written, nothing stopped
    EXPECT_EQ(backend.calls.size(), calls);
    sound->SetIsBgmMuted(false);
    // Unmuting starts the track requested during the mute, not the one that was playing before it.
    EXPECT_EQ(Plays(), (Strings{"bgm_lobby.ogg", "bgm_battle.ogg"}));
    EXPECT_FLOAT_EQ(toolkit.CategoryVolume("BGM"), 1.0f);
}

TEST_F(SoundManagerTest, VolumesClampAndVolumesAndMutesPersist) {
    sound->SetBgmVolume(1.5f);
    EXPECT_FLOAT_EQ(sound->BgmVolume(), 1.0f);
    // The clamped 1.0 is stored, not the 1.5 that was passed in.
    EXPECT_FLOAT_EQ(prefs.GetFloat(SoundManager::PREF_BGM_VOLUME), 1.0f);
    sound->SetSfxVolume(0.25f);
    sound->SetIsSfxMuted(true);
    EXPECT_FLOAT_EQ(toolkit.CategoryVolume("SFX"), 0.0f);
    sound->PlaySFX("sfx_hit");
    // A muted effect is not started at all, rather than played at volume zero.
    EXPECT_TRUE(Plays().empty());
    sound->SetIsBgmMuted(true);
    // A new manager over the same preferences starts where this one stopped.
    SoundManager next(&toolkit, prefs);
    // Written after the constructor and before Initialize, so reading 0.6 back shows that
    // Initialize does the loading.
    prefs.SetFloat(SoundManager::PREF_BGM_VOLUME, 0.6f);  // a stored value is used as stored
    next.Initialize(nullptr, &configs);
    EXPECT_FLOAT_EQ(next.BgmVolume(), 0.6f);
    EXPECT_FLOAT_EQ(next.SfxVolume(), 0.25f);
    EXPECT_TRUE(next.IsSfxMuted());
    EXPECT_TRUE(next.IsBgmMuted());
    EXPECT_EQ(prefs.GetInt(SoundManager::PREF_SFX_MUTED), 1);
}

TEST_F(SoundManagerTest, MapAndRoomMusicComeFromTheConfiguration) {
    struct Step {
        std::function<void(SoundManager&)> act;
        const char* music;    // on the Music channel after the step ("" none)
        const char* ambient;  // on the Ambience channel
    };
    // The steps share one manager and build on each other, so their order matters. Elite and Boss
    // pick their own track and Shop picks NonBattle, from the last dungeon map. Start changes
    // nothing, so bgm_elite plays on through the third step.
    const Step steps[] = {
        {[](SoundManager& s) { s.PlayMapBGM("Chapter_01"); }, "bgm_explore", "amb_forest"},
        {[](SoundManager& s) { s.PlayRoomBGM(domain::RoomType::Elite); }, "bgm_elite", "amb_forest"},
        {[](SoundManager& s) { s.PlayRoomBGM(domain::RoomType::Start); }, "bgm_elite", "amb_forest"},
        {[](SoundManager& s) { s.ResumeMapBGM(); }, "bgm_explore", "amb_forest"},
        // A lobby map changes the map music and keeps the dungeon key for room music.
        {[](SoundManager& s) { s.PlayMapBGM("Lobby"); }, "bgm_lobby", ""},
        {[](SoundManager& s) { s.PlayRoomBGM(domain::RoomType::Boss); }, "bgm_boss", ""},
        {[](SoundManager& s) { s.PlayRoomBGM(domain::RoomType::Shop); }, "bgm_explore", ""},
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        steps[i].act(*sound);
        // A full second lets the outgoing track finish fading, so the channel lists just the new
        // one.
        Advance(1.0f);
        const Strings music = toolkit.PlayingOn(AudioChannel::Music), ambient = toolkit.PlayingOn(AudioChannel::Ambience);
        // An empty expectation has to become an empty list, not a list holding one empty string.
        EXPECT_EQ(music, std::string(steps[i].music).empty() ? Strings{} : Strings{steps[i].music}) << "step " << i;
        EXPECT_EQ(ambient, std::string(steps[i].ambient).empty() ? Strings{} : Strings{steps[i].ambient}) << "step " << i;
    }
    EXPECT_EQ(sound->DungeonMapKey(), std::optional<std::string>("Chapter_01"));
}

TEST_F(SoundManagerTest, MissingMusicWarnsAndKeepsWhatPlays) {
    SoundManager fresh(&toolkit, prefs);
    fresh.Initialize(nullptr, &configs);
    fresh.PlayRoomBGM(domain::RoomType::Normal);  // before any dungeon map
    // No dungeon map has been played, so the key after dungeon= is blank in the message.
    EXPECT_EQ(logs.Count(log::Level::Warning, "[SoundManager] BgmConfig 미배정 — dungeon= room=Normal 곡 유지"), 1);
    fresh.PlayMapBGM("Chapter_02");
    fresh.PlayRoomBGM(domain::RoomType::Normal);  // an empty battle id is no music
    EXPECT_EQ(logs.Count(log::Level::Warning, "dungeon=Chapter_02 room=Normal"), 1);
    // The map's own track, started by PlayMapBGM, plays on when the room has none.
    EXPECT_EQ(toolkit.PlayingOn(AudioChannel::Music), Strings{"bgm_explore2"});
    // With bgm unset the service returns null, which gives a different warning from a
    // configuration that lacks the track.
    Configs none;
    SoundManager unconfigured(&toolkit, prefs);
    unconfigured.Initialize(nullptr, &none);
    unconfigured.PlayMapBGM("Chapter_01");
    EXPECT_EQ(logs.Count(log::Level::Warning, "[SoundManager] BgmConfig 미로드 — map=Chapter_01 곡 유지"), 1);
}

TEST_F(SoundManagerTest, PopupEventsPlayTheirSoundsUntilCleanup) {
    popups.opened.Raise();
    popups.closed.Raise();
    EXPECT_EQ(Plays(), (Strings{"sfx_popup.ogg", "sfx_close.ogg"}));
    // Cleanup takes the popup source whose events were subscribed to in Initialize; afterwards the
    // count stays at 2.
    sound->Cleanup(&popups);
    popups.opened.Raise();
    EXPECT_EQ(Plays().size(), 2u);
}

TEST_F(SoundManagerTest, WithoutAControllerNothingIsPlayedOrRecorded) {
    SoundManager silent(nullptr, prefs);
    silent.Initialize(&popups, &configs);
    silent.PlayBGM("bgm_lobby");
    // Without a toolkit the id is not recorded either, so CurrentBgmId does not name a track that
    // nobody hears.
    EXPECT_FALSE(silent.CurrentBgmId());
    silent.PlayMapBGM("Chapter_01");
    EXPECT_FALSE(silent.CurrentAmbientId());
    sound->PlayBGM("bgm_lobby");
    sound->ResetForReboot();
    EXPECT_FALSE(sound->CurrentBgmId());
    // Empty without a call to Advance, so the reset cuts the music off and does not fade it.
    EXPECT_TRUE(toolkit.PlayingOn(AudioChannel::Music).empty());
    sound->PlaySceneBGM(SceneType::Robby);
    // PlaySceneBGM starts nothing for Robby; the lobby track in these tests comes from PlayMapBGM.
    EXPECT_FALSE(sound->CurrentBgmId());
    sound->PlaySceneBGM(SceneType::Title);
    EXPECT_EQ(sound->CurrentBgmId(), std::optional<std::string>("bgm_intro"));
}

}  // namespace
}  // namespace cb::managers
