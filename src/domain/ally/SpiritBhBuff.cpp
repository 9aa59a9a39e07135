/*
 * Resolves one ally and casts a buff on it. The target list handed in by the caller is ignored;
 * targetMode alone picks the receiver through the battle context. A missing input, template or
 * living target ends the run with false before anything is cast.
 */
#include "domain/ally/SpiritBhBuff.h"

#include "domain/ally/SpiritBehaviorTargetNames.h"
#include "domain/ally/SpiritBuffApply.h"
#include "domain/ally/SpiritCreature.h"
#include "domain/ally/SpiritTargeting.h"
#include "domain/buff/Buff.h"
#include "domain/creature/IBattleContext.h"

namespace cb::domain {

const ::cb::tables::BehaviorClassInfo& SpiritBhBuff::StaticClass() {
    // Built on the first call and kept from then on, so pointers to it, as collected for
    // registration, stay valid.
    static const ::cb::tables::BehaviorClassInfo info =
        ::cb::tables::BehaviorClassBuilder<SpiritBhBuff>("SpiritBhBuff", "cb::domain::SpiritBhBuff")
            .Root(SpiritBehavior::StaticRoot())
            .Field("_buff", &SpiritBhBuff::buff)
            .Field("_targetMode", &SpiritBhBuff::targetMode)
            .Field("_stackCount", &SpiritBhBuff::stackCount)
            .Field("_levelValue", &SpiritBhBuff::levelValue)
            .Field("_overrides", &SpiritBhBuff::overrides)
            .Build();
    return info;
}

// The result replaces stackCount, so a second call would start from the already scaled value.
void SpiritBhBuff::ApplyEnhance(int32_t level) { stackCount = spirit_detail::ScaledStacks(stackCount, levelValue, level); }

::cb::platform::async::Task<bool> SpiritBhBuff::OnExecuteAsync(SpiritCreature* spirit, std::vector<Creature*>, IBattleContext* context,
                                                     ::cb::platform::async::CancellationToken ct) {
    if (!spirit || buff.empty() || !context) co_return false;
    std::shared_ptr<const Buff> buffTemplate = context->BuffTemplate(buff);
    if (!buffTemplate) co_return false;
    // Stays null for a targetMode outside the enumeration, which the check below turns into false.
    Creature* target = nullptr;
    switch (targetMode) {
        case SpiritBuffTarget::Player: target = context->Player(); break;
        case SpiritBuffTarget::Self: target = spirit; break;
        case SpiritBuffTarget::LowestHpRatioAlly: target = SpiritTargeting::FindLowestHpRatioAlly(context); break;
    }
    if (!target || target->IsDestroyed() || !target->IsAlive()) co_return false;
    // The cast's own answer becomes the result.
    co_return co_await spirit_detail::CastBuff(spirit, target, std::move(buffTemplate), overrides, stackCount, ct);
}

}  // namespace cb::domain
