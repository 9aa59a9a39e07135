#include "domain/graph/enemy/SummonNode.h"

#include <algorithm>

#include "domain/creature/IBattleContext.h"
#include "domain/graph/enemy/EnemyLookup.h"
#include "domain/graph/enemy/EnemyRoom.h"
#include "domain/graph/enemy/IEnemySummoner.h"
#include "platform/async/Awaitables.h"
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

std::string SummonNode::ActionName() const { return text::ExtensionLocalization::Localize(NameKey); }
std::string SummonNode::ActionDesc() const { return text::ExtensionLocalization::Localize(DescKey); }

async::Task<void> SummonNode::OnExecuteAsync(Creature&, IBattleContext* context, async::CancellationToken ct) {
    auto living = [context] { return static_cast<int32_t>(EnemyRoom::AliveEnemies(context).size()); };
    if (living() >= MaxSummonCount || SummonCode.empty()) {
        co_await AwaitQuietly([](async::CancellationToken token) -> async::Task<void> { co_await async::NextFrame(token); }(ct));
        co_return;
    }
    const std::shared_ptr<EnemyDefinition> definition = co_await EnemyLookup::EnemyAsync(SummonCode, context, ct);
    if (!definition || ct.IsCancellationRequested()) co_return;
    const int32_t count = std::min(SpawnCount, MaxSummonCount - living());
    if (count < 1) co_return;
    IEnemySummoner* summoner = context ? context->Summoner() : nullptr;
    if (!summoner) co_return;
    co_await summoner->Summon(*definition, count, WaitTime, ct);
    if (ct.IsCancellationRequested()) co_return;
    co_await AwaitQuietly([](double seconds, async::CancellationToken token) -> async::Task<void> {
        co_await async::Delay(seconds, async::DelayType::Scaled, token);
    }(WaitTime, ct));
}

}  // namespace cb::domain
