#include "domain/relic/RelicsBhBootyCardEnhance.h"

#include <string>

#include "domain/card/Card.h"
#include "domain/creature/IBattleContext.h"
#include "domain/creature/IRelicHooks.h"
#include "domain/relic/Relics.h"
#include "domain/relic/RelicsBehaviorFields.h"
#include "domain/creature/BattleRandom.h"

namespace cb::domain {

const ::cb::tables::BehaviorClassInfo& RelicsBhBootyCardEnhance::StaticClass() {
    static const ::cb::tables::BehaviorClassInfo info = RelicsBehaviorFieldTable::Finish(
        RelicsClass<RelicsBhBootyCardEnhance>("RelicsBhBootyCardEnhance").Field("_percent", &RelicsBhBootyCardEnhance::percent_));
    return info;
}

RelicsBhBootyCardEnhance::RelicsBhBootyCardEnhance() : percent_(std::make_unique<CardBhCount>()) {
    percent_->SetType(CardBhCountType::Number);
    percent_->SetCount(1);
}

RelicsBhBootyCardEnhance::~RelicsBhBootyCardEnhance() = default;

int32_t RelicsBhBootyCardEnhance::GetPercent(const CountSources& battle) const { return percent_ ? percent_->GetCount(battle, nullptr) : 0; }

std::string RelicsBhBootyCardEnhance::GetGrantKey(const Relics& relics) const {
    // Each enhance behaviour of a relic keeps its own record, so one that ends (say at the battle
    // end) takes back only its levels; the first one's key is the bare relic key.
    int32_t ordinal = 0;
    for (const RelicsBehavior* behavior : relics.AllBehaviors()) {
        if (behavior == this) break;
        if (dynamic_cast<const RelicsBhBootyCardEnhance*>(behavior)) ++ordinal;
    }
    std::string key = KeyPrefix + relics.CodeName().str();
    if (ordinal > 0) key += "#" + std::to_string(ordinal);
    return key;
}

::cb::platform::async::Task<bool> RelicsBhBootyCardEnhance::OnExecuteAsync(Relics& relics, RelicTriggerPayload obj, IBattleContext* context, Ct) {
    if (!CheckTriggerable(relics, context)) co_return false;
    const double roll = BattleRandom::UnitOf(context, BattleRoll::Relic) * 100.0;
    if (roll < static_cast<double>(GetPercent(context))) {
        if (Card* card = PayloadCard(obj)) card->AddEnhanceGrant(GetGrantKey(relics), 1);
    }
    co_return true;
}

bool RelicsBhBootyCardEnhance::OnEnd(Relics& relics, IBattleContext* context) {
    const bool fired = RelicsBehavior::OnEnd(relics, context);
    // The key is this behaviour's own, so taking it back from the deck removes only what it
    // gave; it goes at every end, fired since a restore or not.
    IRunData* run = context ? context->GameUserData() : nullptr;
    if (run) {
        const std::string key = GetGrantKey(relics);
        for (Card* card : run->Cards())
            if (card) card->TakeEnhanceGrant(key);
    }
    return fired;
}

}  // namespace cb::domain
