#pragma once
// Character animation over the skeletal runtime (platform/anim/Skeleton.h), bound to a world
// skeleton, a UI skeleton or both: animations by name on numbered tracks, end callbacks from
// the runtime's completion (every loop of a looping one), event callbacks by animation and
// event name, time scale, horizontal flip and composite skins.

#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/anim/CallbackChain.h"
#include "platform/base/Subscription.h"
#include "platform/engine/Component.h"

namespace cb::platform::anim {
class SkeletonAnimation;
class SkeletonGraphic;
class SkeletonComponent;
class SpriteRenderer;
struct SkeletonData;
}  // namespace cb::platform::anim

namespace cb::core {

class SkeletonAniController final : public platform::engine::Component {
public:
    using Action = Callback<>;

    void Initialize(platform::anim::SkeletonAnimation* skeleton);
    void Initialize(platform::anim::SkeletonGraphic* graphic);
    void Play(const std::string& clipName, bool isLoop, bool isDupli = false, int index = 0);
    bool IsPlay(const std::string& name, int index = 0) const;
    std::optional<std::string> GetClipName(int index) const;
    float GetClipLength(const std::string& name) const;
    void SetEndFunc(const std::string& name, Action callback);
    void SetEventFunc(const std::string& name, const std::string& eventName, Action callback);
    void AniSpeed(float speed);
    void SetFlipX(bool flipX);
    void ApplySkins(const std::string& baseSkinName, const std::vector<std::string>& partSkinNames);
    void Clear();
    void InvokeEndAction(const std::string& name);
    void EventAction(const std::string& animationName, const std::string& eventName);
    void ClearState();
    void ChangeSkeletonData(std::shared_ptr<const platform::anim::SkeletonData> dataAsset);

    platform::anim::SkeletonAnimation* SkeletonAnimation() const { return saAni_; }
    platform::anim::SkeletonGraphic* SkeletonGraphic() const { return saGraphic_; }
    platform::anim::SpriteRenderer* MeshRenderer() const { return meshRenderer_; }
    float Speed() const { return speed_; }

private:
    void Listen(platform::anim::SkeletonComponent& skeleton, Subscription& complete, Subscription& event);

    platform::anim::SkeletonAnimation* saAni_ = nullptr;
    platform::anim::SkeletonGraphic* saGraphic_ = nullptr;
    platform::anim::SpriteRenderer* meshRenderer_ = nullptr;
    float speed_ = 1;
    std::unordered_map<std::string, CallbackChain<>> onCompleteActions_;
    std::unordered_map<std::string, std::unordered_map<std::string, CallbackChain<>>> onAnimationEventDics_;
    std::map<int, std::string> playAniClipName_;
    Subscription aniComplete_, aniEvent_, graphicComplete_, graphicEvent_;
};

}  // namespace cb::core
