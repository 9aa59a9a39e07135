/*
 * Emits and moves particles from a seeded random stream. Play resets the stream, the clock, the
 * counters and the list. Simulate, which Update calls with the frame's delta, first ages the
 * living particles, then emits bursts and rate particles, then checks whether the emitter has run
 * out. Particles emitted in a step therefore stay at the origin with age 0 until the next one.
 */
#include "platform/anim/ParticleEmitter.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"

namespace cb::platform::anim {

ParticleEmitter::ParticleEmitter(ParticleSettings settings, uint32_t seed) : settings_(std::move(settings)), seed_(seed) {}

float ParticleEmitter::Random01() {
    // xorshift32: a fixed, portable sequence per seed.
    uint32_t x = state_;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    state_ = x;
    return static_cast<float>(x >> 8) / 16777216.0f;
}

template <class F>
void ParticleEmitter::ForEachEmitter(bool withChildren, F f) {
    if (!withChildren) {
        f(*this);
        return;
    }
    for (ParticleEmitter* e : GetGameObject().GetComponentsInChildren<ParticleEmitter>(true)) f(*e);
}

void ParticleEmitter::Play(bool withChildren) {
    ForEachEmitter(withChildren, [](ParticleEmitter& e) {
        // Zero is a fixed point of xorshift and would make every draw 0, so seed 0 gets another
        // start value.
        e.state_ = e.seed_ == 0 ? 0x9e3779b9u : e.seed_;
        e.particles_.clear();
        // Emit stops at maxParticles, so this reserve spares it from growing the list; without the
        // max, a negative limit would turn into a huge size_t.
        e.particles_.reserve(static_cast<size_t>(std::max(0, e.settings_.maxParticles)));
        e.time_ = 0;
        e.rateEmitted_ = 0;
        e.playing_ = true;
        e.wasAlive_ = true;
        // Bursts at time 0 come out at once.
        for (const auto& b : e.settings_.bursts)
            if (b.time <= 0) e.Emit(b.count);
    });
}

void ParticleEmitter::Stop(bool withChildren, bool clear) {
    ForEachEmitter(withChildren, [clear](ParticleEmitter& e) {
        e.playing_ = false;
        if (clear) e.particles_.clear();
    });
}

void ParticleEmitter::Clear(bool withChildren) {
    ForEachEmitter(withChildren, [](ParticleEmitter& e) { e.particles_.clear(); });
}

void ParticleEmitter::Emit(int count) {
    const ParticleSettings& s = settings_;
    for (int i = 0; i < count && static_cast<int>(particles_.size()) < s.maxParticles; ++i) {
        Particle p;
        // Three draws per particle in this order: lifetime, speed, angle. Another order or a
        // skipped draw changes what a seed produces.
        p.lifetime = s.lifetimeMin + (s.lifetimeMax - s.lifetimeMin) * Random01();
        const float speed = s.speedMin + (s.speedMax - s.speedMin) * Random01();
        const float angle = (s.angleMin + (s.angleMax - s.angleMin) * Random01()) * 0.017453292519943295f;
        p.velocity = {std::cos(angle) * speed, std::sin(angle) * speed};
        p.size = s.startSize;
        p.color = s.startColor;
        particles_.push_back(p);
    }
}

void ParticleEmitter::Update() { Simulate(GetWorld().Time().DeltaTime); }

void ParticleEmitter::Simulate(float seconds) {
    if (seconds < 0) seconds = 0;
    const ParticleSettings& s = settings_;
    // Age and move the living particles; the dead ones leave in order (stable, so replay holds).
    size_t out = 0;
    for (size_t i = 0; i < particles_.size(); ++i) {
        Particle p = particles_[i];
        p.age += seconds;
        if (p.age >= p.lifetime) continue;
        // Velocity first, then position with the new velocity: from rest, gravity -10 over 0.1 s
        // gives -1 and moves the particle by -0.1.
        p.velocity.x += s.gravity.x * seconds;
        p.velocity.y += s.gravity.y * seconds;
        p.position.x += p.velocity.x * seconds;
        p.position.y += p.velocity.y * seconds;
        const float life = p.lifetime > 0 ? p.age / p.lifetime : 1.0f;
        p.size = s.startSize + (s.endSize - s.startSize) * life;
        p.color = ui::Color::Lerp(s.startColor, s.endColor, life);
        particles_[out++] = p;
    }
    particles_.resize(out);

    if (playing_) {
        const double from = time_;
        double to = time_ + seconds;
        for (const auto& b : s.bursts) {
            if (b.time <= 0) continue;
            // Bursts of every loop passed in this step.
            if (s.loop && s.duration > 0) {
                // The step is open at from and closed at to, so a burst on a frame's boundary
                // fires once. With duration 1, a burst at 0.25 and a step from 0.9 to 1.3, base 0
                // misses and base 1 gives 1.25, which fires.
                for (double base = std::floor(from / s.duration) * s.duration; base <= to; base += s.duration)
                    if (base + b.time > from && base + b.time <= to) Emit(b.count);
            } else if (b.time > from && b.time <= to) {
                Emit(b.count);
            }
        }
        // The rate's count from the time played (not summed per frame, so frame sizes do not
        // round it differently); the small margin keeps 40/s x 0.35 s at 14.
        const double rateEnd = s.loop ? to : std::min(to, static_cast<double>(s.duration));
        const auto due = static_cast<int64_t>(std::floor(s.rate * rateEnd + 1e-6));
        // Rate 10 in steps of 0.25 s: due is 2, then 5, so 2 and then 3 come out. Particles
        // refused by maxParticles count as emitted and are not made up later.
        Emit(static_cast<int>(due - rateEmitted_));
        rateEmitted_ = due;
        time_ = time_ + seconds;
        if (!s.loop && time_ >= s.duration) playing_ = false;
    }

    // Only Play sets wasAlive_, so the stop action runs once per play and not for an emitter that
    // was never played.
    if (wasAlive_ && !IsAlive()) {
        wasAlive_ = false;
        if (settings_.stopAction == StopAction::Disable) GetGameObject().SetActive(false);
        if (settings_.stopAction == StopAction::Destroy) GetWorld().Destroy(GetGameObject());
    }
}

}  // namespace cb::platform::anim
