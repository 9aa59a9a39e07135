#pragma once
// The gradient-fill filter of a UI graphic: a light band that scrolls across it once per
// `Duration` seconds of scaled time, from offset -1 to 1, written to the "_Offset" float of the
// object's UiMaterial (a GradientSweep material) while the filter is enabled. ResetScroll
// starts the band over.

#include "platform/engine/Component.h"

namespace cb::platform::anim {

class GradientFilter final : public engine::CloneableComponent<GradientFilter> {
public:
    float Duration() const { return duration_; }
    void SetDuration(float seconds) { duration_ = seconds; }
    float Offset() const { return offset_; }
    void ResetScroll();
    // Advances the band (Update does this with the frame's scaled delta); it stops at 1.
    void Scroll(float seconds);

protected:
    void Update() override;
    void OnEnable() override { Write(); }

private:
    void Write();
    float duration_ = 0.5f;
    float offset_ = -1;
};

}  // namespace cb::platform::anim
