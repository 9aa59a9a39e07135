/*
 * Flies a card along a curve and draws it with its wake as untextured quads in a single mesh.
 * SetDest fixes the curve and clears the previous flight; Update then hands the frame time to
 * Step, which moves the card, records the new point in a ring of recent positions and marks the
 * mesh dirty. PopulateMesh only reads that state. Once the flight and the fade are over, Step
 * destroys the whole game object, so a reference from Launch must not be kept beyond that.
 */
#include "ingame/card/TrailCard.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/ui/RectTransform.h"

namespace cb::ingame {

namespace {
using platform::ui::Color;
using platform::ui::UiVertex;

constexpr float TrailPi = 3.14159265358979f;
constexpr Color TrailCardColor = Color::FromRgba(0x2E3A5CFFu);
constexpr Color TrailCardEdge = Color::FromRgba(0xF2D49BFFu);

Vector2 Rotated(Vector2 v, float cosA, float sinA) { return {v.x * cosA - v.y * sinA, v.x * sinA + v.y * cosA}; }
}  // namespace

TrailCard::TrailCard() {
    // The graphic spans the whole layer, so as a raycast target it could take pointer input meant
    // for what lies below it.
    SetRaycastTarget(false);
    SetColor(TrailCardColor);
}

TrailCard& TrailCard::Launch(platform::engine::GameObject& layer, Vector2 start, Vector2 destination, float scale) {
    platform::engine::GameObject& go = layer.GetWorld().CreateGameObject("TrailCard", &layer);
    platform::ui::RectTransform& rect = platform::ui::RectTransform::Of(go);
    // Stretched anchors, zero size delta and a bottom-left pivot put the local origin at the
    // layer's bottom-left corner, so mesh vertices can use layer positions unconverted.
    rect.SetAnchors({0, 0}, {1, 1});
    rect.SetPivot({0, 0});
    rect.SetSizeDelta({0, 0});
    rect.SetAnchoredPosition({0, 0});
    auto& trail = go.AddComponent<TrailCard>();
    trail.scale = scale;
    // PlaceAt has to come first, because SetDest takes the current position as the start. SetDest
    // also bakes height into the control point: a height changed on the returned card counts only
    // from the next SetDest, while duration and trailFadeTime are read during the flight.
    trail.PlaceAt(start);
    trail.SetDest(destination);
    return trail;
}

// At c = 0.5 the weights are 0.25, 0.5 and 0.25, so a control point 500 above a level path lifts
// the card by 250 at most.
Vector2 TrailCard::CurvePoint(Vector2 start, Vector2 control, Vector2 destination, float c) {
    const float u = 1.0f - c;
    return {u * u * start.x + 2 * u * c * control.x + c * c * destination.x,
            u * u * start.y + 2 * u * c * control.y + c * c * destination.y};
}

void TrailCard::PlaceAt(Vector2 position) {
    position_ = position;
    wakeCount_ = 0;
    wakeHead_ = 0;
    SetVerticesDirty();
}

void TrailCard::SetDest(Vector2 destination) {
    destination_ = destination;
    start_ = position_;
    control_ = {(start_.x + destination.x) * 0.5f, (start_.y + destination.y) * 0.5f + height};
    t_ = 0;
    flying_ = true;
    arrived_ = false;
    fadeLeft_ = 0;
    // An emptied wake keeps the new flight from being joined to points of the last one.
    wakeCount_ = 0;
    wakeHead_ = 0;
    PushWake(position_);
    SetVerticesDirty();
}

// wakeHead_ is the slot written next. Once WakePoints points are stored, that slot holds the
// oldest one, which is overwritten.
void TrailCard::PushWake(Vector2 point) {
    wake_[static_cast<size_t>(wakeHead_)] = point;
    wakeHead_ = (wakeHead_ + 1) % WakePoints;
    wakeCount_ = std::min(wakeCount_ + 1, WakePoints);
}

void TrailCard::Step(float dt) {
    if (flying_) {
        // A duration of zero or less completes the flight in one step. t_ may pass 1 on a long
        // frame, so the curve is evaluated with the clamped c.
        t_ += duration > 0 ? dt / duration : 1.0f;
        const float c = std::clamp(t_, 0.0f, 1.0f);
        position_ = CurvePoint(start_, control_, destination_, c);
        // The derivative of the curve at c, which gives the direction of travel.
        const Vector2 tangent{2 * (1 - c) * (control_.x - start_.x) + 2 * c * (destination_.x - control_.x),
                              2 * (1 - c) * (control_.y - start_.y) + 2 * c * (destination_.y - control_.y)};
        // A near-zero tangent has no usable direction, so the last angle is kept. The added 90
        // degrees makes straight down the unturned pose: atan2 gives -90 there, and the result is
        // 0.
        if (tangent.x * tangent.x + tangent.y * tangent.y > 0.0001f)
            rotationZ_ = std::atan2(tangent.y, tangent.x) * 180.0f / TrailPi + 90.0f;
        PushWake(position_);
        if (t_ >= 1.0f) {
            position_ = destination_;
            flying_ = false;
            arrived_ = true;
            fadeLeft_ = trailFadeTime;
        }
        SetVerticesDirty();
        // With no fade time the arriving step falls through to Destroy; otherwise later steps
        // count fadeLeft_ down first.
        if (flying_ || fadeLeft_ > 0) return;
    } else if (arrived_ && fadeLeft_ > 0) {
        fadeLeft_ -= dt;
        SetVerticesDirty();
        if (fadeLeft_ > 0) return;
    } else {
        return;
    }
    // Arrived and the wake has faded: the trail card is done.
    arrived_ = true;
    GetWorld().Destroy(GetGameObject());
}

void TrailCard::Update() { Step(GetWorld().Time().DeltaTime); }

void TrailCard::PopulateMesh(platform::ui::UiMesh& mesh) {
    mesh.Clear();
    mesh.Use(platform::ui::TextureRef{});
    // The wake: oldest first, thinning and fading towards its tail; after arrival it fades out.
    const float fade = flying_ ? 1.0f : (trailFadeTime > 0 ? std::clamp(fadeLeft_ / trailFadeTime, 0.0f, 1.0f) : 0.0f);
    // Half the wake's width before thinning: 120 * 0.3 = 36 at scale 1. The newest point of a full
    // wake reaches 11/12 of that, 33.
    const float half = cardSize.x * scale * 0.3f;
    for (int32_t i = 1; i < wakeCount_; ++i) {
        // Adding twice the ring size keeps the left side of % from going negative. With head 3,
        // count 12 and i = 1 it is 15 % 12 = 3, the oldest slot.
        const int32_t older = (wakeHead_ - wakeCount_ + i - 1 + WakePoints * 2) % WakePoints;
        const int32_t newer = (older + 1) % WakePoints;
        const Vector2 a = wake_[static_cast<size_t>(older)], b = wake_[static_cast<size_t>(newer)];
        const float dx = b.x - a.x, dy = b.y - a.y;
        const float len = std::sqrt(dx * dx + dy * dy);
        // Coinciding points have no direction, and the division by len below would fail.
        if (len < 0.001f) continue;
        // Dividing by the ring's capacity rather than by wakeCount_ lets a young wake start thin
        // and grow as points are added.
        const float k0 = static_cast<float>(i - 1) / static_cast<float>(WakePoints), k1 = static_cast<float>(i) / static_cast<float>(WakePoints);
        const Vector2 side{-dy / len, dx / len};
        Color c0 = wakeColor, c1 = wakeColor;
        c0.a *= k0 * fade;
        c1.a *= k1 * fade;
        const float w0 = half * k0, w1 = half * k1;
        mesh.AddQuad(UiVertex{{a.x - side.x * w0, a.y - side.y * w0}, c0, {}}, UiVertex{{a.x + side.x * w0, a.y + side.y * w0}, c0, {}},
                     UiVertex{{b.x + side.x * w1, b.y + side.y * w1}, c1, {}}, UiVertex{{b.x - side.x * w1, b.y - side.y * w1}, c1, {}});
    }
    if (!flying_) return;
    // The card: an edged back turned along the flight.
    const float rad = rotationZ_ * TrailPi / 180.0f;
    const float cosA = std::cos(rad), sinA = std::sin(rad);
    const auto quad = [&](float hw, float hh, Color c) {
        const Vector2 bl = Rotated({-hw, -hh}, cosA, sinA), tl = Rotated({-hw, hh}, cosA, sinA);
        const Vector2 tr = Rotated({hw, hh}, cosA, sinA), br = Rotated({hw, -hh}, cosA, sinA);
        const Vector2 p = position_;
        mesh.AddQuad(UiVertex{{p.x + bl.x, p.y + bl.y}, c, {}}, UiVertex{{p.x + tl.x, p.y + tl.y}, c, {}},
                     UiVertex{{p.x + tr.x, p.y + tr.y}, c, {}}, UiVertex{{p.x + br.x, p.y + br.y}, c, {}});
    };
    const float hw = cardSize.x * scale * 0.5f, hh = cardSize.y * scale * 0.5f;
    quad(hw, hh, TrailCardEdge);
    // The inset is 5 units at any scale, so the border keeps its width: at scale 1 a 110 by 158
    // face lies on a 120 by 168 edge.
    quad(hw - 5, hh - 5, GetColor());
}

}  // namespace cb::ingame
