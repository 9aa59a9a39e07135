#include "domain/buff/CreatureBuffHandler.h"

#include <algorithm>
#include <array>
#include <exception>
#include <limits>
#include <string>
#include <utility>

#include "core/routines/TaskExtensions.h"
#include "domain/buff/BuffBhWeaken.h"
#include "domain/creature/Creature.h"
#include "domain/creature/CreatureFloatingSpawner.h"
#include "domain/creature/IBattleContext.h"
#include "domain/creature/IBattleLogService.h"
#include "domain/context/IBattleQueue.h"
#include "domain/context/ICombatFx.h"
#include "domain/context/IObserverService.h"
#include "platform/async/WhenAll.h"
#include "platform/base/KeptLists.h"
#include "platform/base/Log.h"

namespace cb::domain {

namespace {
using ::cb::platform::async::CancellationToken;
using ::cb::platform::async::Task;
using ::cb::tables::BuffType;

// The code the damage formula reads the weaken percent from.
constexpr std::string_view WeakenCode = "Weaken";

// Stacks never wrap: a sum beyond the 32-bit range stays at its largest value.
int32_t AddStacks(int32_t stack, int32_t added) {
    const int64_t sum = static_cast<int64_t>(stack) + added;
    return static_cast<int32_t>(std::clamp<int64_t>(sum, 0, std::numeric_limits<int32_t>::max()));
}

// The bit of a battle trigger in the heard-triggers summary (a value past the bits: all of them).
uint64_t TriggerBit(::cb::tables::BattleTrigger trigger) {
    const auto value = static_cast<uint32_t>(trigger);
    return value < 64 ? uint64_t{1} << value : ~uint64_t{0};
}

// The storage of the buff lists, kept per thread from one battle's creatures for the next
// battle's: most creatures take a buff, and their list would otherwise take its storage from the
// heap anew. The hero, a room's enemies and summons, the buddies, with room to spare.
using KeptBuffLists = ::cb::detail::KeptLists<std::shared_ptr<Buff>, 16>;

// The buff once its step is over (at once when the step is): the step's failure instead.
Task<std::shared_ptr<Buff>> GiveAfterWait(Task<void> step, std::shared_ptr<Buff> buff) {
    co_await step;
    co_return buff;
}
Task<std::shared_ptr<Buff>> GiveAfter(Task<void> step, std::shared_ptr<Buff> buff) {
    if (step.IsCompletedSuccessfully()) return Task<std::shared_ptr<Buff>>::FromResult(std::move(buff));
    return GiveAfterWait(std::move(step), std::move(buff));
}

// A failure of a reaction started by a creature event has nobody to report to: log it.
void Fire(Task<void> task, const char* member) {
    ::cb::core::TaskExtensions::FireAndLog(std::move(task), member, __FILE__, __LINE__);
}
}  // namespace

CreatureBuffHandler::CreatureBuffHandler() { heldCodes_ = 0; }
CreatureBuffHandler::~CreatureBuffHandler() = default;

CreatureBuffHandler::ListKeeper::~ListKeeper() { KeptBuffLists::Keep(list); }

void CreatureBuffHandler::Initialize(Creature& owner, IBattleContext* context) {
    owner_ = &owner;
    context_ = context;
    // The buffs already held count in the battle they are now held in. The last battle's count
    // is left as it stands: that battle may be gone, and a count that runs high only costs walks.
    HeldBuffTally* tally = context ? context->HeldBuffs() : nullptr;
    if (tally != tally_) {
        if (tally) tally->Held += static_cast<int64_t>(buffs_.size());
        tally_ = tally;
    }
    holderHeard_ = true;
    // Battle triggers: Charge buffs count theirs; a played card and a drawn card are timings.
    if (IBattleContext* battle = Context(); battle && battle->Observer()) {
        // Heard only for a trigger some held buff charges by or reacts to (the summary
        // OnBattleTrigger asks first): for any other, and without a buff, it does nothing here.
        triggers_ = battle->Observer()->OnBattleTriggerWhileHeardObs([this](const BattleTriggerEvent& event) { OnBattleTrigger(event); },
                                                                     heardTriggers_);
    }
}

void CreatureBuffHandler::HolderAppliedDamage(Creature& target, float value) {
    // Every hit dealt asks: a holder of no buff has nothing to react.
    if (!holderHeard_ || buffs_.empty()) return;
    BuffUse use;
    use.Amount = value;
    use.Other = &target;
    if (AnyReacts(Timing::ApplyDamage, use, std::nullopt)) Fire(UseStack(Timing::ApplyDamage, use), "OnApplyDamage");
}

void CreatureBuffHandler::HolderTookDamage(Creature* attacker, int32_t damage, bool indirect) {
    if (!holderHeard_) return;
    if (!indirect) {
        // Hits mostly come from the attacker of the last one: a handle that already names it
        // live is kept, without taking the attacker's life token again.
        if (!lastAttacker_.Is(attacker)) lastAttacker_ = attacker;
        lastDamage_ = damage;
    }
    if (buffs_.empty()) return;
    BuffUse use;
    use.Amount = static_cast<float>(damage);
    use.Other = attacker;
    use.Indirect = indirect;
    if (AnyReacts(Timing::TakeDamage, use, std::nullopt)) Fire(UseStack(Timing::TakeDamage, use, {}, indirect), "OnTakeDamage");
}

void CreatureBuffHandler::HolderDestroyed() {
    if (holderHeard_ && !buffs_.empty()) Fire(ClearAll(), "OnDestroy");
}

void CreatureBuffHandler::OnBattleTrigger(const BattleTriggerEvent& event) {
    // Every draw, discard and play is heard by every creature's buffs; most hold none that charges
    // by the trigger or reacts to it, and then nothing happens. That is answered first, and the
    // rest is out of line so the answer does not pay for its register saves.
    if ((heardTriggers_ & TriggerBit(event.Type)) == 0) return;
    const auto react = [this, &event]() __attribute__((noinline)) {
        using ::cb::tables::BattleTrigger;
        for (const auto& held : buffs_) {
            if (held->IsCharge() && !held->IsEnding() && held->ChargeTrigger() == event.Type) {
                Fire(Charge(event.Type), "OnBattleTrigger");
                break;
            }
        }
        if (event.Type != BattleTrigger::CardExecute && event.Type != BattleTrigger::Draw) return;
        BuffUse use;
        use.Cause = event.TriggerCard;
        const Timing timing = event.Type == BattleTrigger::CardExecute ? Timing::CardExecute : Timing::Draw;
        if (AnyReacts(timing, use, std::nullopt)) Fire(UseStack(timing, use), "OnBattleTrigger");
    };
    react();
}

IBattleContext* CreatureBuffHandler::Context() const { return context_; }

void CreatureBuffHandler::Reindex() {
    using ::cb::tables::BattleTrigger;
    uint64_t codes = 0;
    uint64_t triggers = 0;
    for (const auto& held : buffs_) {
        codes |= CodeBit(held->CodeName());
        if (held->IsCharge()) triggers |= TriggerBit(held->ChargeTrigger());
        if (held->UseTiming() == Timing::CardExecute) triggers |= TriggerBit(BattleTrigger::CardExecute);
        if (held->UseTiming() == Timing::Draw) triggers |= TriggerBit(BattleTrigger::Draw);
    }
    heldCodes_ = codes;
    if (triggers == heardTriggers_) return;
    heardTriggers_ = triggers;
    // The hub may keep what the masks hear; only a list that subscribed has one to tell.
    if (IBattleContext* battle = Context(); battle && battle->Observer() && triggers_.IsActive()) battle->Observer()->BattleTriggerMaskChanged();
}

Buff* CreatureBuffHandler::GetBuff(std::string_view code) const {
    // Asked by every hit and damage preview (weaken, slippery), mostly of a creature that holds
    // no buff of the code: that is answered first, and the walk is out of line so the answer
    // does not pay for the walk's register saves.
    if ((heldCodes_ & CodeBit(code)) == 0) return nullptr;
    const auto walk = [this, code]() __attribute__((noinline)) -> Buff* {
        for (const auto& buff : buffs_) {
            if (buff->CodeName() == code) return buff.get();
        }
        return nullptr;
    };
    return walk();
}

int32_t CreatureBuffHandler::GetStack(std::string_view code) const {
    const Buff* buff = GetBuff(code);
    return buff ? buff->Stack() : 0;
}

float CreatureBuffHandler::HeldWeakenPercent() const {
    const Buff* buff = GetBuff(WeakenCode);
    const BuffBehavior* behavior = buff ? buff->Behavior() : nullptr;
    return behavior ? behavior->WeakenReducePercent() : 0.0f;
}

Buff* CreatureBuffHandler::GetBlockingBuff(const Buff& incoming) const {
    for (const auto& held : buffs_) {
        const BuffBehavior* behavior = held->Behavior();
        if (behavior && !held->IsEnding() && behavior->Blocks(*held, incoming)) return held.get();
    }
    return nullptr;
}

bool CreatureBuffHandler::IsHolderTurn() const {
    const Creature* owner = Owner();
    IBattleContext* battle = Context();
    const IBattleQueue* queue = battle ? battle->BattleHandler() : nullptr;
    if (owner == nullptr || queue == nullptr) return false;
    return owner->IsEnemyCreature() ? queue->IsEnemyTurn() : (queue->IsPlayerTurn() || queue->IsManualAllyTurn());
}

CreatureBuffHandler::BuffPtr CreatureBuffHandler::Find(const Buff& buff) const {
    for (const auto& held : buffs_) {
        if (held.get() == &buff) return held;
    }
    return nullptr;
}

void CreatureBuffHandler::SetStack(Buff& buff, int32_t stack) {
    const int32_t previous = buff.Stack();
    const BuffBehavior* behavior = buff.Behavior();
    if (behavior == nullptr) {
        buff.Internal_SetStack(stack);
        return;
    }
    if (const int32_t most = behavior->MaxStack(); most > 0) stack = std::min(stack, most);
    buff.Internal_SetStack(stack);
    if (previous != stack) behavior->OnStackChanged(buff, previous, stack);
}

// ---- applying

Task<CreatureBuffHandler::BuffPtr> CreatureBuffHandler::ApplyBuff(const Buff& buffTemplate, Creature* caster, Creature* receiver,
                                                                  const std::vector<BuffOverride>* overrides,
                                                                  CancellationToken token, int32_t stack) {
    // Not a coroutine: most buffs are taken, applied and reacted to at once, and need no frame;
    // the first step that waits hands the rest to one (ApplyAfterWait). A throw fails the task
    // given back, as it would a coroutine's.
    try {
        token.ThrowIfCancellationRequested();
        if (receiver == nullptr || receiver->IsDestroyed()) return Task<BuffPtr>::FromResult(nullptr);
        if (caster && caster->CurrentHp() >= 1.0f && caster->AniController() && caster->AnimationMap) {
            caster->AniController()->SetTrigger(caster->AnimationMap->Buff());
        }
        auto* target = receiver->BuffHandler().AsBuffHandler();
        if (target == nullptr) return Task<BuffPtr>::FromResult(nullptr);
        std::weak_ptr<const char> life = Life();
        Task<BuffPtr> taking = target->Take(buffTemplate, caster, overrides, stack, token);
        if (!taking.IsCompleted()) {
            return ApplyAfterWait(std::move(taking), Task<void>{}, nullptr, std::move(life), caster, receiver, std::move(token));
        }
        BuffPtr held = std::move(taking.Result());
        if (!held) return Task<BuffPtr>::FromResult(nullptr);
        if (const BuffBehavior* behavior = held->Behavior()) {
            Task<void> applied = behavior->OnApplied(*held, token);
            if (!applied.IsCompleted()) {
                return ApplyAfterWait(Task<BuffPtr>{}, std::move(applied), std::move(held), std::move(life), caster, receiver,
                                      std::move(token));
            }
            applied.Result();
        }
        // This list may have gone with its creature while the steps ran.
        if (life.expired()) return Task<BuffPtr>::FromResult(std::move(held));
        if (!Applied(held, caster, receiver)) return Task<BuffPtr>::FromResult(std::move(held));
        BuffUse use;
        use.AppliedBuff = held.get();
        use.Other = receiver;
        Task<void> reacting = UseStack(Timing::ApplyBuff, use, token);
        return GiveAfter(std::move(reacting), std::move(held));
    } catch (...) {
        return Task<BuffPtr>::FromException(std::current_exception());
    }
}

Task<CreatureBuffHandler::BuffPtr> CreatureBuffHandler::ApplyAfterWait(Task<BuffPtr> taking, Task<void> applied, BuffPtr held,
                                                                       std::weak_ptr<const char> life, Creature* caster,
                                                                       Creature* receiver, CancellationToken token) {
    if (taking.IsValid()) {
        held = co_await taking;
        if (!held) co_return nullptr;
        if (const BuffBehavior* behavior = held->Behavior()) co_await behavior->OnApplied(*held, token);
    } else {
        co_await applied;
    }
    // This list may have gone with its creature while the steps waited.
    if (life.expired()) co_return held;
    if (Applied(held, caster, receiver)) {
        BuffUse use;
        use.AppliedBuff = held.get();
        use.Other = receiver;
        co_await UseStack(Timing::ApplyBuff, use, token);
    }
    co_return held;
}

bool CreatureBuffHandler::Applied(const BuffPtr& held, Creature* caster, Creature* receiver) {
    // A stack buff taken again is mostly the one applied last: its count is left alone then.
    if (latestApplied_ != held) latestApplied_ = held;
    RaiseApplyBuff(*held, caster, receiver);
    if (IBattleContext* battle = Context(); battle && battle->Observer()) {
        BattleTriggerEvent event;
        event.Type = ::cb::tables::BattleTrigger::BuffApplied;
        event.AppliedBuff = held.get();
        event.Source = caster;
        event.Target = receiver;
        battle->Observer()->EmitBattleTrigger(event);
    }
    BuffUse use;
    use.AppliedBuff = held.get();
    use.Other = receiver;
    return AnyReacts(Timing::ApplyBuff, use, std::nullopt);
}

Task<CreatureBuffHandler::BuffPtr> CreatureBuffHandler::Take(const Buff& buffTemplate, Creature* caster,
                                                             const std::vector<BuffOverride>* overrides, int32_t stack,
                                                             CancellationToken token) {
    // Not a coroutine: only a charge that fires waits, so a buff taken at once needs no frame.
    // A throw fails the task given back, as it would a coroutine's.
    try {
        Creature* owner = Owner();
        if (owner == nullptr || !owner->IsAlive()) return Task<BuffPtr>::FromResult(nullptr);
        const bool charge = buffTemplate.IsCharge();
        if (stack < (charge ? 0 : 1)) return Task<BuffPtr>::FromResult(nullptr);
        if (const Buff* blocking = GetBlockingBuff(buffTemplate)) {
            CreatureFloatingSpawner::SpawnImmune(owner);
            if (IBattleContext* context = Context(); context && context->Log()) {
                context->Log()->RecordBuffBlocked(*owner, buffTemplate, *blocking);
            }
            return Task<BuffPtr>::FromResult(nullptr);
        }
        if (buffTemplate.BuffType() != BuffType::Independent) {
            for (const auto& held : buffs_) {
                if (held->CodeName() != buffTemplate.CodeName() || held->IsEnding() || held->BuffType() != buffTemplate.BuffType()) {
                    continue;
                }
                BuffPtr keep = held;
                SetStack(*keep, AddStacks(keep->Stack(), stack));
                RaiseTakeBuff(*keep, caster, owner);
                RaiseChangeStackBuff(*keep, keep->Stack());
                if (charge && keep->Stack() >= std::max(1, keep->ChargeThreshold())) {
                    Task<void> charged = FireCharged(keep, token, Life());
                    return GiveAfter(std::move(charged), std::move(keep));
                }
                return Task<BuffPtr>::FromResult(std::move(keep));
            }
        }
        BuffPtr held = overrides ? buffTemplate.CloneWith(*overrides) : buffTemplate.Clone();
        held->Internal_Hold(caster, owner, caster && caster->IsEnemyCreature());
        held->Internal_SetJustApplied(held->UseTiming() == Timing::TurnEnd && !held->IgnoreJustApplied() && IsHolderTurn());
        // A creature holds a few buffs: room for them at its first, not grown one by one.
        if (buffs_.capacity() == 0) {
            KeptBuffLists::Lend(buffs_);
            if (buffs_.capacity() == 0) buffs_.reserve(4);
        }
        buffs_.push_back(held);
        if (tally_) ++tally_->Held;
        Reindex();
        SetStack(*held, stack);
        RaiseTakeBuff(*held, caster, owner);
        // The effect lasts as long as the buff, not as long as the application's token. Most
        // buffs show none (and none shows without a view): that ends at once, with nothing to watch.
        if (Task<void> attach = PlayAttachEffect(*held, {}); !attach.IsCompletedSuccessfully()) Fire(std::move(attach), "ApplyBuff");
        if (charge && held->Stack() >= std::max(1, held->ChargeThreshold())) {
            Task<void> charged = FireCharged(held, token, Life());
            return GiveAfter(std::move(charged), std::move(held));
        }
        return Task<BuffPtr>::FromResult(std::move(held));
    } catch (...) {
        return Task<BuffPtr>::FromException(std::current_exception());
    }
}

// ---- stacks and ends

Task<void> CreatureBuffHandler::SubStack(const Buff& buffTemplate, int32_t count, CancellationToken token) {
    for (const auto& held : buffs_) {
        if (held->CodeName() == buffTemplate.CodeName() && !held->IsEnding()) return Reduce(held, count, token);
    }
    return Task<void>::CompletedTask();
}

Task<void> CreatureBuffHandler::Reduce(BuffPtr buff, int32_t count, CancellationToken token) {
    // Not a coroutine: only an end waits, so spending that leaves stacks allocates nothing.
    if (count <= 0 || buff->IsEnding()) return Task<void>::CompletedTask();
    const int32_t left = buff->Stack() - count;
    SetStack(*buff, std::max(0, left));
    if (left < 1 && !buff->IsCharge()) return EndBuff(*buff, token);
    RaiseChangeStackBuff(*buff, buff->Stack());
    return Task<void>::CompletedTask();
}

Task<void> CreatureBuffHandler::EndBuff(Buff& buff, CancellationToken token) {
    // An end step mostly ends at once (every one of a battle without a view does): then the whole
    // end runs here, without a coroutine frame, and only a step still running is waited for by
    // one. A throw ends the returned task, as it would end a coroutine's.
    try {
        BuffPtr held = Find(buff);
        if (!held || held->IsEnding()) return Task<void>::CompletedTask();
        held->Internal_SetEnding();
        // Taken before the end step, which may end this list.
        std::weak_ptr<const char> life = Life();
        if (Creature* owner = Owner()) {
            if (IBattleContext* context = Context(); context && context->Log()) context->Log()->RecordBuffEnded(*owner, *held);
        }
        Task<void> step = Task<void>::CompletedTask();
        std::exception_ptr failure;
        try {
            if (const BuffBehavior* behavior = held->Behavior()) step = behavior->OnEnd(*held, token);
        } catch (...) {
            failure = std::current_exception();
        }
        if (!failure && !step.IsCompleted()) return EndAfterStep(std::move(step), std::move(held), std::move(life));
        if (!failure && !step.IsCompletedSuccessfully()) failure = step.Exception();
        Remove(this, held, life);
        if (failure) return Task<void>::FromException(std::move(failure));
        return Task<void>::CompletedTask();
    } catch (...) {
        return Task<void>::FromException(std::current_exception());
    }
}

Task<void> CreatureBuffHandler::EndAfterStep(Task<void> step, BuffPtr held, std::weak_ptr<const char> life) {
    std::exception_ptr failure;
    try {
        co_await std::move(step);
    } catch (...) {
        // The buff leaves the list whatever its end step did; the failure still reaches the caller.
        failure = std::current_exception();
    }
    Remove(this, held, life);
    if (failure) std::rethrow_exception(failure);
}

void CreatureBuffHandler::Remove(CreatureBuffHandler* self, const BuffPtr& held, const std::weak_ptr<const char>& life) {
    held->Internal_EndLifetime();
    // The list may have gone while the end step ran: then only the buff's own lifetime ends.
    if (!life.expired()) self->Unlist(held);
}

void CreatureBuffHandler::Unlist(const BuffPtr& held) {
    const auto kept = std::remove(buffs_.begin(), buffs_.end(), held);
    if (tally_) tally_->Held -= buffs_.end() - kept;
    buffs_.erase(kept, buffs_.end());
    Reindex();
    if (latestApplied_ == held) latestApplied_.reset();
    RaiseEndBuff(*held);
}

Task<void> CreatureBuffHandler::ClearAll(CancellationToken token) {
    // Each end that ends at once is followed by the next here, without a coroutine frame; the
    // first end still running is waited for by one, which then goes on with the rest.
    try {
        const auto life = Life();
        while (!life.expired()) {
            BuffPtr first;
            for (const auto& held : buffs_) {
                if (!held->IsEnding()) {
                    first = held;
                    break;
                }
            }
            if (!first) break;
            Task<void> ending = EndBuff(*first, token);
            if (!ending.IsCompleted()) return ClearAfterEnd(std::move(ending), std::move(first), life, std::move(token));
            if (!ending.IsCompletedSuccessfully()) return ending;
        }
        return Task<void>::CompletedTask();
    } catch (...) {
        return Task<void>::FromException(std::current_exception());
    }
}

Task<void> CreatureBuffHandler::ClearAfterEnd(Task<void> ending, BuffPtr first, std::weak_ptr<const char> life, CancellationToken token) {
    co_await std::move(ending);
    first.reset();
    if (life.expired()) co_return;
    co_await ClearAll(std::move(token));
}

void CreatureBuffHandler::AddStack(Buff& buff, int32_t count) {
    BuffPtr held = Find(buff);
    if (!held || held->IsEnding() || count <= 0) return;
    SetStack(*held, AddStacks(held->Stack(), count));
    RaiseChangeStackBuff(*held, held->Stack());
}

void CreatureBuffHandler::ClearAllForRestore() {
    if (tally_) tally_->Held -= static_cast<int64_t>(buffs_.size());
    buffs_.clear();
    Reindex();
    latestApplied_.reset();
}

Task<void> CreatureBuffHandler::PlayAttachEffect(const Buff& buff, CancellationToken token) const {
    const BuffBehavior* behavior = buff.Behavior();
    IBattleContext* battle = Context();
    ICombatFx* fx = battle ? battle->CombatFx() : nullptr;
    Creature* holder = buff.Holder();
    if (behavior == nullptr || behavior->AttachEffectRef().empty() || fx == nullptr || holder == nullptr || buff.IsEnding()) {
        return Task<void>::CompletedTask();
    }
    return fx->PlayAsync(behavior->AttachEffectRef(), buff.Caster(), {holder}, 0, {}, std::move(token), buff.Lifetime());
}

Task<void> CreatureBuffHandler::ReattachAttachEffects(CancellationToken token) {
    std::vector<Task<void>> plays;
    for (const auto& held : buffs_) {
        Task<void> play = PlayAttachEffect(*held, token);
        if (!play.IsCompletedSuccessfully()) plays.push_back(std::move(play));
    }
    if (plays.empty()) return Task<void>::CompletedTask();
    return ::cb::platform::async::WhenAll(std::move(plays));
}

// ---- timings

bool CreatureBuffHandler::Reacts(const Buff& buff, Timing timing, const BuffUse& cause, std::optional<bool> casterIsEnemy) const {
    if (buff.UseTiming() != timing || timing == Timing::None || buff.IsEnding()) return false;
    if (casterIsEnemy && buff.CasterIsEnemy() != *casterIsEnemy) return false;
    switch (timing) {
        case Timing::TakeDamage:
            if (cause.Indirect) {
                const BuffBehavior* behavior = buff.Behavior();
                return behavior && behavior->ReactsToIndirect();
            }
            return true;
        case Timing::ApplyBuff:
            return cause.AppliedBuff && cause.AppliedBuff != &buff && buff.ReactsToAppliedBuff(cause.AppliedBuff->CodeName());
        default:
            return true;
    }
}

bool CreatureBuffHandler::AnyReacts(Timing timing, const BuffUse& cause, std::optional<bool> casterIsEnemy) const {
    for (const auto& held : buffs_) {
        if (Reacts(*held, timing, cause, casterIsEnemy)) return true;
    }
    return false;
}

bool CreatureBuffHandler::AnyDue(Timing timing, std::optional<bool> casterIsEnemy) const {
    BuffUse cause;
    cause.Timing = timing;
    return AnyReacts(timing, cause, casterIsEnemy);
}

Task<void> CreatureBuffHandler::UseStack(Timing timing, BuffUse cause, CancellationToken token, bool indirect) {
    cause.Timing = timing;
    cause.Indirect = cause.Indirect || indirect;
    // Nothing reacts: no coroutine, no copy of the list.
    if (!AnyReacts(timing, cause, std::nullopt)) return Task<void>::CompletedTask();
    return RunTiming(timing, cause, std::nullopt, token);
}

Task<void> CreatureBuffHandler::UseStackByCasterSide(Timing timing, bool casterIsEnemy, CancellationToken token) {
    BuffUse cause;
    cause.Timing = timing;
    if (!AnyReacts(timing, cause, casterIsEnemy)) return Task<void>::CompletedTask();
    return RunTiming(timing, cause, casterIsEnemy, token);
}

// One walk of a timing over the snapshot of the buffs that react to it: each buff's use, then
// its spend. A buff added during the walk waits for the next timing; one that ended or left
// the list is skipped. Steps are started one at a time, so a walk whose steps all complete at
// once needs no coroutine. The snapshot is kept in the walk itself up to InPlace buffs (a
// creature rarely has more react at once), so a walk, or a walk inside a walk, allocates nothing.
struct CreatureBuffHandler::TimingWalk {
    static constexpr size_t InPlace = 6;

