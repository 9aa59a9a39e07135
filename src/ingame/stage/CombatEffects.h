#pragma once
// The combat effects of the stage, each a component on an effect object that the battle's effect
// player drives through domain::ICombatEffect. The effect decides where it shows, how long it
// plays and when each hit lands; the caller's on-hit action decides what a hit does.
//
//   InstantEffect       shows on the source or the targets' centre; hits after an initial delay,
//                       a hit interval apart (frame clock), every target of the list each time.
//   ProjectileEffect    one flight per (hit, target) pair, each hit's flights launched together
//                       and successive hits an interval apart (frame clock); a flight lands its
//                       hit when it arrives and only on a target still alive; straight, grenade
//                       (an arc) and laser (a beam held for the duration in real time) paths.
//   TargetAttachEffect  stays on its first target and follows it; its hits land at once.
//   TimelineEffect      a timeline whose "Hit" markers land the hits: each marker but the last
//                       counted one lands one hit, the last lands every hit still due a drain
//                       interval apart, and what no marker landed lands after the play duration.
//   ImpulseOnEnable     fires a camera impulse each time its object is enabled.
//
// Play durations wait on the time service (magnified) when one is given, else on the frame
// clock. A cancelled play lands no further hit, and a flying projectile lands none.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "domain/context/ICombatEffect.h"
#include "ingame/stage/EffectAnchors.h"
#include "platform/anim/Ease.h"
#include "platform/async/Task.h"
#include "platform/base/Subscription.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace cb::domain {
class IEffectObjectSource;
}  // namespace cb::domain
namespace cb::managers {
class ITimeService;
}  // namespace cb::managers
namespace cb::platform::anim {
class CameraBrain;
class PlayableDirector;
struct TimelineMarker;
}  // namespace cb::platform::anim
namespace cb::platform::engine {
class GameObject;
}  // namespace cb::platform::engine

namespace cb::ingame {

class EffectVisuals;

// What the effects of one stage share: the creatures' boxes, the time service, the camera that
// impulses shake and the effect objects that impacts are made from. Any may be absent.
struct EffectServices {
    const ICreatureBoxes* Boxes = nullptr;
    managers::ITimeService* Time = nullptr;
    platform::anim::CameraBrain* Brain = nullptr;
    domain::IEffectObjectSource* Objects = nullptr;
};

class CombatEffect : public platform::engine::Component, public domain::ICombatEffect {
public:
    // A world torn down frees its components without their destroy step: the flag falls here too.
    ~CombatEffect() override { *alive_ = false; }
    // Counts the play while it runs (Playing), then plays the kind's own play.
    platform::async::Task<void> PlayAsync(domain::Creature* source, std::vector<domain::Creature*> targets, int32_t hitCount,
                                          HitAction onHit, platform::async::CancellationToken token) override;
    // Done at once for 0 or less; else the play duration on the time service (or frame clock).
    platform::async::Task<void> WaitPlayAsync(platform::async::CancellationToken token) const;

    float PlayDuration() const { return playDuration_; }
    void SetPlayDuration(float seconds) { playDuration_ = seconds; }
    void SetServices(const EffectServices* services) { services_ = services; }
    // The object's flash and particles, shown where and when the kind shows itself.
    void SetVisuals(EffectVisuals* visuals) { visuals_ = visuals; }
    // Plays are running on it now.
    bool Playing() const { return plays_ > 0; }
    // False once the component is destroyed: a play resumed after that (a scheduler ending its
    // waits) touches nothing of it.
    std::shared_ptr<const bool> Alive() const { return alive_; }

protected:
    virtual platform::async::Task<void> PlayCoreAsync(domain::Creature* source, std::vector<domain::Creature*> targets, int32_t hitCount,
                                                      HitAction onHit, platform::async::CancellationToken token) = 0;
    const ICreatureBoxes& Boxes() const;
    const EffectServices* Services() const { return services_; }
    // Puts the object at the point (the effect layer's reference pixels) and shows its visuals.
    void ShowAt(Vector2 point);
    void OnDestroy() override { *alive_ = false; }

private:
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    float playDuration_ = 0;
    const EffectServices* services_ = nullptr;
    EffectVisuals* visuals_ = nullptr;
    int32_t plays_ = 0;
};

class InstantEffect final : public CombatEffect {
public:
    EffectSpawnOrigin SpawnOrigin = EffectSpawnOrigin::Target;
    CreatureAnchorPoint SpawnPosition;
    float HitInterval = 0;
    float InitialDelay = 0;

protected:
    platform::async::Task<void> PlayCoreAsync(domain::Creature* source, std::vector<domain::Creature*> targets, int32_t hitCount,
                                              HitAction onHit, platform::async::CancellationToken token) override;

private:
    static platform::async::Task<void> FireHitsAsync(std::vector<domain::Creature*> targets, int32_t hitCount, HitAction onHit,
                                                     float initialDelay, float hitInterval, platform::async::CancellationToken token);
};

// One projectile in flight: its object, its path and how far along it is.
struct ProjectileFlight {
    platform::engine::GameObject* Object = nullptr;
    Vector2 Start{};
    Vector2 End{};
    float Elapsed = 0;
    bool Flying = false;
};

class ProjectileEffect final : public CombatEffect {
public:
    // Dots that draw a laser's beam between its two ends.
    static constexpr int BeamDots = 14;

