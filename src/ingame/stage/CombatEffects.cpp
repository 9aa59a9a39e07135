/*
 * Plays combat effects as coroutines that place their visuals and call the caller's hit action at
 * moments set by the kind of effect: on a timer, when a projectile arrives, at once on attaching,
 * or at a timeline's cues. CombatEffect::PlayAsync wraps each kind's PlayCoreAsync and keeps count
 * of the plays under way. An effect can be destroyed while one of its coroutines waits, so the
 * projectile and timeline code holds the shared Alive() flag and tests it after waiting, before
 * touching members. Positions come from the creatures' stage boxes, and waits use the time service
 * or the frame clock. ImpulseOnEnable stands apart and only pushes the camera brain.
 */
#include "ingame/stage/CombatEffects.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "domain/context/IEffectObjectSource.h"
#include "domain/creature/Creature.h"
#include "domain/creature/EffectHits.h"
#include "ingame/stage/StageEffects.h"
#include "managers/time/ITimeService.h"
#include "platform/anim/Camera.h"
#include "platform/anim/Timeline.h"
#include "platform/async/Awaitables.h"
#include "platform/async/OperationCanceledException.h"
#include "platform/async/WhenAll.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace cb::ingame {

using platform::async::CancellationToken;
using platform::async::DelayType;
using platform::async::Task;

namespace {

// No creature is shown without a stage: every anchor resolves to its offset.
class NoBoxes final : public ICreatureBoxes {
public:
    std::optional<StageBox> BoxOf(const domain::Creature&) const override { return std::nullopt; }
};
const NoBoxes kNoBoxes;

bool Hittable(const domain::Creature* c) { return domain::EffectHits::IsHittable(c); }

// Waits on the frame clock; false when the wait ended by cancellation.
Task<bool> FrameWait(float seconds, DelayType type, CancellationToken token) {
    // Nothing to wait for, but a token cancelled beforehand still has to count as a cancelled
    // wait.
    if (seconds <= 0) co_return !token.IsCancellationRequested();
    auto wait = platform::async::SettledDelay(seconds, type, token);
    // The settled delay hands its failure back as a pointer instead of throwing it, so null means
    // that the time ran out.
    std::exception_ptr ended = co_await wait;
    co_return !ended;
}

}  // namespace

// ---- CombatEffect

Task<void> CombatEffect::PlayAsync(domain::Creature* source, std::vector<domain::Creature*> targets, int32_t hitCount, HitAction onHit,
                                   CancellationToken token) {
    ++plays_;
    // Undoes the count in a destructor, so it drops however the play ends, by an exception too.
    // The object lives in the coroutine's frame, which can outlast the effect; the shared flag
    // tells whether the referenced counter still exists.
    struct Count {
        std::shared_ptr<const bool> alive;
        int32_t& plays;
        ~Count() {
            if (*alive) --plays;
        }
    } count{Alive(), plays_};
    Task<void> play = PlayCoreAsync(source, std::move(targets), hitCount, std::move(onHit), std::move(token));
    co_await play;
}

Task<void> CombatEffect::WaitPlayAsync(CancellationToken token) const {
    if (playDuration_ <= 0) return Task<void>::CompletedTask();
    // The service's delay is preferred; the scaled frame clock is the fallback. A duration of zero
    // or less has already returned a finished task.
    if (services_ && services_->Time) return services_->Time->Delay(playDuration_, std::move(token));
    // The lambda captures nothing on purpose: the closure is gone when this method returns, while
    // its parameters live on in the coroutine's frame.
    return [](float seconds, CancellationToken t) -> Task<void> {
        auto wait = platform::async::Delay(seconds, DelayType::Scaled, std::move(t));
        co_await wait;
    }(playDuration_, std::move(token));
}

// Gives a usable reference in each case, so that the position code needs no null check.
const ICreatureBoxes& CombatEffect::Boxes() const { return services_ && services_->Boxes ? *services_->Boxes : kNoBoxes; }

void CombatEffect::ShowAt(Vector2 point) {
    // Placed before it is shown, so that the visuals don't appear at the spot of an earlier play.
    platform::ui::RectTransform::Of(GetGameObject()).SetAnchoredPosition(point);
    if (visuals_) visuals_->Show();
}

// ---- InstantEffect

