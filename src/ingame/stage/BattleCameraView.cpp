/*
 * Turns card plays, hits and party size into an offset and a scale for the registered stage
 * layers. A card play goes through CardZoomHandler, which calls back into the view to raise one
 * zoom camera's priority. Update ages the shakes, the zoom's hold and the party shift; LateUpdate
 * then reads the brain's live camera and writes the result to the layers. Awake has to run before
 * a zoom is asked for, since it creates the cameras the zoom calls dereference. Without a time
 * service the magnification counts as 1, and without a location config there is no party offset
 * and the UI scale is 1.
 */
#include "ingame/stage/BattleCameraView.h"

#include <algorithm>
#include <cmath>

#include "domain/card/Card.h"
#include "domain/config/InGameLocationConfig.h"
#include "managers/time/ITimeService.h"
#include "platform/anim/Camera.h"
#include "platform/anim/Ease.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/ui/Canvas.h"

namespace cb::ingame {

using tables::CameraZoomIntensity;
using tables::CardTargetType;
using tables::ZoomTargetType;

// ---- CardZoomHandler

void CardZoomHandler::OnCardUsed(const domain::Card* card) {
    if (!card) return;
    OnCardUsed(card->ZoomIntensity(), card->ZoomTarget(), card->TargetType(), card->ZoomHoldTime());
}

void CardZoomHandler::OnCardUsed(CameraZoomIntensity intensity, ZoomTargetType target, CardTargetType targetType, float holdTime) {
    if (intensity == CameraZoomIntensity::None) return;
    // Compares the enum's underlying numbers, so a weaker intensity must have a lower value. An
    // equal one passes and restarts the hold with the new card's target and time.
    if (current_ != CameraZoomIntensity::None && static_cast<int>(intensity) < static_cast<int>(current_)) return;
    ApplyZoom(intensity, ResolveTarget(target, targetType));
    current_ = intensity;
    idleTimer_ = 0;
    holdTime_ = holdTime;
}

void CardZoomHandler::OnUpdate(float deltaTime) {
    if (current_ == CameraZoomIntensity::None) return;
    idleTimer_ += deltaTime;
    // With a hold time of 0 the zoom ends on the first update after the card.
    if (idleTimer_ >= holdTime_) Reset();
}

void CardZoomHandler::Reset() {
    camera_->ResetZoom();
    current_ = CameraZoomIntensity::None;
    idleTimer_ = 0;
}

void CardZoomHandler::ApplyZoom(CameraZoomIntensity intensity, ZoomTargetType target) {
    if (target == ZoomTargetType::Player) camera_->ZoomToPlayer(intensity);
    else camera_->ZoomToEnemy(intensity);
}

// A target the card names wins; only Auto is worked out from whom the card is played on. Kinds not
// listed here fall to the enemy side.
ZoomTargetType CardZoomHandler::ResolveTarget(ZoomTargetType target, CardTargetType targetType) {
    if (target != ZoomTargetType::Auto) return target;
    switch (targetType) {
        case CardTargetType::Instance:
        case CardTargetType::Player:
        case CardTargetType::OneAlly: return ZoomTargetType::Player;
        default: return ZoomTargetType::Enemy;
    }
}

// ---- BattleCameraView

namespace {

// The zoom cameras' framing: half heights (light, medium, strong) and where each side's look.
constexpr std::array<float, 3> kZoomSizes{4.75f, 4.5f, 4.2f};
constexpr float kPlayerLookY = -0.6f;
constexpr float kEnemyLookY = 0.7f;

}  // namespace

// Keeps a camera or brain already on the object and adds what is lacking. Priorities are set last,
// once all the virtual cameras exist.
void BattleCameraView::Awake() {
    platform::engine::GameObject& go = GetGameObject();
    camera_ = go.GetComponent<platform::anim::OrthographicCamera>();
    if (!camera_) camera_ = &go.AddComponent<platform::anim::OrthographicCamera>();
    camera_->SetOrthographicSize(DefaultSize);
    brain_ = go.GetComponent<platform::anim::CameraBrain>();
    if (!brain_) brain_ = &go.AddComponent<platform::anim::CameraBrain>();
    platform::engine::World& world = GetWorld();
    platform::engine::GameObject& def = world.CreateGameObject("DefaultCamera", &go);
    default_ = &def.AddComponent<platform::anim::VirtualCamera>();
    default_->SetOrthographicSize(DefaultSize);
    // The rest position to which StepShakes adds the displacement, so it is read before any shake
    // has moved the camera.
    base_ = def.GetTransform().LocalPosition();
    const char* names[6] = {"PlayerLightCamera", "PlayerMediumCamera", "PlayerStrongCamera",
                            "EnemyLightCamera", "EnemyMediumCamera", "EnemyStrongCamera"};
    for (int i = 0; i < 6; ++i) {
        platform::engine::GameObject& z = world.CreateGameObject(names[i], &go);
        // Slots 0 to 2 look at the player and 3 to 5 at the enemies, each run from light to
        // strong; ZoomCamera counts on this layout. For example, i = 4 gets the enemies' height
        // and the medium size 4.5.
        z.GetTransform().SetLocalPosition({0, i < 3 ? kPlayerLookY : kEnemyLookY, 0});
        zooms_[static_cast<size_t>(i)] = &z.AddComponent<platform::anim::VirtualCamera>();
        zooms_[static_cast<size_t>(i)]->SetOrthographicSize(kZoomSizes[static_cast<size_t>(i % 3)]);
    }
    ResetZoom();
}

platform::anim::VirtualCamera& BattleCameraView::ZoomCamera(bool towardsPlayer, int strength) const {
    // Strength beyond either end takes the nearest camera: (false, 7) gives 3 + 2 = 5, the strong
    // enemy one.
    return *zooms_[static_cast<size_t>((towardsPlayer ? 0 : 3) + std::clamp(strength, 0, 2))];
}

int BattleCameraView::Strength(CameraZoomIntensity intensity) {
    if (intensity == CameraZoomIntensity::Strong) return 2;
    if (intensity == CameraZoomIntensity::Light) return 0;
    // Medium is also the answer for None.
    return 1;
}

void BattleCameraView::ResetZoom() { Activate(nullptr); }

// With null no zoom camera matches, so all fall to 0 and the default one's 10 wins.
void BattleCameraView::Activate(platform::anim::VirtualCamera* chosen) {
    if (default_) default_->SetPriority(PriorityDefault);
    for (platform::anim::VirtualCamera* z : zooms_)
        if (z) z->SetPriority(z == chosen ? PriorityActive : PriorityInactive);
}

void BattleCameraView::ZoomToPlayer(CameraZoomIntensity intensity) { Activate(&ZoomCamera(true, Strength(intensity))); }
void BattleCameraView::ZoomToEnemy(CameraZoomIntensity intensity) { Activate(&ZoomCamera(false, Strength(intensity))); }

// Slots are taken in turn, so a fifth shake overwrites the oldest of four. nextShake_ stays one
// past the newest slot, from which ShakeDisplacement searches back.
void BattleCameraView::Shake(bool isLeft) {
    // A running shake goes on; the newest one moves the camera while it runs.
    RunningShake& s = shakes_[nextShake_++ % shakes_.size()];
    s = RunningShake{isLeft ? ShakeOffsetLeft : ShakeOffsetRight, 0, true};
}

bool BattleCameraView::IsShaking() const {
    return std::any_of(shakes_.begin(), shakes_.end(), [](const RunningShake& s) { return s.running; });
}

Vector2 BattleCameraView::ShakeDisplacement() const {
    const RunningShake* newest = nullptr;
    for (uint32_t k = 0; k < shakes_.size(); ++k) {
        // The size is added before subtracting so that the unsigned index can't drop below zero:
        // with nextShake_ 0 and k 0 it is (0 + 4 - 1) % 4 = 3.
        const RunningShake& s = shakes_[(nextShake_ + shakes_.size() - 1 - k) % shakes_.size()];
        if (s.running) {
            newest = &s;
            break;
        }
    }
    if (!newest) return {};
    float f;
    // The factor rises to 1 on the first leg and falls back to 0 on the second. At age 0.025 the
    // ease gives 0.75, so an x offset of 0.15 counts as 0.1125.
    if (newest->age < ShakeLegSeconds) f = platform::anim::Evaluate(platform::anim::Ease::OutQuad, newest->age / ShakeLegSeconds);
    else f = 1 - platform::anim::Evaluate(platform::anim::Ease::OutQuad, std::min(1.0f, (newest->age - ShakeLegSeconds) / ShakeLegSeconds));
    return {newest->offset.x * f, newest->offset.y * f};
}

void BattleCameraView::Update() {
    const float dt = GetWorld().Time().DeltaTime;
    StepShakes(dt);
    StepPartyShift(dt);
}

void BattleCameraView::Advance(float dt) {
    StepShakes(dt);
    StepPartyShift(dt);
    PlaceLayers();
}

void BattleCameraView::SetSmallPartyFrame(bool smallParty, bool animated) {
    // A repeated call leaves a running shift alone. The config is read only on a change, so one
    // set later counts from the next change.
    if (smallParty == smallParty_) return;
    smallParty_ = smallParty;
    const float goal = smallParty && config_ ? config_->CameraSmallPartyOffsetX() : 0.0f;
    // A running shift stops where it is; the new one starts from there.
    party_.from = party_.shift;
    party_.to = goal;
    party_.age = 0;
    party_.moving = animated && party_.shift != goal;
    if (!party_.moving) party_.shift = goal;
}

void BattleCameraView::StepPartyShift(float dt) {
    if (!party_.moving) return;
    party_.age += dt;
    const float t = std::min(1.0f, party_.age / PartyFrameSeconds);
    // Halfway in time the ease is at 0.75: a shift from 0 to 2 then stands at 1.5.
    party_.shift = party_.from + (party_.to - party_.from) * platform::anim::Evaluate(platform::anim::Ease::OutQuad, t);
    if (t >= 1.0f) {
        // Lands on the goal itself, without rounding left from the interpolation.
        party_.shift = party_.to;
        party_.moving = false;
    }
}

void BattleCameraView::StepShakes(float dt) {
    for (RunningShake& s : shakes_) {
        if (!s.running) continue;
        s.age += dt;
        if (s.age >= 2 * ShakeLegSeconds) s.running = false;
    }
    const Vector2 d = ShakeDisplacement();
    // Written on each step, with or without a shake, which brings the camera back to its base
    // after the last one ends.
    if (default_) default_->GetTransform().SetLocalPosition({base_.x + d.x, base_.y + d.y, base_.z});
    // Only the zoom's hold is scaled by the magnification: at 2, a hold of 1 s is over after 0.5 s
    // of dt.
    zoom_.OnUpdate(dt * (time_ ? time_->Magnification() : 1.0f));
}

float BattleCameraView::StageScale() const {
    const platform::anim::VirtualCamera* live = brain_ ? brain_->Live() : nullptr;
    const float size = live ? live->OrthographicSize() : DefaultSize;
    // A smaller half height enlarges the stage: 4.2 gives 5 / 4.2, about 1.19.
    return size > 0 ? DefaultSize / size : 1.0f;
}

Vector2 BattleCameraView::StageOffset() const {
    // 2160 / (2 * 5) = 216 reference pixels per world unit. With the camera at its base and
    // unzoomed, a party shift of 0.5 moves the layers by -108.
    const float ppu = ReferenceHeight / (2 * DefaultSize);
    const platform::anim::VirtualCamera* live = brain_ ? brain_->Live() : nullptr;
    const Vector3 origin = GetTransform().Position();
    Vector3 look = live ? live->LookAt() : origin;
    const Vector2 impulse = brain_ ? brain_->ShakeOffset() : Vector2{};
    const float k = StageScale();
    // The rig's party shift moves every camera of it, the live one too.
    return {-(look.x - origin.x - base_.x + impulse.x + party_.shift) * ppu * k, -(look.y - origin.y - base_.y + impulse.y) * ppu * k};
}

void BattleCameraView::AddStageLayer(platform::engine::GameObject& layer) { layers_.push_back(Layer{platform::engine::Ref<platform::engine::GameObject>(&layer)}); }

void BattleCameraView::LateUpdate() { PlaceLayers(); }

// Each pose is computed from the layer's stored base, not from its last pose, so running this
// twice in a frame adds nothing up.
void BattleCameraView::PlaceLayers() {
    const Vector2 offset = StageOffset();
    const float k = StageScale();
    for (Layer& layer : layers_) {
        platform::engine::GameObject* go = layer.object.Get();
        if (!go) continue;
        platform::engine::Transform& t = go->GetTransform();
        // A pose someone else set (the canvas laid out for a new screen) becomes the base.
        if (!layer.placed || !(t.LocalPosition() == layer.placedPosition)) layer.basePosition = t.LocalPosition();
        // Position and scale are compared separately, so a change to one from outside leaves the
        // other's base as it was.
        if (!layer.placed || !(t.LocalScale() == layer.placedScale)) layer.baseScale = t.LocalScale();
        const platform::ui::Canvas* canvas = go->GetComponent<platform::ui::Canvas>();
        // Converts the offset from reference pixels by the canvas's own factor; a layer without a
        // canvas takes it unchanged.
        const float sf = canvas ? canvas->ScaleFactor() : 1.0f;
        const Vector3 position{layer.basePosition.x + offset.x * sf, layer.basePosition.y + offset.y * sf, layer.basePosition.z};
        const Vector3 scale{layer.baseScale.x * k, layer.baseScale.y * k, layer.baseScale.z};
        // A still camera writes nothing and marks no geometry dirty.
        if (!(t.LocalPosition() == position) || !(t.LocalScale() == scale)) {
            t.SetLocalPosition(position);
            t.SetLocalScale(scale);
            platform::ui::Canvas::MarkGeometryDirty(*go);
        }
        layer.placedPosition = position;
        layer.placedScale = scale;
        layer.placed = true;
    }
}

float BattleCameraView::WorldUiScale(const Vector3& point) const {
    if (!config_) return 1.0f;
    const Vector3 p = config_->CameraBasePosition();
    const Vector3 e = config_->CameraBaseRotation();
    constexpr float rad = 3.14159265358979f / 180.0f;
    // The base rotation's forward axis (yaw about y after pitch about x; roll leaves it).
    const Vector3 f{std::sin(e.y * rad) * std::cos(e.x * rad), -std::sin(e.x * rad), std::cos(e.y * rad) * std::cos(e.x * rad)};
    const Vector3 r = config_->WorldUiReferencePosition();
    // The scale is the point's depth along the view axis over the reference's. Without rotation
    // the axis is (0, 0, 1): a camera at z -10, a reference at 0 and a point at 5 give 15 / 10 =
    // 1.5.
    const float depth = f.x * (r.x - p.x) + f.y * (r.y - p.y) + f.z * (r.z - p.z);
    // A reference at or behind the camera gives no usable ratio and would bring the divisor to
    // zero or below.
    if (depth <= 0.0001f) return 1.0f;
    return (f.x * (point.x - p.x) + f.y * (point.y - p.y) + f.z * (point.z - p.z)) / depth;
}

}  // namespace cb::ingame
