/*
 * Wires a headless battle's parts into the roster's services and guards the two staging steps
 * against a cancelled token.
 */
#include "run/context/BuddyRosterPort.h"

#include "run/context/HeadlessBattleContext.h"

namespace cb::run {

BuddyBattleHandler::Services HeadlessRosterServices(HeadlessBattleContext& context, const IRunPlayerRecords* records,
                                                    catalog::SpecLookup* lookup, core::IRandomSource* shuffle) {
    BuddyBattleHandler::Services services;
    services.Context = &context;
    services.RunData = context.GameUserData();
    services.Records = records;
    services.Lookup = lookup;
    services.Battle = context.BattleHandler();
    services.Hands = &context.CardTable();
    services.ShuffleRandom = shuffle;
    // Captures the context by reference, and the other services point into it too, so the context
    // must outlive whatever uses them.
    services.SetActiveCaster = [&context](domain::Creature* caster) { context.SetActiveCaster(caster); };
    return services;
}

platform::async::Task<void> BuddyRosterPort::StagePlayerFront(platform::async::CancellationToken ct) {
    // Checked once, before the start: the roster's step takes no token, so a later cancellation
    // does not reach it from here.
    if (ct.IsCancellationRequested()) return platform::async::Task<void>::FromCanceled(ct);
    return roster_.StagePlayerFront();
}

platform::async::Task<void> BuddyRosterPort::StageNextRoundFirstActor(platform::async::CancellationToken ct) {
    if (ct.IsCancellationRequested()) return platform::async::Task<void>::FromCanceled(ct);
    return roster_.StageNextRoundFirstActor();
}

}  // namespace cb::run