Task<void> InstantEffect::PlayCoreAsync(domain::Creature* source, std::vector<domain::Creature*> targets, int32_t hitCount, HitAction onHit,
                                        CancellationToken token) {
    if (targets.empty()) co_return;
    const bool onSource = SpawnOrigin == EffectSpawnOrigin::Source && source;
    // Falls back to the targets' centre when the source is wanted but null. This reads the
    // targets, so it has to come before they are moved into the hits' task.
    ShowAt(onSource ? SpawnPosition.Resolve(source, Boxes()) : ResolveTargetCenter(targets, SpawnPosition, Boxes()));
    std::vector<Task<void>> both;
    // The play ends when both the hits and the play duration are over. Three hits 0.2 s apart
    // after a delay of 0.1 s end at 0.5 s; a duration of 0.8 s still holds the play until then.
    both.push_back(FireHitsAsync(std::move(targets), hitCount, std::move(onHit), InitialDelay, HitInterval, token));
    both.push_back(WaitPlayAsync(token));
    Task<void> all = platform::async::WhenAll(std::move(both));
    co_await all;
}

Task<void> InstantEffect::FireHitsAsync(std::vector<domain::Creature*> targets, int32_t hitCount, HitAction onHit, float initialDelay,
                                        float hitInterval, CancellationToken token) {
    if (initialDelay > 0) {
        auto wait = platform::async::Delay(initialDelay, DelayType::Scaled, token);
        co_await wait;
    }
    for (int32_t h = 0; h < hitCount; ++h) {
        if (token.IsCancellationRequested()) co_return;
        // Every target of the list: the callers' actions check who can still be hit.
        if (onHit)
            for (domain::Creature* target : targets)
                if (target) onHit(*target);
        // No wait follows the last hit, so three hits have two intervals. With an interval of zero
        // all hits fire in one go.
        if (hitInterval > 0 && h + 1 < hitCount) {
            auto wait = platform::async::Delay(hitInterval, DelayType::Scaled, token);
            co_await wait;
        }
    }
}

// ---- ProjectileEffect

int32_t ProjectileEffect::FlyingCount() const {
    // A shot still waiting for its start delay counts too, since its slot is marked as soon as it
    // is taken.
    return static_cast<int32_t>(std::count_if(flights_.begin(), flights_.end(), [](const ProjectileFlight& f) { return f.Flying; }));
}

Vector2 ProjectileEffect::HeadOf(const ProjectileFlight& flight) const {
    // Without a duration the head stands at the end point at once.
    const float t = Duration > 0 ? std::clamp(flight.Elapsed / Duration, 0.0f, 1.0f) : 1.0f;
    return ProjectilePoint(Kind, flight.Start, flight.End, platform::anim::Evaluate(FlightEase, t), ArcHeight);
}

// Returns an index rather than a reference, because a later push_back can move the flights. A free
// slot with an object is reused before a new one is made.
size_t ProjectileEffect::TakeFlight() {
    for (size_t i = 0; i < flights_.size(); ++i)
        if (!flights_[i].Flying && flights_[i].Object) return i;
    platform::engine::GameObject* own = nullptr;
    for (int c = 0; c < GetGameObject().ChildCount(); ++c)
        if (GetGameObject().Child(c)->Name() == "Projectile") own = GetGameObject().Child(c);
    platform::engine::GameObject* made = nullptr;
    // The first slot uses the child itself and later ones use copies of it. Without such a child
    // the object stays null, and the shot still flies and hits, only unseen.
    if (own) made = flights_.empty() ? own : &GetWorld().Instantiate(*own, &GetGameObject());
    flights_.push_back(ProjectileFlight{made});
    return flights_.size() - 1;
}

void ProjectileEffect::Place(const ProjectileFlight& flight) const {
    if (!flight.Object) return;
    // The effect's object stands at the layer's centre while it plays: its children's anchored
    // positions are the layer's points.
    platform::ui::RectTransform::Of(*flight.Object).SetAnchoredPosition(HeadOf(flight));
    if (Kind != ProjectileKind::Laser) return;
    for (int i = 0; i < flight.Object->ChildCount(); ++i) {
        // Spreads the dots evenly between the ends without touching either. With BeamDots 4 the
        // first child gets f = 0.2 and stands 80% of the way back from the head to the start.
        const float f = static_cast<float>(i + 1) / static_cast<float>(BeamDots + 1);
        // Relative to the head, which stands at the beam's far end.
        const Vector2 at{(flight.Start.x - flight.End.x) * (1 - f), (flight.Start.y - flight.End.y) * (1 - f)};
        platform::ui::RectTransform& dot = platform::ui::RectTransform::Of(*flight.Object->Child(i));
        if (dot.AnchoredPosition() != at) dot.SetAnchoredPosition(at);
    }
}

