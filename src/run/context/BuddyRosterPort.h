#pragma once
// The run's ally roster (BuddyBattleHandler) as the battle loop reaches it. The staging steps
// take the loop's token: one that is already cancelled does not stage.

#include "battle/loop/IBattleLoopContext.h"
#include "run/field/BuddyBattleHandler.h"

namespace cb::run {

class HeadlessBattleContext;

// The run roster's services over a headless battle: its run data, loop, card table and active
// caster, with the records, tables and shuffle source given.
BuddyBattleHandler::Services HeadlessRosterServices(HeadlessBattleContext& context, const IRunPlayerRecords* records,
                                                    catalog::SpecLookup* lookup, core::IRandomSource* shuffle);

class BuddyRosterPort final : public battle::IAllyRoster {
public:
    explicit BuddyRosterPort(BuddyBattleHandler& roster) : roster_(roster) {}

    void ResetForBattle() override { roster_.ResetForBattle(); }
    const domain::AllyRoundOrder::Order& LatchAllyOrder() override { return roster_.LatchAllyOrder(); }
    std::string GetDisplayName(std::string_view buddyCode) const override { return roster_.GetDisplayName(buddyCode); }
    platform::async::Task<void> StagePlayerFront(platform::async::CancellationToken ct) override;
    platform::async::Task<void> StageNextRoundFirstActor(platform::async::CancellationToken ct) override;
    platform::async::Task<void> BeginBuddyTurn(std::string buddyCode, platform::async::CancellationToken ct) override {
        return roster_.BeginBuddyTurn(std::move(buddyCode), std::move(ct));
    }
    void ReleaseActiveTurn() override { roster_.ReleaseActiveTurn(); }
    void ExpireRoundBonusMana() override { roster_.ExpireRoundBonusMana(); }
    const std::vector<domain::Creature*>& Residents() const override { return roster_.Residents(); }

private:
    BuddyBattleHandler& roster_;
};

}  // namespace cb::run
