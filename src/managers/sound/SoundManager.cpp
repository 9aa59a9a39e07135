/*
 * Turns requests for music, ambience and effects into toolkit calls, and remembers which loops
 * should be sounding so that muted music can come back. The volume and mute setters store their
 * value in the preferences and push the resulting level to a toolkit category. Music and ambience
 * share one looping path that ignores a request for the id already current. Map and room requests
 * first look up an id in the BGM config, and leave the music as it is when none is found.
 * Initialize loads the stored settings and hooks the popup sounds, and Cleanup drops those hooks.
 */
#include "managers/sound/SoundManager.h"

#include <algorithm>

#include "core/common/EnumTraits.h"
#include "domain/context/IIODatabaseService.h"
#include "domain/dungeon/BgmConfig.h"
#include "managers/sound/IPopupEvents.h"
#include "platform/audio/AudioToolkit.h"
#include "platform/base/IPreferences.h"
#include "platform/base/Log.h"

namespace cb::managers {

namespace {
using platform::audio::AudioChannel;
// An id that names nothing counts as none.
std::optional<std::string> NonEmpty(std::optional<std::string> id) { return id && !id->empty() ? id : std::nullopt; }
}  // namespace

SoundManager::~SoundManager() = default;

// Muting sends 0 to the category but leaves bgmVolume_ alone, so a volume of 0.7 set while muted
// is heard at 0.7 after unmuting.
void SoundManager::ApplyBgmVolume() {
    if (toolkit_) toolkit_->SetCategoryVolume(CATEGORY_BGM, bgmMuted_ ? 0.0f : bgmVolume_);
}

void SoundManager::ApplySfxVolume() {
    if (toolkit_) toolkit_->SetCategoryVolume(CATEGORY_SFX, sfxMuted_ ? 0.0f : sfxVolume_);
}

void SoundManager::SetBgmVolume(float value) {
    bgmVolume_ = std::clamp(value, 0.0f, 1.0f);
    prefs_.SetFloat(PREF_BGM_VOLUME, bgmVolume_);
    ApplyBgmVolume();
}

void SoundManager::SetSfxVolume(float value) {
    sfxVolume_ = std::clamp(value, 0.0f, 1.0f);
    prefs_.SetFloat(PREF_SFX_VOLUME, sfxVolume_);
    ApplySfxVolume();
}

void SoundManager::SetIsSfxMuted(bool value) {
    sfxMuted_ = value;
    prefs_.SetInt(PREF_SFX_MUTED, value ? 1 : 0);
    ApplySfxVolume();
}

void SoundManager::SetIsBgmMuted(bool value) {
    // An unchanged value stops here, otherwise unmuting twice would call Play again on loops that
    // already run.
    if (value == bgmMuted_) return;
    bgmMuted_ = value;
    prefs_.SetInt(PREF_BGM_MUTED, value ? 1 : 0);
    ApplyBgmVolume();
    if (!toolkit_) return;
    if (value) {
        // The ids stay, so unmuting plays them again.
        toolkit_->StopChannel(AudioChannel::Music, MUTE_FADE_OUT);
        toolkit_->StopChannel(AudioChannel::Ambience, MUTE_FADE_OUT);
    } else {
        // Calls the toolkit directly, since PlayLooping would return early: the id is already the
        // current one.
        if (currentBgmId_) toolkit_->Play(*currentBgmId_, AudioChannel::Music, 1.0f);
        if (currentAmbientId_) toolkit_->Play(*currentAmbientId_, AudioChannel::Ambience, 1.0f);
    }
}

void SoundManager::Initialize(IPopupEvents* ui, const domain::IIODatabaseService* io) {
    // Config() asks this service on each call, so a config that becomes available after Initialize
    // is still found.
    ioDatabase_ = io;
    bgmVolume_ = prefs_.GetFloat(PREF_BGM_VOLUME, 1.0f);
    sfxVolume_ = prefs_.GetFloat(PREF_SFX_VOLUME, 1.0f);
    bgmMuted_ = prefs_.GetInt(PREF_BGM_MUTED, 0) == 1;
    sfxMuted_ = prefs_.GetInt(PREF_SFX_MUTED, 0) == 1;
    ApplyBgmVolume();
    ApplySfxVolume();
    if (ui) {
        onPopupOpened_ = ui->OnPopupOpened().Subscribe([this] { PlaySFX("sfx_popup"); });
        onPopupClosed_ = ui->OnPopupClosed().Subscribe([this] { PlaySFX("sfx_close"); });
    }
}

void SoundManager::Cleanup(IPopupEvents* ui) {
    (void)ui;  // the handlers are this manager's own subscriptions on it
    onPopupOpened_.Dispose();
    onPopupClosed_.Dispose();
}

void SoundManager::PlayLooping(AudioChannel channel, std::optional<std::string>& current, std::string_view audioId) {
    if (!toolkit_) return;
    // Two maps that share a track let it run on across the change instead of starting it again.
    if (current && *current == audioId) return;
    current = std::string(audioId);
    // Muted, only the id is kept: unmuting plays it.
    if (!bgmMuted_) toolkit_->Play(audioId, channel, 1.0f);
}

void SoundManager::PlayBGM(std::string_view audioId) { PlayLooping(AudioChannel::Music, currentBgmId_, audioId); }

// Ends the ambience too, but leaves mapBgmId_, so ResumeMapBGM can start the map's music again
// afterwards.
void SoundManager::StopBGM(float fadeSeconds) {
    if (!toolkit_) return;
    currentBgmId_.reset();
    toolkit_->StopChannel(AudioChannel::Music, fadeSeconds);
    StopAmbient(fadeSeconds);
}

void SoundManager::PlayAmbient(std::string_view audioId) { PlayLooping(AudioChannel::Ambience, currentAmbientId_, audioId); }

void SoundManager::StopAmbient(float fadeSeconds) {
    if (!toolkit_ || !currentAmbientId_) return;
    currentAmbientId_.reset();
    toolkit_->StopChannel(AudioChannel::Ambience, fadeSeconds);
}

void SoundManager::PlaySceneBGM(SceneType scene) {
    if (scene == SceneType::Title) PlayBGM("bgm_intro");
}

const domain::BgmConfig* SoundManager::Config() const { return ioDatabase_ ? ioDatabase_->BgmConfig() : nullptr; }

void SoundManager::WarnMissing(const std::string& what) const {
    log::Warning(std::string("[SoundManager] BgmConfig ") + (Config() ? "미배정" : "미로드") + " — " + what + " 곡 유지");
}

void SoundManager::PlayMapBGM(std::string_view mapKey) {
    const domain::BgmConfig* config = Config();
    // Only dungeon maps replace the key, so PlayRoomBGM keeps using the last dungeon after a visit
    // to another kind of map.
    if (config && config->HasDungeon(mapKey)) dungeonMapKey_ = std::string(mapKey);
    // Ambience is handled unlike music: a map without its own fades the old one out, while a map
    // without music keeps the current track.
    if (const auto ambient = config ? NonEmpty(config->GetMapAmbient(mapKey)) : std::nullopt) PlayAmbient(*ambient);
    else StopAmbient(AMBIENT_FADE_OUT);
    if (const auto music = config ? NonEmpty(config->GetMapBgm(mapKey)) : std::nullopt) {
        mapBgmId_ = *music;
        PlayBGM(*music);
    } else {
        WarnMissing("map=" + std::string(mapKey));
    }
}

void SoundManager::ResumeMapBGM() {
    if (mapBgmId_) PlayBGM(*mapBgmId_);
}

// Depends on an earlier PlayMapBGM for the dungeon key. It leaves mapBgmId_ alone: after map track
// A and room track B, ResumeMapBGM goes back to A.
void SoundManager::PlayRoomBGM(domain::RoomType room) {
    if (room == domain::RoomType::Start) return;
    const domain::BgmConfig* config = Config();
    const std::string key = dungeonMapKey_.value_or("");
    if (const auto music = config ? NonEmpty(config->GetRoomBgm(key, room)) : std::nullopt) PlayBGM(*music);
    else WarnMissing("dungeon=" + key + " room=" + std::string(core::EnumName(room)));
}

// An effect requested while muted is dropped and no id is kept, so unmuting does not play it late.
void SoundManager::PlaySFX(std::string_view audioId) {
    if (toolkit_ && !sfxMuted_) toolkit_->Play(audioId, AudioChannel::Default, 1.0f);
}

void SoundManager::StopSFX(std::string_view audioId) {
    if (toolkit_) toolkit_->StopItem(audioId);
}

void SoundManager::PauseAll() {
    if (toolkit_) toolkit_->PauseAll();
}

void SoundManager::UnpauseAll() {
    if (toolkit_) toolkit_->ResumeAll();
}

// Forgetting the ids matters as much as stopping the channels: with an old id left, PlayLooping
// would skip the first request for the same track. Volumes, mute flags and popup hooks stay.
void SoundManager::ResetForReboot() {
    if (!toolkit_) return;
    currentBgmId_.reset();
    currentAmbientId_.reset();
    mapBgmId_.reset();
    dungeonMapKey_.reset();
    toolkit_->StopChannel(AudioChannel::Music, 0.0f);
    toolkit_->StopChannel(AudioChannel::Ambience, 0.0f);
}

}  // namespace cb::managers
