#include "battle/loop/BattleEventBus.h"

#include <algorithm>
#include <bit>
#include <exception>
#include <string>
#include <utility>

#include "battle/table/KeptBattleLists.h"
#include "platform/base/Log.h"
#include "platform/base/PerThread.h"

namespace cb::battle {

namespace {

// The handler's task, or a failed one when it throws instead. Inlined into the dispatch loop: it
// runs once per called handler.
[[gnu::always_inline]] inline platform::async::Task<void> Call(IBattleEventHandler& handler, BattleEvent event, const BattleEventCtx& ctx,
                                                     const platform::async::CancellationToken& ct) {
    try {
        return handler.Handle(event, ctx, ct);
    } catch (...) {
        // A handler that throws instead of failing its task fails the dispatch the same way.
        return platform::async::Task<void>::FromException(std::current_exception());
    }
}

}  // namespace

size_t BattleEventBus::RouteOf(BattleEvent event) {
    static_assert(BattleEventSet::kKnown + 1 == kRoutes);
    return BattleEventSet::PlaceOf(event);  // any other value takes the last route
}

// The routes laid out last on this thread and what they were laid out from: one handler's word
// per handler (its events, with kPresent for a handler that is there). Every battle builds its
// bus over the same handlers, so most buses copy these instead of laying them out anew.
struct BattleEventBus::LaidRoutes {
    static constexpr uint32_t kPresent = 1u << 31;
    static_assert(BattleEventSet::kKnown < 31, "an event's bit never meets the presence bit");
    std::vector<uint32_t> From;
    std::vector<uint32_t> Calls;
    std::array<Route, kRoutes> Routes{};
};

BattleEventBus::BattleEventBus(std::vector<IBattleEventHandler*> handlers) : _handlers(std::move(handlers)) {
    // One list for every route, sized for the most and cut to what the routes use: a bus is built
    // per battle, so its routes cost one allocation. Each handler is asked for its events once;
    // the answers wait at the list's end, past room for every route's entries. The routes are
    // laid out by counting: each handler's events are walked twice (to size the routes, then to
    // place its index), so the cost follows the entries, not handlers times routes, and within a
    // route the indices stay in list order. The layout follows from the answers alone, so answers
    // equal to the last layout's on this thread take its routes as they are.
    constexpr uint32_t present = LaidRoutes::kPresent;
    const size_t count = _handlers.size();
    KeptBattleLists<uint32_t>::Lend(_calls, count * (kRoutes + 1));
    _calls.resize(count * (kRoutes + 1));
    uint32_t* calls = _calls.data();
    uint32_t* const events = calls + count * kRoutes;
    for (size_t i = 0; i < count; ++i)
        events[i] = _handlers[i] ? BattleEventSet::FromBits(_handlers[i]->HandledEvents().Bits()).Bits() | present : 0;
    LaidRoutes* last = cb::detail::PerThread<LaidRoutes>::Get();
    if (last && last->From.size() == count && std::equal(events, events + count, last->From.begin())) {
        std::copy(last->Calls.begin(), last->Calls.end(), calls);
        _routes = last->Routes;
        _calls.resize(last->Calls.size());
        return;
    }
    constexpr size_t other = kRoutes - 1;  // any value outside the known ranges reaches every handler
    std::array<uint32_t, kRoutes> next{};  // first each route's size, then where its next entry goes
    for (size_t i = 0; i < count; ++i) {
        for (uint32_t bits = events[i] & ~present; bits != 0; bits &= bits - 1) ++next[static_cast<size_t>(std::countr_zero(bits))];
        if (events[i] & present) ++next[other];
    }
    uint32_t used = 0;
    for (size_t route = 0; route < kRoutes; ++route) {
        _routes[route].Begin = used;
        used += next[route];
        next[route] = _routes[route].Begin;
    }
    for (size_t i = 0; i < count; ++i) {
        for (uint32_t bits = events[i] & ~present; bits != 0; bits &= bits - 1)
            calls[next[static_cast<size_t>(std::countr_zero(bits))]++] = static_cast<uint32_t>(i);
        if (events[i] & present) calls[next[other]++] = static_cast<uint32_t>(i);
    }
    for (size_t route = 0; route < kRoutes; ++route) {
        Route& into = _routes[route];
        into.End = next[route];
        into.CheckAtEnd = into.Begin == into.End ? count != 0 : calls[into.End - 1] + 1 < count;
    }
    if (last) {
        last->From.assign(events, events + count);
        last->Calls.assign(calls, calls + used);
        last->Routes = _routes;
    }
    _calls.resize(used);
}

BattleEventBus::~BattleEventBus() {
    KeptBattleLists<IBattleEventHandler*>::Keep(_handlers);
    KeptBattleLists<uint32_t>::Keep(_calls);
}

platform::async::Task<void> BattleEventBus::Fire(BattleEvent event, const BattleEventCtx& ctx, const platform::async::CancellationToken& ct) {
    if (!IsReactive(event)) return Dispatch(event, ctx, ct);
    if (_reactiveDepth >= MaxReactiveDepth) {
        log::Error("[BattleEventBus] 반응형 재진입 한도(" + std::to_string(MaxReactiveDepth) + ") 초과 — " +
                   std::string(ToString(event)) + " 발화 중단(무한 연쇄 방어)");
        return platform::async::Task<void>::CompletedTask();
    }
    return Dispatch(event, ctx, ct);
}

platform::async::Task<void> BattleEventBus::Dispatch(BattleEvent event, const BattleEventCtx& ctx, const platform::async::CancellationToken& ct) {
    // Counted before the first handler runs, so a reaction raised inside it sees this dispatch
    // as open.
    const bool reactive = IsReactive(event);
    const Route& route = _routes[RouteOf(event)];
    if (reactive) ++_reactiveDepth;
    for (size_t k = route.Begin; k < route.End; ++k) {
        if (ct.IsCancellationRequested()) {
            if (reactive) --_reactiveDepth;
            return platform::async::Task<void>::FromCanceled(ct);
        }
        // Built in place: no task is moved for a handler that completes at once.
        platform::async::Task<void> step = Call(*_handlers[_calls[k]], event, ctx, ct);
        if (step.IsCompletedSuccessfully()) continue;
        if (step.IsCompleted()) {
            // A failure or a cancellation ends the dispatch; the caller observes it.
            if (reactive) --_reactiveDepth;
            return step;
        }
        return Continue(std::move(step), k + 1, event, ctx, ct, reactive);
    }
    if (reactive) --_reactiveDepth;
    if (route.CheckAtEnd && ct.IsCancellationRequested()) return platform::async::Task<void>::FromCanceled(ct);
    return platform::async::Task<void>::CompletedTask();
}

platform::async::Task<void> BattleEventBus::Continue(platform::async::Task<void> pending, size_t next, BattleEvent event, BattleEventCtx ctx,
                                           platform::async::CancellationToken ct, bool reactive) {
    struct Restore {
        int32_t* depth;
        ~Restore() {
            if (depth) --*depth;
        }
    } restore{reactive ? &_reactiveDepth : nullptr};
    // Nothing here catches: a cancelled handler ends the dispatch without a throw.
    co_await platform::async::PassCancel(pending);
    const Route& route = _routes[RouteOf(event)];
    for (size_t k = next; k < route.End; ++k) {
        ct.ThrowIfCancellationRequested();
        auto step = _handlers[_calls[k]]->Handle(event, ctx, ct);
        co_await platform::async::PassCancel(step);
    }
    if (route.CheckAtEnd) ct.ThrowIfCancellationRequested();
}

}  // namespace cb::battle
