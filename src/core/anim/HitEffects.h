#pragma once
// Hit blinks and the glint sweep.
//   SpriteBlink            flashes every sprite of a character in BlinkColor for _blinkTime
//                          (counted in fixed steps of GameClock::FixedDeltaTime), then back to
//                          each sprite's base colour.
//   SkeletonMaterialBlink  the same for a skeletal character through its "_Black" colour.
//   GlintController        restarts the scrolling band of the object's GradientFilter, once or
//                          every _duration seconds (scaled) until stopped.

#include <memory>
#include <string>
#include <vector>

#include "platform/async/CancellationTokenSource.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/ui/UiTypes.h"

namespace cb::platform::anim {
class SpriteRenderer;
class SkeletonAnimation;
class GradientFilter;
}  // namespace cb::platform::anim

namespace cb::core {

class SpriteBlink final : public platform::engine::Component {
public:
    static constexpr platform::ui::Color BlinkColor{1, 1, 1, 0.3f};

    void Blink();
    platform::ui::Color BaseColor() const;
    void SetBaseColor(platform::ui::Color color);
    void SetBlinkColor();
    void RestoreColors();
    bool IsBlinking() const { return isBlink_; }
    float BlinkTime() const { return blinkTime_; }
    void SetBlinkTime(float seconds) { blinkTime_ = seconds; }

protected:
    void Awake() override;
    void OnEnable() override;
    void FixedUpdate() override;

private:
    std::vector<platform::engine::Ref<platform::anim::SpriteRenderer>> renderers_;
    std::vector<platform::ui::Color> originalColors_;
    float blinkTime_ = 0.06f;
    float blinkTimer_ = 0;
    bool isBlink_ = false;
};

class SkeletonMaterialBlink final : public platform::engine::Component {
public:
    void Blink();
    void SetBlack(platform::ui::Color color);
    void SetColor(platform::ui::Color color);
    bool IsBlinking() const { return isBlink_; }

protected:
    void Awake() override;
    void OnEnable() override;
    void FixedUpdate() override;

private:
    platform::anim::SkeletonAnimation* sa_ = nullptr;
    std::string meterialBlockBlackID_ = "_Black";
    std::string meterialBlockColorID_ = "_Color";
    platform::ui::Color darkBlinkColor_{1, 1, 1, 0};
    float blinkTime_ = 0.06f;
    float blinkTimer_ = 0;
    bool isBlink_ = false;
};

class GlintController final : public platform::engine::Component {
public:
    void Play();
    void Stop();
    void EnsureFilter();
    bool Loop() const { return loop_; }
    void SetLoop(bool loop) { loop_ = loop; }
    float Duration() const { return duration_; }
    void SetDuration(float seconds) { duration_ = seconds; }
    bool IsRunning() const { return playCts_ != nullptr; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    float duration_ = 0.5f;
    bool loop_ = false;
    platform::anim::GradientFilter* glintFilter_ = nullptr;
    std::unique_ptr<platform::async::CancellationTokenSource> playCts_;
    platform::async::CancellationTokenSource destroyed_;
};

}  // namespace cb::core
