#pragma once
// The reward presentations of the in-run screens: what a grant shows. Each task ends when its
// presentation is over. Implemented by the in-run screens; tests use recorders.

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "domain/creature/IRelicHooks.h"
#include "platform/async/CancellationToken.h"
#include "platform/async/Task.h"

namespace cb::profile {
class Currency;
}

namespace cb::domain {

class Card;
class Relics;

class IRewardFx {
public:
    using Ct = platform::async::CancellationToken;
    virtual ~IRewardFx() = default;

    virtual platform::async::Task<void> CurrencyGain(const profile::Currency& currency, int32_t amount) = 0;
    virtual platform::async::Task<void> OutgameCurrencyGain(const profile::Currency& currency, int32_t amount) = 0;
    virtual platform::async::Task<void> ManaGain(int32_t before, int32_t after) = 0;
    virtual platform::async::Task<void> RelicObtain(const Relics& relic) = 0;
    virtual platform::async::Task<void> CardObtain(const Card& card) = 0;
    // Several gained cards at once, or the buddies' reward cards.
    virtual platform::async::Task<void> CardsObtain(std::vector<std::shared_ptr<const Card>> cards, Ct ct) = 0;
    virtual platform::async::Task<void> BuddyCardsObtain(std::vector<BuddyCardDraw> draws, Ct ct) = 0;
    // Credits the out-game currency to the player's account at once (without waiting).
    virtual void CreditOutgameImmediately(std::string_view currencyCode, int32_t amount) = 0;
};

}  // namespace cb::domain
