/*
 * Plays the configured sound on enabling, unless its name or service is missing or the dedupe
 * refuses it.
 */
#include "ingame/effects/OnEnableSoundPlayer.h"

#include "battle/stage/SfxDedupe.h"
#include "managers/sound/ISoundService.h"

namespace cb::ingame {

void OnEnableSoundPlayer::OnEnable() {
    if (audioItemName_.empty() || !sound_) return;
    if (dedupe_ && !dedupe_->ShouldPlay(audioItemName_)) return;
    sound_->PlaySFX(audioItemName_);
}

}  // namespace cb::ingame
