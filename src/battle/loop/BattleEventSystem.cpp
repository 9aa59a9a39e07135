#include "battle/loop/BattleEventSystem.h"

#include <stdexcept>
#include <vector>

#include "battle/loop/AutoPlayDomainHandler.h"
#include "battle/loop/BattleLogDomainHandler.h"
#include "battle/loop/BuddyDomainHandler.h"
#include "battle/loop/BuffsDomainHandler.h"
#include "battle/loop/CardsDomainHandler.h"
#include "battle/loop/RelicsDomainHandler.h"
#include "battle/loop/ShieldDomainHandler.h"
#include "battle/loop/SpiritsDomainHandler.h"
#include "battle/table/KeptBattleLists.h"
#include "platform/async/KeptBlocks.h"
#include "platform/base/PerThread.h"

namespace cb::battle {
namespace {

// Every battle makes its handlers anew: the storage is kept per thread for the next battle's.
class DomainHandlers final : public IBattleHandlerSet, public platform::async::KeptStorage<DomainHandlers, 2> {
public:
    explicit DomainHandlers(IBattleLoopContext& context)
        : Log(context), Buffs(context), Relics(context), Cards(context), Spirits(context), Buddies(context), Shields(context), AutoPlay(context) {}

    void ReleaseBattle() override { Log.Unsubscribe(); }
    // The handlers keep nothing of a battle beyond the log's subscription: their lists are
    // snapshots refilled before each use.
    bool StartOver() override {
        ReleaseBattle();
        return true;
    }
    bool Rebind(IBattleLoopContext& context) override {
        Log.Rebind(context);
        Buffs.Rebind(context);
        Relics.Rebind(context);
        Cards.Rebind(context);
        Spirits.Rebind(context);
        Buddies.Rebind(context);
        Shields.Rebind(context);
        AutoPlay.Rebind(context);
        return true;
    }

    // In storage an earlier battle's bus kept, when there is some.
    std::vector<IBattleEventHandler*> InOrder() {
        std::vector<IBattleEventHandler*> order;
        KeptBattleLists<IBattleEventHandler*>::Lend(order, kCount);
        order.assign({&Log.Opening(), &Buffs, &Relics, &Cards, &Spirits, &Buddies, &Shields, &AutoPlay, &Log.Closing()});
        return order;
    }
    static constexpr size_t kCount = 9;

    BattleLogDomainHandler Log;
    BuffsDomainHandler Buffs;
    RelicsDomainHandler Relics;
    CardsDomainHandler Cards;
    SpiritsDomainHandler Spirits;
    BuddyDomainHandler Buddies;
    ShieldDomainHandler Shields;
    AutoPlayDomainHandler AutoPlay;
};

// The loop an ended context of this thread gave back, started over, for the next context's.
struct SpareLoop {
    std::shared_ptr<IBattleLoop> Loop;
};

}  // namespace

void BattleEventSystem::GiveBack(std::shared_ptr<IBattleLoop> loop) {
    SpareLoop* spare = cb::detail::PerThread<SpareLoop>::Get();
    if (spare && !spare->Loop) spare->Loop = std::move(loop);
}

std::shared_ptr<IBattleLoop> BattleEventSystem::Take(IBattleLoopContext& context) {
    SpareLoop* spare = cb::detail::PerThread<SpareLoop>::Get();
    if (!spare || !spare->Loop) return nullptr;
    std::shared_ptr<IBattleLoop> loop = std::move(spare->Loop);
    // Only Create's loops are given back.
    if (!static_cast<BattleLoop&>(*loop).Rebind(context)) return nullptr;
    return loop;
}

std::unique_ptr<BattleLoop> BattleEventSystem::Create(IBattleLoopContext& context) {
    auto handlers = std::make_unique<DomainHandlers>(context);
    auto bus = std::make_unique<BattleEventBus>(handlers->InOrder());
    return std::make_unique<BattleLoop>(context, std::move(bus), std::move(handlers));
}

BattleLoopFactory BattleEventSystem::Factory() {
    return [](domain::IBattleContext& context, GameBattleHandler&) -> std::unique_ptr<IBattleLoop> {
        auto* loopContext = dynamic_cast<IBattleLoopContext*>(&context);
        if (!loopContext) throw std::invalid_argument("[BattleEventSystem] the battle's context is no loop context");
        return Create(*loopContext);
    };
}

}  // namespace cb::battle
