#pragma once
// The aiming arrow: a curved band from the dragged card to its target (UIArrowLine, a quadratic
// Bezier bulging upwards, drawn as one quad per segment with a colour gradient and a pulse) and
// its head (UIArrowHead, a triangle whose tip sits on the band's end, turned along the band's
// last segment). Both keep their buffers: rebuilding them every frame allocates nothing.

#include <cstdint>
#include <vector>

#include "platform/ui/Graphic.h"

namespace cb::ingame {

class UIArrowLine final : public platform::engine::CloneableComponent<UIArrowLine, platform::ui::Graphic> {
public:
    UIArrowLine();

    void SetPositions(Vector2 start, Vector2 end);
    void SetCurveHeight(float height);
    void SetLineWidth(float width);
    void SetSegmentCount(int32_t count);
    void SetColors(platform::ui::Color start, platform::ui::Color end);
    void SetEndPadding(float padding);
    void Show();
    void Hide();
    // Advances the pulse and flow by the game's frame time.
    void Animate(float dt);

    Vector2 StartPoint() const { return start_; }
    Vector2 EndPoint() const { return end_; }
    Vector2 EndTangent() const { return endTangent_; }
    float PulseValue() const { return pulse_; }
    float TotalLength() const { return totalLength_; }
    int32_t Tiles() const { return tiles_; }
    // The quads of the last build.
    int32_t QuadCount() const { return quads_; }
    const std::vector<Vector2>& CurvePoints() const { return points_; }
    static Vector2 GetQuadraticBezierPoint(Vector2 p0, Vector2 p1, Vector2 p2, float t);
    // Builds the curve now (the mesh builds it when drawn).
    void Rebuild();

    float lineWidth = 10;
    int32_t segmentCount = 30;
    float curveHeight = 150;
    bool enableGradient = true;
    platform::ui::Color startColor{0.4f, 0.9f, 1.0f, 1.0f};
    platform::ui::Color endColor{1.0f, 0.4f, 0.8f, 1.0f};
    bool animated = true;
    float pulseSpeed = 3;
    float pulseMin = 0.7f;
    float pulseMax = 1;
    float flowSpeed = 2;
    float tilePixelLength = 200;
    int32_t minTiles = 2;
    int32_t maxTiles = 12;
    float endPadding = 0;

protected:
    void PopulateMesh(platform::ui::UiMesh& mesh) override;
    bool HitLocal(Vector2) const override { return false; }

private:
    void BuildCurve();

    Vector2 start_{}, end_{};
    Vector2 endTangent_{1, 0};
    float pulse_ = 1;
    float flowOffset_ = 0;
    float timeAccumulator_ = 0;
    float totalLength_ = 0;
    int32_t tiles_ = 0;
    int32_t quads_ = 0;
    std::vector<Vector2> points_;
    std::vector<float> lengths_;
};

class UIArrowHead final : public platform::engine::CloneableComponent<UIArrowHead, platform::ui::Graphic> {
public:
    UIArrowHead() { SetRaycastTarget(false); }
    void SetLine(UIArrowLine* line) { line_ = line; }
    // Follows the line's end: tip on the end point, turned along the end tangent.
    void Follow();
    Vector2 Tip() const { return tip_; }
    float AngleDegrees() const { return angle_; }

    Vector2 size{80, 80};
    float angleOffset = 0;

protected:
    void PopulateMesh(platform::ui::UiMesh& mesh) override;
    bool HitLocal(Vector2) const override { return false; }

private:
    UIArrowLine* line_ = nullptr;
    Vector2 tip_{};
    float angle_ = 0;
};

}  // namespace cb::ingame
