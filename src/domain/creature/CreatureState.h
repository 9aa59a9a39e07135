#pragma once
// A creature's body states (idle, attack, buff cast, death, summon entrance) and the stack that
// sequences them. Game logic pushes a state, subscribes to its callbacks (one per hit, one at
// the end) and continues from them; nothing pops during play, so the stack is the history.
// Every wait goes through the task scheduler (the virtual clock in tests); a state that waits
// for an animation's end completes when the creature's animation controller reports the end.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/async/CancellationToken.h"
#include "platform/async/CancellationTokenSource.h"
#include "platform/async/Task.h"
#include "platform/base/Event.h"
#include "platform/base/Vector.h"

namespace cb::domain {

class Creature;
class IViewTransform;

class CreatureState {
public:
    virtual ~CreatureState() = default;
    virtual void OnEnter(Creature& creature) = 0;
    virtual void OnExit(Creature& creature) = 0;
    virtual void OnUpdate(Creature& creature) = 0;
};

class CreatureHandler {
public:
    // Exits the current top (when there is one), pushes the state and enters it; returns it.
    CreatureState* Push(Creature& creature, std::shared_ptr<CreatureState> state);
    // Pops and exits the top, then enters the new top; null on an empty stack or when it empties.
    CreatureState* Pop(Creature& creature);
    void OnUpdate(Creature& creature);
    CreatureHandler() = default;
    CreatureHandler(const CreatureHandler&) = delete;
    CreatureHandler& operator=(const CreatureHandler&) = delete;
    ~CreatureHandler();
    CreatureState* Current() const { return _depth == 0 ? nullptr : At(_depth - 1).get(); }
    size_t Depth() const { return _depth; }

private:
    // Most creatures' stacks stay a few deep over a battle (idle, an action or two over it) and
    // creatures are made for each battle: those first states are held in place, the rest in _more.
    static constexpr size_t kInlineStates = 4;
    std::shared_ptr<CreatureState>& At(size_t index) { return index < kInlineStates ? _first[index] : _more[index - kInlineStates]; }
    const std::shared_ptr<CreatureState>& At(size_t index) const {
        return index < kInlineStates ? _first[index] : _more[index - kInlineStates];
    }
    std::shared_ptr<CreatureState> _first[kInlineStates];
    std::vector<std::shared_ptr<CreatureState>> _more;
    size_t _depth = 0;
};

class CreatureIdle : public CreatureState {
public:
    // Unflips the animation.
    void OnEnter(Creature& creature) override;
    void OnExit(Creature&) override {}
    void OnUpdate(Creature&) override {}
};

class CreatureAttack : public CreatureState {
public:
    static constexpr float LUNGE_DISTANCE = 0.5f;
    static constexpr float FORWARD_TIME = 0.1f;
    static constexpr float RETURN_TIME = 0.15f;
    static constexpr float DEFAULT_HIT_INTERVAL = 0.1f;
    static constexpr float ATTACK_ANI_SPEED = 2.5f;
    static constexpr const char* VISUAL_NAME = "Visual";

    ~CreatureAttack() override;

    // Raised exactly once per attack, when it finished or was cut short.
    Event<Creature&> OnAttackEnd;
    // Raised once per hit.
    Event<Creature&> OnAttackAction;

    CreatureAttack& SetHitCount(int32_t count);       // at least 1
    CreatureAttack& SetHitInterval(float seconds);    // at least 0
    CreatureAttack& SetLungeDirection(Vector3 direction);  // normalised; (1, 0, 0) for a near-zero vector
    int32_t HitCount() const { return _hitCount; }
    float HitInterval() const { return _hitInterval; }
    Vector3 LungeDirection() const { return _lungeDirection; }
    bool IsLunging() const { return _activeSequence != nullptr; }
    // Whether an attack of the creature lunges on the clock (it has a visual and a time service
    // runs): otherwise its hits and its end come inside its entry.
    static bool Lunges(const Creature& creature);

    // Hears the hits and the end of an attack that is over inside its entry (no lunge), each
    // just after the event's own handlers: a motion played at once listens without subscribing.
    // Whoever pushes the attack sets it for the push and clears it after.
    class IAtOnceWatch {
    public:
        virtual void Hit(Creature& attacker) = 0;
        virtual void End(Creature& attacker) = 0;

    protected:
        ~IAtOnceWatch() = default;
    };
    void SetAtOnceWatch(IAtOnceWatch* watch) { _atOnceWatch = watch; }

    // Raises OnAttackAction once per hit, without any motion.
    void FireHitsImmediate(Creature& creature);

    void OnEnter(Creature& creature) override;
    void OnExit(Creature& creature) override;
    void OnUpdate(Creature&) override {}

private:
    platform::async::Task<void> RunSequence(Creature& creature, platform::async::CancellationToken token, Vector3 origin, Vector3 target,
                                  int32_t hits, float interval);
    void StopSequence();

    int32_t _hitCount = 1;
    float _hitInterval = DEFAULT_HIT_INTERVAL;
    Vector3 _lungeDirection{1, 0, 0};
    std::unique_ptr<platform::async::CancellationTokenSource> _activeSequence;
    IViewTransform* _visualTransform = nullptr;
    Vector3 _visualOriginPos{};
    IAtOnceWatch* _atOnceWatch = nullptr;
};

class CreatureBuff : public CreatureState {
public:
    Event<Creature&> OnBuffEnd;
    void OnEnter(Creature& creature) override;
    void OnExit(Creature&) override { _isActive = false; }
    void OnUpdate(Creature&) override {}

private:
    bool _isCallbackRegistered = false;
    bool _isActive = false;
};

class CreatureDeath : public CreatureState {
public:
    // Plays the death motion; its end destroys the creature. Without the motion nothing ends
    // and the creature stays until someone else destroys it.
    void OnEnter(Creature& creature) override;
    void OnExit(Creature&) override {}
    void OnUpdate(Creature&) override {}
};

class CreatureSummon : public CreatureState {
public:
    Event<Creature&> OnSummonEnd;
    bool IsPlaying() const { return _isActive; }

    // Pushes the creature's summon state; nothing for a missing creature.
    static void Play(Creature* creature);
    // Completes when the creature's current summon entrance has ended; at once when the creature
    // is missing or its summon state is not active. A cancelled wait ends with cancellation and
    // leaves no handler behind.
    static platform::async::Task<void> WaitAsync(Creature* creature, platform::async::CancellationToken token);

    void OnEnter(Creature& creature) override;
    void OnExit(Creature& creature) override;
    void OnUpdate(Creature&) override {}

private:
    bool _isCallbackRegistered = false;
    bool _isActive = false;
    double _startTime = 0;
};

// The hero's variants; no creature installs them, the hero uses the ordinary states.
class PlayerIdle : public CreatureIdle {};
class PlayerAttack : public CreatureAttack {};
class PlayerDeath : public CreatureDeath {
public:
    // No animation and no removal.
    void OnEnter(Creature&) override {}
};

}  // namespace cb::domain
