#include "domain/relic/RelicsBhSummonSpirit.h"

#include <exception>

#include "domain/ally/SpiritHandler.h"
#include "domain/creature/IBattleContext.h"
#include "domain/creature/Spirit.h"
#include "domain/relic/RelicsBehaviorFields.h"

namespace cb::domain {

const ::cb::tables::BehaviorClassInfo& RelicsBhSummonSpirit::StaticClass() {
    static const ::cb::tables::BehaviorClassInfo info = RelicsBehaviorFieldTable::Finish(
        RelicsClass<RelicsBhSummonSpirit>("RelicsBhSummonSpirit").Field("_spirit", &RelicsBhSummonSpirit::spirit_));
    return info;
}

::cb::platform::async::Task<bool> RelicsBhSummonSpirit::OnExecuteAsync(Relics& relics, RelicTriggerPayload, IBattleContext* context, Ct ct) {
    if (spirit_.empty() || !context || !context->Spirits()) co_return false;
    if (!CheckTriggerable(relics, context)) co_return false;
    SetInactive(true);
    std::shared_ptr<const Spirit> spec = context->SpiritTemplate(spirit_);
    if (!spec) {
        SetInactive(false);
        co_return true;
    }
    bool summoned = false;
    // The source is a named local: GCC 12 may destroy a temporary in an awaited call twice.
    SpiritSource source{nullptr, this};
    try {
        summoned = co_await context->Spirits()->TrySummonAsync(std::move(spec), context->Player(), SpiritOriginType::Relics,
                                                               source, 0, ct);
    } catch (...) {
        // A cancelled or broken summon leaves no spirit behind, so the relic may summon again.
        SetInactive(false);
        throw;
    }
    if (!summoned) SetInactive(false);
    co_return true;
}

}  // namespace cb::domain
