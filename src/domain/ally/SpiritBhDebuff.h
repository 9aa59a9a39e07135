#pragma once
// Puts a debuff on enemies: "stackCount" stacks (plus "levelValue" per enhance level) of the buff
// coded "debuff", cast by the spirit with the authored "overrides", on the enemy holding most of
// it (the first living enemy when none does), the enemy of lowest HP, or every living enemy at
// once (applied together, awaited together).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "domain/ally/SpiritBehaviorTargets.h"
#include "domain/buff/BuffOverride.h"
#include "domain/creature/SpiritBehavior.h"

namespace cb::domain {

class Buff;

class SpiritBhDebuff final : public SpiritBehavior {
    CB_BEHAVIOR_CLASS()
public:
    ::cb::platform::async::Task<bool> OnExecuteAsync(SpiritCreature* spirit, std::vector<Creature*> targets, IBattleContext* context,
                                           ::cb::platform::async::CancellationToken ct) override;
    std::unique_ptr<SpiritBehavior> Clone() const override { return std::make_unique<SpiritBhDebuff>(*this); }
    void ApplyEnhance(int32_t level) override;
    // The spirit's buff list applies the debuff to the target.
    ::cb::platform::async::Task<void> ApplyDebuffAsync(SpiritCreature* spirit, Creature* target, std::shared_ptr<const Buff> debuffTemplate,
                                             ::cb::platform::async::CancellationToken ct);
    int32_t StackCount() const { return stackCount; }
    void SetStackCount(int32_t value) { stackCount = value; }

    std::string debuff;
    SpiritDebuffTarget targetMode = SpiritDebuffTarget::MaxStack;
    int32_t stackCount = 1;
    int32_t levelValue = 0;
    std::vector<BuffOverride> overrides;
};

}  // namespace cb::domain
