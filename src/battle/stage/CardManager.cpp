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
#include "platform/base/PerThread.h"

namespace cb::battle {

namespace {
// Room for a whole starting deck at once: the lists grow card by card as a run is set up.
constexpr size_t kFirstCapacity = 16;

// The emptied card list of the last tracker that went on this thread, for the next one: a
// headless battle makes its context, and so its tracker, anew. Only storage: it holds no card.
struct SpareCardList {
    std::vector<domain::Card*> List;
};
}  // namespace

CardManager::CardManager() = default;
CardManager::~CardManager() {
    Clear();
    SpareCardList* spare = cb::detail::PerThread<SpareCardList>::Get();
    if (spare != nullptr && cards_.capacity() > spare->List.capacity()) spare->List.swap(cards_);
}

void CardManager::Clear() {
    battleInsertedCards_.clear();
    cardExeAuthors_.clear();
    // Ended through the card, which keeps those nothing listens to, set back as new, for the
    // next battle's deck; the destroyed ones first, as ReleaseDestroyedCards ends them. The
    // deck's go from its last card to its first: the kept cards are searched from the newest,
    // and the next battle deals the deck from its first card, each then found at once.
    ReleaseDestroyedCards();
    domain::Card::ReleaseNewestFirst(cards_);
    cards_.clear();
}

domain::Card* CardManager::InstanceCard(const domain::Card& card) {
    if (cards_.capacity() == 0) {
        SpareCardList* spare = cb::detail::PerThread<SpareCardList>::Get();
        if (spare != nullptr && spare->List.capacity() >= kFirstCapacity) cards_.swap(spare->List);
        else cards_.reserve(kFirstCapacity);
    }
    std::unique_ptr<domain::Card> clone = card.Clone();
    // Owned by the list once it stands there.
    cards_.push_back(clone.get());
    domain::Card* made = clone.release();
    if (made->AuthorsCardExe()) cardExeAuthors_.push_back(made);
    return made;
}

void CardManager::DestroyCard(domain::Card* card, domain::IBattleContext* context) {
    // The cards destroyed are mostly the newest (a buddy's hand after its battle): the lists are
    // searched from their end.
    const size_t at = card ? IndexOfNewest(cards_, card) : cards_.size();
    if (at == cards_.size()) {
        log::Error("[CardManager] 이미 없는 카드를 삭제하려고 함 : " + (card ? std::string(card->CodeName().view()) : std::string("(none)")));
        return;
    }
    PurgeFromPlayAreas(card, context);
    card->OnBattleEnd(context);
    card->Dispose();
    // Found again unless it is still where it was: the steps above may have changed the list.
    const size_t tracked = at < cards_.size() && cards_[at] == card ? at : IndexOfNewest(cards_, card);
    const auto erase = [](auto& list, size_t index) { list.erase(list.begin() + static_cast<std::ptrdiff_t>(index)); };
    if (tracked < cards_.size()) {
        // Its object goes to the destroyed ones before it leaves the tracked list, so it is
        // owned by one of them all the time.
        destroyed_.emplace_back(card);
        erase(cards_, tracked);
    }
    if (card->AuthorsCardExe()) {
        const size_t author = IndexOfNewest(cardExeAuthors_, card);
        if (author < cardExeAuthors_.size()) erase(cardExeAuthors_, author);
    }
}

size_t CardManager::IndexOfNewest(const std::vector<domain::Card*>& list, const domain::Card* card) {
    for (size_t i = list.size(); i-- > 0;)
        if (list[i] == card) return i;
    return list.size();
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

void CardManager::ReleaseDestroyedCards() {
    // A run destroys each battle's buddy hands and deals the next battle's of the same
    // definitions: ended through the card, they are made again of the kept objects.
    for (std::unique_ptr<domain::Card>& card : destroyed_) domain::Card::Release(card.release());
    destroyed_.clear();
}

}  // namespace cb::battle
