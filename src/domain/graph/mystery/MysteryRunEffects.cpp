/*
 * Carries out the effect nodes that alter the run: currency gain and cost, hand size, starting
 * mana and a follow-up event. Each ExecuteAsync first resolves what it needs from the context,
 * then works out the change and applies it only if there is one. The result is true on every path,
 * which lets the walk go on to the node's child. GetEffectDescription builds the option text from
 * the authored fields and changes nothing.
 */
#include "domain/graph/mystery/MysteryRunEffects.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "core/routines/TaskExtensions.h"
#include "core/stat/Stat.h"
#include "domain/context/IEnemyField.h"
#include "domain/context/IHands.h"
#include "domain/context/IManaZone.h"
#include "domain/creature/Creature.h"
#include "domain/creature/IBattleContext.h"
#include "domain/creature/IRelicHooks.h"
#include "domain/creature/Stats.h"
#include "domain/dungeon/ProceduralMapSession.h"
#include "domain/graph/mystery/MysteryNodeFields.h"
#include "domain/graph/mystery/MysteryRunAccess.h"
#include "domain/relic/reward/RunRewards.h"
#include "profile/currency/Currency.h"
#include "text/language/ExtensionLocalization.h"

namespace cb::domain {

namespace tb = ::cb::tables;

namespace {

// The gain, holding the currency row until its presentation is over.
platform::async::Task<void> GrantHeldCurrency(IBattleContext* context, std::shared_ptr<const profile::Currency> currency, int32_t amount) {
    // The shared_ptr taken by value lives in this coroutine's frame, so the raw pointer handed on
    // stays valid until the await has finished. Taken by reference it could dangle, since the node
    // that starts the gain returns without waiting.
    auto granting = RunRewards::GrantCurrency(context, currency.get(), amount);
    co_await std::move(granting);
}

// The key's text with the amount and the currency's code; empty without the currency or an
// amount of at least 1.
std::string CurrencyText(std::string_view key, const std::string& code, int32_t amount, IBattleContext* context) {
    // An amount that the effect would ignore gets no text either, so the option does not promise a
    // gain or cost that never happens.
    if (amount < 1) return {};
    const auto currency = MysteryRunAccess::CurrencyByCode(context, code);
    return currency ? ::cb::text::LocalizeFormat(key, amount, currency->CodeName().str()) : std::string();
}

// Empty for 0; the up key with a positive amount, the down key with a negative one (the amount
// as it is).
std::string SignedAmountText(int32_t amount, std::string_view upKey, std::string_view downKey) {
    if (amount == 0) return {};
    return ::cb::text::LocalizeFormat(amount > 0 ? upKey : downKey, amount);
}

}  // namespace

// ---- currencies

const tb::BehaviorClassInfo& MREffCurrencyNode::StaticClass() {
    // The info is built on the first call and the same object is returned from then on, so
    // references to it stay valid. A field has to be listed here as well as declared in the class
    // to be part of that info.
    static const tb::BehaviorClassInfo info = MysteryNodeFields::FinishEffect(MysteryNodeClass<MREffCurrencyNode>("MREffCurrencyNode")
                                                                                  .Field("CurrencyCode", &MREffCurrencyNode::CurrencyCode)
                                                                                  .Field("Amount", &MREffCurrencyNode::Amount));
    return info;
}

platform::async::Task<bool> MREffCurrencyNode::ExecuteAsync(IBattleContext* context, platform::async::CancellationToken) {
    auto currency = MysteryRunAccess::CurrencyByCode(context, CurrencyCode);
    // A negative Amount is ignored rather than treated as a cost; spending belongs to
    // MREffCurrencyCostNode.
    if (currency && Amount > 0)
        core::TaskExtensions::FireAndLog(GrantHeldCurrency(context, std::move(currency), Amount), "MREffCurrencyNode", __FILE__, __LINE__);
    // True also when nothing was granted: false would mean a back-out and send the walk to the
    // last choice.
    return platform::async::Task<bool>::FromResult(true);
}

std::string MREffCurrencyNode::GetEffectDescription(IBattleContext* context) const { return CurrencyText("Code.MysteryEffect.CurrencyGain", CurrencyCode, Amount, context); }

const tb::BehaviorClassInfo& MREffCurrencyCostNode::StaticClass() {
    static const tb::BehaviorClassInfo info = MysteryNodeFields::FinishEffect(MysteryNodeClass<MREffCurrencyCostNode>("MREffCurrencyCostNode")
                                                                                  .Field("CurrencyCode", &MREffCurrencyCostNode::CurrencyCode)
                                                                                  .Field("Amount", &MREffCurrencyCostNode::Amount));
    return info;
}

platform::async::Task<bool> MREffCurrencyCostNode::ExecuteAsync(IBattleContext* context, platform::async::CancellationToken) {
    IRunData* run = MysteryRunAccess::RunData(context);
    const auto currency = MysteryRunAccess::CurrencyByCode(context, CurrencyCode);
    if (run && currency && Amount > 0) {
        const std::string_view code = currency->CodeName().view();
        // The smaller of the two is spent: holding 30 with an Amount of 50 spends 30, holding 80
        // spends 50. A count of 0 gives a spend of 0, and UseCurrency is not called.
        const int64_t spend = std::min<int64_t>(run->GetCurrencyCount(code), Amount);
        if (spend > 0) (void)run->UseCurrency(code, spend);
    }
    return platform::async::Task<bool>::FromResult(true);
}

std::string MREffCurrencyCostNode::GetEffectDescription(IBattleContext* context) const {
    // The text names the full Amount, even when the run holds less and ExecuteAsync would spend
    // only that.
    return CurrencyText("Code.MysteryEffect.CurrencySpend", CurrencyCode, Amount, context);
}

// ---- hand size and mana

const tb::BehaviorClassInfo& MREffHandsNode::StaticClass() {
    static const tb::BehaviorClassInfo info =
        MysteryNodeFields::FinishEffect(MysteryNodeClass<MREffHandsNode>("MREffHandsNode").Field("Amount", &MREffHandsNode::Amount));
    return info;
}

platform::async::Task<bool> MREffHandsNode::ExecuteAsync(IBattleContext* context, platform::async::CancellationToken) {
    // Player, stats and hand stat may each be missing; the null is passed down the chain, so the
    // one test of hands below covers them all.
    const Creature* player = context ? context->Player() : nullptr;
    const Stats* stats = player ? player->GetStats() : nullptr;
    const core::Stat* hands = stats ? stats->handsStat : nullptr;
    if (Amount != 0 && hands) {
        const int32_t before = static_cast<int32_t>(hands->DefaultValue());
        // The clamp is applied to the resulting size, not to Amount: from 3 with an Amount of -5
        // the target is 0, so a change of -3 is granted. From 0 with a negative Amount the target
        // equals before and no grant is made.
        const int32_t target = std::max(0, before + Amount);
        if (target != before) RunRewards::GrantHandsCount(context, target - before);
    }
    return platform::async::Task<bool>::FromResult(true);
}

std::string MREffHandsNode::GetEffectDescription(IBattleContext*) const {
    // Shows Amount as authored, so a lowering cut short at 0 still reads as the full number.
    return SignedAmountText(Amount, "Code.MysteryEffect.HandsUp", "Code.MysteryEffect.HandsDown");
}

const tb::BehaviorClassInfo& MREffManaNode::StaticClass() {
    static const tb::BehaviorClassInfo info =
        MysteryNodeFields::FinishEffect(MysteryNodeClass<MREffManaNode>("MREffManaNode").Field("Amount", &MREffManaNode::Amount));
    return info;
}

// A coroutine, unlike the hand-size node, because a rise is awaited: the walk moves on only when
// GrantMana is done.
platform::async::Task<bool> MREffManaNode::ExecuteAsync(IBattleContext* context, platform::async::CancellationToken) {
    IHands* hands = context ? context->UICardHands() : nullptr;
    IManaZone* zone = hands ? hands->HandsMana() : nullptr;
    if (Amount != 0 && zone) {
        const int32_t before = zone->InitMana();
        // From 2 with an Amount of 3 the target is 5 and GrantMana receives the difference, 3.
        // From 2 with an Amount of -3 the target is 0 and SetInitMana receives that new total. The
        // two calls must not be given each other's number.
        const int32_t target = std::max(0, before + Amount);
        if (target > before) {
            auto granting = RunRewards::GrantMana(context, target - before);
            co_await std::move(granting);
        } else if (target < before) {
            zone->SetInitMana(target);
        }
    }
    co_return true;
}

std::string MREffManaNode::GetEffectDescription(IBattleContext*) const {
    return SignedAmountText(Amount, "Code.MysteryEffect.ManaUp", "Code.MysteryEffect.ManaDown");
}

// ---- follow-up event

const tb::BehaviorClassInfo& MREffSetMysteryRoomNode::StaticClass() {
    static const tb::BehaviorClassInfo info = MysteryNodeFields::FinishEffect(
        MysteryNodeClass<MREffSetMysteryRoomNode>("MREffSetMysteryRoomNode").Field("FollowUpRoom", &MREffSetMysteryRoomNode::FollowUpRoom));
    return info;
}

platform::async::Task<bool> MREffSetMysteryRoomNode::ExecuteAsync(IBattleContext* context, platform::async::CancellationToken) {
    IEnemyField* walker = context ? context->GameProceduralMapHandler() : nullptr;
    ProceduralMapSession* session = walker ? walker->Session() : nullptr;
    // This only records the code with the session; the event being played is not redirected and
    // continues with this node's child.
    if (!FollowUpRoom.empty() && session) session->AddPendingFollowUp(FollowUpRoom);
    return platform::async::Task<bool>::FromResult(true);
}

}  // namespace cb::domain