// Hides the object and keeps it, so that TakeFlight can hand the slot out again.
void ProjectileEffect::Release(size_t index) {
    ProjectileFlight& flight = flights_[index];
    flight.Flying = false;
    if (flight.Object && flight.Object->ActiveSelf()) flight.Object->SetActive(false);
}

void ProjectileEffect::Update() { Advance(GetWorld().Time().DeltaTime, GetWorld().Time().UnscaledDeltaTime); }

void ProjectileEffect::Advance(float dt, float unscaled) {
    for (ProjectileFlight& flight : flights_) {
        if (!flight.Flying) continue;
        // A beam holds on real time; a flying projectile follows the game's time.
        flight.Elapsed += Kind == ProjectileKind::Laser ? unscaled : dt;
        Place(flight);
    }
}

Task<void> ProjectileEffect::PlayCoreAsync(domain::Creature* source, std::vector<domain::Creature*> targets, int32_t hitCount,
                                           HitAction onHit, CancellationToken token) {
    if (targets.empty()) co_return;
    platform::ui::RectTransform::Of(GetGameObject()).SetAnchoredPosition({0, 0});
    // Resolved once for the whole play: later shots leave from the same point even if the source
    // has moved meanwhile.
    Vector2 launch = StartPosition.Offset();
    if (source) launch = StartPosition.Resolve(source, Boxes());
    std::vector<Task<void>> shots;
    for (int32_t i = 0; i < hitCount; ++i) {
        if (token.IsCancellationRequested()) break;
        for (domain::Creature* target : targets) {
            if (!target) continue;
            // Each target gets its own shot in each round: two hits on three targets make six
            // flights, three without delay and three after Interval. This relies on ShootOneAsync
            // marking the slot before its first wait.
            const size_t flight = TakeFlight();
            const float delay = Interval > 0 ? Interval * static_cast<float>(i) : 0.0f;
            shots.push_back(ShootOneAsync(flight, launch, source, target, delay, onHit, token));
        }
    }
    Task<void> all = platform::async::WhenAll(std::move(shots));
    co_await all;
}

Task<void> ProjectileEffect::ShootOneAsync(size_t index, Vector2 launch, domain::Creature* source, domain::Creature* target, float startDelay,
                                           HitAction onHit, CancellationToken token) {
    if (token.IsCancellationRequested()) co_return;
    flights_[index].Flying = true;  // taken: no other shot of this play takes the slot
    // The object may be active still, as a child not used before can be; it stays hidden through
    // the start delay.
    if (flights_[index].Object && flights_[index].Object->ActiveSelf()) flights_[index].Object->SetActive(false);
    // The target is looked up again through this after each wait, as the raw pointer may no longer
    // hold by then.
    const platform::engine::Ref<domain::Creature> aim(target);
    const std::shared_ptr<const bool> alive = Alive();
    if (startDelay > 0) {
        Task<bool> wait = FrameWait(startDelay, DelayType::Scaled, token);
        const bool waited = co_await wait;
        // Tested before Release, which would touch the flights of a destroyed effect.
        if (!*alive) co_return;
        if (!waited) {
            Release(index);
            co_return;
        }
    }
    // Bound only after the delay, since other shots may have grown the vector in the meantime. For
    // the same reason it isn't used after the next wait.
    ProjectileFlight& flight = flights_[index];
    flight.Start = launch;
    // The end point is fixed at launch; a target that moves during the flight isn't followed.
    flight.End = ArrivePosition.Resolve(aim.Get(), Boxes());
    // Advance has been ageing this slot through the start delay, as it was marked already, so the
    // flight's time starts over here.
    flight.Elapsed = 0;
    Place(flight);
    if (flight.Object) flight.Object->SetActive(true);
    // Waits on the same clock that Advance adds up for this kind, so that the head arrives as the
    // wait ends.
    Task<bool> fly = FrameWait(Duration, Kind == ProjectileKind::Laser ? DelayType::Unscaled : DelayType::Scaled, token);
    const bool arrived = co_await fly;
    if (!*alive) co_return;
    if (!arrived) {
        Release(index);
        co_return;
    }
    domain::Creature* hit = aim.Get();
    Task<void> impact = Task<void>::CompletedTask();
    // Asked on arrival, because an earlier shot may have changed the answer. A target no longer
    // hittable gets neither the impact nor the hit.
    if (Hittable(hit)) {
        impact = PlayImpactAsync(source, hit, token);
        if (onHit) onHit(*hit);
    }
    // The slot is freed before the impact has finished, so another shot can use it while the
    // impact plays.
    Release(index);
    auto settled = platform::async::Settled(impact);
    co_await settled;
}