    TimingWalk(CreatureBuffHandler& list, Timing timing, BuffUse cause, CancellationToken token)
        : self(&list), life(list.Life()), timing(timing), cause(cause), token(std::move(token)) {}
    TimingWalk(TimingWalk&&) noexcept = default;
    TimingWalk& operator=(TimingWalk&&) = delete;

    void Add(const BuffPtr& buff) {
        if (count < InPlace) {
            inPlace[count] = buff;
        } else {
            beyond.push_back(buff);
        }
        ++count;
    }
    const BuffPtr& At(size_t i) const { return i < InPlace ? inPlace[i] : beyond[i - InPlace]; }

    // Starts the walk's next step into `step`; false once the walk is over.
    bool Next(Task<void>& step) {
        if (BuffPtr buff = std::move(spending)) {
            if (life.expired()) return false;
            if (!buff->IsCharge() && !buff->IsEnding()) {
                const BuffBehavior* behavior = buff->Behavior();
                switch (behavior ? behavior->SpendOnUse() : BuffSpend::One) {
                    case BuffSpend::One:
                        step = self->Reduce(buff, 1, token);
                        return true;
                    case BuffSpend::All:
                        step = self->Reduce(buff, buff->Stack(), token);
                        return true;
                    case BuffSpend::None:
                        break;
                }
            }
        }
        while (next < count) {
            const BuffPtr& buff = At(next++);
            token.ThrowIfCancellationRequested();
            if (life.expired()) return false;
            if (buff->IsEnding() || !self->Find(*buff)) continue;
            if (timing == Timing::TurnEnd && buff->IsJustApplied()) {
                buff->Internal_SetJustApplied(false);
                continue;
            }
            spending = buff;
            if (const BuffBehavior* behavior = buff->Behavior()) {
                step = behavior->OnUse(*buff, cause, token);
                return true;
            }
            return Next(step);  // nothing to use: straight to the spend
        }
        return false;
    }

