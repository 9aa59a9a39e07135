/*
 * Declares an abstract interface with no state or code of its own. Music and effects have separate
 * volume and mute settings, and music can be chosen by audio id, scene, room or map key.
 */
#pragma once
// Music, ambience and sound effects by audio id, with stored volumes and mutes.

#include <string>
#include <string_view>

#include "domain/dungeon/RoomType.h"
#include "managers/sound/SceneType.h"

namespace cb::domain {
// A declaration is enough, as only a pointer is passed; code that uses the service includes its
// header.
class IIODatabaseService;
}

namespace cb::managers {

class IPopupEvents;

class ISoundService {
public:
    // Lets an implementation be deleted through a pointer to this interface.
    virtual ~ISoundService() = default;
    virtual float BgmVolume() const = 0;
    virtual void SetBgmVolume(float value) = 0;
    virtual float SfxVolume() const = 0;
    virtual void SetSfxVolume(float value) = 0;
    virtual bool IsBgmMuted() const = 0;
    virtual void SetIsBgmMuted(bool value) = 0;
    virtual bool IsSfxMuted() const = 0;
    virtual void SetIsSfxMuted(bool value) = 0;
    virtual void Initialize(IPopupEvents* ui, const domain::IIODatabaseService* io) = 0;
    virtual void Cleanup(IPopupEvents* ui) = 0;
    // The view does not own its text, so an implementation that keeps the id has to copy it.
    virtual void PlayBGM(std::string_view audioId) = 0;
    virtual void StopBGM(float fadeSeconds) = 0;
    virtual void PlaySceneBGM(SceneType scene) = 0;
    virtual void PlayRoomBGM(domain::RoomType room) = 0;
    virtual void PlayMapBGM(std::string_view mapKey) = 0;
    virtual void ResumeMapBGM() = 0;
    virtual void PlaySFX(std::string_view audioId) = 0;
    virtual void StopSFX(std::string_view audioId) = 0;
    virtual void PauseAll() = 0;
    virtual void UnpauseAll() = 0;
};

}  // namespace cb::managers
