#pragma once
// A seeded sprite particle emitter: bursts at times and a steady rate over its duration, each
// particle with a lifetime, speed, direction, size and colour that change over its life. The
// same seed and the same frame deltas give the same particles (a small xorshift stream of its
// own; nothing else random is read). Particles live in the emitter's space (its object's
// position at play time is the origin: world-space simulation is not offered). Storage is kept
// between frames, so a running emitter allocates nothing per frame.

#include <cstdint>
#include <vector>

#include "platform/base/Vector.h"
#include "platform/engine/Component.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UiTypes.h"

namespace cb::platform::anim {

struct ParticleBurst {
    float time = 0;
    int count = 0;
};

// What happens to the emitter's object when it has stopped and its last particle has died.
enum class StopAction { None = 0, Disable = 1, Destroy = 2 };

struct ParticleSettings {
    float duration = 1;
    bool loop = false;
    float lifetimeMin = 1, lifetimeMax = 1;
    float speedMin = 1, speedMax = 1;
    float angleMin = 0, angleMax = 360;  // degrees of the start direction
    float startSize = 0.1f, endSize = 0.1f;  // over life, linearly
    ui::Color startColor = ui::Color::White(), endColor = ui::Color::White();
    Vector2 gravity{};
    float rate = 0;  // particles per second
    std::vector<ParticleBurst> bursts;
    int maxParticles = 1000;
    StopAction stopAction = StopAction::None;
    ui::Sprite sprite;
};

struct Particle {
    Vector2 position{};
    Vector2 velocity{};
    float age = 0;
    float lifetime = 1;
    float size = 0;
    ui::Color color{};
};

class ParticleEmitter final : public engine::Component {
public:
    explicit ParticleEmitter(ParticleSettings settings = {}, uint32_t seed = 1);

    ParticleSettings& Settings() { return settings_; }
    uint32_t Seed() const { return seed_; }
    // Restarts the random stream from this seed at the next Play.
    void SetSeed(uint32_t seed) { seed_ = seed; }

    // Starts (or restarts) emission from time 0; withChildren reaches the emitters below.
    void Play(bool withChildren = true);
    // Stops emitting; the living particles run out (or are cleared).
    void Stop(bool withChildren = true, bool clear = false);
    void Clear(bool withChildren = true);
    bool IsPlaying() const { return playing_; }
    // Emitting or with particles alive.
    bool IsAlive() const { return playing_ || !particles_.empty(); }
    // Advances by `seconds` (what Update does with the frame's scaled delta).
    void Simulate(float seconds);
    float Time() const { return static_cast<float>(time_); }

    const std::vector<Particle>& Particles() const { return particles_; }

protected:
    void Update() override;

private:
    float Random01();
    void Emit(int count);
    template <class F>
    void ForEachEmitter(bool withChildren, F f);

    ParticleSettings settings_;
    uint32_t seed_;
    uint32_t state_ = 1;
    bool playing_ = false;
    bool wasAlive_ = false;
    double time_ = 0;
    int64_t rateEmitted_ = 0;  // particles of the rate so far this play
    std::vector<Particle> particles_;
};

}  // namespace cb::platform::anim
