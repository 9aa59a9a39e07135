#pragma once
// The animator trigger names a creature uses. Every creature starts with the shared default;
// an enemy definition may bring its own map. An empty name means the creature has no such motion.

#include <memory>
#include <string>

namespace cb::domain {

class CreatureAnimationMap {
public:
    CreatureAnimationMap() = default;

    static const std::shared_ptr<const CreatureAnimationMap>& Default();

    const std::string& Idle() const { return _idle; }
    const std::string& Attack() const { return _attack; }
    const std::string& AttackHit() const { return _attackHit; }
    const std::string& Death() const { return _death; }
    const std::string& Stun() const { return _stun; }
    const std::string& Hit() const { return _hit; }
    const std::string& Guard() const { return _guard; }
    const std::string& Buff() const { return _buff; }
    const std::string& Summon() const { return _summon; }

    // Authoring (an enemy definition's own map).
    std::string _idle = "Idle";
    std::string _attack = "Attack";
    std::string _attackHit = "Attack_Hit";
    std::string _death = "Death";
    std::string _stun = "Stun";
    std::string _hit = "Hit";
    std::string _guard = "Guard";
    std::string _buff = "Buff";
    std::string _summon = "Summon";
};

}  // namespace cb::domain
