#pragma once
// A thin component around one animator: forwards triggers, booleans, floats and plays, and
// calls back when a named clip ends. The end is reported by an event that SetEndFunc inserts
// into the clip itself at its length, calling "AnimationCompleteHandler" with the clip's name;
// clips are shared, so the event stays and reaches every animator that plays the clip.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/anim/CallbackChain.h"
#include "platform/base/Subscription.h"
#include "platform/engine/Component.h"

namespace cb::platform::anim {
class Animator;
}

namespace cb::core {

class AniController final : public platform::engine::Component {
public:
    using EndCallback = Callback<const std::string&>;
    static constexpr std::string_view CompleteFunction = "AnimationCompleteHandler";

    void Initialize(platform::anim::Animator* ani);
    platform::anim::Animator* Anim() const { return anim_; }

    void SetEndFunc(const std::string& clipName, EndCallback callback);
    void RemoveEndFunc(const std::string& clipName);
    void AnimationCompleteHandler(const std::string& clipName);
    float GetClipLength(std::string_view clipName) const;
    void AniSpeed(float speed);
    float Speed() const { return speed_; }
    // Puts the animator's speed back to the stored one (the value is not used).
    void SetTime(float value);

    void SetTrigger(int32_t hash);
    void SetTrigger(std::string_view name);
    void SetBool(int32_t hash, bool value);
    void SetBool(std::string_view name, bool value);
    void SetFloat(int32_t hash, float value);
    bool GetBool(int32_t hash) const;
    void Play(std::string_view stateName);
    void Play(int32_t stateHash);
    // Advances the animator by that many seconds at once.
    void PlayUpdate(float deltaTime);

private:
    platform::anim::Animator* anim_ = nullptr;
    float speed_ = 1;
    std::unordered_map<std::string, CallbackChain<const std::string&>> onAnimationCompleteDics_;
    Subscription events_;
};

}  // namespace cb::core
