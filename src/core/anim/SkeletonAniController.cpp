/*
 * Keeps up to two skeletons, one in the world and one in the UI, playing the same animations. Play
 * hands the animation to both and notes its name per track; that note, not the runtime, is what
 * IsPlay consults. Completion and event signals from each skeleton come back through Listen's
 * subscriptions and are looked up by animation name in the callback maps. An Initialize overload
 * must bind a skeleton before Play can animate anything, and operations that reinitialise a
 * skeleton but keep it bound must subscribe again.
 */
#include "core/anim/SkeletonAniController.h"

#include <exception>

#include "core/helpers/EngineHelper.h"
#include "platform/anim/Skeleton.h"
#include "platform/anim/SpriteRenderer.h"
#include "platform/base/Log.h"
#include "platform/engine/GameObject.h"

namespace cb::core {

// The old subscriptions go first, so listening again to the same skeleton does not make each
// callback run twice. A skeleton without a state is left unsubscribed.
void SkeletonAniController::Listen(platform::anim::SkeletonComponent& skeleton, Subscription& complete, Subscription& event) {
    complete.Dispose();
    event.Dispose();
    platform::anim::SkeletonAnimationState* state = skeleton.State();
    if (!state) return;
    complete = state->Complete.Subscribe([this](const platform::anim::TrackEntry& e) { InvokeEndAction(e.animation->name); });
    event = state->EventFired.Subscribe(
        [this](const platform::anim::TrackEntry& e, const std::string& name) { EventAction(e.animation->name, name); });
}

// The two overloads fill separate members, so calling both binds both skeletons; meshRenderer_
// then comes from whichever was bound last.
void SkeletonAniController::Initialize(platform::anim::SkeletonAnimation* skeleton) {
    saAni_ = skeleton;
    if (!saAni_) return;
    meshRenderer_ = saAni_->GetGameObject().GetComponent<platform::anim::SpriteRenderer>();
    Listen(*saAni_, aniComplete_, aniEvent_);
}

void SkeletonAniController::Initialize(platform::anim::SkeletonGraphic* graphic) {
    saGraphic_ = graphic;
    if (!saGraphic_) return;
    meshRenderer_ = saGraphic_->GetGameObject().GetComponent<platform::anim::SpriteRenderer>();
    Listen(*saGraphic_, graphicComplete_, graphicEvent_);
}

void SkeletonAniController::Play(const std::string& clipName, bool isLoop, bool isDupli, int index) {
    try {
        // A forced replay of the animation already noted on this track empties the track first, so
        // SetAnimation below starts on a cleared one.
        if (isDupli && IsPlay(clipName, index)) {
            if (saAni_ && saAni_->State()) saAni_->State()->ClearTrack(index);
            if (saGraphic_ && saGraphic_->State()) saGraphic_->State()->ClearTrack(index);
        }
    } catch (const std::exception&) {
        EngineHelper::Error_H("SkeletonAniController Play Error\naniName : " + clipName);
        return;
    }
    // Without isDupli a repeated request does not restart anything: the end callbacks run at once,
    // inside this call, so a caller waiting for the end still gets its answer. Example:
    // Play("hit", false) twice on track 0 sets the animation once, and the second call only
    // invokes the callbacks for "hit".
    if (!isDupli && IsPlay(clipName, index)) {
        InvokeEndAction(clipName);
        return;
    }
    try {
        if (saAni_ && saAni_->State()) saAni_->State()->SetAnimation(index, clipName, isLoop);
        if (saGraphic_ && saGraphic_->State()) saGraphic_->State()->SetAnimation(index, clipName, isLoop);
        // Noted last, so if setting the animation throws, the track keeps its earlier name and the
        // same request can be tried again.
        playAniClipName_[index] = clipName;
    } catch (const std::exception&) {
        EngineHelper::Error_H("SkeletonAniController Play Error\naniName : " + clipName);
    }
}

// Compares with the last name Play stored for the track, which stays there after a one-shot has
// finished. A track without an entry counts as the empty name.
bool SkeletonAniController::IsPlay(const std::string& name, int index) const {
    auto it = playAniClipName_.find(index);
    return (it == playAniClipName_.end() ? std::string() : it->second) == name;
}

// Asks the runtime rather than the stored names. The world skeleton comes first, and the first one
// with a state decides, even when its track is empty.
std::optional<std::string> SkeletonAniController::GetClipName(int index) const {
    for (platform::anim::SkeletonComponent* s : {static_cast<platform::anim::SkeletonComponent*>(saAni_), static_cast<platform::anim::SkeletonComponent*>(saGraphic_)}) {
        if (!s || !s->State()) continue;
        if (const platform::anim::TrackEntry* e = s->State()->GetCurrent(index)) return e->animation->name;
        return std::nullopt;
    }
    return std::nullopt;
}

// The first skeleton that has data decides, the world one before the UI one. An unknown animation
// gives 0, the same as having no data.
float SkeletonAniController::GetClipLength(const std::string& name) const {
    for (platform::anim::SkeletonComponent* s : {static_cast<platform::anim::SkeletonComponent*>(saAni_), static_cast<platform::anim::SkeletonComponent*>(saGraphic_)}) {
        if (!s || !s->Data()) continue;
        const platform::anim::SkeletonAnimationData* a = s->Data()->FindAnimation(name);
        return a ? a->duration : 0.0f;
    }
    return 0.0f;
}

// Callbacks add up: registering the same one twice makes it run twice, while an empty one is
// dropped by the chain.
void SkeletonAniController::SetEndFunc(const std::string& name, Action callback) { onCompleteActions_[name].Add(std::move(callback)); }

// An empty callback removes every callback of that animation and event pair.
void SkeletonAniController::SetEventFunc(const std::string& name, const std::string& eventName, Action callback) {
    auto& events = onAnimationEventDics_[name];
    auto it = events.find(eventName);
    if (it != events.end()) {
        if (!callback) {
            events.erase(it);
            return;
        }
        // Removing before adding keeps a known callback in the chain once and moves it to the end,
        // so registering it again does not double its calls.
        it->second.Remove(callback);
        it->second.Add(std::move(callback));
        return;
    }
    if (callback) events[eventName].Add(std::move(callback));
}

void SkeletonAniController::AniSpeed(float speed) {
    if (speed == speed_) return;
    speed_ = speed;
    if (saAni_ && saAni_->State()) saAni_->State()->SetTimeScale(speed);
    if (saGraphic_ && saGraphic_->State()) saGraphic_->State()->SetTimeScale(speed);
}

void SkeletonAniController::SetFlipX(bool flipX) {
    if (saAni_) saAni_->SetScaleX(flipX ? -1.0f : 1.0f);
}

void SkeletonAniController::ApplySkins(const std::string& baseSkinName, const std::vector<std::string>& partSkinNames) {
    // With both skeletons bound, only the UI one receives the skin.
    platform::anim::SkeletonComponent* skeleton = saGraphic_ ? static_cast<platform::anim::SkeletonComponent*>(saGraphic_) : saAni_;
    if (!skeleton) return;
    // The composite starts empty on each call, so parts from an earlier call do not carry over. A
    // missing base skin is passed over silently, whereas a missing part is logged.
    platform::anim::Skin composite{"composite", {}};
    const platform::anim::SkeletonData* data = skeleton->Data();
    if (!baseSkinName.empty() && data && data->HasSkin(baseSkinName)) composite.AddSkin(baseSkinName);
    for (const auto& part : partSkinNames) {
        if (data && data->HasSkin(part)) {
            composite.AddSkin(part);
        } else {
            log::Warning("Skin not found: " + part);
        }
    }
    skeleton->SetSkin(std::move(composite));
    skeleton->SetSlotsToSetupPose();
    // The stand-in poses no bones, so applying the animation state to the new skin has nothing
    // further to do.
}

// The skeletons are reinitialised while their pointers are still held; afterwards the controller
// is unbound and needs Initialize before it can play again.
void SkeletonAniController::Clear() {
    if (saAni_) saAni_->Initialize();
    if (saGraphic_) saGraphic_->Initialize();
    aniComplete_.Dispose();
    aniEvent_.Dispose();
    graphicComplete_.Dispose();
    graphicEvent_.Dispose();
    saAni_ = nullptr;
    saGraphic_ = nullptr;
    meshRenderer_ = nullptr;
    onAnimationEventDics_.clear();
    playAniClipName_.clear();
}

void SkeletonAniController::InvokeEndAction(const std::string& name) {
    auto it = onCompleteActions_.find(name);
    if (it == onCompleteActions_.end()) return;
    // Works on a copy, so callbacks may register further ones for the same name; those run from
    // the next completion on.
    const CallbackChain<> chain = it->second;
    chain.Invoke();
}

void SkeletonAniController::EventAction(const std::string& animationName, const std::string& eventName) {
    auto it = onAnimationEventDics_.find(animationName);
    if (it == onAnimationEventDics_.end()) return;
    auto ev = it->second.find(eventName);
    if (ev == it->second.end()) return;
    // A callback may erase its own entry through SetEventFunc or call Clear, which would destroy
    // the chain inside the map; the copy outlives that.
    const CallbackChain<> chain = ev->second;
    chain.Invoke();
}

void SkeletonAniController::ClearState() {
    if (saAni_) {
        if (saAni_->State()) saAni_->State()->ClearTracks();
        saAni_->Initialize();
        // Subscribes after Initialize, so the listeners sit on the state the skeleton holds from
        // then on.
        Listen(*saAni_, aniComplete_, aniEvent_);
    }
    if (saGraphic_) {
        if (saGraphic_->State()) saGraphic_->State()->ClearTracks();
        saGraphic_->Initialize();
        Listen(*saGraphic_, graphicComplete_, graphicEvent_);
    }
}

void SkeletonAniController::ChangeSkeletonData(std::shared_ptr<const platform::anim::SkeletonData> dataAsset) {
    if (saAni_) {
        // Passed as a copy here because the UI skeleton may need the same data next; the UI-only
        // branch below can move it.
        saAni_->SetData(dataAsset);
        if (saGraphic_) {
            // ClearState below re-initialises both; the UI skeleton takes the data first.
            saGraphic_->SetData(dataAsset);
        }
        ClearState();
        return;
    }
    if (saGraphic_) {
        saGraphic_->SetData(std::move(dataAsset));
        Listen(*saGraphic_, graphicComplete_, graphicEvent_);
    }
}

}  // namespace cb::core
