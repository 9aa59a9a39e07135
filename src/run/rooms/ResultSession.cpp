/*
 * Keeps the state of a result screen: the merged rewards, the subset an ad can double, and the
 * flags that order ad, credit and exit. BeginAdDouble and EndAdDouble bracket the ad,
 * CreditAnswered records an accepted credit, and BeginExit shuts out later ad input.
 * SelectEnemyCode is separate from that state and picks an enemy's type code from a creature list.
 */
#include "run/rooms/ResultSession.h"

#include <algorithm>
#include <limits>
#include <map>
#include <utility>

#include "domain/creature/Creature.h"
#include "domain/creature/Enemy.h"

namespace cb::run {

ResultSession::ResultSession(const std::vector<text::ObtainableItem>& rewards, ResultOfferFacts facts,
                             std::function<bool(const text::ObtainableItem&)> isDoubleTarget)
    : rewards_(MergeRewards(rewards)), facts_(facts) {
    // The test runs on the merged entries, so a currency is judged once and doubled with its
    // summed value.
    for (const text::ObtainableItem& item : rewards_)
        if (!isDoubleTarget || isDoubleTarget(item)) doubleRewards_.push_back(item);
    unlocked_ = facts_.HasAdButton && IsAdDoubleUnlocked(facts_.MaxClearedOrderIndex, facts_.RequiredClearedOrderIndex);
    clickable_ = !facts_.AdDoubleTaken && !doubleRewards_.empty();
}

std::vector<text::ObtainableItem> ResultSession::MergeRewards(const std::vector<text::ObtainableItem>& rewards) {
    if (rewards.size() <= 1) return rewards;
    std::vector<text::ObtainableItem> merged;
    // Holds positions in merged rather than pointers, because push_back may move the elements.
    // Currency A with 10, a non-currency reward and A with 5 become A with 15, then the other
    // reward.
    std::map<std::string, size_t, std::less<>> currencyAt;
    for (const text::ObtainableItem& item : rewards) {
        if (item.ObtainableItemType() != text::ObtainableItemType::Currency) {
            merged.push_back(item);
            continue;
        }
        const auto found = currencyAt.find(item.Code());
        if (found == currencyAt.end()) {
            currencyAt.emplace(item.Code(), merged.size());
            merged.push_back(item);
            continue;
        }
        text::ObtainableItem& entry = merged[found->second];
        // A sum beyond the 32-bit range stops at its limit rather than wrapping negative.
        const int64_t sum = static_cast<int64_t>(entry.Value()) + item.Value();
        entry.SetValue(static_cast<int32_t>(std::min<int64_t>(std::max<int64_t>(sum, std::numeric_limits<int32_t>::min()),
                                                               std::numeric_limits<int32_t>::max())));
    }
    return merged;
}

bool ResultSession::BeginAdDouble() {
    if (exiting_ || adPlaying_ || !Offered()) return false;
    adPlaying_ = true;
    return true;
}

AdDoubleStep ResultSession::EndAdDouble(AdWatch watch) {
    // BeginExit does not wait for a playing ad, so an answer can arrive after the exit started; it
    // is dropped and doubled_ stays unchanged.
    if (!adPlaying_ || exiting_) {
        adPlaying_ = false;
        return AdDoubleStep::Dropped;
    }
    adPlaying_ = false;
    if (watch != AdWatch::Rewarded) return AdDoubleStep::Retry;
    // Set before the credit is answered, so a refused credit does not bring the offer back.
    doubled_ = true;
    return doubleRewards_.empty() ? AdDoubleStep::ExitOnly : AdDoubleStep::Credit;
}

void ResultSession::CreditAnswered(bool accepted) {
    // The check for an empty list makes a repeated acceptance change nothing.
    if (accepted && doubled_ && credited_.empty()) credited_ = doubleRewards_;
}

bool ResultSession::BeginExit() {
    if (exiting_) return false;
    exiting_ = true;
    return true;
}

namespace DeadRoomEnemy {

std::string SelectEnemyCode(const std::vector<domain::Creature*>* creatures) {
    if (!creatures) return {};
    const domain::Enemy* kept = nullptr;
    float keptWeight = 0.0f;
    for (domain::Creature* creature : *creatures) {
        const auto* enemy = dynamic_cast<const domain::Enemy*>(creature);
        if (!enemy) continue;
        const float weight = enemy->GetStats() ? enemy->MaxHp() : 0.0f;
        // The first enemy is kept whatever its weight, so one without stats can still be chosen.
        // With max HP 40, 70 and 70 the second enemy wins.
        if (!kept || weight > keptWeight) {
            kept = enemy;
            keptWeight = weight;
        }
    }
    return kept ? kept->EnemyTypeCode : std::string();
}

}  // namespace DeadRoomEnemy

}  // namespace cb::run