Task<void> ProjectileEffect::PlayImpactAsync(domain::Creature* source, domain::Creature* target, CancellationToken token) {
    domain::IEffectObjectSource* objects = Services() ? Services()->Objects : nullptr;
    if (HitEffect.empty() || !objects) co_return;
    Task<domain::EffectInstance> load = objects->InstantiateEffectAsync(HitEffect, token);
    const domain::EffectInstance made = co_await load;
    if (!made.Object) co_return;
    // Only an InstantEffect is accepted as an impact; an object of another kind goes straight back
    // to its source.
    if (!dynamic_cast<InstantEffect*>(made.Effect)) {
        objects->DestroyEffect(*made.Object);
        co_return;
    }
    // Played with an empty action, so the impact is for show only: the hit itself comes from
    // ShootOneAsync.
    Task<void> play = made.Effect->PlayAsync(source, {target}, 1, {}, token);
    co_await play;
}

// ---- TargetAttachEffect

Task<void> TargetAttachEffect::PlayAsync(domain::Creature* source, std::vector<domain::Creature*> targets, int32_t hitCount, HitAction onHit,
                                         CancellationToken token) {
    return CombatEffect::PlayAsync(source, std::move(targets), hitCount, std::move(onHit), std::move(token));
}

Task<void> TargetAttachEffect::PlayCoreAsync(domain::Creature*, std::vector<domain::Creature*> targets, int32_t hitCount, HitAction onHit,
                                             CancellationToken token) {
    // Only the first target counts here; further ones in the list are ignored.
    if (targets.empty() || !targets.front()) co_return;
    domain::Creature* target = targets.front();
    // Kept for LateUpdate, which follows the creature as long as this reference gives one.
    target_ = platform::engine::Ref<domain::Creature>(target);
    ShowAt(AttachPosition.Resolve(target, Boxes()));
    // All hits land at once, with the target asked again before each one: if it stops being
    // hittable after the second of five, the other three are dropped.
    if (onHit)
        for (int32_t i = 0; i < hitCount && Hittable(target); ++i) onHit(*target);
    Task<void> wait = WaitPlayAsync(token);
    co_await wait;
}

void TargetAttachEffect::LateUpdate() {
    // It moves with its creature's card while it stays on it.
    if (const domain::Creature* target = target_.Get()) {
        const std::optional<StageBox> box = Boxes().BoxOf(*target);
        // Without a box the effect stays at its last position.
        if (!box) return;
        const Vector2 at = AttachPosition.Resolve(*box);
        platform::ui::RectTransform& rect = platform::ui::RectTransform::Of(GetGameObject());
        if (rect.AnchoredPosition() != at) rect.SetAnchoredPosition(at);
    }
}

// ---- TimelineEffect

void TimelineEffect::SetDirector(platform::anim::PlayableDirector* director) {
    director_ = director;
    // A null director leaves an empty subscription, so no cue arrives.
    markers_ = director ? director->MarkerReached.Subscribe([this](const platform::anim::TimelineMarker& m) { OnMarker(m); }) : Subscription{};
}

void TimelineEffect::OnMarker(const platform::anim::TimelineMarker& marker) {
    if (!playing_ || marker.name != HitCue) return;
    // Each cue fires one hit, and the last one starts a drain of all still owed: five hits on
    // three cues go 1, 1, then 3. With two hits on three cues the last finds none left.
    ++markerSeen_;
    if (hitCount_ - fired_ <= 0) return;
    if (markerSeen_ < hitMarkerCount_) {
        FireOneHit();
        return;
    }
    // Kept in a member so that PlayCoreAsync can wait for its end.
    drain_ = DrainAsync(hitCount_ - fired_, ct_);
}

