#pragma once
// Carries one battle's events to its handlers: each handler is awaited to completion before the
// next, so the order of the list is the order in which the rules of one step take effect. The
// token is checked before every handler. Reactive events (BattleEvent values above 99) count
// while their dispatch is open; the one that would be the seventeenth open at the same time is
// dropped with an error line (a guard against endless chains of reactions). Phase events are
// never counted and never refused. Fire may be re-entered from inside a handler. A handler is
// not called for an event it declines (IBattleEventHandler::Handles, asked once here); the
// token is still checked at its place.

#include <cstdint>
#include <vector>

#include "battle/loop/BattleEvent.h"

namespace cb::battle {

class BattleEventBus {
public:
    static constexpr int32_t MaxReactiveDepth = 16;

    // The handlers are kept, in order, for the bus's life (not owned).
    explicit BattleEventBus(std::vector<IBattleEventHandler*> handlers = {});

    async::Task<void> Fire(BattleEvent event, BattleEventCtx ctx, async::CancellationToken ct);
    static bool IsReactive(BattleEvent event) { return static_cast<int32_t>(event) > 99; }

    const std::vector<IBattleEventHandler*>& Handlers() const { return _handlers; }
    int32_t ReactiveDepth() const { return _reactiveDepth; }

private:
    // Runs the handlers one after another without a coroutine while each completes at once; the
    // first that waits hands the rest to Continue.
    async::Task<void> Dispatch(BattleEvent event, const BattleEventCtx& ctx, const async::CancellationToken& ct);
    // The handler's task, or a failed one when it throws instead.
    static async::Task<void> Call(IBattleEventHandler& handler, BattleEvent event, const BattleEventCtx& ctx,
                                  const async::CancellationToken& ct);
    async::Task<void> Continue(async::Task<void> pending, size_t next, BattleEvent event, BattleEventCtx ctx,
                               async::CancellationToken ct, bool reactive);

    // The bit of an event in a handler's wish list; events outside the known ranges share one
    // bit that every handler has.
    static uint32_t EventBit(BattleEvent event);
    bool Wants(size_t handler, uint32_t eventBit) const { return (_wants[handler] & eventBit) != 0; }

    const std::vector<IBattleEventHandler*> _handlers;
    std::vector<uint32_t> _wants;  // per handler: the bits of the events it handles
    int32_t _reactiveDepth = 0;
};

}  // namespace cb::battle
