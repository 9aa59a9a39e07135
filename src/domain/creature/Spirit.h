#pragma once
// The definition of a summoned spirit, copied from its "Spirit" row when the table lookup is
// built: identity, display name (localized at creation), animator address, collider offset
// and size, and its three behaviour JSON texts kept for the spirit's own reading.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/base/Vector.h"
#include "domain/creature/TextResolver.h"
#include "tables/schema/SheetRecords.h"

namespace cb::domain {

class Spirit {
public:
    static constexpr const char* SpecTableName = "Spirit";

    // Never fails. The display name is the resolver's text of "Spirit.<code>.DisplayName",
    // else (and with an empty resolver) the row's own.
    static Spirit FromSpec(const cb::tables::SpiritRow& row, const TextResolver& resolver = {});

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

private:
    Spirit() = default;

    int32_t id_ = 0;
    std::string codeName_;
    std::string displayName_;
    std::string animatorAddress_;
    cb::Vector2 colliderOffset_;
    cb::Vector2 colliderSize_;
    std::string actionBehaviorsJson_;
    std::string deathBehaviorsJson_;
    std::string destroyConditionsJson_;
};

}  // namespace cb::domain
