/*
 * Binds the behaviour's table fields and runs its firings, which take one of two paths. For
 * AllAllies the allies are filtered into allyTargets_, gated and granted one after another; for
 * the other targets a single count is compared with the threshold before the gates and the grant.
 * The draw count lives in turnCounter_ until OnEnd clears it, while card uses are read from the
 * hand at each firing.
 */
#include "domain/relic/RelicsBhTurnCountBuff.h"

#include "domain/buff/Buff.h"
#include "domain/context/IHands.h"
#include "domain/creature/AllyScope.h"
#include "domain/creature/IBattleContext.h"
#include "domain/relic/RelicsBehaviorFields.h"
#include "domain/relic/RelicsBuffGrant.h"
#include "domain/creature/BattleRandom.h"

namespace cb::tables {

// The numbers must equal the enumerators in the header. The array is static because the returned
// span only points at it.
template <>
struct BehaviorEnumNames<::cb::domain::RelicsBhTurnCountBuff::CountType> {
    static std::span<const SheetEnumMember> Members() {
        static constexpr SheetEnumMember members[] = {{"CardUse", 0}, {"CardDraw", 1}};
        return members;
    }
};

template <>
struct BehaviorEnumNames<::cb::domain::RelicsBhTurnCountBuff::TargetType> {
    static std::span<const SheetEnumMember> Members() {
        static constexpr SheetEnumMember members[] = {{"Player", 0}, {"AllEnemy", 1}, {"RandomEnemy", 2}, {"AllAllies", 3}};
        return members;
    }
};

}  // namespace cb::tables

namespace cb::domain {

namespace {
// Grants keep a view of this name across their waits, so it has to stay a literal.
constexpr const char* kName = "RelicsBhTurnCountBuff";
}  // namespace

// Built once, on the first call. turnCounter_ and allyTargets_ are left out because they are state
// of the running battle, not table data.
const ::cb::tables::BehaviorClassInfo& RelicsBhTurnCountBuff::StaticClass() {
    static const ::cb::tables::BehaviorClassInfo info =
        RelicsBehaviorFieldTable::Finish(RelicsClass<RelicsBhTurnCountBuff>(kName)
                                             .Field("_countType", &RelicsBhTurnCountBuff::countType_)
                                             .Field("_threshold", &RelicsBhTurnCountBuff::threshold_)
                                             .Field("_targetType", &RelicsBhTurnCountBuff::targetType_)
                                             .Field("_buff", &RelicsBhTurnCountBuff::buff_)
                                             .Field("_count", &RelicsBhTurnCountBuff::count_)
                                             .Field("_overrides", &RelicsBhTurnCountBuff::overrides_));
    return info;
}

// The view points into buff_, so it must not outlive this behaviour.
std::string_view RelicsBhTurnCountBuff::PlayerBuffCode() const {
    return targetType_ == TargetType::Player || targetType_ == TargetType::AllAllies ? std::string_view(buff_) : std::string_view();
}

::cb::platform::async::Task<bool> RelicsBhTurnCountBuff::OnExecuteAsync(Relics& relics, RelicTriggerPayload, IBattleContext* context, Ct ct) {
    // Counted ahead of the threshold and the gates, so a draw whose firing is refused still
    // counts. With threshold 3, draws one and two answer false and the third goes on to the gates.
    if (countType_ == CountType::CardDraw) ++turnCounter_;
    if (targetType_ == TargetType::AllAllies) {
        if (!ResolveAlliesOverThreshold(relics, context)) co_return false;
        co_await ExecuteAlliesAsync(context, ct);
        co_return true;
    }
    int32_t current = turnCounter_;
    if (countType_ == CountType::CardUse) {
        IHands* hands = context ? context->UICardHands() : nullptr;
        current = hands ? static_cast<int32_t>(hands->CurrentTurnUseCards().size()) : 0;
    }
    // Tested before the gates, so a firing below the threshold never reaches them.
    if (current < threshold_) co_return false;
    if (!CheckTriggerable(relics, context)) co_return false;
    co_await ExecuteAsync(context, ct);
    co_return true;
}

// Leaves the qualifying allies in allyTargets_ for ExecuteAlliesAsync, which must run after it.
bool RelicsBhTurnCountBuff::ResolveAlliesOverThreshold(Relics& relics, IBattleContext* context) {
    AllyScope::Fill(context, allyTargets_);
    if (countType_ == CountType::CardUse) {
        IHands* hands = context ? context->UICardHands() : nullptr;
        // Walks backwards so that an erase does not shift entries still to be checked. With
        // threshold 3 and use counts 3, 1 and 4, the first and third ally stay; without a hand
        // none do.
        for (size_t i = allyTargets_.size(); i-- > 0;)
            if (!hands || hands->UseCountOf(allyTargets_[i]) < threshold_) allyTargets_.erase(allyTargets_.begin() + static_cast<std::ptrdiff_t>(i));
    } else if (turnCounter_ < threshold_) {
        // The draw count is shared, so either all allies qualify or none.
        allyTargets_.clear();
    }
    if (allyTargets_.empty()) return false;
    return TryResolveAllyTargets(relics, context, allyTargets_, &allyTargets_);
}

::cb::platform::async::Task<void> RelicsBhTurnCountBuff::ExecuteAlliesAsync(IBattleContext* context, Ct ct) {
    const auto buffTemplate = RelicsBuffGrant::Template(context, buff_);
    if (!buffTemplate) co_return;
    Creature* player = context ? context->Player() : nullptr;
    // Iterates a copy, since another firing during a wait could refill allyTargets_.
    const AllyList allies = allyTargets_;
    // These grants are unguarded: a failure ends the loop and fails the firing, leaving later
    // allies without the buff.
    for (Creature* ally : allies) (void)co_await RelicsBuffGrant::GrantUnguarded(player, ally, buffTemplate, &overrides_, ct, count_);
}

::cb::platform::async::Task<void> RelicsBhTurnCountBuff::ExecuteAsync(IBattleContext* context, Ct ct) {
    Creature* player = context ? context->Player() : nullptr;
    const auto buffTemplate = RelicsBuffGrant::Template(context, buff_);
    if (!player || !buffTemplate) co_return;
    switch (targetType_) {
        case TargetType::Player:
            (void)co_await RelicsBuffGrant::Grant(kName, player, player, buffTemplate, &overrides_, ct, count_);
            break;
        case TargetType::AllEnemy:
            (void)co_await RelicsBuffGrant::GrantAll(kName, player, RelicsBuffGrant::AliveEnemies(context), buffTemplate, &overrides_, ct,
                                                     count_);
            break;
        case TargetType::RandomEnemy: {
            const auto enemies = RelicsBuffGrant::AliveEnemies(context);
            // Leaves before the roll, which needs at least one enemy to choose from.
            if (enemies.empty()) break;
            Creature* chosen = enemies[static_cast<size_t>(BattleRandom::BelowOf(context, BattleRoll::Relic, static_cast<int32_t>(enemies.size())))];
            (void)co_await RelicsBuffGrant::Grant(kName, player, chosen, buffTemplate, &overrides_, ct, count_);
            break;
        }
        // Never granted here, because OnExecuteAsync sends this target to ExecuteAlliesAsync.
        case TargetType::AllAllies:
            break;
    }
}

bool RelicsBhTurnCountBuff::OnEnd(Relics& relics, IBattleContext* context) {
    // Cleared whatever the base class answers.
    turnCounter_ = 0;
    return RelicsBehavior::OnEnd(relics, context);
}

}  // namespace cb::domain
