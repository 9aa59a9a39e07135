/*
 * Implements three event effects that change the relics a run holds. Each ExecuteAsync finds its
 * relics by code through MysteryRunAccess, consults the run data, and then grants through
 * RunRewards or removes on the run itself. They all return true, whether or not anything changed.
 * The description methods use the same lookup for their text, except for the random draw, whose
 * text names no relic.
 */
#include "domain/graph/mystery/MysteryRelicEffects.h"

#include <utility>

#include "domain/creature/IBattleContext.h"
#include "domain/creature/IRelicHooks.h"
#include "domain/graph/mystery/MysteryNodeFields.h"
#include "domain/graph/mystery/MysteryRunAccess.h"
#include "domain/relic/Relics.h"
#include "domain/relic/reward/RunRewards.h"
#include "text/language/ExtensionLocalization.h"

namespace cb::domain {

namespace tb = ::cb::tables;

namespace {

// The key's text with the display name of the relic of that code; empty when the code names no
// relic.
std::string TextWithRelicName(std::string_view key, const std::string& code, IBattleContext* context) {
    const auto relic = MysteryRunAccess::RelicByCode(context, code);
    return relic ? ::cb::text::LocalizeFormat(key, relic->DisplayName()) : std::string();
}

}  // namespace

const tb::BehaviorClassInfo& MREffRelicObtainNode::StaticClass() {
    // Built once, on the first call, and shared afterwards; the class's own field is added before
    // FinishEffect appends those of the base nodes.
    static const tb::BehaviorClassInfo info = MysteryNodeFields::FinishEffect(
        MysteryNodeClass<MREffRelicObtainNode>("MREffRelicObtainNode").Field("RelicCode", &MREffRelicObtainNode::RelicCode));
    return info;
}

platform::async::Task<bool> MREffRelicObtainNode::ExecuteAsync(IBattleContext* context, platform::async::CancellationToken ct) {
    const IRunData* run = MysteryRunAccess::RunData(context);
    const auto relic = MysteryRunAccess::RelicByCode(context, RelicCode);
    // The held check goes by the found relic's own CodeName, not by the RelicCode text it was
    // looked up with.
    if (relic && run && !run->IsHaveRelics(relic->CodeName().view())) {
        // The local relic stays in the coroutine frame until the grant finishes, which matters
        // because only its raw pointer is passed on.
        auto granting = RunRewards::GrantRelic(context, relic.get(), ct);
        co_await std::move(granting);
    }
    co_return true;
}

std::string MREffRelicObtainNode::GetEffectDescription(IBattleContext* context) const { return TextWithRelicName("Code.MysteryEffect.RelicGain", RelicCode, context); }

ExtraDescList MREffRelicObtainNode::GetExtraDescriptions(IBattleContext* context) const {
    auto relic = MysteryRunAccess::RelicByCode(context, RelicCode);
    // An unknown code gives no list at all rather than an empty one.
    if (!relic) return std::nullopt;
    return std::vector<ExtraDescRef>{ExtraDescRef::ForRelic(std::move(relic))};
}

const tb::BehaviorClassInfo& MREffRelicObtainRandomNode::StaticClass() {
    static const tb::BehaviorClassInfo info = MysteryNodeFields::FinishEffect(
        MysteryNodeClass<MREffRelicObtainRandomNode>("MREffRelicObtainRandomNode").Field("RelicCodes", &MREffRelicObtainRandomNode::RelicCodes));
    return info;
}

platform::async::Task<bool> MREffRelicObtainRandomNode::ExecuteAsync(IBattleContext* context, platform::async::CancellationToken ct) {
    IRunData* run = MysteryRunAccess::RunData(context);
    // Leaves before context is dereferenced below for its random streams.
    if (!run) co_return true;
    IRunData::RelicList pool;
    // A code listed twice puts its relic in the pool twice.
    for (const std::string& code : RelicCodes)
        if (auto relic = MysteryRunAccess::RelicByCode(context, code)) pool.push_back(std::move(relic));
    const IRunData::RelicList drawn = run->GetAvailableRelics(&pool, 1, context->DungeonRandom());
    // An empty draw or a null first entry ends the node without a grant.
    if (!drawn.empty() && drawn.front()) {
        auto granting = RunRewards::GrantRelic(context, drawn.front().get(), ct);
        co_await std::move(granting);
    }
    co_return true;
}

std::string MREffRelicObtainRandomNode::GetEffectDescription(IBattleContext*) const { return ::cb::text::Localize("Code.MysteryEffect.RelicRandom"); }

const tb::BehaviorClassInfo& MREffRemoveRelicNode::StaticClass() {
    static const tb::BehaviorClassInfo info = MysteryNodeFields::FinishEffect(
        MysteryNodeClass<MREffRemoveRelicNode>("MREffRemoveRelicNode").Field("RelicCode", &MREffRemoveRelicNode::RelicCode));
    return info;
}

// Removal happens at once, with nothing awaited, so the cancellation token is left unnamed.
platform::async::Task<bool> MREffRemoveRelicNode::ExecuteAsync(IBattleContext* context, platform::async::CancellationToken) {
    IRunData* run = MysteryRunAccess::RunData(context);
    const auto relic = MysteryRunAccess::RelicByCode(context, RelicCode);
    if (relic && run && run->IsHaveRelics(relic->CodeName().view())) run->RemoveRelics(*relic);
    co_return true;
}

std::string MREffRemoveRelicNode::GetEffectDescription(IBattleContext* context) const { return TextWithRelicName("Code.MysteryEffect.RelicRemove", RelicCode, context); }

}  // namespace cb::domain
