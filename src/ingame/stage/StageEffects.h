#pragma once
// The stage's effect objects: effect documents (content/effects/<key>.json), the objects built
// from them on the stage's effect layer (a canvas over the creature cards, in the same reference
// pixels), and the pool that hands them to the battle's effect player by key.
//
// A document names its kind and the kind's settings, and what shows: a flash (a coloured box
// that fades), particles (an emitter's settings), a camera impulse, and for a timeline its
// tracks and markers ("Hit" markers land hits). An instant, projectile or timeline object goes
// back to its pool by itself once its play has ended and its flash and particles have run out;
// an attached one when the effect player gives it back. A cancelled battle (BindLifetime)
// gives every object back at once. Only the first hand-out of a key builds; later ones reuse.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "domain/context/IEffectObjectSource.h"
#include "ingame/stage/CombatEffects.h"
#include "ingame/stage/EffectAnchors.h"
#include "platform/anim/ParticleEmitter.h"
#include "platform/async/CancellationToken.h"
#include "platform/base/Result.h"
#include "platform/base/Subscription.h"
#include "platform/engine/Component.h"
#include "platform/ui/UiTypes.h"

namespace cb::battle {
class UICardHands;
}  // namespace cb::battle
namespace cb::platform::anim {
class PlayableDirector;
struct TimelineAsset;
}  // namespace cb::platform::anim
namespace cb::platform::ui {
class Graphic;
class Image;
}  // namespace cb::platform::ui

namespace cb::ingame {

class BattleCameraView;
class InGameSceneView;

enum class EffectKind : int32_t { Instant = 0, Projectile = 1, Attach = 2, Timeline = 3 };

struct EffectDocument {
    EffectKind Kind = EffectKind::Instant;
    float PlayDuration = 0;
    // Instant
    EffectSpawnOrigin SpawnOrigin = EffectSpawnOrigin::Target;
    CreatureAnchorPoint SpawnPosition;
    float InitialDelay = 0;
    float HitInterval = 0;
    // Projectile
    ProjectileKind Path = ProjectileKind::Straight;
    CreatureAnchorPoint StartPosition;
    CreatureAnchorPoint ArrivePosition;
    float Duration = 0.3f;
    platform::anim::Ease FlightEase = platform::anim::Ease::Linear;
    float Interval = 0.05f;
    float ArcHeight = 160.0f;
    Vector2 HeadSize{28, 28};
    platform::ui::Color HeadColor = platform::ui::Color::White();
    std::string HitEffect;
    // Attach
    CreatureAnchorPoint AttachPosition;
    // Timeline
    std::shared_ptr<const platform::anim::TimelineAsset> Timeline;
    Vector2 Position{};
    float DrainInterval = 0.05f;
    // What shows
    bool HasFlash = false;
    platform::ui::Color FlashColor = platform::ui::Color::White();
    Vector2 FlashSize{200, 200};
    float FlashSeconds = 0.2f;
    bool HasParticles = false;
    platform::anim::ParticleSettings Particles;
    uint32_t Seed = 1;
    float Impulse = 0;
};

std::optional<EffectKind> EffectKindFromName(std::string_view name);
// Reads a document; a failure names the file and the JSON path.
Result<EffectDocument> ParseEffectDocument(std::string_view json, std::string_view file);

// The flash and particles of an effect object: Show starts them, Done once both have run out.
class EffectVisuals final : public platform::engine::Component {
public:
    void Set(platform::ui::Image* flash, platform::ui::Color color, float seconds, platform::anim::ParticleEmitter* particles);
    void Show();
    bool Done() const;
    float FlashAlpha() const;
    // The flash fades by a frame (Update does this with the frame's time).
    void Advance(float deltaTime);

protected:
    void Update() override;

private:
    platform::ui::Image* flash_ = nullptr;
    platform::ui::Color color_{};
    float seconds_ = 0;
    float remaining_ = 0;
    platform::anim::ParticleEmitter* particles_ = nullptr;
};

// The creatures' boxes as the scene's cards show them.
class SceneCreatureBoxes final : public ICreatureBoxes {
public:
    explicit SceneCreatureBoxes(const InGameSceneView& view) : view_(view) {}
    std::optional<StageBox> BoxOf(const domain::Creature& creature) const override;

private:
    const InGameSceneView& view_;
};

class StageEffectLibrary final : public platform::engine::Component, public domain::IEffectObjectSource {
public:
    // An effect key's document address: "effects/" + key.
    static constexpr std::string_view Folder = "effects/";
    // The effect layer's canvas order: over the creature cards (0), under the hand (10).
    static constexpr int LayerSortingOrder = 5;
    using Loader = std::function<std::optional<std::string>(const std::string& address)>;