void TimelineEffect::FireOneHit() {
    // Never more hits than asked, however the cues and the closing drain interleave (one long
    // frame can pass the last cues after the play's own wait has ended).
    if (fired_ >= hitCount_) return;
    // Counted even without an action or a hittable target: the number tells how many hits have had
    // their turn, not how many landed.
    ++fired_;
    if (!onHit_) return;
    for (domain::Creature* target : targets_)
        if (Hittable(target)) onHit_(*target);
}

Task<void> TimelineEffect::DrainAsync(int32_t count, CancellationToken token) {
    const std::shared_ptr<const bool> alive = Alive();
    for (int32_t i = 0; i < count; ++i) {
        // Repeated in each round, because the effect can be destroyed or the play cancelled during
        // the wait between two hits.
        if (!*alive || token.IsCancellationRequested()) co_return;
        FireOneHit();
        if (DrainInterval > 0 && i + 1 < count) {
            if (Services() && Services()->Time) {
                Task<void> wait = Services()->Time->Delay(DrainInterval, token);
                auto settled = platform::async::Settled(wait);
                // The outcome isn't looked at here; a cancellation is caught at the head of the
                // next round.
                co_await settled;
            } else {
                auto frame = platform::async::SettledDelay(DrainInterval, DelayType::Scaled, token);
                const std::exception_ptr ended = co_await frame;
                if (ended) co_return;
            }
        }
    }
}

Task<void> TimelineEffect::PlayCoreAsync(domain::Creature*, std::vector<domain::Creature*> targets, int32_t hitCount, HitAction onHit,
                                         CancellationToken token) {
    if (targets.empty()) co_return;
    platform::ui::RectTransform::Of(GetGameObject()).SetAnchoredPosition(Position);
    // The play's data sits in members because the marker callback reads it, so one object carries
    // one play at a time.
    targets_ = std::move(targets);
    onHit_ = std::move(onHit);
    // At least one hit is fired, even when zero is asked for.
    hitCount_ = std::max(hitCount, 1);
    fired_ = markerSeen_ = 0;
    drain_ = Task<void>::CompletedTask();
    ct_ = token;
    // Has to be set before the director starts, since OnMarker drops cues that come outside a
    // play.
    playing_ = true;
    // A negative count means that the cues haven't been counted yet; the result is kept for later
    // plays.
    if (hitMarkerCount_ < 0) {
        hitMarkerCount_ = 0;
        if (director_ && director_->Asset())
            for (const platform::anim::TimelineMarker& m : director_->Asset()->markers)
                if (m.name == HitCue) ++hitMarkerCount_;
    }
    if (director_) {
        director_->SetTime(0);
        director_->Evaluate();
        // The magnification is read once at the start, so a later change doesn't alter the running
        // timeline's speed.
        director_->SetSpeed(Services() && Services()->Time ? Services()->Time->Magnification() : 1.0);
        director_->Play();
    }
    platform::anim::PlayableDirector* director = director_;
    // Captures the director rather than the effect, so the callback needs none of the effect's
    // members.
    platform::async::CancellationRegistration stop = token.Register([director] {
        if (director) director->Stop();
    });
    const std::shared_ptr<const bool> alive = Alive();
    Task<void> wait = WaitPlayAsync(token);
    auto waited = platform::async::Settled(wait);
    co_await waited;
    if (!*alive) co_return;
    // A drain begun by the last cue can run longer than the play duration.
    auto drained = platform::async::Settled(drain_);
    co_await drained;
    if (!*alive) co_return;
    // Makes up the hits that no cue fired. Without a director that is all of them, one every
    // DrainInterval.
    if (!token.IsCancellationRequested() && hitCount_ - fired_ > 0) {
        Task<void> rest = DrainAsync(hitCount_ - fired_, token);
        auto settled = platform::async::Settled(rest);
        co_await settled;
        if (!*alive) co_return;
    }
    // Lets go of the target pointers and the caller's action, so that nothing of this play is held
    // until the next one.
    targets_.clear();
    onHit_ = {};
    playing_ = false;
}

// ---- ImpulseOnEnable

void ImpulseOnEnable::OnEnable() {
    if (!services_ || !services_->Brain || Force == 0) return;
    // Pushes equally on both axes: an Amplitude of 0.5 and a Force of 0.2 give (0.1, 0.1).
    services_->Brain->GenerateImpulse({Amplitude * Force, Amplitude * Force}, Seconds);
}

}  // namespace cb::ingame
