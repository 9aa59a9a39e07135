/*
 * Heals the holder by a part of its maximum HP when its HP is low enough. OnUse first rules out
 * holders and settings that give no heal, then applies the threshold, then changes the HP.
 */
#include "domain/buff/BuffBhWarmth.h"

#include <memory>
#include <string_view>
#include <vector>

#include "domain/buff/Buff.h"
#include "domain/buff/BuffEffects.h"
#include "domain/creature/Creature.h"
#include "tables/behavior/BehaviorClassBuilder.h"

namespace cb::domain {

const ::cb::tables::BehaviorClassInfo& BuffBhWarmth::StaticClass() {
    static const ::cb::tables::BehaviorClassInfo info =
        ::cb::tables::BehaviorClassBuilder<BuffBhWarmth>("BuffBhWarmth", "cb::domain::BuffBhWarmth")
            .Root(BuffBehavior::StaticRoot())
            .Field("_healPercent", &BuffBhWarmth::healPercent_)
            .Field("_threshold", &BuffBhWarmth::threshold_)
            .Field("_attachEffectRef", &BuffBhWarmth::attachEffectRef_)
            .Build();
    return info;
}

::cb::platform::async::Task<void> BuffBhWarmth::OnUse(Buff& self, const BuffUse&, ::cb::platform::async::CancellationToken) const {
    Creature* holder = LivingHolder(self);
    if (holder == nullptr || healPercent_ <= 0 || holder->MaxHp() <= 0) return ::cb::platform::async::Task<void>::CompletedTask();
    // Both sides are scaled by 100 to compare without dividing. With a maximum of 200 and a
    // threshold of 50, 100 HP still heals because the sides are equal, while 101 HP does not.
    if (threshold_ > 0 && holder->CurrentHp() * 100.0f > threshold_ * holder->MaxHp()) return ::cb::platform::async::Task<void>::CompletedTask();
    // The 0.01 turns percent into a fraction: 10 percent of a 200 maximum heals 20, whatever the
    // stack.
    holder->ChangeHp(holder->MaxHp() * healPercent_ * 0.01f);
    return ::cb::platform::async::Task<void>::CompletedTask();
}

}  // namespace cb::domain
