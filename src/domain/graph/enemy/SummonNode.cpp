/*
 * Checks the room, loads the enemy's definition, then checks the room again before asking the
 * battle's summoner to spawn. The living count is taken afresh because loading can suspend the
 * coroutine and the room may change meanwhile. Cancellation during the frame yield or the closing
 * wait is swallowed, and the token is tested after the load and after the summoning.
 */
#include "domain/graph/enemy/SummonNode.h"

#include <algorithm>

#include "domain/creature/IBattleContext.h"
#include "domain/graph/enemy/EnemyLookup.h"
#include "domain/graph/enemy/EnemyRoom.h"
#include "domain/graph/enemy/IEnemySummoner.h"
#include "platform/async/Awaitables.h"
#include "platform/async/OperationCanceledException.h"
#include "tables/behavior/BehaviorClassBuilder.h"
#include "text/language/ExtensionLocalization.h"

namespace cb::domain {

namespace tb = ::cb::tables;

const tb::BehaviorClassInfo& SummonNode::StaticClass() {
    static const tb::BehaviorClassInfo info = tb::BehaviorClassBuilder<SummonNode>("SummonNode", "cb::domain::SummonNode")
                                                  .Root(MoveNode::StaticRoot())
                                                  .Field("SummonCode", &SummonNode::SummonCode)
                                                  .Field("SpawnCount", &SummonNode::SpawnCount)
                                                  .Field("MaxSummonCount", &SummonNode::MaxSummonCount)
                                                  .Field("WaitTime", &SummonNode::WaitTime)
                                                  .Build();
    return info;
}

std::string SummonNode::ActionName(IBattleContext*) const { return text::ExtensionLocalization::Localize(NameKey); }
std::string SummonNode::ActionDesc(IBattleContext*) const { return text::ExtensionLocalization::Localize(DescKey); }
void SummonNode::ActionNameInto(IBattleContext*, std::string& out) const { text::ExtensionLocalization::LocalizeInto(NameKey, out); }
void SummonNode::ActionDescInto(IBattleContext*, std::string& out) const { text::ExtensionLocalization::LocalizeInto(DescKey, out); }

namespace {
// Only cancellation is swallowed; another exception still reaches the awaiting caller.
platform::async::Task<void> NextFrameQuietly(platform::async::CancellationToken ct) {
    try {
        co_await platform::async::NextFrame(ct);
    } catch (const platform::async::OperationCanceledException&) {
    }
}
platform::async::Task<void> DelayQuietly(double seconds, platform::async::CancellationToken ct) {
    try {
        co_await platform::async::Delay(seconds, platform::async::DelayType::Scaled, ct);
    } catch (const platform::async::OperationCanceledException&) {
    }
}
}  // namespace

platform::async::Task<void> SummonNode::OnExecuteAsync(Creature&, IBattleContext* context, platform::async::CancellationToken ct) {
    // Captures the context pointer rather than a number, so a call counts the room as it is at
    // that moment.
    auto living = [context] { return static_cast<int32_t>(EnemyRoom::AliveList(context).Get().size()); };
    if (living() >= MaxSummonCount || SummonCode.empty()) {
        auto yielding = NextFrameQuietly(ct);
        co_await std::move(yielding);
        co_return;
    }
    // Temporaries stay out of co_await expressions (GCC 12 may destroy them twice).
    auto loading = EnemyLookup::EnemyAsync(SummonCode, context, ct);
    // Held in the coroutine's frame, the shared pointer keeps the definition alive while Summon
    // works with the reference it is given.
    const std::shared_ptr<EnemyDefinition> definition = co_await std::move(loading);
    if (!definition || ct.IsCancellationRequested()) co_return;
    // With a limit of 3, two living enemies and SpawnCount 4, min(4, 1) summons one. The result is
    // below 1 when the room filled up during the load or SpawnCount is not positive.
    const int32_t count = std::min(SpawnCount, MaxSummonCount - living());
    if (count < 1) co_return;
    // A battle without a summoner ends the action with no spawn and no closing wait.
    IEnemySummoner* summoner = context ? context->Summoner() : nullptr;
    if (!summoner) co_return;
    auto summoning = summoner->Summon(*definition, count, WaitTime, ct);
    co_await std::move(summoning);
    if (ct.IsCancellationRequested()) co_return;
    // This pause follows the whole group and is separate from the WaitTime handed to Summon.
    auto waiting = DelayQuietly(WaitTime, ct);
    co_await std::move(waiting);
}

}  // namespace cb::domain
