#pragma once
// The reference area (the portrait 1080 x 2160 the UI is laid out for) fitted into a drawable:
// scaled uniformly to the largest size that fits and centred, with black bars on the two sides
// that are left over. The drawable is what the renderer draws into (a high-DPI window's drawable
// is larger than its window, by the ratio SDL reports); the area inside the bars is the UI's
// safe area.
//
// Two spaces meet here: drawable pixels (top-left origin, y down, as SDL draws) and reference
// pixels (bottom-left origin, y up, as the toolkit's canvases and pointer events use).

#include "platform/base/Vector.h"

namespace cb::platform::render {

inline constexpr int kReferenceWidth = 1080;
inline constexpr int kReferenceHeight = 2160;

struct Letterbox {
    int referenceWidth = kReferenceWidth;
    int referenceHeight = kReferenceHeight;
    // Drawable pixels per reference pixel, and where the reference area's top-left corner lies.
    float scale = 1.0f;
    float offsetX = 0.0f;
    float offsetY = 0.0f;

    // The fit of the reference area into a drawable of the given size (an empty drawable gives
    // scale 0: nothing is drawn and no point maps).
    static Letterbox Fit(int drawableWidth, int drawableHeight, int referenceWidth = kReferenceWidth,
                         int referenceHeight = kReferenceHeight);

    // The reference area's extent in drawable pixels.
    float Width() const { return static_cast<float>(referenceWidth) * scale; }
    float Height() const { return static_cast<float>(referenceHeight) * scale; }

    // A drawable point in reference pixels (outside the reference area over a bar).
    Vector2 ToReference(Vector2 drawable) const;
    // A reference point in drawable pixels.
    Vector2 ToDrawable(Vector2 reference) const;
    // Whether a reference point lies inside the reference area (its far edges excluded).
    bool Contains(Vector2 reference) const;
};

}  // namespace cb::platform::render
