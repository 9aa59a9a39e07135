#pragma once
// Character animation over sprite animators: a main animator whose states are tracked and an
// optional shadow animator that mirrors every trigger, speed, flip and controller change.
// Animations start by triggers named like the states they lead to; a one-shot play reports
// its end once the awaited state has been seen running and reaches normalized time 1 (checked
// each frame); named clip events reach the callbacks registered for the awaited trigger.

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/anim/CallbackChain.h"
#include "platform/base/IDisposable.h"
#include "platform/base/Subscription.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace cb::platform::anim {
class Animator;
class SpriteRenderer;
struct AnimatorOverrideController;
}  // namespace cb::platform::anim

namespace cb::core {

class AnimatorAniController final : public platform::engine::Component {
public:
    using Action = Callback<>;

    void Initialize(platform::anim::Animator* mainAnimator, platform::anim::Animator* shadowAnimator);
    void Play(const std::string& triggerName, bool isLoop, bool isDupli = false, int index = 0);
    bool IsPlay(const std::string& name, int index = 0) const;
    std::optional<std::string> GetClipName(int index) const;
    void SetEndFunc(const std::string& name, Action callback);
    void SetEventFunc(const std::string& name, const std::string& eventName, Action callback);
    void AniSpeed(float speed);
    void SetFlipX(bool flipX);
    // Does nothing for sprite animators (skins are skeletal).
    void ApplySkins(const std::string& baseSkinName, const std::vector<std::string>& partSkinNames);
    void Clear();
    void InvokeEndAction(const std::string& name);

    platform::anim::Animator* Animator() const { return mainAnimator_.Get(); }
    platform::anim::SpriteRenderer* MeshRenderer() const { return renderer_; }
    void SetTrigger(const std::string& name);
    bool HasState(const std::string& stateName, int layer = 0) const;
    void SetOverrideController(std::shared_ptr<const platform::anim::AnimatorOverrideController> overrideController,
                               std::shared_ptr<IDisposable> handle);
    void OnAnimationEvent(const std::string& eventName);
    static void ResetAllTriggers(platform::anim::Animator* animator);
    static void ApplyFlipX(platform::anim::Animator* animator, bool flipX);
    float Speed() const { return speed_; }

    // The end check of one frame (Update runs it).
    void CheckEnd();

protected:
    void Update() override { CheckEnd(); }
    void OnDestroy() override;

private:
    void SetTriggerOn(platform::anim::Animator* animator, const std::string& name);

    // Weak: an animator destroyed before this component counts as missing.
    platform::engine::Ref<platform::anim::Animator> mainAnimator_;
    platform::engine::Ref<platform::anim::Animator> shadowAnimator_;
    platform::anim::SpriteRenderer* renderer_ = nullptr;
    float speed_ = 1;
    std::unordered_map<std::string, CallbackChain<>> onCompleteActions_;
    std::unordered_map<std::string, std::unordered_map<std::string, CallbackChain<>>> onAnimationEventDics_;
    std::map<int, std::string> playingTrigger_;
    std::optional<std::string> waitingTrigger_;
    int waitingLayer_ = 0;
    bool waitingForEnd_ = false;
    bool enteredTargetState_ = false;
    bool waitingIsLoop_ = false;
    std::shared_ptr<IDisposable> overrideHandle_;
    std::set<std::string> unknownLogged_;  // triggers the main animator lacks, each logged once
    Subscription events_;
};

}  // namespace cb::core
