#pragma once
// The screen vignette: the screen's edges darkened towards `Color` by `Intensity` (0 none .. 1
// full), the dark ring's inner edge softened by `Smoothness`. A plain value object that the
// scene owns; the renderer draws it over the scene (VignetteOverlay in the render pass) and
// tweens drive its intensity (DOVignette).

#include <memory>

#include "platform/anim/Tween.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/ui/UiTypes.h"

namespace cb::platform::anim {

class Vignette final : public engine::Object {
public:
    float Intensity() const { return intensity_; }
    void SetIntensity(float v) { intensity_ = v < 0 ? 0 : (v > 1 ? 1 : v); }
    float Smoothness() const { return smoothness_; }
    void SetSmoothness(float v) { smoothness_ = v; }
    ui::Color GetColor() const { return color_; }
    void SetColor(ui::Color c) { color_ = c; }
    // Darkening (0 none .. 1 the full colour) at a point of the screen, coordinates 0..1.
    float DarknessAt(float u, float v) const;

private:
    float intensity_ = 0;
    float smoothness_ = 0.4f;
    ui::Color color_{0, 0, 0, 1};
};

// The scene's post-processing volume: its profile may hold a vignette override.
class PostProcessVolume final : public engine::Component {
public:
    // The vignette override, or nullptr when the profile has none.
    Vignette* GetVignette() const { return vignette_.get(); }
    Vignette& AddVignette() {
        if (!vignette_) vignette_ = std::make_unique<Vignette>();
        return *vignette_;
    }

private:
    std::unique_ptr<Vignette> vignette_;
};

// Tweens the intensity; targets and is linked to the vignette.
Tween DOVignette(Vignette& vignette, float to, float duration, TweenManager* manager = nullptr);

}  // namespace cb::platform::anim
