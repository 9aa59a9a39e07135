/*
 * Runs one shop visit: Open fills the card and relic rows, the buy methods and Reroll change them,
 * and Leave shuts the session for good. Each action checks for refusals first, then pays through
 * Spend, and changes the stock only after the payment succeeds. Prices are not stored after
 * discount; Cost works them out from the base on each request. version_ goes up after each change
 * of stock, so a reader can tell when to refresh.
 */
#include "run/rooms/ShopSession.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/routines/TaskExtensions.h"
#include "domain/card/Card.h"
#include "domain/creature/IBattleContext.h"
#include "domain/dungeon/DungeonRandom.h"
#include "domain/relic/Relics.h"
#include "platform/base/Log.h"

namespace cb::run {

namespace {

// A price formed in single precision, rounded to the nearest integer with halves to the even
// neighbour (the default rounding mode of nearbyint); a product that is not finite gives none.
std::optional<int32_t> RoundPrice(float product) {
    if (!std::isfinite(product)) return std::nullopt;
    const float rounded = std::nearbyint(product);
    // The float literal is really 2147483648, the nearest float, so this comparison catches every
    // value too large for the cast, which would otherwise be undefined.
    if (rounded >= 2147483647.0f) return 2147483647;
    if (rounded <= -2147483648.0f) return -2147483647 - 1;
    return static_cast<int32_t>(rounded);
}

}  // namespace

int32_t ShopDiscountedPrice(std::optional<float> discountPercent, int32_t originCost) {
    if (!discountPercent) return originCost;
    const float v = *discountPercent;
    // Capping at 100 keeps the factor from going negative. 50 percent off 25 gives 0.5 × 25 =
    // 12.5, which rounds to the even 12.
    const float factor = v < 0.0f ? 1.0f : 1.0f + std::min(v, 100.0f) * -0.01f;
    const float product = factor * static_cast<float>(originCost);
    const std::optional<int32_t> price = RoundPrice(product);
    return price ? std::max(*price, 0) : 0;
}

int32_t ShopCardBasePrice(int32_t tablePrice, int32_t jitterPercent) {
    // A table price of 40 gives 34 at -15 and 46 at +15; a table price of 0 ends as 1.
    const float product = (static_cast<float>(jitterPercent) / 100.0f + 1.0f) * static_cast<float>(tablePrice);
    const std::optional<int32_t> price = RoundPrice(product);
    return price ? std::max(*price, 1) : 1;
}

std::string_view ToString(ShopRefusal refusal) {
    switch (refusal) {
        case ShopRefusal::None: return "None";
        case ShopRefusal::NotEnoughCurrency: return "NotEnoughCurrency";
        case ShopRefusal::SoldOut: return "SoldOut";
        case ShopRefusal::NoSuchOffer: return "NoSuchOffer";
        case ShopRefusal::Closed: return "Closed";
    }
    return "Unknown";
}

ShopSession::ShopSession(ShopSources sources) : sources_(std::move(sources)) {}

void ShopSession::Open() {
    FillCards();
    FillRelics();
    rerolls_ = 0;
    ++version_;
    // The behaviours start after both rows are filled and are not awaited, so Open can return
    // before they finish. Without a context none start.
    if (sources_.HeldRelics && sources_.Context) {
        for (domain::Relics* relic : sources_.HeldRelics())
            if (relic) core::TaskExtensions::FireAndLog(relic->ExecuteShop(sources_.Context, sources_.Lifetime), "OpenUISet", __FILE__, __LINE__);
    }
}

int32_t ShopSession::Cost(int32_t origin) const {
    return ShopDiscountedPrice(sources_.Discount ? sources_.Discount() : std::nullopt, origin);
}

int32_t ShopSession::CardPrice(size_t index) const { return index < cards_.size() ? Cost(cards_[index].BasePrice) : 0; }

int32_t ShopSession::RelicPrice(size_t index) const {
    return index < relics_.size() && relics_[index].Relic ? Cost(relics_[index].Relic->GessoPrice()) : 0;
}

// Growth multiplies the already rounded price: at 25 percent off, 50 becomes 37.5 and then 38, so
// the price after one reroll is 76, not 75.
int32_t ShopSession::RerollPrice() const {
    // The discount applies to the base before the growth.
    const int64_t price = static_cast<int64_t>(Cost(ResetCost)) * (1 + static_cast<int64_t>(rerolls_));
    // The product is formed in 64 bits and capped, so a long run of rerolls cannot overflow into a
    // negative price.
    return static_cast<int32_t>(std::min<int64_t>(price, 2147483647));
}

int64_t ShopSession::Balance() const { return sources_.Run ? sources_.Run->GetCurrencyCount(sources_.Currency) : 0; }

// Without a run nothing can be paid, so both buy methods and Reroll answer NotEnoughCurrency for
// an otherwise valid request.
bool ShopSession::Spend(int32_t price) { return sources_.Run && sources_.Run->UseCurrency(sources_.Currency, price); }

void ShopSession::FillCards() {
    cards_.clear();
    ++fills_;
    const CardOfferSources& offers = sources_.Offers;
    const domain::DeckConfig* deck = offers.Deck;
    // Stands in for a missing deck, so the filter gets an empty pool instead of a null pointer.
    static const domain::CardPool kNone;
    const domain::CardPool allowed = domain::CardUnlockFilter::Filter(deck ? &deck->AllowedCards() : &kNone, offers.IsUnlocked);
    const profile::CampaignPityState fresh;
    const profile::CampaignPityState* pity = offers.Pity ? offers.Pity() : nullptr;
    if (!pity) pity = &fresh;
    const domain::CardPool runCards = offers.RunCards ? offers.RunCards() : domain::CardPool{};

    // The request points at locals of this method (runCards, allowed and perhaps fresh), so they
    // must stay alive until Pick returns.
    domain::CardRewardPicker::Request request;
    request.Deck = deck;
    request.UserCards = &runCards;
    request.AllowedCards = &allowed;
    request.PityState = pity;
    request.Config = offers.Odds;
    request.Random = offers.Random;
    request.Seed = domain::DungeonSeedType::CardPool;
    request.SlotCount = CardCount;
    request.GuaranteedRouteCards = GuaranteedRouteCards;
    const domain::CardRewardPicker::PickResult result = domain::CardRewardPicker::Pick(request);
    if (offers.StorePity) offers.StorePity(result.PityUpdate);

    bool any = false;
    for (const domain::CardPtr& card : result.Cards) {
        if (!card) continue;
        any = true;
        // Drawn after the picks from the same stream, one draw per card kept. Another draw here,
        // or a changed order, would shift every later CardPool result of the run. Without a random
        // source the jitter is 0.
        const int32_t jitter = offers.Random ? offers.Random->Range(domain::DungeonSeedType::CardPool, JitterMin, JitterMax) : 0;
        cards_.push_back({card, ShopCardBasePrice(card->GessoPrice(), jitter), false});
    }
    // An empty row is only logged; the shop stays open and BuyCard answers NoSuchOffer.
    if (!any) log::Error("[ShopSession] _shopCards에 카드가 없습니다.");
}

void ShopSession::FillRelics() {
    relics_.clear();
    if (!sources_.Run) return;
    domain::IRunData::RelicList offered =
        sources_.Run->GetAvailableRelics(&sources_.RelicPool, RelicCount, sources_.Offers.Random);
    // Null entries are skipped, so the row can be shorter than RelicCount and its indices have no
    // gaps.
    for (domain::IRunData::RelicPtr& relic : offered)
        if (relic) relics_.push_back({std::move(relic), false});
}

ShopRefusal ShopSession::BuyCard(size_t index) {
    if (closed_) return ShopRefusal::Closed;
    if (index >= cards_.size()) return ShopRefusal::NoSuchOffer;
    if (cards_[index].Bought) return ShopRefusal::SoldOut;
    // Payment comes last among the checks, so a closed shop, a bad index or a bought offer costs
    // nothing.
    if (!Spend(CardPrice(index))) return ShopRefusal::NotEnoughCurrency;
    ShopCardOffer& offer = cards_[index];
    // Marked before the sound and AddCard, so whatever those calls set off already sees the offer
    // as bought.
    offer.Bought = true;
    ++version_;
    if (sources_.Context) sources_.Context->PlaySfx(PurchaseSfx);
    // The run data keeps a copy of its own; the offer stays the picker's.
    if (sources_.Run) (void)sources_.Run->AddCard(*offer.Card, true);
    return ShopRefusal::None;
}

ShopRefusal ShopSession::BuyRelic(size_t index) {
    if (closed_) return ShopRefusal::Closed;
    if (index >= relics_.size()) return ShopRefusal::NoSuchOffer;
    if (relics_[index].Bought) return ShopRefusal::SoldOut;
    if (!Spend(RelicPrice(index))) return ShopRefusal::NotEnoughCurrency;
    relics_[index].Bought = true;
    ++version_;
    if (sources_.Context) sources_.Context->PlaySfx(PurchaseSfx);
    // Held: the relic's game-start behaviours may change what the row shows.
    const domain::IRunData::RelicPtr relic = relics_[index].Relic;
    domain::IRelicHooks* added = sources_.Run ? sources_.Run->AddRelics(*relic) : nullptr;
    // Started but not awaited: the purchase counts as done even while the behaviours still run. A
    // null from AddRelics starts none.
    if (added && sources_.Context)
        core::TaskExtensions::FireAndLog(added->ExecuteGameStart(sources_.Context, sources_.Lifetime), "OnPurchaseRelic", __FILE__, __LINE__);
    return ShopRefusal::None;
}

ShopRefusal ShopSession::Reroll() {
    if (closed_) return ShopRefusal::Closed;
    // Priced with the count before this reroll: undiscounted, the first costs 50, the second 100,
    // the third 150.
    if (!Spend(RerollPrice())) return ShopRefusal::NotEnoughCurrency;
    ++rerolls_;
    // Cards before relics, as in Open; both fills are handed the same random source, so the order
    // is kept alike.
    FillCards();
    FillRelics();
    ++version_;
    return ShopRefusal::None;
}

void ShopSession::Leave() {
    if (closed_) return;
    // Set before the source completes, so code woken from WaitClosedAsync already sees Closed() as
    // true. A second call returns above.
    closed_ = true;
    (void)closedSource_.TrySetResult();
}

}  // namespace cb::run
