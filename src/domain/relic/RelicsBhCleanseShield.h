#pragma once
// Ends up to "removeCount" of the player's debuffs (most stacks first, ties by list position)
// and shields the player "shieldPerRemoved" percent of max HP per debuff removed. Without a
// debuff it does not fire at all.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "domain/relic/RelicsBehavior.h"

namespace cb::domain {

class Buff;
class CreatureBuffHandler;

class RelicsBhCleanseShield final : public RelicsBehavior {
    CB_BEHAVIOR_CLASS()
public:
    RelicsBhCleanseShield() = default;
    ::cb::platform::async::Task<bool> OnExecuteAsync(Relics& relics, RelicTriggerPayload obj, IBattleContext* context, Ct ct) override;
    // The held debuffs in removal order.
    static std::vector<std::shared_ptr<Buff>> CollectDebuffs(const CreatureBuffHandler& buffs);

private:
    int32_t removeCount_ = 1;
    float shieldPerRemoved_ = 0;
    std::string effectRef_;
};

}  // namespace cb::domain