    CreatureBuffHandler* self;
    std::weak_ptr<const char> life;
    Timing timing;
    BuffUse cause;
    CancellationToken token;
    std::array<BuffPtr, InPlace> inPlace;
    std::vector<BuffPtr> beyond;  // the reacting buffs past InPlace
    size_t count = 0;
    size_t next = 0;
    BuffPtr spending;  // used, its spend still to come
};

Task<void> CreatureBuffHandler::RunTiming(Timing timing, BuffUse cause, std::optional<bool> casterIsEnemy, CancellationToken token) {
    TimingWalk walk(*this, timing, cause, std::move(token));
    for (const auto& held : buffs_) {
        if (Reacts(*held, timing, cause, casterIsEnemy)) walk.Add(held);
    }
    try {
        Task<void> step;
        while (walk.Next(step)) {
            if (!step.IsCompleted()) return ContinueTiming(std::move(walk), std::move(step));
            if (!step.IsCompletedSuccessfully()) return step;
        }
    } catch (...) {
        return Task<void>::FromException(std::current_exception());
    }
    return Task<void>::CompletedTask();
}

Task<void> CreatureBuffHandler::ContinueTiming(TimingWalk walk, Task<void> step) {
    co_await step;
    Task<void> next;
    while (walk.Next(next)) co_await next;
}

// ---- charges

Task<void> CreatureBuffHandler::Charge(::cb::tables::BattleTrigger trigger, CancellationToken token) {
    if (trigger == ::cb::tables::BattleTrigger::None) co_return;
    std::vector<BuffPtr> counting;
    for (const auto& held : buffs_) {
        if (held->IsCharge() && !held->IsEnding() && held->ChargeTrigger() == trigger) counting.push_back(held);
    }
    const auto life = Life();
    for (const auto& buff : counting) {
        if (life.expired()) co_return;
        if (buff->IsEnding() || !Find(*buff)) continue;
        SetStack(*buff, AddStacks(buff->Stack(), 1));
        RaiseChangeStackBuff(*buff, buff->Stack());
        if (buff->Stack() >= std::max(1, buff->ChargeThreshold())) co_await FireCharged(buff, token, life);
    }
}

Task<void> CreatureBuffHandler::FireCharged(BuffPtr buff, CancellationToken token, std::weak_ptr<const char> life) {
    if (const BuffBehavior* behavior = buff->Behavior()) co_await behavior->OnCharged(*buff, token);
    if (life.expired() || buff->IsEnding() || !Find(*buff)) co_return;
    SetStack(*buff, 0);
    RaiseChangeStackBuff(*buff, 0);
}

}  // namespace cb::domain
