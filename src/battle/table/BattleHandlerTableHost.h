#pragma once
// The card table's host over the battle facade: the turn-end button ends the player's turn
// through it, next-turn cards are reserved with it, and its phase and opening flag decide
// whether cards are usable by hand. What the facade does not know (auto-play, the map node's
// rule, the run's play count) is given by the owner as callbacks; without them it is "no".

#include <functional>
#include <optional>
#include <string_view>

#include "battle/table/CardTablePorts.h"
#include "platform/async/KeptBlocks.h"

namespace cb::battle {

class GameBattleHandler;

// Made with every battle context's card table: the storage is kept per thread for the next one.
class BattleHandlerTableHost final : public ICardTableHost, public platform::async::KeptStorage<BattleHandlerTableHost, 2> {
public:
    struct Extras {
        std::function<bool()> IsAutoActive;
        std::function<bool()> ForceUseAllCards;
        std::function<void()> IncrementCardUse;
        std::function<void()> OnManaExhaustedAfterCardUse;
        std::function<std::optional<int32_t>(std::string_view)> DefaultEnhance;
    };

    explicit BattleHandlerTableHost(GameBattleHandler& handler, Extras extras = {})
        : handler_(&handler), extras_(std::move(extras)) {}

    void EndPlayerTurn() override;
    void ReserveNextTurn(domain::Card& card) override;
    bool IsBattleStartExecuting() const override;
    bool IsBuddyTurn() const override;
    bool IsAutoActive() const override { return extras_.IsAutoActive && extras_.IsAutoActive(); }
    bool ForceUseAllCards() const override { return extras_.ForceUseAllCards && extras_.ForceUseAllCards(); }
    void IncrementCardUse() override {
        if (extras_.IncrementCardUse) extras_.IncrementCardUse();
    }
    void OnManaExhaustedAfterCardUse() override {
        if (extras_.OnManaExhaustedAfterCardUse) extras_.OnManaExhaustedAfterCardUse();
    }
    std::optional<int32_t> DefaultEnhance(std::string_view cardCode) const override {
        return extras_.DefaultEnhance ? extras_.DefaultEnhance(cardCode) : std::nullopt;
    }

private:
    GameBattleHandler* handler_;
    Extras extras_;
};

}  // namespace cb::battle
