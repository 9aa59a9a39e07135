/*
 * Moves a stored offset forward in time and pushes it to the object's UiMaterial, if it has one.
 */
#include "platform/anim/GradientFilter.h"

#include <algorithm>

#include "platform/anim/UiMaterial.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"

namespace cb::platform::anim {

void GradientFilter::ResetScroll() {
    offset_ = -1;
    Write();
}

void GradientFilter::Scroll(float seconds) {
    if (duration_ <= 0) {
        offset_ = 1;
    } else {
        // The path is 2 long: with duration 0.5, a 0.125 s step adds 0.5; negative seconds add
        // nothing.
        offset_ = std::min(1.0f, offset_ + 2.0f * std::max(0.0f, seconds) / duration_);
    }
    Write();
}

void GradientFilter::Update() { Scroll(GetWorld().Time().DeltaTime); }

void GradientFilter::Write() {
    if (auto* m = GetGameObject().GetComponent<UiMaterial>()) m->SetFloat("_Offset", offset_);
}

}  // namespace cb::platform::anim
