#pragma once
// Carries one battle's events to its handlers: each handler is awaited to completion before the
// next, so the order of the list is the order in which the rules of one step take effect. The
// token is checked before every handler. Reactive events (BattleEvent values above 99) count
// while their dispatch is open; the one that would be the seventeenth open at the same time is
// dropped with an error line (a guard against endless chains of reactions). Phase events are
// never counted and never refused. Fire may be re-entered from inside a handler. A handler is
// not called for an event it declines (IBattleEventHandler::Handles, asked once here); the
// token is still checked at its place.

#include <array>
#include <cstdint>
#include <vector>

#include "battle/loop/BattleEvent.h"
#include "platform/async/KeptBlocks.h"

namespace cb::battle {

// A bus is made per battle: its storage, and its lists' (the handlers and the routes), are kept
// per thread for the next battle's.
class BattleEventBus : public platform::async::KeptStorage<BattleEventBus, 2> {
public:
    static constexpr int32_t MaxReactiveDepth = 16;

    // The handlers are kept, in order, for the bus's life (not owned).
    explicit BattleEventBus(std::vector<IBattleEventHandler*> handlers = {});
    ~BattleEventBus();
    BattleEventBus(const BattleEventBus&) = delete;
    BattleEventBus& operator=(const BattleEventBus&) = delete;

    // The payload and the token are copied only when a handler waits.
    platform::async::Task<void> Fire(BattleEvent event, const BattleEventCtx& ctx, const platform::async::CancellationToken& ct);
    static bool IsReactive(BattleEvent event) { return static_cast<int32_t>(event) > 99; }

    const std::vector<IBattleEventHandler*>& Handlers() const { return _handlers; }
    int32_t ReactiveDepth() const { return _reactiveDepth; }

private:
    // Runs the handlers one after another without a coroutine while each completes at once; the
    // first that waits hands the rest to Continue.
    platform::async::Task<void> Dispatch(BattleEvent event, const BattleEventCtx& ctx, const platform::async::CancellationToken& ct);
    // Goes on after the route's handler before `next` completed.
    platform::async::Task<void> Continue(platform::async::Task<void> pending, size_t next, BattleEvent event, BattleEventCtx ctx,
                               platform::async::CancellationToken ct, bool reactive);

    // The handlers one event calls, in list order: a run of _calls. The token is checked before
    // each of them; slots passed by between two called handlers need no check of their own
    // (nothing runs between), so only slots after the last called one (or any slot, when none is
    // called) add one check at the end.
    struct Route {
        uint32_t Begin = 0;
        uint32_t End = 0;
        bool CheckAtEnd = false;
    };
    static constexpr size_t kRoutes = 22;  // 12 phase events, 9 reactive ones, any other value
    static size_t RouteOf(BattleEvent event);
    struct LaidRoutes;

    std::vector<IBattleEventHandler*> _handlers;  // fixed for the bus's life
    std::vector<uint32_t> _calls;  // every route's handler indices, one route after another
    std::array<Route, kRoutes> _routes;
    int32_t _reactiveDepth = 0;
};

}  // namespace cb::battle
