#pragma once
// The in-run scene's card picker and reward presentations: card picks from offers (drawn or
// fixed) are served by the card pick popup, one CardSelectCase per request, whose wait ends when
// the popup is left. The reward presentations given screens (SetScreens) show on them: a relic
// obtained on the relic view (its wait ends when the player closes it), a mana gain as the
// mana-up animation, cards obtained on the card obtain popup; relic views and card showings
// each come one after the other. The deck edits and the presentations without a screen are
// passed to the ports given. The grants were made before any presentation, so what a screen
// shows changes nothing of the run.

#include <memory>
#include <string_view>
#include <vector>

#include "domain/relic/reward/ICardPicker.h"
#include "domain/relic/reward/IRewardFx.h"
#include "ingame/picks/CardSelectCase.h"
#include "ingame/rewards/RelicObtainCase.h"
#include "ingame/rewards/TakeManaCase.h"

namespace cb::domain {
class IBattleContext;
}  // namespace cb::domain
namespace cb::ui {
class IUIService;
}

namespace cb::ingame {

class UICardObtain;

class GameCasePorts final : public domain::ICardPicker, public domain::IRewardFx {
public:
    using Ct = platform::async::CancellationToken;

    GameCasePorts(ui::IUIService& ui, CardSelectCase::Setup setup, domain::ICardPicker& otherPicks, domain::IRewardFx& presentations)
        : ui_(ui), setup_(std::move(setup)), otherPicks_(otherPicks), fx_(presentations) {}

    // The presentations' screens; each one left empty keeps its presentation with the ports given.
    struct Screens {
        // Opens the relic view (none: relics obtained are passed on).
        ui::IUIService* RelicPopups = nullptr;
        // Makes and lets go the mana-up animation (none: mana gains are passed on).
        TakeManaCase::Instantiate ManaUp;
        TakeManaCase::Release ManaUpRelease;
        TakeManaCase::Setup ManaUpSetup;
        // Shows the cards obtained, their faces read in this battle context (none: passed on).
        UICardObtain* CardObtain = nullptr;
        domain::IBattleContext* CardContext = nullptr;
    };
    void SetScreens(Screens screens) { screens_ = std::move(screens); }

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

    // ---- IRewardFx: on the screens given, the others passed on
    platform::async::Task<void> CurrencyGain(const profile::Currency& currency, int32_t amount) override { return fx_.CurrencyGain(currency, amount); }
    platform::async::Task<void> OutgameCurrencyGain(const profile::Currency& currency, int32_t amount) override {
        return fx_.OutgameCurrencyGain(currency, amount);
    }
    platform::async::Task<void> ManaGain(int32_t before, int32_t after) override;
    platform::async::Task<void> RelicObtain(const domain::Relics& relic) override;
    platform::async::Task<void> CardObtain(const domain::Card& card) override;
    platform::async::Task<void> CardsObtain(std::vector<std::shared_ptr<const domain::Card>> cards, Ct ct) override;
    platform::async::Task<void> BuddyCardsObtain(std::vector<domain::BuddyCardDraw> draws, Ct ct) override {
        return fx_.BuddyCardsObtain(std::move(draws), std::move(ct));
    }
    void CreditOutgameImmediately(std::string_view currencyCode, int32_t amount) override { fx_.CreditOutgameImmediately(currencyCode, amount); }

private:
    ui::IUIService& ui_;
    CardSelectCase::Setup setup_;
    domain::ICardPicker& otherPicks_;
    platform::async::Task<void> ShowRelic(const domain::Relics& relic, ui::IUIService& popups);

    domain::IRewardFx& fx_;
    Screens screens_;
    bool relicShowing_ = false;
};

}  // namespace cb::ingame
