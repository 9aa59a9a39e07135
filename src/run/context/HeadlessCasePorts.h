#pragma once
// A bot in place of the in-run card choice screens and reward presentations, for a battle or run
// without screens. Its choices come from the random source it is given, so equal seeds choose
// alike. Deck choices take a drawn candidate and confirm it at the edit screen's model
// (CardEditSession): an enhance raises the card by one level and a removal takes it out of the
// run deck; a change names the card to give away. Cost and keyword edits are declined: the bot
// closes them without a pick, as a player may. Offers go through the select screen's model
// (CardOfferSession) and the bot confirms a drawn card of every offer; drawn offers need
// OfferSources (without them they are declined), fixed ones do not. Presentations last PresentSeconds of game time through the time service (0: at once),
// cancelled with the lifetime token the bot is given; an immediate out-game credit is recorded.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "domain/relic/reward/ICardPicker.h"
#include "domain/relic/reward/IRewardFx.h"
#include "platform/async/CancellationToken.h"
#include "run/rooms/CardOfferSession.h"

namespace cb::core {
class IRandomSource;
}  // namespace cb::core
namespace cb::managers {
class ITimeService;
}  // namespace cb::managers
namespace cb::domain {
class IRunData;
}  // namespace cb::domain

namespace cb::run {

class HeadlessCasePorts final : public domain::ICardPicker, public domain::IRewardFx {
public:
    using Ct = platform::async::CancellationToken;
    using OnPicked = domain::ICardPicker::OnPicked;

    HeadlessCasePorts(core::IRandomSource& random, managers::ITimeService* time, domain::IRunData* runData,
                      platform::async::CancellationToken lifetime);

    // ---- ICardPicker
    platform::async::Task<void> Select(int32_t count, const domain::CardPickOptions& options, OnPicked onPicked, Ct ct) override;
    platform::async::Task<void> SelectFixed(std::vector<std::shared_ptr<const domain::Card>> fixedCards, bool cancelable, OnPicked onPicked,
                                  Ct ct) override;
    platform::async::Task<domain::Card*> Enhance(std::vector<domain::Card*> candidates, Ct ct) override;
    platform::async::Task<domain::Card*> Remove(std::vector<domain::Card*> candidates, Ct ct) override;
    platform::async::Task<domain::Card*> Change(std::vector<domain::Card*> candidates, std::shared_ptr<const domain::Card> replacement,
                                      Ct ct) override;
    platform::async::Task<domain::Card*> ChangeCost(int32_t amount, bool decrease, std::vector<domain::Card*> candidates, Ct ct) override;
    platform::async::Task<domain::Card*> ChangeKeyword(std::unique_ptr<domain::CardKeyword> keyword, bool add,
                                             std::vector<domain::Card*> candidates, Ct ct) override;

    // ---- IRewardFx
    platform::async::Task<void> CurrencyGain(const profile::Currency& currency, int32_t amount) override;
    platform::async::Task<void> OutgameCurrencyGain(const profile::Currency& currency, int32_t amount) override;
    platform::async::Task<void> ManaGain(int32_t before, int32_t after) override;
    platform::async::Task<void> RelicObtain(const domain::Relics& relic) override;
    platform::async::Task<void> CardObtain(const domain::Card& card) override;
    platform::async::Task<void> CardsObtain(std::vector<std::shared_ptr<const domain::Card>> cards, Ct ct) override;
    platform::async::Task<void> BuddyCardsObtain(std::vector<domain::BuddyCardDraw> draws, Ct ct) override;
    void CreditOutgameImmediately(std::string_view currencyCode, int32_t amount) override;

    float PresentSeconds = 0.0f;
    // What a drawn offer reads (the deck, the odds, the pity, the run's streams), asked at every
    // opening.
    std::function<CardOfferSources()> OfferSources;
    struct Credit {
        std::string Code;
        int32_t Amount = 0;
    };
    const std::vector<Credit>& Credited() const { return credited_; }
    // Where the bot's choices come from; a scripted player at a screen draws from it to choose
    // as the bot would.
    core::IRandomSource& ChoiceRandom() const { return random_; }

private:
    domain::Card* Draw(const std::vector<domain::Card*>& candidates);
    platform::async::Task<void> Present() const;

    core::IRandomSource& random_;
    managers::ITimeService* time_;
    domain::IRunData* runData_;
    platform::async::CancellationToken lifetime_;
    std::vector<Credit> credited_;
};

}  // namespace cb::run
