/*
 * Evaluates keyframe curves and looks up the named parts of an animator controller. Sample hands
 * discrete curves and times at or before the first key to KeyAt and blends the rest, relying on
 * keys being in time order. The lookups scan linearly and give null for an unknown name.
 */
#include "platform/anim/AnimationClip.h"

#include <algorithm>

namespace cb::platform::anim {

int ChannelCount(ClipProperty property) {
    switch (property) {
        case ClipProperty::Position:
        case ClipProperty::Scale: return 3;
        case ClipProperty::Color: return 4;
        default: return 1;
    }
}

const Keyframe* ClipCurve::KeyAt(float time) const {
    if (keys.empty()) return nullptr;
    const Keyframe* found = &keys.front();
    for (const auto& k : keys) {
        if (k.time > time) break;
        found = &k;
    }
    return found;
}

void ClipCurve::Sample(float time, float* out) const {
    const int n = ChannelCount(property);
    if (keys.empty()) return;
    if (property == ClipProperty::Sprite || property == ClipProperty::Active || keys.size() == 1 || time <= keys.front().time) {
        const Keyframe* k = KeyAt(time);
        std::copy(k->value, k->value + n, out);
        return;
    }
    if (time >= keys.back().time) {
        std::copy(keys.back().value, keys.back().value + n, out);
        return;
    }
    // Here time lies strictly between the first and last key, so next is neither begin nor end.
    // With keys 10 at 1 s and 20 at 3 s, time 1.5 gives u = 0.25 and the value 12.5.
    auto next = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& b = *next;
    const Keyframe& a = *(next - 1);
    const float span = b.time - a.time;
    const float u = span > 0 ? (time - a.time) / span : 1.0f;
    for (int i = 0; i < n; ++i) out[i] = a.value[i] + (b.value[i] - a.value[i]) * u;
}

void AnimationClip::AddEvent(ClipEvent event) {
    // An event goes after those already at the same time, so equal times keep the order they were
    // added in.
    auto at = std::upper_bound(events.begin(), events.end(), event.time,
                               [](float t, const ClipEvent& e) { return t < e.time; });
    events.insert(at, std::move(event));
}

const AnimatorState* AnimatorLayer::Find(std::string_view state) const {
    for (const auto& s : states)
        if (s.name == state) return &s;
    return nullptr;
}

std::shared_ptr<AnimationClip> AnimatorController::FindClip(std::string_view clip) const {
    for (const auto& c : clips)
        if (c->name == clip) return c;
    return nullptr;
}

const AnimatorParameter* AnimatorController::FindParameter(std::string_view parameter) const {
    for (const auto& p : parameters)
        if (p.name == parameter) return &p;
    return nullptr;
}

}  // namespace cb::platform::anim
