#include "domain/creature/Spirit.h"

#include <cmath>

#include "core/common/CommonHelper.h"

namespace cb::domain {

Spirit Spirit::FromSpec(const cb::tables::SpiritRow& row, const TextResolver& resolver) {
    Spirit spirit;
    spirit.id_ = row.Id;
    spirit.codeName_ = row.CodeName;
    spirit.displayName_ = ResolveText(resolver, SheetTextKey(SpecTableName, row.CodeName, "DisplayName"), row.DisplayName);
    spirit.animatorAddress_ = row.AnimatorAddress;
    spirit.colliderOffset_ = ParseVector(row.ColliderOffset);
    spirit.colliderSize_ = ParseVector(row.ColliderSize);
    spirit.actionBehaviorsJson_ = row.ActionBehaviorsJson;
    spirit.deathBehaviorsJson_ = row.DeathBehaviorsJson;
    spirit.destroyConditionsJson_ = row.DestroyConditionsJson;
    return spirit;
}

cb::Vector2 Spirit::ParseVector(std::string_view text) {
    const auto slash = text.find('/');
    if (slash == std::string_view::npos || text.find('/', slash + 1) != std::string_view::npos) return {};
    float x = 0.0f;
    float y = 0.0f;
    // FloatTryParse would accept "," group separators, which a collider text never holds.
    const auto xs = text.substr(0, slash);
    const auto ys = text.substr(slash + 1);
    if (xs.find(',') != std::string_view::npos || ys.find(',') != std::string_view::npos) return {};
    if (!cb::core::CommonHelper::FloatTryParse(xs, x) || !cb::core::CommonHelper::FloatTryParse(ys, y)) return {};
    // A number beyond the float range reads as infinity, which no collider can use.
    if (!std::isfinite(x) || !std::isfinite(y)) return {};
    return {x, y};
}

}  // namespace cb::domain
