#pragma once
// The in-run shop's rules without a screen: one visit's three card offers and three relic
// offers, their prices after the hero's shop discount, each offer bought once, and a reroll of
// the whole stock whose price grows with every reroll of the visit.
//
// The card offers come from CardRewardPicker over the run deck definition's unlocked allowed
// cards (rarity odds, pity, deck routes) on the run's CardPool stream; every fill stores its
// pity update, so shop offers and rerolls advance the same pity as card rewards. Each card's base
// price is its table price jittered by -15 to +15 % from the CardPool stream. The relic offers
// are the run data's available relics (never one the run holds) from the pool given (empty: the
// tables' random relic pool).
//
// Prices are read when asked, from the discount as it is then, so a relic that changes the
// discount during the visit re-prices every offer and the reroll at once. A purchase the run
// cannot pay, or of an offer already bought, is refused and spends nothing.
//
// The bot and the screen drive it alike, so both draw the run's streams the same way: opening
// and every reroll draw, and nothing else does.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "domain/creature/IRelicHooks.h"
#include "platform/async/CancellationToken.h"
#include "platform/async/CompletionSource.h"
#include "platform/async/Task.h"
#include "run/rooms/CardOfferSession.h"

namespace cb::domain {
class IBattleContext;
class Relics;
}  // namespace cb::domain

namespace cb::run {

// A price after a shop discount given in percent (10: 10 % off; 100 or more: free; none or
// below 0: no discount), rounded halves to even, never below 0.
int32_t ShopDiscountedPrice(std::optional<float> discountPercent, int32_t originCost);
// A card offer's base price: the table price moved by jitterPercent, rounded halves to even,
// at least 1.
int32_t ShopCardBasePrice(int32_t tablePrice, int32_t jitterPercent);

// Why the shop refused an action; None when it was done.
enum class ShopRefusal : int32_t { None = 0, NotEnoughCurrency = 1, SoldOut = 2, NoSuchOffer = 3, Closed = 4 };
std::string_view ToString(ShopRefusal refusal);

struct ShopSources {
    // The card offers' picker inputs (the deck, the run cards, the unlocks, the pity, the odds
    // and the run's streams).
    CardOfferSources Offers;
    domain::IRunData* Run = nullptr;
    // The hero's shop discount in percent now; none without the stat.
    std::function<std::optional<float>()> Discount;
    // The currency every price is paid in.
    std::string Currency = "Gold";
    // The relic offers' pool (empty: the tables' random relic pool).
    domain::IRunData::RelicList RelicPool;
    // The run's relics whose shop behaviours start when the shop opens, in run order.
    std::function<std::vector<domain::Relics*>()> HeldRelics;
    // The battle context a relic's behaviours run in and where the purchase sound plays (null:
    // none start, no sound), and the lifetime that ends them.
    domain::IBattleContext* Context = nullptr;
    platform::async::CancellationToken Lifetime;
};

struct ShopCardOffer {
    domain::CardPtr Card;
    int32_t BasePrice = 0;
    bool Bought = false;
};

struct ShopRelicOffer {
    domain::IRunData::RelicPtr Relic;
    bool Bought = false;
};

class ShopSession {
public:
    static constexpr int32_t CardCount = 3;
    static constexpr int32_t RelicCount = 3;
    static constexpr int32_t GuaranteedRouteCards = 2;
    static constexpr int32_t ResetCost = 50;
    static constexpr int32_t JitterMin = -15;
    // Exclusive: the jitter goes up to +15 %.
    static constexpr int32_t JitterMax = 16;
    static constexpr const char* PurchaseSfx = "sfx_use_currency";

    explicit ShopSession(ShopSources sources);

    // Fills both rows, starts the held relics' shop behaviours and sets the reroll count to 0.
    void Open();

    const std::vector<ShopCardOffer>& Cards() const { return cards_; }
    const std::vector<ShopRelicOffer>& Relics() const { return relics_; }
    // The prices now (after the discount); 0 for an index outside the row.
    int32_t CardPrice(size_t index) const;
    int32_t RelicPrice(size_t index) const;
    int32_t RerollPrice() const;
    int64_t Balance() const;
    bool CanAfford(int32_t price) const { return Balance() >= price; }
    int32_t Rerolls() const { return rerolls_; }
    // Card fills drawn through the picker (the opening and every reroll).
    int32_t CardFills() const { return fills_; }
    // Changes whenever an offer is bought or the stock is replaced.
    int32_t Version() const { return version_; }

    // A card offer bought: the price spent, the offer marked, the sound, the card added to the
    // run deck.
    ShopRefusal BuyCard(size_t index);
    // A relic offer bought: the price spent, the offer marked, the sound, the relic added to the
    // run with its game-start behaviours started.
    ShopRefusal BuyRelic(size_t index);
    // The reroll price spent, both rows replaced whole (bought offers too).
    ShopRefusal Reroll();

    // The player leaves; every later action is refused.
    void Leave();
    bool Closed() const { return closed_; }
    platform::async::Task<void> WaitClosedAsync() const { return closedSource_.Task(); }

private:
    int32_t Cost(int32_t origin) const;
    bool Spend(int32_t price);
    void FillCards();
    void FillRelics();

    ShopSources sources_;
    std::vector<ShopCardOffer> cards_;
    std::vector<ShopRelicOffer> relics_;
    int32_t rerolls_ = 0;
    int32_t fills_ = 0;
    int32_t version_ = 0;
    bool closed_ = false;
    platform::async::CompletionSource<void> closedSource_;
};

}  // namespace cb::run
