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

namespace cb::anim {
class SpriteRenderer;
class SkeletonAnimation;
class GradientFilter;
}  // namespace cb::anim

namespace cb::core {

class SpriteBlink final : public engine::Component {
public:
    static constexpr ui::Color BlinkColor{1, 1, 1, 0.3f};

    void Blink();
    ui::Color BaseColor() const;
    void SetBaseColor(ui::Color color);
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
    std::vector<engine::Ref<anim::SpriteRenderer>> renderers_;
    std::vector<ui::Color> originalColors_;
    float blinkTime_ = 0.06f;
    float blinkTimer_ = 0;
    bool isBlink_ = false;
};

class SkeletonMaterialBlink final : public engine::Component {
public:
    void Blink();
    void SetBlack(ui::Color color);
    void SetColor(ui::Color color);
    bool IsBlinking() const { return isBlink_; }

protected:
    void Awake() override;
    void OnEnable() override;
    void FixedUpdate() override;

private:
    anim::SkeletonAnimation* sa_ = nullptr;
    std::string meterialBlockBlackID_ = "_Black";
    std::string meterialBlockColorID_ = "_Color";
    ui::Color darkBlinkColor_{1, 1, 1, 0};
    float blinkTime_ = 0.06f;
    float blinkTimer_ = 0;
    bool isBlink_ = false;
};

class GlintController final : public engine::Component {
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
    anim::GradientFilter* glintFilter_ = nullptr;
    std::unique_ptr<async::CancellationTokenSource> playCts_;
    async::CancellationTokenSource destroyed_;
};

}  // namespace cb::core
