#include "battle/loop/BattleEventBus.h"

#include <string>
#include <utility>

#include "platform/base/Log.h"

namespace cb::battle {

BattleEventBus::BattleEventBus(std::vector<IBattleEventHandler*> handlers) : _handlers(std::move(handlers)) {}

async::Task<void> BattleEventBus::Fire(BattleEvent event, BattleEventCtx ctx, async::CancellationToken ct) {
    if (!IsReactive(event)) return Dispatch(event, std::move(ctx), std::move(ct));
    if (_reactiveDepth >= MaxReactiveDepth) {
        log::Error("[BattleEventBus] 반응형 재진입 한도(" + std::to_string(MaxReactiveDepth) + ") 초과 — " +
                   std::string(ToString(event)) + " 발화 중단(무한 연쇄 방어)");
        return async::Task<void>::CompletedTask();
    }
    return Dispatch(event, std::move(ctx), std::move(ct));
}

async::Task<void> BattleEventBus::Dispatch(BattleEvent event, BattleEventCtx ctx, async::CancellationToken ct) {
    // Counted before the first handler runs, so a reaction raised synchronously inside it sees
    // this dispatch as open.
    const bool reactive = IsReactive(event);
    if (reactive) ++_reactiveDepth;
    struct Restore {
        int32_t* depth;
        ~Restore() {
            if (depth) --*depth;
        }
    } restore{reactive ? &_reactiveDepth : nullptr};
    for (IBattleEventHandler* handler : _handlers) {
        ct.ThrowIfCancellationRequested();
        if (!handler) continue;
        auto task = handler->Handle(event, ctx, ct);
        co_await task;
    }
}

}  // namespace cb::battle
