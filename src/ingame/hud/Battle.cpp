/*
 * Plays a battle intro through an animator trigger and retires the object afterwards. Awake must
 * have found the animator before StartBattle can set anything going; LateUpdate then watches the
 * animator's state and puts the object out of use and inactive once the intro is over.
 */
#include "ingame/hud/Battle.h"

#include "core/anim/AniController.h"
#include "core/anim/EngineHelperAnimator.h"
#include "domain/dungeon/MapRoomType.h"
#include "platform/anim/Animator.h"
#include "platform/base/Log.h"
#include "platform/engine/GameObject.h"

namespace cb::ingame {

// The animator, its controller and the playing state are left at their defaults, because the
// copied pointers would drive the source object's animator.
Battle::Battle(const Battle& other)
    : CloneableComponent(other),
      _baseAnimation(other._baseAnimation),
      _eliteAnimation(other._eliteAnimation),
      _bossAnimation(other._bossAnimation) {}

void Battle::Awake() {
    if (!battleAnimator) battleAnimator = GetGameObject().GetComponent<platform::anim::Animator>();
    if (!battleAnimator) {
        log::Error("[Battle] \"" + GetGameObject().Name() + "\" has no animator; its intro plays nothing");
        return;
    }
    _battleAniController = &core::EngineHelper::Initialize(*battleAnimator);
}

const std::string* Battle::TriggerFor(domain::MapRoomType roomType) const {
    switch (roomType) {
        case domain::MapRoomType::Monster: return &_baseAnimation;
        case domain::MapRoomType::Elite: return &_eliteAnimation;
        case domain::MapRoomType::Boss: return &_bossAnimation;
        default: return nullptr;
    }
}

void Battle::StartBattle(domain::MapRoomType roomType) {
    const std::string* trigger = TriggerFor(roomType);
    if (!trigger) {
        lastTrigger_.clear();
        return;
    }
    lastTrigger_ = *trigger;
    // Without a controller the trigger is still recorded, but nothing counts as playing, so the
    // next LateUpdate in use retires the object.
    if (!_battleAniController) return;
    _battleAniController->SetTrigger(*trigger);
    playing_ = true;
    // Restarted for each trigger: the first LateUpdate counts 1 and waits without asking for the
    // state, and the second is the earliest that can end the intro.
    framesSinceTrigger_ = 0;
}

void Battle::LateUpdate() {
    if (!IsUsing()) return;
    // The animator leaves its resting state at the update after the trigger and comes back
    // when the clip has ended; an intro that plays nothing stands down at once.
    if (playing_ && battleAnimator &&
        (++framesSinceTrigger_ < 2 || !battleAnimator->GetCurrentStateInfo().IsName(RestState)))
        return;
    playing_ = false;
    SetIsUsing(false);
    GetGameObject().SetActive(false);
}

}  // namespace cb::ingame
