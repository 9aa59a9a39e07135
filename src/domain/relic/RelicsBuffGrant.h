#pragma once
// The two buff steps every buff-granting relic behaviour uses. Grant: the player's buff list
// applies the template to the receiver with the player as caster, whoever receives it, so every
// relic grant raises the player's buff-applied notifications. Take-back: a living holder loses
// the stacks (its buff ends below 1 stack, unless it is a Charge buff), started without waiting.

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "domain/buff/BuffOverride.h"
#include "platform/async/CancellationToken.h"
#include "platform/async/Task.h"
#include "platform/engine/Ref.h"

namespace cb::domain {

class Buff;
class Creature;
class BattleRunDataFacet;
class BattleFieldFacet;
class IBattleContext;

class RelicsBuffGrant {
public:
    // The buff template of the code in this battle's tables; none for an empty or unknown code.
    static std::shared_ptr<const Buff> Template(BattleRunDataFacet* context, std::string_view code);
    // One grant, giving the stacks the receiver took (0 when it refused the buff or nothing was
    // granted); a failure other than a cancellation is logged as "[<className>] 버프 적용 중
    // 예외: <failure>" and the grant completes. Nothing without a player or receiver. className
    // is the behaviour's class name, a literal: the grant keeps the view across its waits.
    static ::cb::platform::async::Task<int32_t> Grant(std::string_view className, Creature* player, Creature* receiver,
                                         std::shared_ptr<const Buff> buffTemplate, const std::vector<BuffOverride>* overrides,
                                         ::cb::platform::async::CancellationToken ct, int32_t count);
    // The same grant without the catch: a failure fails the task.
    static ::cb::platform::async::Task<int32_t> GrantUnguarded(Creature* player, Creature* receiver, std::shared_ptr<const Buff> buffTemplate,
                                                  const std::vector<BuffOverride>* overrides, ::cb::platform::async::CancellationToken ct,
                                                  int32_t count);
    // Grants to every receiver at once (started in order, inside the call, awaited together);
    // failures logged as above. The stacks each receiver took, in receiver order.
    static ::cb::platform::async::Task<std::vector<int32_t>> GrantAll(std::string_view className, Creature* player, const std::vector<Creature*>& receivers,
                                            std::shared_ptr<const Buff> buffTemplate, const std::vector<BuffOverride>* overrides,
                                            ::cb::platform::async::CancellationToken ct, int32_t count);
    // Grants to the player (toPlayer) or to every living enemy and records what each took.
    static ::cb::platform::async::Task<void> GrantRecorded(std::string_view className, IBattleContext* context, bool toPlayer,
                                                 std::shared_ptr<const Buff> buffTemplate, const std::vector<BuffOverride>* overrides,
                                                 ::cb::platform::async::CancellationToken ct, int32_t count, class RelicsGrantLedger& ledger);
    // Takes count stacks back from a living holder, fire-and-forget (failures logged under member).
    static void TakeBack(const Buff& buffTemplate, Creature* holder, int32_t count, const char* member);
    // Whether the creature is alive (not gone, at least 1 HP).
    static bool IsAlive(const Creature* creature);
    // The room's living enemies (an empty list without a room).
    static std::vector<Creature*> AliveEnemies(BattleFieldFacet* context);
};

// What a behaviour granted and to whom since its last end, so that its take-back removes exactly
// the stacks it put there: a receiver that refused the buff is owed nothing, and stacks of the
// same buff from other sources are left alone.
class RelicsGrantLedger {
public:
    // Records stacks granted (0: the receiver is counted as served though it took nothing).
    void Add(Creature* receiver, int32_t stacks);
    // The stacks recorded for the creature (0 when none).
    int32_t Of(const Creature* creature) const;
    int32_t Total() const;
    bool Holds(const Creature* creature) const;
    bool Empty() const { return entries_.empty(); }
    // Takes back the recorded stacks from each receiver still alive, then forgets them all.
    void TakeBackAll(const Buff* buffTemplate, const char* member);
    // Takes back one receiver's stacks (when alive) and forgets it.
    void TakeBackOne(const Buff* buffTemplate, const Creature* creature, const char* member);
    // Forgets the receivers that are gone or dead, without a take-back.
    void DropDead();
    std::vector<Creature*> Receivers() const;
    void Clear() { entries_.clear(); }

private:
    friend class RelicsBuffGrant;
    struct Entry {
        ::cb::platform::engine::Ref<Creature> Receiver;
        const Creature* Identity = nullptr;
        int32_t Stacks = 0;
    };
    std::vector<Entry> entries_;
    // Room a grant to the enemies lists its receivers and their stacks in while it runs inside
    // the call, kept for the next grant: empty between grants.
    std::vector<Creature*> receiversRoom_;
    std::vector<int32_t> takenRoom_;
};

}  // namespace cb::domain
