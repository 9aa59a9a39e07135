#pragma once
// Root of the room reward classes (classes named BootyBehavior... or BootyBh...); a reward row's
// behaviour cell is an array, of which the reward uses the first. Read from behaviour JSON by
// "$type" (see tables/behavior/BehaviorJsonContract.h); each concrete class has a parameterless
// constructor and registers its field table at start-up.
//
// A take: the screen calls TakeStart when the player taps the slot; the behaviour grants through
// the run reward use cases and tells the screen, when they are over, whether the slot was taken
// (TakeEnd) or given back (TakeCancel). TakeStart returns at once; what it waits for runs as a
// task on the frame loop. Behaviour objects belong to the shared reward of the table load, so a
// take keeps what it needs (screen, slot, context) in its own task, never in the object: two
// takes of one reward never see each other's screen.

#include <cstdint>
#include <functional>
#include <string_view>

#include "domain/relic/IBootyView.h"
#include "platform/async/CancellationToken.h"
#include "platform/async/Task.h"
#include "tables/behavior/BehaviorObject.h"

namespace cb::domain {

class Card;
class IBattleContext;

class BootyBehavior : public ::cb::tables::BehaviorObject {
    CB_BEHAVIOR_ROOT()
public:
    using Ct = ::cb::platform::async::CancellationToken;
    // A choice: yields the chosen card, or null when the player backed out.
    using PickFunc = std::function<::cb::platform::async::Task<Card*>(Ct)>;

    ~BootyBehavior() override = default;

    // Starts the reward for the slot of the screen. The base ends it at once (TakeEnd).
    virtual void TakeStart(IBootyView* uiBooty, IBootySlot* bootyStruct, IBattleContext* context);
    // Accepts a count the map gives the slot; the base refuses (false) and changes nothing.
    virtual bool TryOverrideCount(int32_t count);
    // Whether the reward hands out that run currency (false but for the run-currency grant).
    virtual bool GrantsCurrency(std::string_view /*currencyCode*/) const { return false; }

    // ---- the steps the members share
    static void TakeEnd(IBootyView* uiBooty, IBootySlot* bootyStruct);
    static void TakeCancel(IBootyView* uiBooty, IBootySlot* bootyStruct);
    // Ends the slot as taken once effect is over (a cancelled effect just ends the wait; any other
    // failure is logged), while the screen lives. Starts at once, without waiting.
    static void TakeEndAfter(::cb::platform::async::Task<void> effect, IBootyView* uiBooty, IBootySlot* bootyStruct);
    // Runs the choice with the screen's destroy token; a chosen card ends the slot as taken, none
    // (also a cancelled or failed choice, the failure logged) gives it back, while the screen lives.
    static void TakeAfterPick(PickFunc pick, IBootyView* uiBooty, IBootySlot* bootyStruct);
    // Tells every relic of the run, in order and without waiting, that a room reward put the card
    // into the run deck (a failure is logged, naming this step).
    static void FireBootyCardGetRelics(Card* card, IBattleContext* context, Ct ct);

    // The card choices' onGranted: tells the relics of each card the choice put into the deck,
    // with the screen's destroy token while the screen lives (no token after); nothing without a
    // context.
    static std::function<void(Card&)> OnSelectCard(IBootyView* uiBooty, IBattleContext* context, Ct destroyToken);

    // The screen's destroy token; none without a screen.
    static Ct TokenOf(const IBootyView* uiBooty);
    // The screen can still be told: the token taken from it is not cancelled and it is alive.
    static bool IsLive(const IBootyView* uiBooty, const Ct& destroyToken);

protected:
    BootyBehavior() = default;
};

}  // namespace cb::domain
