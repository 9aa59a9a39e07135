/*
 * Turns a spirit row into a definition in two stages. Creation copies the plain values, resolves
 * the name and parses the collider vectors, while the three behaviour texts are only stored. The
 * first call of a list's getter parses its text through a shared helper and caches the result, so
 * a malformed text shows up at that call and not at creation.
 */
#include "domain/creature/Spirit.h"

#include <cmath>

#include "core/common/CommonHelper.h"
#include "platform/base/Log.h"
#include "tables/behavior/BehaviorJsonContract.h"

namespace cb::domain {

namespace {
// One list read: empty for an empty text; a text that does not read gives an empty list and
// the warning, once (the caller keeps the result either way).
template <class Root>
std::vector<std::unique_ptr<Root>> ReadSpiritList(const std::string& json, const std::string& code, const char* label,
                                                   const ::cb::tables::BehaviorTypeRegistry& registry) {
    auto read = ::cb::tables::BehaviorJsonContract::TryDeserializeList<Root>(json, registry);
    // The warning carries the spirit's code and the list's label, which together point to the
    // table cell to correct.
    if (!read.Ok()) {
        cb::log::Warning("[Spirit:" + code + "] " + label + " 역직렬화 실패 — 빈 리스트로 격하: " + read.Error);
        return {};
    }
    // The move is required: a member of a local is not moved implicitly on return, and a vector of
    // unique_ptr cannot be copied.
    return std::move(read.Value);
}
}  // namespace

Spirit Spirit::FromSpec(const cb::tables::SpiritRow& row, const TextResolver& resolver,
                        const ::cb::tables::BehaviorTypeRegistry* registry) {
    Spirit spirit;
    spirit.registry_ = registry;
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

// The fallback is looked up when a list is read, so creating a spirit without a registry does not
// touch the shared one.
const ::cb::tables::BehaviorTypeRegistry& Spirit::Registry() const {
    return registry_ ? *registry_ : ::cb::tables::BehaviorTypeRegistry::Shared();
}

const Spirit::BehaviorList& Spirit::ActionBehaviors() const {
    if (!actionsRead_) {
        // The flag, not the list's emptiness, marks the text as read, since an empty list is also
        // a valid result.
        actionsRead_ = true;
        actions_ = ReadSpiritList<SpiritBehavior>(actionBehaviorsJson_, codeName_, "ActionBehaviors", Registry());
    }
    return actions_;
}

const Spirit::BehaviorList& Spirit::DeathBehaviors() const {
    if (!deathsRead_) {
        deathsRead_ = true;
        deaths_ = ReadSpiritList<SpiritBehavior>(deathBehaviorsJson_, codeName_, "DeathBehaviors", Registry());
    }
    return deaths_;
}

const Spirit::ConditionList& Spirit::DestroyConditions() const {
    if (!conditionsRead_) {
        conditionsRead_ = true;
        conditions_ = ReadSpiritList<SpiritDestroyCondition>(destroyConditionsJson_, codeName_, "DestroyConditions", Registry());
    }
    return conditions_;
}

// For "1.5/2" the slash is at index 3, so x comes from "1.5" and y from "2"; "1/2/3" is rejected
// by the search for a second slash.
cb::Vector2 Spirit::ParseVector(std::string_view text) {
    const auto slash = text.find('/');
    if (slash == std::string_view::npos || text.find('/', slash + 1) != std::string_view::npos) return {};
    float x = 0.0f;
    float y = 0.0f;
    // FloatTryParse would accept "," group separators, which a collider text never holds.
    const auto xs = text.substr(0, slash);
    const auto ys = text.substr(slash + 1);
    if (xs.find(',') != std::string_view::npos || ys.find(',') != std::string_view::npos) return {};
    // One bad part discards both: "3/x" gives (0, 0), not (3, 0).
    if (!cb::core::CommonHelper::FloatTryParse(xs, x) || !cb::core::CommonHelper::FloatTryParse(ys, y)) return {};
    // A number beyond the float range reads as infinity, which no collider can use.
    if (!std::isfinite(x) || !std::isfinite(y)) return {};
    return {x, y};
}

}  // namespace cb::domain
