/*
 * Runs a sequence of card offers, either drawn ones or a single given list. Open and OpenFixed
 * reset the state and call Show, which fills the offer; Confirm and Skip both go through Next,
 * which shows the following pick or ends the opening. Draw gathers the pools, the pity and the
 * options into one picker request. TakeDrawnCards plays an opening to its end through the same
 * public calls.
 */
#include "run/rooms/CardOfferSession.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/helpers/IRandomSource.h"
#include "platform/base/Log.h"

namespace cb::run {

using domain::CardPool;

namespace {

// Confirm dereferences the chosen entry, so nulls are taken out before a list becomes an offer; an
// index therefore counts only the cards that remain.
CardPool WithoutNull(CardPool cards) {
    std::erase(cards, nullptr);
    return cards;
}

}  // namespace

void CardOfferSession::Open(int32_t count, const domain::CardPickOptions& options) {
    fixed_ = false;
    fixedCards_.clear();
    options_ = options;
    picks_ = count;
    cancelable_ = options.Cancelable;
    // Has to be cleared before End or Show runs: End returns at once while ended_ is true, so
    // Exited would not be called for an opening that ends immediately.
    ended_ = false;
    // No pick asked for: nothing to show, and nothing drawn from the run's streams.
    if (count < 1) {
        offer_.clear();
        End();
        return;
    }
    Show(0);
}

void CardOfferSession::OpenFixed(CardPool cards, bool cancelable) {
    fixed_ = true;
    fixedCards_ = WithoutNull(std::move(cards));
    options_ = {};
    picks_ = 1;
    cancelable_ = cancelable;
    ended_ = false;
    Show(0);
}

bool CardOfferSession::Confirm(size_t index) {
    if (ended_ || index >= offer_.size()) return false;
    const domain::CardPtr picked = offer_[index];
    if (Picked) Picked(*picked);
    Next();
    return true;
}

bool CardOfferSession::Skip() {
    if (ended_ || !cancelable_) return false;
    Next();
    return true;
}

void CardOfferSession::Show(int32_t pick) {
    current_ = pick;
    offer_.clear();
    if (fixed_) {
        offer_ = fixedCards_;
    } else {
        Draw();
    }
    // An empty offer that may be skipped stays open instead and waits for Skip.
    if (offer_.empty() && !cancelable_) {
        log::Info("[CardOfferSession] a pick that may not be skipped has no card: the opening ends at once (check the pool and filters)");
        End();
    }
}

void CardOfferSession::Next() {
    if (current_ + 1 < picks_) {
        Show(current_ + 1);
    } else {
        offer_.clear();
        End();
    }
}

void CardOfferSession::End() {
    if (ended_) return;
    ended_ = true;
    if (Exited) Exited();
}

void CardOfferSession::Draw() {
    const int32_t last = options_.HighOddsLastRounds;
    // With 5 picks and 2 last rounds, the picks at current_ 3 and 4 qualify; when last is at least
    // picks_, every pick does.
    const bool inLast = last >= 1 && current_ >= picks_ - last;
    const bool excludeNormal = options_.ExcludeNormal || inLast;
    const bool gradeGate = inLast ? false : options_.EnforceGradeGate;

    const domain::DeckConfig* deck = sources_.Deck;
    static const CardPool kNone;
    // Most runs hold every allowed card unlocked: then the deck's own list is read rather than a
    // copy of it.
    const CardPool& all = deck ? deck->AllowedCards() : kNone;
    // A null entry fails this test, so a list holding one goes through the filter instead of being
    // read directly. An empty list passes and is read as it is.
    const bool allUnlocked = std::all_of(all.begin(), all.end(), [&](const domain::CardPtr& card) {
        return card && (!sources_.IsUnlocked || sources_.IsUnlocked(card->CodeName().view()));
    });
    CardPool someUnlocked;
    if (!allUnlocked) someUnlocked = domain::CardUnlockFilter::Filter(&all, sources_.IsUnlocked);
    const CardPool& unlocked = allUnlocked ? all : someUnlocked;
    // The unlocked cards themselves unless the normal ones are left out: no copy to read.
    CardPool withoutNormal;
    if (excludeNormal) {
        withoutNormal.reserve(unlocked.size());
        for (const domain::CardPtr& card : unlocked)
            if (card->CardCategory() != tables::CardCategory::Normal) withoutNormal.push_back(card);
    }
    const CardPool& allowed = excludeNormal ? withoutNormal : unlocked;
    const int32_t hintFrom = options_.HintGuaranteeFromRound;
    // current_ counts from 0, so a setting of 3 takes effect at current_ 2. The pool is the
    // unlocked list before normal cards are left out, even in the last rounds.
    const CardPool* hintPool = hintFrom >= 1 && current_ + 1 >= hintFrom ? &unlocked : nullptr;

    const profile::CampaignPityState fresh;
    const profile::CampaignPityState* pity = sources_.Pity ? sources_.Pity() : nullptr;
    if (!pity) pity = &fresh;

    const domain::DeckRoute* forced = nullptr;
    if (options_.ForcedRoute && deck && !deck->Routes().empty()) {
        for (const domain::DeckRoute& route : deck->Routes()) {
            if (route.Route() == *options_.ForcedRoute) {
                forced = &route;
                break;
            }
        }
        if (!forced)
            log::Info("[CardSelectRoute] route '" + std::string(tables::ToName(*options_.ForcedRoute)) +
                      "' not found in deck — fallback to detection");
    }

    // The request holds the addresses of runCards, of the chosen card lists and possibly of fresh,
    // so these locals have to live until Pick returns.
    const CardPool runCards = sources_.RunCards ? sources_.RunCards() : CardPool{};
    domain::CardRewardPicker::Request request;
    request.Deck = deck;
    request.UserCards = &runCards;
    request.AllowedCards = &allowed;
    request.PityState = pity;
    request.Config = sources_.Odds;
    request.Random = sources_.Random;
    request.Seed = domain::DungeonSeedType::CardPool;
    request.SlotCount = ViewCount;
    request.GuaranteedRouteCards = GuaranteedRouteCards;
    request.ExcludeNormal = excludeNormal;
    request.ExcludeCommon = options_.ExcludeCommon;
    request.EnforceGradeGate = gradeGate;
    request.ForcedRoute = forced;
    request.HintCardCodes = sources_.HintCardCodes;
    request.HintGuaranteePool = hintPool;
    domain::CardRewardPicker::PickResult result = domain::CardRewardPicker::Pick(request);
    ++drawn_;
    offer_ = WithoutNull(std::move(result.Cards));
    // The update goes out as part of the draw, not of the confirmation, so an offer that is later
    // skipped has still stored its pity.
    if (sources_.StorePity) sources_.StorePity(result.PityUpdate);
}

void TakeDrawnCards(CardOfferSession& session, core::IRandomSource& random) {
    while (!session.Ended()) {
        const auto count = static_cast<double>(session.Offer().size());
        if (count == 0) {
            if (!session.Skip()) return;  // cannot happen: an empty offer that may not be skipped ends
            continue;
        }
        // With 3 cards, 0.7 gives floor(2.1), index 2; the min keeps a product that reaches 3 on
        // the last card. One number is taken per non-empty offer, none for an empty one.
        const auto index = static_cast<size_t>(std::min(count - 1.0, std::floor(random.NextDouble() * count)));
        (void)session.Confirm(index);
    }
}

}  // namespace cb::run