    ProjectileKind Kind = ProjectileKind::Straight;
    CreatureAnchorPoint StartPosition;
    CreatureAnchorPoint ArrivePosition;
    float Duration = 0.3f;
    platform::anim::Ease FlightEase = platform::anim::Ease::Linear;
    float Interval = 0.05f;
    float ArcHeight = 160.0f;
    // The impact effect's key: an instant effect played on the target as the hit lands (only
    // visual: the flight's arrival is the hit).
    std::string HitEffect;

    // The flights now in the air (for the views and the tests).
    const std::vector<ProjectileFlight>& Flights() const { return flights_; }
    int32_t FlyingCount() const;
    // Where a flight's head is now.
    Vector2 HeadOf(const ProjectileFlight& flight) const;
    // Moves the flights on by a frame (Update does this with the frame's times).
    void Advance(float deltaTime, float unscaledDeltaTime);

protected:
    platform::async::Task<void> PlayCoreAsync(domain::Creature* source, std::vector<domain::Creature*> targets, int32_t hitCount,
                                              HitAction onHit, platform::async::CancellationToken token) override;
    void Update() override;

private:
    platform::async::Task<void> ShootOneAsync(size_t flight, Vector2 launch, domain::Creature* source, domain::Creature* target,
                                              float startDelay, HitAction onHit, platform::async::CancellationToken token);
    platform::async::Task<void> PlayImpactAsync(domain::Creature* source, domain::Creature* target, platform::async::CancellationToken token);
    // A free flight slot with its projectile object (the effect's own "Projectile" child for the
    // first, copies of it after), reused across plays.
    size_t TakeFlight();
    void Place(const ProjectileFlight& flight) const;
    void Release(size_t flight);

    std::vector<ProjectileFlight> flights_;
};

class TargetAttachEffect final : public CombatEffect, public domain::ITargetAttachEffect {
public:
    CreatureAnchorPoint AttachPosition;
    const domain::Creature* Target() const { return target_.Get(); }

    // The port's operation of both bases, through the counted play of CombatEffect.
    platform::async::Task<void> PlayAsync(domain::Creature* source, std::vector<domain::Creature*> targets, int32_t hitCount,
                                          HitAction onHit, platform::async::CancellationToken token) override;

protected:
    platform::async::Task<void> PlayCoreAsync(domain::Creature* source, std::vector<domain::Creature*> targets, int32_t hitCount,
                                              HitAction onHit, platform::async::CancellationToken token) override;
    void LateUpdate() override;

private:
    platform::engine::Ref<domain::Creature> target_;
};

class TimelineEffect final : public CombatEffect {
public:
    static constexpr const char* HitCue = "Hit";

    Vector2 Position{};
    float DrainInterval = 0.05f;
    void SetDirector(platform::anim::PlayableDirector* director);
    int32_t HitMarkerCount() const { return hitMarkerCount_; }
    int32_t Fired() const { return fired_; }

protected:
    platform::async::Task<void> PlayCoreAsync(domain::Creature* source, std::vector<domain::Creature*> targets, int32_t hitCount,
                                              HitAction onHit, platform::async::CancellationToken token) override;

private:
    void OnMarker(const platform::anim::TimelineMarker& marker);
    void FireOneHit();
    platform::async::Task<void> DrainAsync(int32_t count, platform::async::CancellationToken token);

    platform::anim::PlayableDirector* director_ = nullptr;
    Subscription markers_;
    int32_t hitMarkerCount_ = -1;
    std::vector<domain::Creature*> targets_;
    HitAction onHit_;
    int32_t hitCount_ = 0;
    int32_t fired_ = 0;
    int32_t markerSeen_ = 0;
    bool playing_ = false;
    platform::async::CancellationToken ct_;
    platform::async::Task<void> drain_;
};

class ImpulseOnEnable final : public platform::engine::Component {
public:
    float Force = 1;
    // World units of the swing at force 1, and its length.
    static constexpr float Amplitude = 0.08f;
    static constexpr float Seconds = 0.3f;
    void SetServices(const EffectServices* services) { services_ = services; }

protected:
    void OnEnable() override;

private:
    const EffectServices* services_ = nullptr;
};

}  // namespace cb::ingame
