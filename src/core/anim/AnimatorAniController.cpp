/*
 * Raises named triggers on a main animator and an optional shadow, and finds out by polling when
 * the resulting state has ended. Play records the trigger per index and sets up a single wait;
 * CheckEnd, which has to be called repeatedly, follows that wait and runs the end actions. A newer
 * Play replaces the wait, whatever its index, so the end of the earlier trigger is no longer
 * reported. Clip events are matched against the same waited trigger, which ties event callbacks to
 * the latest Play.
 */
#include "core/anim/AnimatorAniController.h"

#include <cmath>
#include <exception>

#include "core/helpers/EngineHelper.h"
#include "core/stat/Stat.h"
#include "platform/anim/Animator.h"
#include "platform/anim/SpriteRenderer.h"
#include "platform/base/Log.h"
#include "platform/engine/GameObject.h"

namespace cb::core {

void AnimatorAniController::Initialize(platform::anim::Animator* mainAnimator, platform::anim::Animator* shadowAnimator) {
    mainAnimator_ = mainAnimator;
    shadowAnimator_ = shadowAnimator;
    renderer_ = mainAnimator ? mainAnimator->GetGameObject().GetComponentInChildren<platform::anim::SpriteRenderer>(true) : nullptr;
    events_.Dispose();
    // Only the main animator is listened to; with the shadow playing the same triggers, a second
    // subscription would run event callbacks twice.
    if (mainAnimator)
        events_ = mainAnimator->ClipEvents.Subscribe([this](const platform::anim::AnimationClip&, const platform::anim::ClipEvent& e) {
            if (e.function.empty() || e.function == "OnAnimationEvent") OnAnimationEvent(e.argument);
        });
}

void AnimatorAniController::SetTriggerOn(platform::anim::Animator* animator, const std::string& name) {
    // Clears triggers that are still pending, so that an earlier request cannot fire after this
    // one. The animator must not be null here; Play checks both before calling.
    ResetAllTriggers(animator);
    animator->SetTrigger(name);
}

void AnimatorAniController::Play(const std::string& triggerName, bool isLoop, bool isDupli, int index) {
    platform::anim::Animator* main = mainAnimator_.Get();
    platform::anim::Animator* shadow = shadowAnimator_.Get();
    if (!main || triggerName.empty()) return;
    // The record stays after a trigger has ended, so this also holds for a finished one: a second
    // Play of "Hit" on index 0 with isDupli false restarts nothing and runs the end actions at
    // once.
    if (!isDupli && IsPlay(triggerName, index)) {
        InvokeEndAction(triggerName);
        return;
    }
    try {
        // The insert is reached only for a missing parameter and succeeds once per name, which
        // limits the warning to one per trigger. Play then goes on as usual.
        if (!main->HasParameter(triggerName, platform::anim::ParameterType::Trigger) && unknownLogged_.insert(triggerName).second)
            log::Warning("[AnimatorAniController] unknown trigger \"" + triggerName + "\" on \"" +
                         main->GetGameObject().Name() + "\": its end never comes");
        SetTriggerOn(main, triggerName);
        if (shadow) SetTriggerOn(shadow, triggerName);
        // Recorded only after the triggers were raised, so an exception from an animator leaves
        // the previous record and wait in place.
        playingTrigger_[index] = triggerName;
        waitingTrigger_ = triggerName;
        waitingLayer_ = index;
        waitingIsLoop_ = isLoop;
        // A looping trigger is not waited for, but it stays in waitingTrigger_ so that its clip
        // events still find their callbacks.
        waitingForEnd_ = !isLoop;
        enteredTargetState_ = false;
    } catch (const std::exception&) {
        EngineHelper::Error_H("AnimatorAniController Play Error\ntriggerName : " + triggerName);
    }
}

bool AnimatorAniController::IsPlay(const std::string& name, int index) const {
    auto it = playingTrigger_.find(index);
    return it != playingTrigger_.end() && it->second == name;
}

std::optional<std::string> AnimatorAniController::GetClipName(int index) const {
    auto it = playingTrigger_.find(index);
    if (it == playingTrigger_.end()) return std::nullopt;
    return it->second;
}

void AnimatorAniController::SetEndFunc(const std::string& name, Action callback) { onCompleteActions_[name].Add(std::move(callback)); }

void AnimatorAniController::SetEventFunc(const std::string& name, const std::string& eventName, Action callback) {
    auto& events = onAnimationEventDics_[name];
    auto it = events.find(eventName);
    if (it != events.end()) {
        // An empty callback removes the whole chain of this event, not just one entry.
        if (!callback) {
            events.erase(it);
            return;
        }
        // Removing first avoids a double entry when the same callback is set again.
        it->second.Remove(callback);
        it->second.Add(std::move(callback));
        return;
    }
    if (callback) events[eventName].Add(std::move(callback));
}

void AnimatorAniController::AniSpeed(float speed) {
    if (Stat::Approximately(speed, speed_)) return;
    speed_ = speed;
    if (platform::anim::Animator* a = mainAnimator_.Get()) a->SetSpeed(speed);
    if (platform::anim::Animator* a = shadowAnimator_.Get()) a->SetSpeed(speed);
}

void AnimatorAniController::SetFlipX(bool flipX) {
    ApplyFlipX(mainAnimator_.Get(), flipX);
    ApplyFlipX(shadowAnimator_.Get(), flipX);
}

void AnimatorAniController::ApplyFlipX(platform::anim::Animator* animator, bool flipX) {
    if (!animator) return;
    platform::engine::Transform& t = animator->GetTransform();
    Vector3 s = t.LocalScale();
    // Working from the absolute value makes repeated calls harmless to the size: a scale of 2
    // becomes -2, stays -2 on a second flip and returns to 2 when flipX is false.
    s.x = flipX ? -std::fabs(s.x) : std::fabs(s.x);
    t.SetLocalScale(s);
}

void AnimatorAniController::ApplySkins(const std::string&, const std::vector<std::string>&) {}

// Forgets triggers, callbacks and the wait without running any end action. The animators, the
// speed and the override handle are kept.
void AnimatorAniController::Clear() {
    playingTrigger_.clear();
    onCompleteActions_.clear();
    onAnimationEventDics_.clear();
    waitingTrigger_.reset();
    waitingForEnd_ = false;
    enteredTargetState_ = false;
}

void AnimatorAniController::InvokeEndAction(const std::string& name) {
    auto it = onCompleteActions_.find(name);
    if (it == onCompleteActions_.end()) return;
    // Copied because an action may call SetEndFunc or Clear and so change the map during the run.
    // The actions stay registered and run again at the next end.
    const CallbackChain<> chain = it->second;
    chain.Invoke();
}

void AnimatorAniController::SetTrigger(const std::string& name) {
    if (name.empty()) return;
    // Bypasses the bookkeeping of Play: pending triggers are not reset, IsPlay does not change and
    // no end is waited for.
    if (platform::anim::Animator* a = mainAnimator_.Get()) a->SetTrigger(name);
    if (platform::anim::Animator* a = shadowAnimator_.Get()) a->SetTrigger(name);
}

bool AnimatorAniController::HasState(const std::string& stateName, int layer) const {
    platform::anim::Animator* main = mainAnimator_.Get();
    return main && !stateName.empty() && main->HasState(stateName, layer);
}

void AnimatorAniController::SetOverrideController(std::shared_ptr<const platform::anim::AnimatorOverrideController> overrideController,
                                                  std::shared_ptr<IDisposable> handle) {
    // The handle is owned from here on and disposed when another replaces it or in OnDestroy.
    // Passing the one already held must not dispose it, hence the comparison.
    if (handle != overrideHandle_ && overrideHandle_) overrideHandle_->Dispose();
    overrideHandle_ = std::move(handle);
    if (!overrideController) return;
    if (platform::anim::Animator* a = mainAnimator_.Get()) a->SetOverrideController(overrideController);
    if (platform::anim::Animator* a = shadowAnimator_.Get()) a->SetOverrideController(overrideController);
}

void AnimatorAniController::OnAnimationEvent(const std::string& eventName) {
    // No trigger is waited for before the first Play or once CheckEnd has reported an end, so
    // events arriving then are dropped.
    if (!waitingTrigger_) return;
    auto it = onAnimationEventDics_.find(*waitingTrigger_);
    if (it == onAnimationEventDics_.end()) return;
    auto ev = it->second.find(eventName);
    if (ev == it->second.end()) return;
    const CallbackChain<> chain = ev->second;
    chain.Invoke();
}

void AnimatorAniController::ResetAllTriggers(platform::anim::Animator* animator) {
    if (animator) animator->ResetAllTriggers();
}

void AnimatorAniController::CheckEnd() {
    platform::anim::Animator* main = mainAnimator_.Get();
    if (!waitingForEnd_ || !main || !waitingTrigger_ || waitingTrigger_->empty()) return;
    const platform::anim::AnimatorStateInfo state = main->GetCurrentStateInfo(waitingLayer_);
    // Right after Play the animator may still be in the old state, whose time can already be past
    // 1. If idle stands at 3.2 when "Hit" is triggered, testing the time alone would end "Hit" at
    // once. The state must therefore first be seen under the trigger's name, and the end is tested
    // from the next call on.
    if (!enteredTargetState_) {
        if (state.name == *waitingTrigger_) enteredTargetState_ = true;
        return;
    }
    if (!waitingIsLoop_ && state.normalizedTime >= 1.0f) {
        // The name is copied and the wait cleared before the actions run, because an action may
        // call Play; clearing afterwards would wipe out the new wait.
        const std::string name = *waitingTrigger_;
        waitingForEnd_ = false;
        enteredTargetState_ = false;
        waitingTrigger_.reset();
        InvokeEndAction(name);
    }
}

void AnimatorAniController::OnDestroy() {
    if (overrideHandle_) overrideHandle_->Dispose();
    // Released after disposal so that a later SetOverrideController does not dispose the same
    // handle again.
    overrideHandle_.reset();
}

}  // namespace cb::core
