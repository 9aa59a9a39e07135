/*
 * Turns two end points into a band mesh and lays a triangle at the band's end. The setters store
 * their values and mark the vertices dirty; PopulateMesh then samples the curve afresh, so the
 * points, running lengths and end tangent are current before a quad is laid. The head has no curve
 * of its own: Follow copies the line's end point and tangent. The end point changes at once with
 * SetPositions, but the tangent only when the curve is built, so Rebuild has to come before Follow
 * if the angle must match new positions before the next draw.
 */
#include "ingame/hand/UIArrowLine.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/ui/RectTransform.h"

namespace cb::ingame {

namespace {
using platform::ui::Color;
using platform::ui::UiMesh;
using platform::ui::UiVertex;

Vector2 Add(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }
Vector2 Sub(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
Vector2 Mul(Vector2 a, float s) { return {a.x * s, a.y * s}; }
float Length(Vector2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }

Color WithAlpha(Color c, float factor) {
    c.a *= factor;
    return c;
}
}  // namespace

UIArrowLine::UIArrowLine() { SetRaycastTarget(false); }

void UIArrowLine::SetPositions(Vector2 start, Vector2 end) {
    start_ = start;
    end_ = end;
    SetVerticesDirty();
}
void UIArrowLine::SetCurveHeight(float height) {
    curveHeight = height;
    SetVerticesDirty();
}
void UIArrowLine::SetLineWidth(float width) {
    lineWidth = width;
    SetVerticesDirty();
}
void UIArrowLine::SetSegmentCount(int32_t count) {
    // At least one segment: the count divides the curve parameter, and the end tangent needs two
    // points.
    segmentCount = std::max(1, count);
    SetVerticesDirty();
}
void UIArrowLine::SetColors(Color start, Color end) {
    startColor = start;
    endColor = end;
    enableGradient = true;
    SetVerticesDirty();
}
void UIArrowLine::SetEndPadding(float padding) {
    endPadding = padding;
    SetVerticesDirty();
}

void UIArrowLine::Show() {
    platform::engine::GameObject& go = GetGameObject();
    if (!go.ActiveSelf()) go.SetActive(true);
    // Last among its siblings: drawn over the cards.
    if (go.Parent()) go.SetSiblingIndex(go.Parent()->ChildCount() - 1);
}

void UIArrowLine::Hide() {
    if (GetGameObject().ActiveSelf()) GetGameObject().SetActive(false);
}

void UIArrowLine::Animate(float dt) {
    if (!animated) return;
    timeAccumulator_ += dt;
    // The sine's -1..1 is brought to 0..1 and then into the pulse range: a sine of 0 gives a wave
    // of 0.5, and so 0.85 between the defaults 0.7 and 1.
    const float wave = std::clamp((std::sin(timeAccumulator_ * pulseSpeed) + 1.0f) / 2.0f, 0.0f, 1.0f);
    pulse_ = pulseMin + (pulseMax - pulseMin) * wave;
    flowOffset_ += dt * flowSpeed;
    if (flowOffset_ > 1.0f) flowOffset_ -= 1.0f;
    SetVerticesDirty();
}

Vector2 UIArrowLine::GetQuadraticBezierPoint(Vector2 p0, Vector2 p1, Vector2 p2, float t) {
    const float u = 1.0f - t;
    return Add(Add(Mul(p0, u * u), Mul(p1, 2.0f * u * t)), Mul(p2, t * t));
}

void UIArrowLine::BuildCurve() {
    totalLength_ = 0;
    tiles_ = 0;
    const Vector2 chord = Sub(end_, start_);
    // Ends that coincide give no direction, and the division by the chord's length below would
    // fail. The emptied point list makes PopulateMesh draw nothing.
    if (chord.x * chord.x + chord.y * chord.y < 1e-10f) {
        endTangent_ = {1, 0};
        points_.clear();
        lengths_.clear();
        return;
    }
    const float chordLength = Length(chord);
    const Vector2 d = Mul(chord, 1.0f / chordLength);
    // The perpendicular that points upwards: the arc always bulges up.
    const Vector2 n = d.x >= 0 ? Vector2{-d.y, d.x} : Vector2{d.y, -d.x};
    // A quadratic curve comes only halfway to its control point: with a height of 150 the middle
    // of the arc lies 75 off the middle of the chord.
    const Vector2 control = Add(Mul(Add(start_, end_), 0.5f), Mul(n, curveHeight));
    const size_t count = static_cast<size_t>(segmentCount) + 1;
    if (points_.size() != count) {
        points_.resize(count);
        lengths_.resize(count);
    }
    for (size_t i = 0; i < count; ++i)
        points_[i] = GetQuadraticBezierPoint(start_, control, end_, static_cast<float>(i) / static_cast<float>(segmentCount));
    lengths_[0] = 0;
    // The running length at each point lets PopulateMesh find the segment in which the padded band
    // stops.
    for (size_t i = 1; i < count; ++i) lengths_[i] = lengths_[i - 1] + Length(Sub(points_[i], points_[i - 1]));
    totalLength_ = lengths_.back();
    const Vector2 last = Sub(points_[count - 1], points_[count - 2]);
    const float lastSq = last.x * last.x + last.y * last.y;
    endTangent_ = lastSq > 0.0001f ? Mul(last, 1.0f / std::sqrt(lastSq)) : Vector2{1, 0};
    // Halves to even, as the tile count rounds.
    tiles_ = std::clamp(static_cast<int32_t>(std::nearbyint(totalLength_ / std::max(tilePixelLength, 1.0f))), minTiles, maxTiles);
}

void UIArrowLine::Rebuild() {
    BuildCurve();
    // The count stays zero until PopulateMesh lays quads for this curve.
    quads_ = 0;
}

void UIArrowLine::PopulateMesh(UiMesh& mesh) {
    mesh.Clear();
    quads_ = 0;
    BuildCurve();
    if (points_.empty() || totalLength_ <= 0.001f) return;
    // Padding shortens the drawn band only. The end point and tangent remain those of the whole
    // curve, so the head's tip does not move back with it.
    const float drawn = std::max(0.0f, totalLength_ - endPadding);
    if (drawn <= 0.001f) return;
    const Color from = WithAlpha(enableGradient ? startColor : GetColor(), pulse_);
    const Color to = WithAlpha(enableGradient ? endColor : GetColor(), pulse_);
    mesh.Use(platform::ui::TextureRef{});
    const float last = static_cast<float>(points_.size() - 1);
    const float h = lineWidth / 2.0f;
    for (size_t i = 0; i + 1 < points_.size() && lengths_[i] < drawn; ++i) {
        Vector2 a = points_[i], b = points_[i + 1];
        float p0 = static_cast<float>(i) / last, p1 = static_cast<float>(i + 1) / last;
        // The band ends inside this segment, so it is shortened: with lengths 90 to 100 and 96 to
        // draw, the cut is 0.6. The colour position is cut by the same fraction, which keeps the
        // gradient where it would be on the full band.
        if (drawn < lengths_[i + 1]) {
            const float segment = lengths_[i + 1] - lengths_[i];
            if (segment < 0.0001f) break;
            const float cut = (drawn - lengths_[i]) / segment;
            b = Add(a, Mul(Sub(b, a), cut));
            p1 = p0 + (p1 - p0) * cut;
        }
        p0 = std::clamp(p0, 0.0f, 1.0f);
        p1 = std::clamp(p1, 0.0f, 1.0f);
        const Vector2 ab = Sub(b, a);
        const float len = Length(ab);
        if (len < 0.0001f) continue;
        const Vector2 u = Mul(ab, 1.0f / len);
        // The segment's direction turned a quarter counterclockwise and half the width long, so
        // the quad lies evenly on both sides of the curve.
        const Vector2 side = Mul(Vector2{-u.y, u.x}, h);
        const Color ca = Color::Lerp(from, to, p0), cb = Color::Lerp(from, to, p1);
        mesh.AddQuad(UiVertex{Sub(a, side), ca, {}}, UiVertex{Add(a, side), ca, {}}, UiVertex{Add(b, side), cb, {}},
                     UiVertex{Sub(b, side), cb, {}});
        ++quads_;
    }
}

void UIArrowHead::Follow() {
    // While the line is inactive the head keeps its last tip and angle.
    if (!line_ || !line_->GetGameObject().ActiveInHierarchy()) return;
    const Vector2 tangent = line_->EndTangent();
    const Vector2 end = line_->EndPoint();
    if (tangent.x * tangent.x + tangent.y * tangent.y < 0.0001f) {
        tip_ = end;
        angle_ = angleOffset;
    } else {
        angle_ = std::atan2(tangent.y, tangent.x) * 180.0f / 3.14159265f + angleOffset;
        tip_ = end;
    }
    SetVerticesDirty();
}

void UIArrowHead::PopulateMesh(UiMesh& mesh) {
    mesh.Clear();
    if (!line_ || !line_->GetGameObject().ActiveInHierarchy()) return;
    // A triangle with its tip on the line's end, pointing along the angle: the head is drawn in
    // the line's space (both share one rectangle), so it needs no rotation of its own.
    const float rad = angle_ * 3.14159265f / 180.0f;
    const Vector2 dir{std::cos(rad), std::sin(rad)};
    const Vector2 side{-dir.y, dir.x};
    // With an angle of 90, the default size and the tip at (0, 0), the base's middle is (0, -80)
    // and its corners lie at x -40 and 40.
    const Vector2 back = Sub(tip_, Mul(dir, size.x));
    const Color c = WithAlpha(line_->enableGradient ? line_->endColor : GetColor(), line_->PulseValue());
    mesh.Use(platform::ui::TextureRef{});
    const uint32_t a = mesh.AddVertex(UiVertex{tip_, c, {}});
    const uint32_t b = mesh.AddVertex(UiVertex{Add(back, Mul(side, size.y / 2)), c, {}});
    const uint32_t d = mesh.AddVertex(UiVertex{Sub(back, Mul(side, size.y / 2)), c, {}});
    mesh.AddTriangle(a, b, d);
}

}  // namespace cb::ingame
