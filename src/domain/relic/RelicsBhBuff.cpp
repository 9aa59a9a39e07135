/*
 * Grants one buff to the player, to the enemies or to the allies, and keeps what each receiver
 * took in granted_ so that it can be taken back. Player and enemy targets go straight through the
 * trigger gate to a recorded grant. The ally target instead compares the allies that should hold
 * the buff with those in the ledger, and changes only the difference. OnEnd empties the ledger
 * through take-backs when isEnd_ is set, and the battle reset simply clears it.
 */
#include "domain/relic/RelicsBhBuff.h"

#include <algorithm>

#include "domain/buff/Buff.h"
#include "domain/creature/Creature.h"
#include "domain/creature/IBattleContext.h"
#include "domain/relic/RelicsBehaviorFields.h"
#include "platform/async/ExceptionText.h"
#include "platform/async/OperationCanceledException.h"
#include "platform/async/WhenAll.h"
#include "platform/base/Log.h"

namespace cb::domain {

namespace {
// One grant to an ally: a failure other than a cancellation is logged and the ally took nothing.
::cb::platform::async::Task<int32_t> GrantToAlly(Creature* player, Creature* ally, std::shared_ptr<const Buff> buffTemplate,
                                       const std::vector<BuffOverride>* overrides, ::cb::platform::async::CancellationToken ct, int32_t count) {
    std::exception_ptr failure;
    int32_t taken = 0;
    try {
        // GrantUnguarded lets exceptions through, so the decision between logging and passing on
        // is made here, for each ally. One failing ally therefore does not stop the grants to the
        // others.
        taken = co_await RelicsBuffGrant::GrantUnguarded(player, ally, std::move(buffTemplate), overrides, ct, count);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) co_return taken;
    // A cancellation has to reach the awaiting WhenAll. Turned into 0 it would look like an ally
    // that took nothing, and the cancelled firing would carry on.
    if (::cb::platform::async::IsCancellation(failure)) std::rethrow_exception(failure);
    ::cb::log::Error("[RelicsBhBuff] 아군 버프 적용 중 예외: " + ::cb::platform::async::DescribeException(failure));
    co_return 0;
}
}  // namespace

const ::cb::tables::BehaviorClassInfo& RelicsBhBuff::StaticClass() {
    static const ::cb::tables::BehaviorClassInfo info = RelicsBehaviorFieldTable::Finish(RelicsClass<RelicsBhBuff>("RelicsBhBuff")
                                                                                            .Field("_buff", &RelicsBhBuff::buff_)
                                                                                            .Field("_target", &RelicsBhBuff::target_)
                                                                                            .Field("_count", &RelicsBhBuff::count_)
                                                                                            .Field("_isEnd", &RelicsBhBuff::isEnd_)
                                                                                            .Field("_overrides", &RelicsBhBuff::overrides_));
    return info;
}

// An empty string means the authored data is fine. Without a count GetCount yields 0, so the
// mistake is reported here.
std::string RelicsBhBuff::AuthoringError(std::string_view) const { return count_ ? std::string() : "\"count\" is required"; }

// The returned view points into buff_, so it is valid only while this behaviour lives and buff_ is
// unchanged.
std::string_view RelicsBhBuff::PlayerBuffCode() const {
    return target_ == RelicsTarget::AllEnemy ? std::string_view() : std::string_view(buff_);
}

::cb::platform::async::Task<bool> RelicsBhBuff::OnExecuteAsync(Relics& relics, RelicTriggerPayload, IBattleContext* context, Ct ct) {
    // Allies branch off before CheckTriggerable because they have gates of their own:
    // CheckAllyGates first, and MarkAllyTriggered once a grant is really due.
    if (target_ == RelicsTarget::AllAllies) co_return co_await ReconcileAlliesAsync(relics, context, ct);
    if (!CheckTriggerable(relics, context)) co_return false;
    const auto buffTemplate = RelicsBuffGrant::Template(context, buff_);
    // The gate has already passed, so a missing template still counts as a firing. The ally path
    // returns false in the same case.
    if (!buffTemplate) co_return true;
    const int32_t count = GetCount(context);
    co_await RelicsBuffGrant::GrantRecorded("RelicsBhBuff", context, target_ == RelicsTarget::Player, buffTemplate, &overrides_, ct, count, granted_);
    co_return true;
}

::cb::platform::async::Task<bool> RelicsBhBuff::ReconcileAlliesAsync(Relics& relics, IBattleContext* context, Ct ct) {
    if (!CheckAllyGates(context)) co_return false;
    const auto buffTemplate = RelicsBuffGrant::Template(context, buff_);
    if (!buffTemplate) co_return false;
    AllyList desired;
    ResolveConditionalAllies(relics, context, desired, false);
    // Allies that died keep nothing to take back; allies that no longer qualify lose their grant.
    granted_.DropDead();
    for (Creature* holder : granted_.Receivers()) {
        // Only holders outside the desired set lose their stacks. With holders A and B and desired
        // allies B and C, A is taken back here, B is left alone and C is granted below.
        if (std::find(desired.begin(), desired.end(), holder) == desired.end())
            granted_.TakeBackOne(buffTemplate.get(), holder, "ReconcileAlliesAsync");
    }
    const int32_t count = GetCount(context);
    Creature* player = context ? context->Player() : nullptr;
    AllyList newcomers;
    std::vector<::cb::platform::async::Task<int32_t>> grants;
    for (Creature* ally : desired) {
        // An ally already in the ledger is skipped, so repeated firings do not pile further stacks
        // on it.
        if (granted_.Holds(ally)) continue;
        newcomers.push_back(ally);
        grants.push_back(GrantToAlly(player, ally, buffTemplate, &overrides_, ct, count));
    }
    // A pass that only took stacks back, or found nothing to change, is not a firing and never
    // reaches MarkAllyTriggered.
    if (grants.empty()) co_return false;
    MarkAllyTriggered(relics, context);
    const std::vector<int32_t> taken = co_await ::cb::platform::async::WhenAll(std::move(grants));
    // newcomers and grants were filled side by side, so index i names the same ally in both.
    // Newcomers B and C with results 2 and 0 are recorded as B 2 and C 0. Keep the two pushes
    // together.
    for (size_t i = 0; i < newcomers.size() && i < taken.size(); ++i) granted_.Add(newcomers[i], taken[i]);
    co_return true;
}

bool RelicsBhBuff::OnEnd(Relics& relics, IBattleContext* context) {
    if (!RelicsBehavior::OnEnd(relics, context)) return false;
    // Without isEnd_ the stacks stay on their receivers, and the ledger keeps its entries until
    // the battle reset.
    if (!isEnd_) return true;
    const auto buffTemplate = RelicsBuffGrant::Template(context, buff_);
    granted_.TakeBackAll(buffTemplate.get(), "OnEnd");
    return true;
}

// Forgets the records without a take-back, so entries from one battle cannot be charged to
// creatures in the next.
void RelicsBhBuff::OnResetBattleState(IBattleContext*) { granted_.Clear(); }

}  // namespace cb::domain
