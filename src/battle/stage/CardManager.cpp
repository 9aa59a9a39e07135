#include "battle/stage/CardManager.h"

#include <algorithm>
#include <string>

#include "domain/card/Card.h"
#include "domain/context/ICemeteryZone.h"
#include "domain/context/IDeckZone.h"
#include "domain/context/IHandCard.h"
#include "domain/context/IHandZone.h"
#include "domain/context/IHands.h"
#include "domain/creature/IBattleContext.h"
#include "domain/creature/IRelicHooks.h"
#include "platform/base/Log.h"

namespace cb::battle {

namespace {
// Room for a whole starting deck at once: the lists grow card by card as a run is set up.
constexpr size_t kFirstCapacity = 16;
}  // namespace

CardManager::CardManager() = default;
CardManager::~CardManager() = default;

void CardManager::Clear() {
    // In the order the members go at the manager's end.
    battleInsertedCards_.clear();
    cardExeAuthors_.clear();
    destroyed_.clear();
    owned_.clear();
    cards_.clear();
}

domain::Card* CardManager::InstanceCard(const domain::Card& card) {
    if (owned_.capacity() == 0) {
        owned_.reserve(kFirstCapacity);
        cards_.reserve(kFirstCapacity);
    }
    std::unique_ptr<domain::Card> clone = card.Clone();
    domain::Card* made = clone.get();
    owned_.push_back(std::move(clone));
    cards_.push_back(made);
    if (made->AuthorsCardExe()) cardExeAuthors_.push_back(made);
    return made;
}

void CardManager::DestroyCard(domain::Card* card, domain::IBattleContext* context) {
    const auto tracked = std::find(cards_.begin(), cards_.end(), card);
    if (!card || tracked == cards_.end()) {
        log::Error("[CardManager] 이미 없는 카드를 삭제하려고 함 : " + (card ? std::string(card->CodeName().view()) : std::string("(none)")));
        return;
    }
    PurgeFromPlayAreas(card, context);
    card->OnBattleEnd(context);
    card->Dispose();
    cards_.erase(std::find(cards_.begin(), cards_.end(), card));
    if (card->AuthorsCardExe()) cardExeAuthors_.erase(std::find(cardExeAuthors_.begin(), cardExeAuthors_.end(), card));
    const auto owned = std::find_if(owned_.begin(), owned_.end(), [card](const auto& held) { return held.get() == card; });
    if (owned != owned_.end()) {
        destroyed_.push_back(std::move(*owned));
        owned_.erase(owned);
    }
}

void CardManager::PurgeFromPlayAreas(domain::Card* card, domain::BattleHandAreaFacet* context) {
    domain::IHands* hands = context ? context->UICardHands() : nullptr;
    if (!hands || !card) return;
    if (domain::IHandZone* hand = hands->HandsSort()) {
        const std::vector<domain::IHandCard*>& held = hand->HandCards();
        for (auto it = held.rbegin(); it != held.rend(); ++it) {
            if (*it && (*it)->GetCard() == card) {
                hand->RemoveHand(*it);
                break;
            }
        }
    }
    if (domain::IDeckZone* deck = hands->HandsDeck()) deck->RemoveDeck(card);
    if (domain::ICemeteryZone* cemetery = hands->HandsCemetery()) cemetery->RemoveCemeteryCard(card);
}

void CardManager::AddBattleInsertedCard(domain::Card* card) {
    if (card) battleInsertedCards_.push_back(card);
}

void CardManager::RestoreBattleInsertedCard(domain::Card* card) { AddBattleInsertedCard(card); }

void CardManager::ClearBattleInsertedCards(domain::IRunData* runData, domain::IBattleContext* context) {
    // Moved out first: destroying a card may reach back into this list.
    std::vector<domain::Card*> inserted = std::move(battleInsertedCards_);
    battleInsertedCards_.clear();
    for (auto it = inserted.rbegin(); it != inserted.rend(); ++it) {
        if (runData) (void)runData->RemoveCard(*it, false);
        DestroyCard(*it, context);
    }
}

void CardManager::ReleaseDestroyedCards() { destroyed_.clear(); }

}  // namespace cb::battle
