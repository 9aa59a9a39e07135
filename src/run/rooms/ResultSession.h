#pragma once
// The result screen's rules, headless: the rewards it shows (one entry per currency), which of
// them a rewarded ad credits a second time, whether that doubling is offered, and the single
// exit. The screen reads and acts only through this object, so its outcome is what a bot
// making the same choices would get.
//
// The doubling is offered once per run result: it needs the button, the campaign progress the
// configuration asks for, a result whose doubling was not taken yet and something to double.
// Once the player leaves (or the doubling starts its exit) every later input is ignored.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "run/rooms/IReviveOffer.h"
#include "text/tokens/ObtainableItem.h"

namespace cb::domain {
class Creature;
}  // namespace cb::domain

namespace cb::run {

// What the offer depends on besides the rewards.
struct ResultOfferFacts {
    // The screen has a doubling button.
    bool HasAdButton = true;
    // The doubling of this pending result was already taken (a result shown again).
    bool AdDoubleTaken = false;
    // The largest order index among the completed campaigns (0 when none).
    int32_t MaxClearedOrderIndex = 0;
    // The configured campaign progress the doubling needs ("Ad_ResultDouble_MinClearedChapter").
    int32_t RequiredClearedOrderIndex = 0;
    // The player owns ad removal: an offered doubling is taken without an ad.
    bool AdRemoved = false;
};

// What an ad's answer leads to.
enum class AdDoubleStep : int32_t {
    // Skipped or unavailable: the buttons come back.
    Retry = 0,
    // Rewarded: the doubled rewards are credited, then the screen exits.
    Credit = 1,
    // Rewarded with nothing to double: the screen exits.
    ExitOnly = 2,
    // The screen was resolved meanwhile: the answer is dropped.
    Dropped = 3,
};

class ResultSession {
public:
    static constexpr const char* ConfigAdDoubleMinCleared = "Ad_ResultDouble_MinClearedChapter";

    // isDoubleTarget decides per merged reward whether the doubling credits it again (empty:
    // every reward).
    ResultSession(const std::vector<text::ObtainableItem>& rewards, ResultOfferFacts facts,
                  std::function<bool(const text::ObtainableItem&)> isDoubleTarget = {});

    // One entry per currency code with the values summed (the first entry of a code is a copy),
    // every other reward as it is, in the order of first appearance; a list of at most one
    // entry comes back as given.
    static std::vector<text::ObtainableItem> MergeRewards(const std::vector<text::ObtainableItem>& rewards);
    static bool IsAdDoubleUnlocked(int32_t maxClearedOrderIndex, int32_t requiredOrderIndex) {
        return maxClearedOrderIndex >= requiredOrderIndex;
    }
    // False only when the player owns ad removal and the doubling button is shown and clickable:
    // the doubling is then the only way out.
    static bool IsExitShown(bool adRemoved, bool doublingShown, bool doublingClickable) {
        return !(adRemoved && doublingShown && doublingClickable);
    }

    const std::vector<text::ObtainableItem>& Rewards() const { return rewards_; }
    const std::vector<text::ObtainableItem>& DoubleRewards() const { return doubleRewards_; }
    bool AdButtonShown() const { return unlocked_; }
    bool AdButtonClickable() const { return clickable_ && !doubled_; }
    bool Offered() const { return unlocked_ && clickable_ && !doubled_; }
    bool ExitShown() const { return IsExitShown(facts_.AdRemoved, AdButtonShown(), AdButtonClickable()); }
    bool AdRemoved() const { return facts_.AdRemoved; }

    // The doubling button: false (nothing happens) once exiting, while an ad plays, or when the
    // doubling is not offered.
    bool BeginAdDouble();
    bool AdPlaying() const { return adPlaying_; }
    // The ad's answer.
    AdDoubleStep EndAdDouble(AdWatch watch);
    // The ledger's answer to the doubled credit: accepted rewards join the credited list.
    void CreditAnswered(bool accepted);
    // The doubled rewards the ledger accepted.
    const std::vector<text::ObtainableItem>& Credited() const { return credited_; }
    // The doubling was taken (the ad was watched to its end).
    bool Doubled() const { return doubled_; }

    // The exit: false when an exit already started.
    bool BeginExit();
    bool Exiting() const { return exiting_; }

private:
    std::vector<text::ObtainableItem> rewards_;
    std::vector<text::ObtainableItem> doubleRewards_;
    std::vector<text::ObtainableItem> credited_;
    ResultOfferFacts facts_;
    bool unlocked_ = false;
    bool clickable_ = false;
    bool adPlaying_ = false;
    bool doubled_ = false;
    bool exiting_ = false;
};

// The enemy whose portrait the revive offer and the failure screen show.
namespace DeadRoomEnemy {
// The type code of the enemy with the largest max HP among the list's enemies (ties keep the
// earlier; no stats weigh 0); empty without an enemy.
std::string SelectEnemyCode(const std::vector<domain::Creature*>* creatures);
// The fallback group shows instead of a portrait.
inline bool ShouldShowFallback(const std::string& enemyCode, bool nonCombatDeath) { return nonCombatDeath || enemyCode.empty(); }
}  // namespace DeadRoomEnemy

}  // namespace cb::run
