#include "platform/anim/Vignette.h"

#include <algorithm>
#include <cmath>

namespace cb::platform::anim {

float Vignette::DarknessAt(float u, float v) const {
    if (intensity_ <= 0) return 0;
    // Distance from the centre, 1 at the middle of an edge.
    const float dx = (u - 0.5f) * 2, dy = (v - 0.5f) * 2;
    const float d = std::sqrt(dx * dx + dy * dy);
    const float inner = 1.0f - intensity_;  // the ring starts further in as intensity grows
    const float soft = std::max(0.001f, smoothness_);
    const float t = std::clamp((d - inner) / soft, 0.0f, 1.0f);
    return t * t * (3 - 2 * t) * intensity_;
}

Tween DOVignette(Vignette& vignette, float to, float duration, TweenManager* manager) {
    TweenManager& m = manager ? *manager : *Tweens::Required();
    Vignette* v = &vignette;
    Tween t = m.To([v] { return v->Intensity(); }, [v](float x) { v->SetIntensity(x); }, to, duration);
    t.SetTarget(&vignette).SetLink(vignette);
    return t;
}

}  // namespace cb::platform::anim
