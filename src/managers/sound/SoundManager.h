/*
 * Keeps two kinds of state: the volume and mute settings, mirrored in the device preferences, and
 * the ids of the looping sounds, which live in memory only. Initialize should run before anything
 * plays, because until then both volumes are 1 and nothing is muted, whatever was saved. Without a
 * toolkit the settings still change and persist, while playback requests do nothing. The toolkit,
 * the preferences and the database service are borrowed, so they must outlive their use here.
 */
#pragma once
// The sound service. See README.md.

#include <cstdint>
#include <optional>
#include <string>

#include "managers/sound/ISoundService.h"
#include "platform/base/Subscription.h"

namespace cb {
class IPreferences;
}

namespace cb::platform::audio {
class AudioToolkit;
enum class AudioChannel : int32_t;
}

namespace cb::domain {
class BgmConfig;
}

namespace cb::managers {

class SoundManager final : public ISoundService {
public:
    // The four names under which settings are saved; renaming one makes Initialize miss the stored
    // value and fall back to its default.
    static constexpr const char* PREF_BGM_VOLUME = "SoundManager_BgmVolume";
    static constexpr const char* PREF_SFX_VOLUME = "SoundManager_SfxVolume";
    static constexpr const char* PREF_BGM_MUTED = "SoundManager_BgmMuted";
    static constexpr const char* PREF_SFX_MUTED = "SoundManager_SfxMuted";
    static constexpr const char* CATEGORY_BGM = "BGM";
    static constexpr const char* CATEGORY_SFX = "SFX";
    static constexpr float AMBIENT_FADE_OUT = 0.5f;
    // The fade of music and ambience when the music is muted.
    static constexpr float MUTE_FADE_OUT = 0.3f;

    // The toolkit (none: no controller) and the device preferences the volumes live in.
    SoundManager(platform::audio::AudioToolkit* toolkit, IPreferences& preferences) : toolkit_(toolkit), prefs_(preferences) {}
    ~SoundManager() override;

    // Swaps the pointer only: the levels reach the new toolkit at the next ApplyBgmVolume and
    // ApplySfxVolume, and current loops are not started on it.
    void SetToolkit(platform::audio::AudioToolkit* toolkit) { toolkit_ = toolkit; }

    float BgmVolume() const override { return bgmVolume_; }
    void SetBgmVolume(float value) override;
    float SfxVolume() const override { return sfxVolume_; }
    void SetSfxVolume(float value) override;
    bool IsBgmMuted() const override { return bgmMuted_; }
    void SetIsBgmMuted(bool value) override;
    bool IsSfxMuted() const override { return sfxMuted_; }
    void SetIsSfxMuted(bool value) override;
    void Initialize(IPopupEvents* ui, const domain::IIODatabaseService* io) override;
    void Cleanup(IPopupEvents* ui) override;
    void PlayBGM(std::string_view audioId) override;
    void StopBGM(float fadeSeconds) override;
    void PlaySceneBGM(SceneType scene) override;
    void PlayRoomBGM(domain::RoomType room) override;
    void PlayMapBGM(std::string_view mapKey) override;
    void ResumeMapBGM() override;
    void PlaySFX(std::string_view audioId) override;
    void StopSFX(std::string_view audioId) override;
    void PauseAll() override;
    void UnpauseAll() override;

    void ResetForReboot();
    void PlayAmbient(std::string_view audioId);
    void StopAmbient(float fadeSeconds);
    void ApplyBgmVolume();
    void ApplySfxVolume();

    const std::optional<std::string>& CurrentBgmId() const { return currentBgmId_; }
    const std::optional<std::string>& CurrentAmbientId() const { return currentAmbientId_; }
    const std::optional<std::string>& MapBgmId() const { return mapBgmId_; }
    const std::optional<std::string>& DungeonMapKey() const { return dungeonMapKey_; }

private:
    const domain::BgmConfig* Config() const;
    // Takes the remembered id by reference, so one body serves both music and ambience; channel
    // and current must belong together.
    void PlayLooping(platform::audio::AudioChannel channel, std::optional<std::string>& current, std::string_view audioId);
    void WarnMissing(const std::string& what) const;

    platform::audio::AudioToolkit* toolkit_;
    IPreferences& prefs_;
    float bgmVolume_ = 1.0f;
    float sfxVolume_ = 1.0f;
    bool bgmMuted_ = false;
    bool sfxMuted_ = false;
    // The loop that should be sounding, which while muted is not the same as what is heard.
    std::optional<std::string> currentBgmId_;
    std::optional<std::string> currentAmbientId_;
    // The last music found for a map; it survives StopBGM and room tracks so that ResumeMapBGM can
    // return to it.
    std::optional<std::string> mapBgmId_;
    std::optional<std::string> dungeonMapKey_;
    const domain::IIODatabaseService* ioDatabase_ = nullptr;
    Subscription onPopupOpened_;
    Subscription onPopupClosed_;
};

}  // namespace cb::managers
