#include "battle/loop/BattleEventBus.h"

#include <exception>
#include <string>
#include <utility>

#include "platform/base/Log.h"

namespace cb::battle {

namespace {

constexpr int32_t kPhaseEvents = 12;     // BattleStart .. BattleEnd
constexpr int32_t kFirstReactive = 100;  // DamageDealt
constexpr int32_t kReactiveEvents = 9;   // DamageDealt .. HandCardSelectPick
constexpr uint32_t kOtherEvents = 1u << 31;
static_assert(kPhaseEvents + kReactiveEvents < 31);

}  // namespace

uint32_t BattleEventBus::EventBit(BattleEvent event) {
    const auto value = static_cast<int32_t>(event);
    if (value >= 0 && value < kPhaseEvents) return 1u << value;
    if (value >= kFirstReactive && value < kFirstReactive + kReactiveEvents)
        return 1u << (kPhaseEvents + value - kFirstReactive);
    return kOtherEvents;
}

BattleEventBus::BattleEventBus(std::vector<IBattleEventHandler*> handlers) : _handlers(std::move(handlers)) {
    _wants.reserve(_handlers.size());
    for (IBattleEventHandler* handler : _handlers) {
        uint32_t wants = kOtherEvents;
        if (handler) {
            for (int32_t value = 0; value < kPhaseEvents; ++value)
                if (handler->Handles(static_cast<BattleEvent>(value))) wants |= 1u << value;
            for (int32_t i = 0; i < kReactiveEvents; ++i)
                if (handler->Handles(static_cast<BattleEvent>(kFirstReactive + i))) wants |= 1u << (kPhaseEvents + i);
        }
        _wants.push_back(wants);
    }
}

async::Task<void> BattleEventBus::Fire(BattleEvent event, BattleEventCtx ctx, async::CancellationToken ct) {
    if (!IsReactive(event)) return Dispatch(event, ctx, ct);
    if (_reactiveDepth >= MaxReactiveDepth) {
        log::Error("[BattleEventBus] 반응형 재진입 한도(" + std::to_string(MaxReactiveDepth) + ") 초과 — " +
                   std::string(ToString(event)) + " 발화 중단(무한 연쇄 방어)");
        return async::Task<void>::CompletedTask();
    }
    return Dispatch(event, ctx, ct);
}

async::Task<void> BattleEventBus::Call(IBattleEventHandler& handler, BattleEvent event, const BattleEventCtx& ctx,
                                       const async::CancellationToken& ct) {
    try {
        return handler.Handle(event, ctx, ct);
    } catch (...) {
        // A handler that throws instead of failing its task fails the dispatch the same way.
        return async::Task<void>::FromException(std::current_exception());
    }
}

async::Task<void> BattleEventBus::Dispatch(BattleEvent event, const BattleEventCtx& ctx, const async::CancellationToken& ct) {
    // Counted before the first handler runs, so a reaction raised inside it sees this dispatch
    // as open.
    const bool reactive = IsReactive(event);
    const uint32_t bit = EventBit(event);
    if (reactive) ++_reactiveDepth;
    for (size_t i = 0; i < _handlers.size(); ++i) {
        if (ct.IsCancellationRequested()) {
            if (reactive) --_reactiveDepth;
            return async::Task<void>::FromCanceled(ct);
        }
        if (!_handlers[i] || !Wants(i, bit)) continue;
        // Built in place: no task is moved for a handler that completes at once.
        async::Task<void> step = Call(*_handlers[i], event, ctx, ct);
        if (step.IsCompletedSuccessfully()) continue;
        if (step.IsCompleted()) {
            // A failure or a cancellation ends the dispatch; the caller observes it.
            if (reactive) --_reactiveDepth;
            return step;
        }
        return Continue(std::move(step), i + 1, event, ctx, ct, reactive);
    }
    if (reactive) --_reactiveDepth;
    return async::Task<void>::CompletedTask();
}

async::Task<void> BattleEventBus::Continue(async::Task<void> pending, size_t next, BattleEvent event, BattleEventCtx ctx,
                                           async::CancellationToken ct, bool reactive) {
    struct Restore {
        int32_t* depth;
        ~Restore() {
            if (depth) --*depth;
        }
    } restore{reactive ? &_reactiveDepth : nullptr};
    // Nothing here catches: a cancelled handler ends the dispatch without a throw.
    co_await async::PassCancel(pending);
    const uint32_t bit = EventBit(event);
    for (size_t i = next; i < _handlers.size(); ++i) {
        ct.ThrowIfCancellationRequested();
        if (!_handlers[i] || !Wants(i, bit)) continue;
        auto step = _handlers[i]->Handle(event, ctx, ct);
        co_await async::PassCancel(step);
    }
}

}  // namespace cb::battle
