#pragma once
// Ally mana: at its timing the living holder gets `manaCount` extra mana for its next acting turn
// (a buddy's pending bonus mana, kept by the battle's ally side); one stack is spent, so the
// stacks are the turns it lasts.

#include <cstdint>
#include <string>
#include <utility>

#include "domain/buff/BuffBehavior.h"

namespace cb::domain {

class BuffBhAllyMana : public BuffBehavior {
    CB_BEHAVIOR_CLASS()
public:
    BuffBhAllyMana() = default;

    int32_t ManaCount() const { return manaCount_; }
    void SetManaCount(int32_t v) { manaCount_ = v; }

    ::cb::platform::async::Task<void> OnUse(Buff& self, const BuffUse& use, ::cb::platform::async::CancellationToken token) const override;

private:
    int32_t manaCount_ = 0;
};

}  // namespace cb::domain
