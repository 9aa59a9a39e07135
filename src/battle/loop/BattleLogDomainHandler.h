#pragma once
// The battle log's part of each battle step, in two slots of the handler list: the opening slot
// (first) writes a round's or a phase's divider before every other reaction to its start, the
// closing slot (last) after every other reaction to its end. From BattleStart to BattleEnd the
// handler also listens to the observer hub's battle triggers and logs applied buffs, discarded
// cards and hand selections. A second BattleStart replaces the subscription; Unsubscribe also
// serves a battle that ended without BattleEnd.

#include <string>
#include <string_view>

#include "battle/loop/BattleEvent.h"
#include "platform/base/Subscription.h"

namespace cb::domain {
struct BattleTriggerEvent;
class IBattleLogService;
}  // namespace cb::domain

namespace cb::battle {

class IBattleLoopContext;

class BattleLogDomainHandler {
    static constexpr BattleEventSet kOpensOn{BattleEvent::BattleStart, BattleEvent::TurnStart, BattleEvent::SpiritTurnStart,
                                             BattleEvent::BuddyTurnStart, BattleEvent::EnemyTurnStart};
    static constexpr BattleEventSet kClosesOn{BattleEvent::PlayerTurnEnd, BattleEvent::TurnEnd, BattleEvent::BattleEnd};

public:
    // The opening slot writes the start dividers (and opens the battle), the closing slot the
    // end dividers (and closes it); every other event passes both by.
    class Slot final : public DeclaredEventsHandler {
    public:
        Slot(BattleLogDomainHandler& owner, bool opening)
            : DeclaredEventsHandler(opening ? kOpensOn : kClosesOn), _owner(owner), _opening(opening) {}
        BattleLogDomainHandler& Owner() const { return _owner; }
        bool IsOpening() const { return _opening; }
        platform::async::Task<void> Handle(BattleEvent event, const BattleEventCtx& ctx, const platform::async::CancellationToken& ct) override;

    private:
        BattleLogDomainHandler& _owner;
        const bool _opening;
    };

    explicit BattleLogDomainHandler(IBattleLoopContext& context);
    BattleLogDomainHandler(const BattleLogDomainHandler&) = delete;
    BattleLogDomainHandler& operator=(const BattleLogDomainHandler&) = delete;
    // Points the handler at another context, between battles.
    void Rebind(IBattleLoopContext& context) { _context = &context; }

    Slot& Opening() { return _openingSlot; }
    Slot& Closing() { return _closingSlot; }

    void Subscribe();
    void Unsubscribe();
    bool IsSubscribed() const { return _triggerSub.IsActive(); }

    static bool OpensOn(BattleEvent event) { return kOpensOn.Contains(event); }
    static bool ClosesOn(BattleEvent event) { return kClosesOn.Contains(event); }

    void HandleOpening(BattleEvent event, const BattleEventCtx& ctx);
    void HandleClosing(BattleEvent event);
    void OnBattleTrigger(const domain::BattleTriggerEvent& trigger);

private:
    int32_t TurnNumber() const;
    // A divider of a fixed text; one of a text with one number (the log formats it when read).
    static void Divider(domain::IBattleLogService& log, std::string_view key);
    static void FormattedDivider(domain::IBattleLogService& log, std::string_view key, int32_t number);

    IBattleLoopContext* _context;
    Subscription _triggerSub;
    Slot _openingSlot;
    Slot _closingSlot;
};

}  // namespace cb::battle
