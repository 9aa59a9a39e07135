/*
 * Keeps one callback chain per clip name and runs it when the animator raises the completion event
 * carrying that name. Initialize subscribes to the animator, SetEndFunc fills the chain and plants
 * the event, and AnimationCompleteHandler joins the two through the event's argument. Initialize
 * belongs before SetEndFunc, because the event is planted only while an animator is set. The
 * forwarding calls do nothing without an animator.
 */
#include "core/anim/AniController.h"

#include "platform/anim/Animator.h"

namespace cb::core {

void AniController::Initialize(platform::anim::Animator* ani) {
    anim_ = ani;
    // Dropped before the null check, so that passing null also ends the link to the previous
    // animator.
    events_.Dispose();
    if (!anim_) return;
    events_ = anim_->ClipEvents.Subscribe([this](const platform::anim::AnimationClip&, const platform::anim::ClipEvent& e) {
        if (e.function == CompleteFunction) AnimationCompleteHandler(e.argument);
    });
}

void AniController::SetEndFunc(const std::string& clipName, EndCallback callback) {
    auto it = onAnimationCompleteDics_.find(clipName);
    if (it != onAnimationCompleteDics_.end()) {
        // Removing first keeps an equal callback from being held twice; it moves to the end of the
        // chain instead.
        it->second.Remove(callback);
        it->second.Add(std::move(callback));
        return;
    }
    onAnimationCompleteDics_[clipName].Add(std::move(callback));
    if (!anim_) return;
    for (const auto& clip : anim_->Clips()) {
        if (clip->name != clipName) continue;
        bool has = false;
        // Another controller, or an earlier registration since removed, may have left the event on
        // this shared clip; a second one would report the end twice.
        for (const auto& e : clip->events) has = has || e.argument == clipName;
        if (!has) clip->AddEvent({clip->length, std::string(CompleteFunction), clipName});
    }
}

void AniController::RemoveEndFunc(const std::string& clipName) { onAnimationCompleteDics_.erase(clipName); }

void AniController::AnimationCompleteHandler(const std::string& clipName) {
    auto it = onAnimationCompleteDics_.find(clipName);
    // The clip's event outlasts RemoveEndFunc, so a name without callbacks is a normal case here.
    if (it == onAnimationCompleteDics_.end()) return;
    const CallbackChain<const std::string&> chain = it->second;  // a callback may change the map
    chain.Invoke(clipName);
}

float AniController::GetClipLength(std::string_view clipName) const {
    if (!anim_) return 0;
    // This is the clip's own length, without regard to the speed: a clip of 2 seconds gives 2 even
    // at speed 2.
    for (const auto& clip : anim_->Clips())
        if (clip->name == clipName) return clip->length;
    return 0;
}

void AniController::AniSpeed(float speed) {
    // Stored even without an animator, so that SetTime can apply it later.
    speed_ = speed;
    if (anim_) anim_->SetSpeed(speed);
}

void AniController::SetTime(float) {
    if (anim_) anim_->SetSpeed(speed_);
}

void AniController::SetTrigger(int32_t hash) {
    if (anim_) anim_->SetTrigger(hash);
}
void AniController::SetTrigger(std::string_view name) {
    if (anim_) anim_->SetTrigger(name);
}
void AniController::SetBool(int32_t hash, bool value) {
    if (anim_) anim_->SetBool(hash, value);
}
void AniController::SetBool(std::string_view name, bool value) {
    if (anim_) anim_->SetBool(name, value);
}
void AniController::SetFloat(int32_t hash, float value) {
    if (anim_) anim_->SetFloat(hash, value);
}
bool AniController::GetBool(int32_t hash) const { return anim_ && anim_->GetBool(hash); }
void AniController::Play(std::string_view stateName) {
    if (anim_) anim_->Play(stateName);
}
void AniController::Play(int32_t stateHash) {
    if (anim_) anim_->Play(stateHash);
}
void AniController::PlayUpdate(float deltaTime) {
    if (anim_) anim_->Advance(deltaTime);
}

}  // namespace cb::core
