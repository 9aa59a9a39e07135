#include "domain/relic/RelicsBhHands.h"

#include <algorithm>

#include "domain/creature/BuddyHandsState.h"
#include "domain/creature/IBattleContext.h"
#include "domain/relic/RelicSaveEntries.h"
#include "domain/relic/RelicsBehaviorFields.h"
#include "domain/relic/RelicsResources.h"

namespace cb::domain {

const ::cb::tables::BehaviorClassInfo& RelicsBhHands::StaticClass() {
    static const ::cb::tables::BehaviorClassInfo info = RelicsBehaviorFieldTable::Finish(
        RelicsClass<RelicsBhHands>("RelicsBhHands").Field("_count", &RelicsBhHands::count_).Field("_target", &RelicsBhHands::target_));
    return info;
}

::cb::async::Task<bool> RelicsBhHands::OnExecuteAsync(Relics& relics, RelicTriggerPayload, IBattleContext* context, Ct) {
    if (target_ == RelicsTarget::AllAllies) {
        if (!TryResolveAllyTargets(relics, context, allies_, nullptr)) co_return false;
        RelicsResources::ShareAmongAllies(allies_, context, EndTiming(), &BuddyHandsState::PendingBonusHandCount, count_,
                                          [&] { GrantToPlayer(context); });
        co_return true;
    }
    if (!CheckTriggerable(relics, context)) co_return false;
    GrantToPlayer(context);
    co_return true;
}

void RelicsBhHands::GrantToPlayer(IBattleContext* context) {
    if (core::Stat* hands = RelicsResources::Hands(context)) {
        RelicsResources::RaiseDefault(hands, static_cast<float>(count_));
        added_ += count_;
    }
}

bool RelicsBhHands::OnEnd(Relics& relics, IBattleContext* context) {
    const bool fired = RelicsBehavior::OnEnd(relics, context);
    // Whatever the tally holds goes back, also when a restore put it back with no firing since.
    if (core::Stat* hands = RelicsResources::Hands(context); hands && added_ != 0) RelicsResources::RaiseDefault(hands, -static_cast<float>(added_));
    added_ = 0;
    return fired;
}

void RelicsBhHands::AddPermanentAllyResource(int32_t&, int32_t& hands) {
    if (target_ == RelicsTarget::AllAllies && EndTiming() == RelicsBhEndTiming::None) hands += count_;
}

void RelicsBhHands::CaptureAdded(std::span<const Relics* const> relics, ProceduralMapSaveData& record) {
    record.HandsRaiseRelicIndices.clear();
    record.HandsRaiseBehaviorIndices.clear();
    record.HandsRaiseAmounts.clear();
    for (size_t r = 0; r < relics.size(); ++r) {
        if (!relics[r]) continue;
        const auto behaviors = RelicSaveEntries::BehaviorsOf<RelicsBhHands>(*relics[r]);
        for (size_t b = 0; b < behaviors.size(); ++b) {
            if (behaviors[b]->added_ == 0) continue;
            record.HandsRaiseRelicIndices.push_back(static_cast<int32_t>(r));
            record.HandsRaiseBehaviorIndices.push_back(static_cast<int32_t>(b));
            record.HandsRaiseAmounts.push_back(behaviors[b]->added_);
        }
    }
}

void RelicsBhHands::RestoreAdded(std::span<Relics* const> relics, const ProceduralMapSaveData& record) {
    // The record is the whole truth: applying it twice gives the same tallies.
    for (Relics* relic : relics)
        if (relic)
            for (RelicsBhHands* behavior : RelicSaveEntries::BehaviorsOf<RelicsBhHands>(*relic)) behavior->added_ = 0;
    const size_t n = std::min({record.HandsRaiseRelicIndices.size(), record.HandsRaiseBehaviorIndices.size(), record.HandsRaiseAmounts.size()});
    for (size_t i = 0; i < n; ++i)
        if (auto* behavior = RelicSaveEntries::Named<RelicsBhHands>(relics, record, record.HandsRaiseRelicIndices[i],
                                                                    record.HandsRaiseBehaviorIndices[i], "RelicsBhHands", i))
            behavior->added_ = record.HandsRaiseAmounts[i];
}

}  // namespace cb::domain
