/*
 * Puts new copies of one card into the player's hand. OnUse checks the holder and the hand area,
 * looks up the card template by code, makes and registers the instances one by one, then passes
 * them on in a single awaited insertion.
 */
#include "domain/buff/BuffBhInsertCard.h"

#include <memory>
#include <string_view>
#include <vector>

#include "domain/buff/Buff.h"
#include "domain/buff/BuffEffects.h"
#include "domain/context/IHands.h"
#include "domain/creature/Creature.h"
#include "domain/creature/IBattleContext.h"
#include "tables/behavior/BehaviorClassBuilder.h"

namespace cb::domain {

const ::cb::tables::BehaviorClassInfo& BuffBhInsertCard::StaticClass() {
    static const ::cb::tables::BehaviorClassInfo info =
        ::cb::tables::BehaviorClassBuilder<BuffBhInsertCard>("BuffBhInsertCard", "cb::domain::BuffBhInsertCard")
            .Root(BuffBehavior::StaticRoot())
            .Field("_cardCode", &BuffBhInsertCard::cardCode_)
            .Field("_count", &BuffBhInsertCard::count_)
            .Field("_attachEffectRef", &BuffBhInsertCard::attachEffectRef_)
            .Build();
    return info;
}

::cb::platform::async::Task<void> BuffBhInsertCard::OnUse(Buff& self, const BuffUse&, ::cb::platform::async::CancellationToken token) const {
    Creature* holder = LivingHolder(self);
    IBattleContext* battle = BuffBattle(self);
    IHands* hands = battle ? battle->UICardHands() : nullptr;
    // A non-null hands also proves that battle is non-null, so battle needs no test of its own
    // below. Enemy holders, a count below 1 and an empty code insert nothing.
    if (!holder || holder->IsEnemyCreature() || !hands || count_ < 1 || cardCode_.empty()) co_return;
    const std::shared_ptr<const Card> card = battle->CardTemplate(cardCode_);
    if (!card) co_return;
    std::vector<Card*> cards;
    for (int32_t i = 0; i < count_; ++i) {
        Card* instance = battle->InstanceCard(*card);
        // A failed instance stops the loop but keeps the earlier ones: with count_ 3 and a null on
        // the third try, two cards still go in.
        if (instance == nullptr) break;
        // Each instance is registered with the battle before the hand receives it.
        battle->AddBattleInsertedCard(instance);
        cards.push_back(instance);
    }
    if (cards.empty()) co_return;
    co_await hands->InsertCardsAsync(std::move(cards), CardInsertTarget::Hand, CardInsertSource::Middle, CemeteryReason::Use,
                                     false, token);
}

}  // namespace cb::domain
