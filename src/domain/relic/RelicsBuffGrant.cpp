#include "domain/relic/RelicsBuffGrant.h"

#include <algorithm>
#include <exception>
#include <string>

#include "core/routines/TaskExtensions.h"
#include "domain/buff/Buff.h"
#include "domain/buff/CreatureBuffHandler.h"
#include "domain/context/IEnemyField.h"
#include "domain/creature/AllyScope.h"
#include "domain/creature/Creature.h"
#include "domain/creature/IBattleContext.h"
#include "platform/async/ExceptionText.h"
#include "platform/async/OperationCanceledException.h"
#include "platform/async/WhenAll.h"
#include "platform/base/Log.h"

namespace cb::domain {

std::shared_ptr<const Buff> RelicsBuffGrant::Template(BattleRunDataFacet* context, std::string_view code) {
    if (!context || code.empty()) return nullptr;
    return context->BuffTemplate(code);
}

namespace {

using ::cb::platform::async::Task;

// The rest of a grant whose buff step waits; the frame holds the template the step reads.
Task<int32_t> GrantStacksAfter(Task<std::shared_ptr<Buff>> applying, [[maybe_unused]] std::shared_ptr<const Buff> keptTemplate, int32_t count) {
    const auto held = co_await std::move(applying);
    co_return held ? count : 0;
}

// The catch of a grant that has not succeeded at once (it waits, or it failed).
Task<int32_t> GrantGuardedAfter(std::string_view className, Task<int32_t> granting) {
    std::exception_ptr failure;
    int32_t taken = 0;
    try {
        taken = co_await std::move(granting);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) co_return taken;
    if (::cb::platform::async::IsCancellation(failure)) std::rethrow_exception(failure);
    ::cb::log::Error("[" + std::string(className) + "] 버프 적용 중 예외: " + ::cb::platform::async::DescribeException(failure));
    co_return 0;
}

void RecordTaken(const std::vector<Creature*>& receivers, const std::vector<int32_t>& taken, RelicsGrantLedger& ledger) {
    for (size_t i = 0; i < receivers.size() && i < taken.size(); ++i) ledger.Add(receivers[i], taken[i]);
}

// Starts a grant per receiver, in order. While every one finishes inside the call only its
// stacks are kept (in taken); from the first that waits or fails on, the grants go in waiting,
// the finished ones standing in as their results. Answers whether none waits.
bool StartGrants(std::string_view className, Creature* player, const std::vector<Creature*>& receivers,
                 const std::shared_ptr<const Buff>& buffTemplate, const std::vector<BuffOverride>* overrides,
                 const ::cb::platform::async::CancellationToken& ct, int32_t count, std::vector<int32_t>& taken,
                 std::vector<Task<int32_t>>& waiting) {
    taken.reserve(receivers.size());
    for (Creature* receiver : receivers) {
        auto grant = RelicsBuffGrant::Grant(className, player, receiver, buffTemplate, overrides, ct, count);
        if (waiting.empty()) {
            if (grant.IsCompletedSuccessfully()) {
                taken.push_back(grant.Result());
                continue;
            }
            waiting.reserve(receivers.size());
            for (const int32_t stacks : taken) waiting.push_back(Task<int32_t>::FromResult(stacks));
        }
        waiting.push_back(std::move(grant));
    }
    return waiting.empty();
}

Task<void> GrantRecordedAfter(Task<int32_t> grant, Creature* receiver, RelicsGrantLedger& ledger) {
    ledger.Add(receiver, co_await std::move(grant));
}

Task<void> GrantsRecordedAfter(Task<std::vector<int32_t>> grants, std::vector<Creature*> receivers, RelicsGrantLedger& ledger) {
    const auto taken = co_await std::move(grants);
    RecordTaken(receivers, taken, ledger);
}

}  // namespace

// A buff step that finishes inside the call (the usual case) gives its answer without a frame
// of the grant's own; only a step that waits or fails goes on in one.
Task<int32_t> RelicsBuffGrant::GrantUnguarded(Creature* player, Creature* receiver, std::shared_ptr<const Buff> buffTemplate,
                                              const std::vector<BuffOverride>* overrides, ::cb::platform::async::CancellationToken ct,
                                              int32_t count) {
    if (!player || !receiver || !buffTemplate || count < 1) return Task<int32_t>::FromResult(0);
    auto* list = player->BuffHandler().AsBuffHandler();
    if (!list) return Task<int32_t>::FromResult(0);
    const std::vector<BuffOverride>* given = overrides && !overrides->empty() ? overrides : nullptr;
    auto applying = list->ApplyBuff(*buffTemplate, player, receiver, given, std::move(ct), count);
    if (applying.IsCompletedSuccessfully()) return Task<int32_t>::FromResult(applying.Result() ? count : 0);
    return GrantStacksAfter(std::move(applying), std::move(buffTemplate), count);
}

Task<int32_t> RelicsBuffGrant::Grant(std::string_view className, Creature* player, Creature* receiver,
                                     std::shared_ptr<const Buff> buffTemplate, const std::vector<BuffOverride>* overrides,
                                     ::cb::platform::async::CancellationToken ct, int32_t count) {
    auto granting = GrantUnguarded(player, receiver, std::move(buffTemplate), overrides, std::move(ct), count);
    if (granting.IsCompletedSuccessfully()) return Task<int32_t>::FromResult(granting.Result());
    return GrantGuardedAfter(className, std::move(granting));
}

// The grants start inside the call, so the receivers are read only here; when every one of
// them finishes there the stacks are answered at once, else the grants are awaited together.
Task<std::vector<int32_t>> RelicsBuffGrant::GrantAll(std::string_view className, Creature* player, const std::vector<Creature*>& receivers,
                                                     std::shared_ptr<const Buff> buffTemplate, const std::vector<BuffOverride>* overrides,
                                                     ::cb::platform::async::CancellationToken ct, int32_t count) {
    std::vector<int32_t> taken;
    std::vector<Task<int32_t>> waiting;
    if (!StartGrants(className, player, receivers, buffTemplate, overrides, ct, count, taken, waiting))
        return ::cb::platform::async::WhenAll(std::move(waiting));
    return Task<std::vector<int32_t>>::FromResult(std::move(taken));
}

bool RelicsBuffGrant::IsAlive(const Creature* creature) { return AllyScope::IsAlive(creature); }

// The records are written inside the call when the grants finish there, else after their wait.
Task<void> RelicsBuffGrant::GrantRecorded(std::string_view className, IBattleContext* context, bool toPlayer,
                                          std::shared_ptr<const Buff> buffTemplate, const std::vector<BuffOverride>* overrides,
                                          ::cb::platform::async::CancellationToken ct, int32_t count, RelicsGrantLedger& ledger) {
    Creature* player = context ? context->Player() : nullptr;
    if (toPlayer) {
        auto grant = Grant(className, player, player, std::move(buffTemplate), overrides, std::move(ct), count);
        if (!grant.IsCompletedSuccessfully()) return GrantRecordedAfter(std::move(grant), player, ledger);
        ledger.Add(player, grant.Result());
        return Task<void>::CompletedTask();
    }
    // The receivers and their stacks are listed in the ledger's room, borrowed for the call: a
    // grant to the same ledger started inside one of these finds the room taken and lists its own.
    std::vector<Creature*> enemies = std::move(ledger.receiversRoom_);
    std::vector<int32_t> taken = std::move(ledger.takenRoom_);
    enemies.clear();
    taken.clear();
    if (IEnemyField* field = context ? context->GameProceduralMapHandler() : nullptr) field->CollectAliveEnemies(enemies);
    std::vector<Task<int32_t>> waiting;
    if (!StartGrants(className, player, enemies, buffTemplate, overrides, ct, count, taken, waiting))
        return GrantsRecordedAfter(::cb::platform::async::WhenAll(std::move(waiting)), std::move(enemies), ledger);
    RecordTaken(enemies, taken, ledger);
    enemies.clear();
    taken.clear();
    ledger.receiversRoom_ = std::move(enemies);
    ledger.takenRoom_ = std::move(taken);
    return Task<void>::CompletedTask();
}

void RelicsBuffGrant::TakeBack(const Buff& buffTemplate, Creature* holder, int32_t count, const char* member) {
    if (count < 1 || !AllyScope::IsAlive(holder)) return;
    auto* list = holder->BuffHandler().AsBuffHandler();
    if (!list) return;
    ::cb::core::TaskExtensions::FireAndLog(list->SubStack(buffTemplate, count), member, __FILE__, __LINE__);
}

std::vector<Creature*> RelicsBuffGrant::AliveEnemies(BattleFieldFacet* context) {
    IEnemyField* field = context ? context->GameProceduralMapHandler() : nullptr;
    return field ? field->AliveEnemies() : std::vector<Creature*>{};
}

void RelicsGrantLedger::Add(Creature* receiver, int32_t stacks) {
    if (!receiver || stacks < 0) return;
    for (auto& entry : entries_)
        if (entry.Identity == receiver && entry.Receiver.Get() == receiver) {
            entry.Stacks += stacks;
            return;
        }
    entries_.push_back({::cb::platform::engine::Ref<Creature>(receiver), receiver, stacks});
}

int32_t RelicsGrantLedger::Of(const Creature* creature) const {
    for (const auto& entry : entries_)
        if (entry.Identity == creature && entry.Receiver.Get() == creature) return entry.Stacks;
    return 0;
}

int32_t RelicsGrantLedger::Total() const {
    int32_t total = 0;
    for (const auto& entry : entries_) total += entry.Stacks;
    return total;
}

bool RelicsGrantLedger::Holds(const Creature* creature) const {
    for (const auto& entry : entries_)
        if (creature && entry.Identity == creature && entry.Receiver.Get() == creature) return true;
    return false;
}

void RelicsGrantLedger::TakeBackAll(const Buff* buffTemplate, const char* member) {
    if (buffTemplate)
        for (const auto& entry : entries_) RelicsBuffGrant::TakeBack(*buffTemplate, entry.Receiver.Get(), entry.Stacks, member);
    entries_.clear();
}

void RelicsGrantLedger::TakeBackOne(const Buff* buffTemplate, const Creature* creature, const char* member) {
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].Identity != creature) continue;
        if (buffTemplate) RelicsBuffGrant::TakeBack(*buffTemplate, entries_[i].Receiver.Get(), entries_[i].Stacks, member);
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
        return;
    }
}

void RelicsGrantLedger::DropDead() {
    std::erase_if(entries_, [](const Entry& entry) { return !AllyScope::IsAlive(entry.Receiver.Get()); });
}

std::vector<Creature*> RelicsGrantLedger::Receivers() const {
    std::vector<Creature*> out;
    for (const auto& entry : entries_)
        if (Creature* receiver = entry.Receiver.Get()) out.push_back(receiver);
    return out;
}

}  // namespace cb::domain
