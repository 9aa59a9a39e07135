#include "run/context/BuddyRosterPort.h"

#include "run/context/HeadlessBattleContext.h"

namespace cb::run {

BuddyBattleHandler::Services HeadlessRosterServices(HeadlessBattleContext& context, const IRunPlayerRecords* records,
                                                    tables::SpecLookup* lookup, core::IRandomSource* shuffle) {
    BuddyBattleHandler::Services services;
    services.Context = &context;
    services.RunData = context.GameUserData();
    services.Records = records;
    services.Lookup = lookup;
    services.Battle = context.BattleHandler();
    services.Hands = &context.CardTable();
    services.ShuffleRandom = shuffle;
    services.SetActiveCaster = [&context](domain::Creature* caster) { context.SetActiveCaster(caster); };
    return services;
}

async::Task<void> BuddyRosterPort::StagePlayerFront(async::CancellationToken ct) {
    if (ct.IsCancellationRequested()) return async::Task<void>::FromCanceled(ct);
    return roster_.StagePlayerFront();
}

async::Task<void> BuddyRosterPort::StageNextRoundFirstActor(async::CancellationToken ct) {
    if (ct.IsCancellationRequested()) return async::Task<void>::FromCanceled(ct);
    return roster_.StageNextRoundFirstActor();
}

}  // namespace cb::run
