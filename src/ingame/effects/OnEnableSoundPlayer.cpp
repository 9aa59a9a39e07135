#include "ingame/effects/OnEnableSoundPlayer.h"

#include "battle/stage/SfxDedupeScope.h"
#include "managers/sound/ISoundService.h"

namespace cb::ingame {

void OnEnableSoundPlayer::OnEnable() {
    if (audioItemName_.empty() || !sound_) return;
    if (!battle::SfxDedupeScope::ShouldPlay(audioItemName_)) return;
    sound_->PlaySFX(audioItemName_);
}

}  // namespace cb::ingame
