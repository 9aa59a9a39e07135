#pragma once
// The definition of a summoned spirit, copied from its "Spirit" row when the table lookup is
// built: identity, display name (localized at creation), animator address, collider offset
// and size, and its three behaviour lists (turn actions, death actions, destroy conditions).
//
// Each list is read from its JSON text on first use and kept; those objects are templates that
// a summoned spirit clones. A text that does not read gives an empty list and one warning, and
// is not read again (the same text would fail the same way on every spirit turn).

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Vector.h"
#include "domain/creature/CreatureAnimationMap.h"
#include "domain/creature/SpiritBehavior.h"
#include "domain/creature/SpiritDestroyCondition.h"
#include "domain/creature/TextResolver.h"
#include "tables/schema/SheetRecords.h"

namespace cb::tables {
class BehaviorTypeRegistry;
}

namespace cb::domain {

// What summoned a spirit.
enum class SpiritOriginType : int32_t { None = 0, Card = 1, Relics = 2 };

class Spirit {
public:
    static constexpr const char* SpecTableName = "Spirit";

    using BehaviorList = std::vector<std::unique_ptr<SpiritBehavior>>;
    using ConditionList = std::vector<std::unique_ptr<SpiritDestroyCondition>>;

    // Never fails. The display name is the resolver's text of "Spirit.<code>.DisplayName",
    // else (and with an empty resolver) the row's own. The lists are read with the registry
    // (the shared one when none is given), which must outlive the spirit.
    static Spirit FromSpec(const cb::tables::SpiritRow& row, const TextResolver& resolver = {},
                           const ::cb::tables::BehaviorTypeRegistry* registry = nullptr);

    // Two invariant floats separated by "/" ("1.5/2"); an empty text, any other number of
    // parts, or a part that is no number gives (0, 0).
    static cb::Vector2 ParseVector(std::string_view text);

    int32_t ID() const { return id_; }
    const std::string& CodeName() const { return codeName_; }
    const std::string& DisplayName() const { return displayName_; }
    const std::string& AnimatorAddress() const { return animatorAddress_; }
    cb::Vector2 ColliderOffset() const { return colliderOffset_; }
    cb::Vector2 ColliderSize() const { return colliderSize_; }
    const std::string& ActionBehaviorsJson() const { return actionBehaviorsJson_; }
    const std::string& DeathBehaviorsJson() const { return deathBehaviorsJson_; }
    const std::string& DestroyConditionsJson() const { return destroyConditionsJson_; }
    cb::Vector2 BoxColliderOffset() const { return colliderOffset_; }
    cb::Vector2 BoxColliderSize() const { return colliderSize_; }
    std::shared_ptr<const CreatureAnimationMap> AnimationMap() const { return CreatureAnimationMap::Default(); }

    // The parsed templates (see above).
    const BehaviorList& ActionBehaviors() const;
    const BehaviorList& DeathBehaviors() const;
    const ConditionList& DestroyConditions() const;

private:
    Spirit() = default;
    const ::cb::tables::BehaviorTypeRegistry& Registry() const;

    int32_t id_ = 0;
    std::string codeName_;
    std::string displayName_;
    std::string animatorAddress_;
    cb::Vector2 colliderOffset_;
    cb::Vector2 colliderSize_;
    std::string actionBehaviorsJson_;
    std::string deathBehaviorsJson_;
    std::string destroyConditionsJson_;
    const ::cb::tables::BehaviorTypeRegistry* registry_ = nullptr;
    mutable bool actionsRead_ = false, deathsRead_ = false, conditionsRead_ = false;
    mutable BehaviorList actions_;
    mutable BehaviorList deaths_;
    mutable ConditionList conditions_;
};

}  // namespace cb::domain
