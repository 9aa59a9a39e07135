#pragma once
// The battle camera over the engine's camera: a default virtual camera (priority 10) and six
// zoom cameras (light, medium and strong, towards the player and towards the enemies) that take
// over by priority (the chosen one 20, the others 0), short shakes of the default camera when a
// combatant is hit, and the impulses of effects through the camera brain. The stage is drawn on
// canvases, so the camera moves the stage layers it is given: by the opposite of the camera's
// displacement from its base (shake, impulses, the live camera's look point), in reference
// pixels, and scaled by the live camera's zoom.
//
// A small party (the battle's ally side says so) shifts the whole rig sideways by the stage
// placement asset's small-party offset (none without the asset), eased over 0.35 s of game time
// (quadratic ease-out) or at once, the latest shift going on from where the rig stands.
//
// CardZoomHandler turns card plays into zooms: a card with a zoom intensity zooms towards its
// target unless a stronger zoom is running (an equal one zooms again), and the default view comes
// back once the card's hold time has passed in the time service's time (frame time x
// magnification).

#include <array>
#include <cstdint>
#include <vector>

#include "domain/creature/ICameraController.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "tables/schema/SheetEnums.h"

namespace cb::domain {
class Card;
class InGameLocationConfig;
}  // namespace cb::domain
namespace cb::managers {
class ITimeService;
}  // namespace cb::managers
namespace cb::platform::anim {
class CameraBrain;
class OrthographicCamera;
class VirtualCamera;
}  // namespace cb::platform::anim
namespace cb::platform::engine {
class GameObject;
}  // namespace cb::platform::engine

namespace cb::ingame {

class IZoomCamera {
public:
    virtual ~IZoomCamera() = default;
    virtual void ZoomToPlayer(tables::CameraZoomIntensity intensity) = 0;
    virtual void ZoomToEnemy(tables::CameraZoomIntensity intensity) = 0;
    virtual void ResetZoom() = 0;
};

class CardZoomHandler {
public:
    explicit CardZoomHandler(IZoomCamera& camera) : camera_(&camera) {}
    void OnCardUsed(const domain::Card* card);
    // The intensity, target and hold time a card gives (what OnCardUsed reads from the card).
    void OnCardUsed(tables::CameraZoomIntensity intensity, tables::ZoomTargetType target, tables::CardTargetType targetType, float holdTime);
    void OnUpdate(float deltaTime);
    void Reset();
    void ApplyZoom(tables::CameraZoomIntensity intensity, tables::ZoomTargetType target);
    static tables::ZoomTargetType ResolveTarget(tables::ZoomTargetType target, tables::CardTargetType targetType);

    tables::CameraZoomIntensity Current() const { return current_; }
    float IdleTimer() const { return idleTimer_; }
    float HoldTime() const { return holdTime_; }

private:
    IZoomCamera* camera_;
    tables::CameraZoomIntensity current_ = tables::CameraZoomIntensity::None;
    float idleTimer_ = 0;
    float holdTime_ = 0;
};

class BattleCameraView final : public platform::engine::Component, public domain::ICameraController, public IZoomCamera {
public:
    static constexpr int PriorityDefault = 10;
    static constexpr int PriorityActive = 20;
    static constexpr int PriorityInactive = 0;
    // Each way of a shake: out to the offset, then back.
    static constexpr float ShakeLegSeconds = 0.05f;
    // The small-party shift's easing.
    static constexpr float PartyFrameSeconds = 0.35f;
    // The default camera's half height in world units, and the reference height in pixels.
    static constexpr float DefaultSize = 5.0f;
    static constexpr float ReferenceHeight = 2160.0f;

    // Builds the rig on its object: the rendering camera and its brain, the default camera and
    // the zoom cameras as children.
    void Awake() override;

    // ---- the combatants' port
    void Shake(bool isLeft) override;
    bool IsAlive() const override { return alive_; }
    float WorldUiScale(const Vector3& worldPoint) const override;

    // ---- zooms
    void ZoomToPlayer(tables::CameraZoomIntensity intensity) override;
    void ZoomToEnemy(tables::CameraZoomIntensity intensity) override;
    void ResetZoom() override;
    void OnCardUsed(const domain::Card* card) { zoom_.OnCardUsed(card); }
    CardZoomHandler& Zoom() { return zoom_; }

    // Frames a small party (or not): nothing when that is the frame already; otherwise the rig
    // goes to its shift, over PartyFrameSeconds when animated.
    void SetSmallPartyFrame(bool smallParty, bool animated);
    bool SmallPartyFrame() const { return smallParty_; }
    // The rig's sideways shift now (world units) and the one it goes to.
    float PartyShift() const { return party_.shift; }
    float PartyShiftGoal() const { return party_.to; }

    void SetTime(managers::ITimeService* time) { time_ = time; }
    void SetLocationConfig(const domain::InGameLocationConfig* config) { config_ = config; }
    // A canvas the camera moves with its displacement and zoom.
    void AddStageLayer(platform::engine::GameObject& layer);

    platform::anim::CameraBrain& Brain() const { return *brain_; }
    platform::anim::VirtualCamera& DefaultCamera() const { return *default_; }
    // 0 light, 1 medium, 2 strong.
    platform::anim::VirtualCamera& ZoomCamera(bool towardsPlayer, int strength) const;
    bool IsShaking() const;
    // The default camera's displacement from its base by the running shakes (world units).
    Vector2 ShakeDisplacement() const;
    // What the stage layers are moved by now (reference pixels) and scaled by.
    Vector2 StageOffset() const;
    float StageScale() const;

    // One frame of the shakes, the zoom's hold and the stage layers (Update and LateUpdate do this
    // with the frame's time).
    void Advance(float deltaTime);

    Vector2 ShakeOffsetRight{0.15f, -0.15f};
    Vector2 ShakeOffsetLeft{-0.15f, -0.15f};

protected:
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override { alive_ = false; }

private:
    struct RunningShake {
        Vector2 offset{};
        float age = 0;
        bool running = false;
    };
    struct PartyShiftMove {
        float from = 0, to = 0, shift = 0, age = 0;
        bool moving = false;
    };
    struct Layer {
        platform::engine::Ref<platform::engine::GameObject> object;
        Vector3 basePosition{};
        Vector3 baseScale{};
        Vector3 placedPosition{};
        Vector3 placedScale{};
        bool placed = false;
    };
    void Activate(platform::anim::VirtualCamera* chosen);
    void StepShakes(float deltaTime);
    void StepPartyShift(float deltaTime);
    void PlaceLayers();
    static int Strength(tables::CameraZoomIntensity intensity);

    platform::anim::OrthographicCamera* camera_ = nullptr;
    platform::anim::CameraBrain* brain_ = nullptr;
    platform::anim::VirtualCamera* default_ = nullptr;
    std::array<platform::anim::VirtualCamera*, 6> zooms_{};
    Vector3 base_{};
    std::array<RunningShake, 4> shakes_{};
    uint32_t nextShake_ = 0;
    std::vector<Layer> layers_;
    CardZoomHandler zoom_{*this};
    managers::ITimeService* time_ = nullptr;
    const domain::InGameLocationConfig* config_ = nullptr;
    bool alive_ = true;
    bool smallParty_ = false;
    PartyShiftMove party_;
};

}  // namespace cb::ingame
