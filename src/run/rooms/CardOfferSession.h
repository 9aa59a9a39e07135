#pragma once
// The card select screen's rules without a screen: an opening of N picks, each from a fresh
// offer of three cards, confirmed or (when the opening may be skipped) skipped, each confirmed
// card reported, and the end reported once. A drawn offer comes from CardRewardPicker over the
// run deck definition's unlocked allowed cards, with the rarity odds and the pity of the
// player's dungeon progress; every drawn offer stores its pity update once. The last
// HighOddsLastRounds picks leave normal cards out and drop the grade gate; from pick
// HintGuaranteeFromRound on (counted from 1) the unlocked allowed cards back the hint
// guarantee. A fixed offer is one pick of the given cards and leaves the pity alone.
//
// An opening whose offer is empty and may not be skipped ends at once, so a run never waits on
// a pick that cannot be made. The bot and the screen drive it alike, so both draw the run's
// CardPool stream the same way.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "domain/relic/reward/CardRewardPicker.h"

namespace cb::core {
class IRandomSource;
}

namespace cb::run {

// What a drawn offer reads; a missing part draws without it (no deck: an empty offer).
struct CardOfferSources {
    const domain::DeckConfig* Deck = nullptr;
    // The run deck now (read at every offer).
    std::function<domain::CardPool()> RunCards;
    // Whether the player's card record has the code unlocked; none: every card is.
    std::function<bool(std::string_view)> IsUnlocked;
    // The pity of the player's dungeon progress (read at every offer); none or null: a fresh state.
    std::function<const profile::CampaignPityState*()> Pity;
    // Receives every drawn offer's pity update.
    std::function<void(const domain::PityUpdate&)> StorePity;
    const domain::CardOdds* Odds = nullptr;
    domain::DungeonRandom* Random = nullptr;
    const std::vector<std::string>* HintCardCodes = nullptr;
};

class CardOfferSession {
public:
    using OnPicked = std::function<void(const domain::Card& picked)>;
    using OnExit = std::function<void()>;

    static constexpr int32_t ViewCount = 3;
    static constexpr int32_t GuaranteedRouteCards = 2;

    explicit CardOfferSession(CardOfferSources sources) : sources_(std::move(sources)) {}

    // Subscribers stay across openings; attach them before opening (an opening may end at once).
    OnPicked Picked;
    OnExit Exited;

    // count drawn picks (below 1: the opening ends at once, nothing drawn).
    void Open(int32_t count, const domain::CardPickOptions& options);
    // One pick of the given cards (null entries left out).
    void OpenFixed(domain::CardPool cards, bool cancelable);

    // Confirms the offer's card at index: reports it, then goes to the next pick. False (and
    // nothing happens) once ended or for an index outside the offer.
    bool Confirm(size_t index);
    // Skips the current pick without a card. False once ended or when the opening may not be skipped.
    bool Skip();

    const domain::CardPool& Offer() const { return offer_; }
    int32_t CurrentPick() const { return current_; }
    int32_t Picks() const { return picks_; }
    bool Cancelable() const { return cancelable_; }
    bool Ended() const { return ended_; }
    // Offers drawn through the picker in this session (fixed offers are not drawn).
    int32_t DrawnOffers() const { return drawn_; }

private:
    void Show(int32_t pick);
    void Next();
    void End();
    void Draw();

    CardOfferSources sources_;
    domain::CardPickOptions options_;
    bool fixed_ = false;
    domain::CardPool fixedCards_;
    domain::CardPool offer_;
    int32_t current_ = 0;
    int32_t picks_ = 0;
    bool cancelable_ = true;
    bool ended_ = true;
    int32_t drawn_ = 0;
};

// The bot at the card select screen: confirms a card drawn from random for every pick; an
// empty offer that may be skipped is skipped.
void TakeDrawnCards(CardOfferSession& session, core::IRandomSource& random);

}  // namespace cb::run
