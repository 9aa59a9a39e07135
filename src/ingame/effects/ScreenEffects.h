#pragma once
// The battle scene's screen effects: the vignette handler, the dissolve and wipe drivers that
// hand a UI graphic's animated values to its material, and the pooled UI particle burst.

#include <cstdint>

#include "core/pool/Poolable.h"
#include "platform/anim/Animator.h"
#include "platform/anim/Tween.h"
#include "platform/engine/Component.h"

namespace cb::platform::anim {
class PostProcessVolume;
class Vignette;
class UiMaterial;
class ParticleEmitter;
}  // namespace cb::platform::anim
namespace cb::platform::ui {
class Graphic;
}

namespace cb::ingame {

class VignetteHandler {
public:
    VignetteHandler() = default;
    VignetteHandler(const VignetteHandler&) = delete;
    VignetteHandler& operator=(const VignetteHandler&) = delete;
    ~VignetteHandler();

    // Keeps the volume's vignette override, when the volume exists and has one.
    void Initialize(platform::anim::PostProcessVolume* volume);
    // From the current intensity to target over seconds (default ease); the running tween is
    // killed first. Nothing without a vignette.
    void SetIntensity(float target, float seconds);
    // Kills the tween and puts the intensity at 0.
    void Cleanup();
    platform::anim::Vignette* Vignette() const { return vignette_; }

private:
    platform::anim::Vignette* vignette_ = nullptr;
    platform::anim::Tween tweener_;
};

class UIDissolveDriver final : public platform::engine::Component {
public:
    static inline const int32_t ThresholdId = platform::anim::Animator::StringToHash("_Threshold");
    static inline const int32_t AspectId = platform::anim::Animator::StringToHash("_Aspect");

    float Threshold() const { return threshold_; }
    void SetThreshold(float v) { threshold_ = v; }
    void Apply();

protected:
    void OnEnable() override;
    void LateUpdate() override { Apply(); }
    void OnDisable() override;

private:
    float threshold_ = 0;
    platform::ui::Graphic* graphic_ = nullptr;
};

class UIWipeDriver final : public platform::engine::Component {
public:
    static inline const int32_t ProgressId = platform::anim::Animator::StringToHash("_Progress");
    static inline const int32_t DirectionId = platform::anim::Animator::StringToHash("_Direction");

    float Progress() const { return progress_; }
    void SetProgress(float v) { progress_ = v; }
    float Direction() const { return direction_; }
    void SetDirection(float v) { direction_ = v; }
    void Apply();

protected:
    void OnEnable() override;
    void LateUpdate() override { Apply(); }
    void OnDisable() override;

private:
    float progress_ = 1;
    float direction_ = 180;
    platform::ui::Graphic* graphic_ = nullptr;
};

class UIParticleEffect final : public core::Poolable {
public:
    void SetParticle(platform::anim::ParticleEmitter* particle) { particle_ = particle; }
    void Play();

private:
    platform::anim::ParticleEmitter* particle_ = nullptr;
};

}  // namespace cb::ingame
