#pragma once
// Plays one sound effect each time its object is enabled: the sound of an effect object, heard
// again whenever a pool hands the object out. While a scope of its battle's sound dedupe is open
// (a card's effects spawning together) a name plays once however many such objects enable at the
// same time.

#include <string>

#include "platform/engine/Component.h"

namespace cb::managers {
class ISoundService;
}
namespace cb::battle {
class SfxDedupe;
}

namespace cb::ingame {

class OnEnableSoundPlayer final : public platform::engine::Component {
public:
    // The sound service it plays through (none: it plays nothing) and the sound dedupe of the
    // battle stage it plays in (none: every enabling plays).
    void Construct(managers::ISoundService* sound, battle::SfxDedupe* dedupe = nullptr) {
        sound_ = sound;
        dedupe_ = dedupe;
    }
    const std::string& AudioItemName() const { return audioItemName_; }
    // The effect's audio id; empty: it plays nothing.
    void SetAudioItemName(std::string name) { audioItemName_ = std::move(name); }

protected:
    void OnEnable() override;

private:
    managers::ISoundService* sound_ = nullptr;
    battle::SfxDedupe* dedupe_ = nullptr;
    std::string audioItemName_;
};

}  // namespace cb::ingame