    // A new layer object under parent (a stretched canvas of the reference resolution) with the
    // library on it.
    static StageEffectLibrary& CreateLayer(platform::engine::World& world, platform::engine::GameObject& parent);

    void SetLoader(Loader loader) { loader_ = std::move(loader); }
    // The services the effects share; the library serves their impacts itself.
    void SetServices(const EffectServices& services);
    // A document for a key, in place of its file (tests, the benchmark).
    void AddDocument(std::string key, EffectDocument document);
    // Every object back to its pool when the token is cancelled (a battle's end or teardown).
    void BindLifetime(platform::async::CancellationToken lifetime);

    platform::async::Task<domain::EffectInstance> InstantiateEffectAsync(std::string key, platform::async::CancellationToken ct) override;
    void DestroyEffect(platform::engine::GameObject& object) override;
    // Every object handed out goes back to its pool.
    void ReleaseAll();
    // One frame of the live objects without the engine's walk over the components (what their
    // updates do: flights, flashes, timelines, particles), then the sweep back to the pools.
    void Advance(float deltaTime, float unscaledDeltaTime);

    size_t LiveCount() const { return live_.size(); }
    size_t PooledCount() const;
    // The live objects' effects (the views' and tests' look into what plays).
    template <class T>
    T* FindLive() const {
        for (const Instance& i : live_)
            if (auto* e = dynamic_cast<T*>(i.Effect)) return e;
        return nullptr;
    }
    const EffectServices& Services() const { return services_; }

protected:
    void LateUpdate() override;

private:
    struct Instance {
        platform::engine::GameObject* Object = nullptr;
        CombatEffect* Effect = nullptr;
        EffectVisuals* Visuals = nullptr;
        ProjectileEffect* Projectile = nullptr;
        platform::anim::PlayableDirector* Director = nullptr;
        platform::anim::ParticleEmitter* Particles = nullptr;
        platform::ui::Graphic* ParticleGraphic = nullptr;
        std::string Key;
        bool AutoRelease = true;
    };
    struct Kind {
        std::optional<EffectDocument> Document;  // none: its file is missing or does not read
        std::vector<Instance> Free;
    };
    Kind& KindOf(const std::string& key);
    Instance Build(const std::string& key, const EffectDocument& document);
    void Release(size_t liveIndex);
    void Sweep();

    Loader loader_;
    EffectServices services_;
    std::map<std::string, Kind, std::less<>> kinds_;
    std::vector<Instance> live_;
    platform::async::CancellationRegistration lifetime_;
};

// The battle stage over the in-game scene's view: the camera rig ("StageCamera" under the scene
// root), the effect layer under "UIRoot" (over the cards), the effects' services over the
// scene's cards, and the camera moving "UIRoot/Creatures", the effect layer and the buff bars
// over the cards. Built when the
// component wakes, on the scene root beside the view. The run's battles take Effects() as their
// effect objects and Camera() as their camera.
class BattleStageView final : public platform::engine::Component {
public:
    explicit BattleStageView(const InGameSceneView& view) : view_(view), boxes_(view) {}
    void Awake() override;
    // The HUD's buff bars ("UIRoot/HUD/BuffBars", made when the HUD wakes) follow the stage too.
    void Start() override;
    void SetLoader(StageEffectLibrary::Loader loader);
    void SetTime(managers::ITimeService* time);
    StageEffectLibrary& Effects() const { return *effects_; }
    BattleCameraView& Camera() const { return *camera_; }
    // One frame of the effects and the camera without the engine's walk over the components.
    void Advance(float deltaTime, float unscaledDeltaTime);
    // Every card the table plays reaches the camera's card zoom (until the next table or the end).
    void FollowCardPlays(battle::UICardHands& table);

protected:
    // The camera follows the ally side's latest framing ask.
    void Update() override;

private:
    void FollowPartyFrame();

    const InGameSceneView& view_;
    int32_t partyFrameSerial_ = 0;
    SceneCreatureBoxes boxes_;
    Subscription cardPlays_;
    StageEffectLibrary* effects_ = nullptr;
    BattleCameraView* camera_ = nullptr;
    managers::ITimeService* time_ = nullptr;
};

}  // namespace cb::ingame
