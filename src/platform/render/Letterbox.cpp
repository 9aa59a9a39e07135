/*
 * Fits a reference area into a drawable and converts points between the two. Fit settles one scale
 * and two bar offsets, and both conversions reuse those stored values, flipping y on the way, so
 * each undoes the other. A scale of 0 marks an empty fit.
 */
#include "platform/render/Letterbox.h"

#include <algorithm>
#include <cmath>

namespace cb::platform::render {

Letterbox Letterbox::Fit(int drawableWidth, int drawableHeight, int referenceWidth, int referenceHeight) {
    Letterbox box;
    box.referenceWidth = referenceWidth;
    box.referenceHeight = referenceHeight;
    if (drawableWidth <= 0 || drawableHeight <= 0 || referenceWidth <= 0 || referenceHeight <= 0) {
        box.scale = 0.0f;
        return box;
    }
    const float w = static_cast<float>(drawableWidth), h = static_cast<float>(drawableHeight);
    // The tighter direction decides: 1080 x 2160 in a 1080 x 1920 drawable gives min(1, 0.889), an
    // area 960 wide, and offsetX 60.
    box.scale = std::min(w / static_cast<float>(referenceWidth), h / static_cast<float>(referenceHeight));
    // Whole-pixel bars, so the area's edges fall on pixel boundaries and nothing bleeds into them.
    box.offsetX = std::floor((w - box.Width()) * 0.5f);
    box.offsetY = std::floor((h - box.Height()) * 0.5f);
    return box;
}

Vector2 Letterbox::ToReference(Vector2 drawable) const {
    if (scale <= 0.0f) return {-1.0f, -1.0f};
    return {(drawable.x - offsetX) / scale, static_cast<float>(referenceHeight) - (drawable.y - offsetY) / scale};
}

Vector2 Letterbox::ToDrawable(Vector2 reference) const {
    return {offsetX + reference.x * scale, offsetY + (static_cast<float>(referenceHeight) - reference.y) * scale};
}

bool Letterbox::Contains(Vector2 reference) const {
    // The y flip puts the drawable's first row at y = referenceHeight, so that edge counts and y =
    // 0 does not.
    return scale > 0.0f && reference.x >= 0.0f && reference.y > 0.0f && reference.x < static_cast<float>(referenceWidth) &&
           reference.y <= static_cast<float>(referenceHeight);
}

}  // namespace cb::platform::render
