#pragma once
// Grants an ally a buff: "stackCount" stacks (plus "levelValue" per enhance level) of the buff
// coded "buff" to the target of "targetMode" (the hero, the spirit itself, or the ally of lowest
// HP ratio, which is the hero), cast by the spirit, with the authored "overrides".

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "domain/ally/SpiritBehaviorTargets.h"
#include "domain/buff/BuffOverride.h"
#include "domain/creature/SpiritBehavior.h"

namespace cb::domain {

class SpiritBhBuff final : public SpiritBehavior {
    CB_BEHAVIOR_CLASS()
public:
    ::cb::platform::async::Task<bool> OnExecuteAsync(SpiritCreature* spirit, std::vector<Creature*> targets, IBattleContext* context,
                                           ::cb::platform::async::CancellationToken ct) override;
    std::unique_ptr<SpiritBehavior> Clone() const override { return std::make_unique<SpiritBhBuff>(*this); }
    void ApplyEnhance(int32_t level) override;
    int32_t StackCount() const { return stackCount; }
    void SetStackCount(int32_t value) { stackCount = value; }

    std::string buff;
    SpiritBuffTarget targetMode = SpiritBuffTarget::Player;
    int32_t stackCount = 1;
    int32_t levelValue = 0;
    std::vector<BuffOverride> overrides;
};

}  // namespace cb::domain
