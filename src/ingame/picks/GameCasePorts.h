#pragma once
// The in-run scene's card picker and reward presentations: card picks from offers (drawn or
// fixed) are served by the card pick popup, one CardSelectCase per request, whose wait ends when
// the popup is left; the deck edits and every reward presentation are passed to the ports given
// (the headless ones until their screens exist).

#include <memory>
#include <string_view>
#include <vector>

#include "domain/relic/reward/ICardPicker.h"
#include "domain/relic/reward/IRewardFx.h"
#include "ingame/picks/CardSelectCase.h"

namespace cb::ui {
class IUIService;
}

namespace cb::ingame {

class GameCasePorts final : public domain::ICardPicker, public domain::IRewardFx {
public:
    using Ct = platform::async::CancellationToken;

    GameCasePorts(ui::IUIService& ui, CardSelectCase::Setup setup, domain::ICardPicker& otherPicks, domain::IRewardFx& presentations)
        : ui_(ui), setup_(std::move(setup)), otherPicks_(otherPicks), fx_(presentations) {}

    // ---- ICardPicker: the offers on the popup
    platform::async::Task<void> Select(int32_t count, const domain::CardPickOptions& options, OnPicked onPicked, Ct ct) override;
    platform::async::Task<void> SelectFixed(std::vector<std::shared_ptr<const domain::Card>> fixedCards, bool cancelable, OnPicked onPicked,
                                            Ct ct) override;
    // the deck edits, passed on
    platform::async::Task<domain::Card*> Enhance(std::vector<domain::Card*> candidates, Ct ct) override {
        return otherPicks_.Enhance(std::move(candidates), std::move(ct));
    }
    platform::async::Task<domain::Card*> Remove(std::vector<domain::Card*> candidates, Ct ct) override {
        return otherPicks_.Remove(std::move(candidates), std::move(ct));
    }
    platform::async::Task<domain::Card*> Change(std::vector<domain::Card*> candidates, std::shared_ptr<const domain::Card> replacement,
                                                Ct ct) override {
        return otherPicks_.Change(std::move(candidates), std::move(replacement), std::move(ct));
    }
    platform::async::Task<domain::Card*> ChangeCost(int32_t amount, bool decrease, std::vector<domain::Card*> candidates, Ct ct) override {
        return otherPicks_.ChangeCost(amount, decrease, std::move(candidates), std::move(ct));
    }
    platform::async::Task<domain::Card*> ChangeKeyword(std::unique_ptr<domain::CardKeyword> keyword, bool add,
                                                       std::vector<domain::Card*> candidates, Ct ct) override;

    // ---- IRewardFx, passed on
    platform::async::Task<void> CurrencyGain(const profile::Currency& currency, int32_t amount) override { return fx_.CurrencyGain(currency, amount); }
    platform::async::Task<void> OutgameCurrencyGain(const profile::Currency& currency, int32_t amount) override {
        return fx_.OutgameCurrencyGain(currency, amount);
    }
    platform::async::Task<void> ManaGain(int32_t before, int32_t after) override { return fx_.ManaGain(before, after); }
    platform::async::Task<void> RelicObtain(const domain::Relics& relic) override { return fx_.RelicObtain(relic); }
    platform::async::Task<void> CardObtain(const domain::Card& card) override { return fx_.CardObtain(card); }
    platform::async::Task<void> CardsObtain(std::vector<std::shared_ptr<const domain::Card>> cards, Ct ct) override {
        return fx_.CardsObtain(std::move(cards), std::move(ct));
    }
    platform::async::Task<void> BuddyCardsObtain(std::vector<domain::BuddyCardDraw> draws, Ct ct) override {
        return fx_.BuddyCardsObtain(std::move(draws), std::move(ct));
    }
    void CreditOutgameImmediately(std::string_view currencyCode, int32_t amount) override { fx_.CreditOutgameImmediately(currencyCode, amount); }

private:
    ui::IUIService& ui_;
    CardSelectCase::Setup setup_;
    domain::ICardPicker& otherPicks_;
    domain::IRewardFx& fx_;
};

}  // namespace cb::ingame
