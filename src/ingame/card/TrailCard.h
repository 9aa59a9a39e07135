#pragma once
// A small card that flies along an arc from one point of a layer to another, leaving a fading
// wake, and then removes its object: a card going to the discard pile, a drawn or returned card
// coming from its pile, an inserted card, a special card going to its stack.
//
// The arc is a quadratic Bezier whose control point stands Height above the midpoint of start
// and destination; the card turns along the curve's tangent. The flight advances by the game's
// frame time (so it follows the time scale) and moves one transform a frame without
// allocating. After arrival the wake fades for TrailFadeTime seconds (0: the object goes in the
// frame it arrives). A second SetDest during a flight restarts it from where the card is.
//
// Positions are in the layer's local space (the object spans its parent with its pivot at the
// bottom-left), where the card and its wake are drawn.

#include <array>
#include <cstdint>

#include "platform/ui/Graphic.h"

namespace cb::ingame {

class TrailCard final : public platform::engine::CloneableComponent<TrailCard, platform::ui::Graphic> {
public:
    static constexpr float DefaultDuration = 0.3f;
    static constexpr float DefaultHeight = 500.0f;
    static constexpr float DefaultTrailFadeTime = 0.2f;
    static constexpr int32_t WakePoints = 12;

    TrailCard();

    // Makes a trail card over the whole layer (the last child, so it flies above the layer's
    // other children), at the start, flying to the destination.
    static TrailCard& Launch(platform::engine::GameObject& layer, Vector2 start, Vector2 destination, float scale);

    // Puts the card at a point without a flight.
    void PlaceAt(Vector2 position);
    // Starts the flight from where the card is now.
    void SetDest(Vector2 destination);

    float duration = DefaultDuration;
    float height = DefaultHeight;
    float trailFadeTime = DefaultTrailFadeTime;
    // The flying card's size at scale 1 and its scale.
    Vector2 cardSize{120, 168};
    float scale = 1.0f;
    platform::ui::Color wakeColor = platform::ui::Color::FromRgba(0xFFD98AE0u);

    Vector2 Position() const { return position_; }
    // Where the running (or last) flight began.
    Vector2 Start() const { return start_; }
    Vector2 Destination() const { return destination_; }
    // The card's turn about the view axis, degrees.
    float RotationZ() const { return rotationZ_; }
    bool IsFlying() const { return flying_; }
    bool HasArrived() const { return arrived_; }
    // The curve at c in [0, 1] from start over control to destination.
    static Vector2 CurvePoint(Vector2 start, Vector2 control, Vector2 destination, float c);

protected:
    void Update() override;
    void PopulateMesh(platform::ui::UiMesh& mesh) override;

private:
    void Step(float dt);
    void PushWake(Vector2 point);

    Vector2 start_{}, control_{}, destination_{}, position_{};
    float t_ = 0;
    float rotationZ_ = 0;
    bool flying_ = false;
    bool arrived_ = false;
    float fadeLeft_ = 0;
    std::array<Vector2, WakePoints> wake_{};
    int32_t wakeCount_ = 0;
    int32_t wakeHead_ = 0;
};

}  // namespace cb::ingame
