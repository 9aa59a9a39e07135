#pragma once
// A creature's buff list and the engine that fires its buffs at their timing points.
//
// Taking a buff (ApplyBuff, on the receiver's list):
// - Stack buffs of one code merge: the held buff gains the stacks (the new application's
//   overrides are not taken up); Charge buffs do the same (one per code, the stacks being the
//   charges); Independent buffs are always a new instance.
// - A held buff whose behaviour blocks the incoming one refuses it: the immune text shows, the
//   log records the block, and the application gives none. A receiver that is dead or gone takes
//   nothing either.
// - A TurnEnd buff taken during its holder's own turn is just applied and skips that turn's end,
//   unless its row says IgnoreJustApplied.
//
// Firing a timing (UseStack): every held buff of that timing (the buffs held when the timing
// fires, in list order; one that ended meanwhile is skipped) runs its use and then spends what its
// behaviour says (one stack, all, none); a Stack or Independent buff left with fewer than 1
// stack ends. Charge buffs never spend at their timing: they count their ChargeTrigger (Charge)
// and fire their charged step at the threshold, then start again at 0. TakeDamage reacts to
// direct hits only unless the behaviour reacts to indirect ones; ApplyBuff reacts to the codes
// the row lists (all when it lists none), never to its own application.
//
// A buff whose behaviour names an attach effect shows it on its holder from the moment it is
// first taken until it ends (through the battle's CombatFx, with the buff's lifetime).
//
// Every operation completes without a frame unless a behaviour waits; a pass over buffs none of
// which reacts allocates nothing. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "domain/buff/Buff.h"
#include "domain/buff/BuffUse.h"
#include "domain/creature/ICreatureBuffList.h"
#include "platform/async/CancellationToken.h"
#include "platform/async/KeptBlocks.h"
#include "platform/async/Task.h"
#include "platform/base/SpareBlocks.h"
#include "platform/base/Subscription.h"
#include "platform/engine/Ref.h"
#include "tables/schema/SheetEnums.h"

namespace cb::domain {

class Creature;
class IBattleContext;
struct BattleTriggerEvent;
struct HeldBuffTally;

// Every battle gives each of its creatures a new handler: their storage is kept per thread.
class CreatureBuffHandler final : public ICreatureBuffList, public platform::async::KeptStorage<CreatureBuffHandler, 16> {
public:
    using BuffPtr = std::shared_ptr<Buff>;
    using Timing = ::cb::tables::BuffUseTiming;

    CreatureBuffHandler();
    ~CreatureBuffHandler() override;
    CreatureBuffHandler(const CreatureBuffHandler&) = delete;
    CreatureBuffHandler& operator=(const CreatureBuffHandler&) = delete;

    // ---- set-up (ICreatureBuffList)
    // Binds the list to its creature and battle (null: no battle triggers or log); from then on it
    // hears its holder's hits dealt (timing ApplyDamage), hits taken (last attacker and damage of
    // direct hits, timing TakeDamage) and destroy (every buff ends), each ahead of the holder's
    // event of that name, and listens to the battle's triggers (Charge buffs count their
    // ChargeTrigger; CardExecute and Draw are timings of every list).
    void Initialize(Creature& owner, IBattleContext* context) override;
    void HolderAppliedDamage(Creature& target, float value) override;
    void HolderTookDamage(Creature* attacker, int32_t damage, bool indirect) override;
    void HolderDestroyed() override;
    Creature* Owner() const { return owner_.Get(); }
    IBattleContext* Context() const;
    CreatureBuffHandler* AsBuffHandler() noexcept override { return this; }

    // ---- queries
    const std::vector<BuffPtr>& Buffs() const { return buffs_; }
    int32_t BuffCount() const { return static_cast<int32_t>(buffs_.size()); }
    Buff* GetBuff(std::string_view code) const override;
    int32_t GetStack(std::string_view code) const override;
    // The held buff that keeps the incoming buff (a template or another held buff) from being
    // taken, or null.
    Buff* GetBlockingBuff(const Buff& incoming) const;
    // The attacker and damage of the last direct hit taken (null / 0 before any).
    Creature* LastAttacker() const { return lastAttacker_.Get(); }
    int32_t LastDamage() const { return lastDamage_; }
    // The buff most recently applied through this list (the held instance), or null.
    Buff* LatestAppliedBuff() const { return latestApplied_.get(); }

    // ---- operations
    // Applies the template to the receiver with the stacks and overrides: the caster's buff
    // motion (when it has at least 1 HP), the receiver's list takes it, the held buff's applied
    // step; then this list records it as its latest applied buff, raises OnApplyBuff, reports the
    // application (BuffApplied) and fires its own ApplyBuff timing. Gives the buff the receiver
    // holds, or null when it took none (blocked, immune, no receiver, fewer than 1 stack of a
    // non-Charge buff).
    ::cb::platform::async::Task<BuffPtr> ApplyBuff(const Buff& buffTemplate, Creature* caster, Creature* receiver,
                                         const std::vector<BuffOverride>* overrides, ::cb::platform::async::CancellationToken token,
                                         int32_t stack);
    // Lowers the stacks of the first held buff of the template's code (none: nothing); a Stack
    // or Independent buff left with fewer than 1 stack ends, otherwise OnChangeStackBuff.
    ::cb::platform::async::Task<void> SubStack(const Buff& buffTemplate, int32_t count, ::cb::platform::async::CancellationToken token = {});
    // Ends a held buff: the log's line, its end step, removal, OnEndBuff. A buff not held here,
    // or already ending, is left alone. The buff leaves the list however its end step ends; the
    // step's failure ends the task. Completed on return when the step ends at once.
    ::cb::platform::async::Task<void> EndBuff(Buff& buff, ::cb::platform::async::CancellationToken token = {});
    // The strip visual for a buff about to be removed by an effect (OnCrashBuff); nothing else.
    void RaiseCrash(Buff& buff) { RaiseCrashBuff(buff); }
    // Fires one timing point over the held buffs.
    ::cb::platform::async::Task<void> UseStack(Timing timing, BuffUse cause = {}, ::cb::platform::async::CancellationToken token = {},
                                     bool indirect = false);
    // The same, only for the held buffs whose caster stood on the given side.
    ::cb::platform::async::Task<void> UseStackByCasterSide(Timing timing, bool casterIsEnemy, ::cb::platform::async::CancellationToken token = {});
    // Whether firing a timing that reads no cause (a turn's start or end, a caster's turn end)
    // would use any held buff (only those cast by the given side, when one is given): a walk
    // over creatures none of which has one due can be left out.
    bool AnyDue(Timing timing, std::optional<bool> casterIsEnemy = std::nullopt) const;
    // A battle trigger occurred: every held Charge buff counting it gains a charge; one that
    // reaches its threshold (a threshold below 1 counts as 1) fires and starts again at 0.
    ::cb::platform::async::Task<void> Charge(::cb::tables::BattleTrigger trigger, ::cb::platform::async::CancellationToken token = {});
    // Raises the stacks of a held buff directly, without an application (no events of taking,
    // no ApplyBuff timing): OnChangeStackBuff. A Charge buff's charges rise without firing.
    void AddStack(Buff& buff, int32_t count);
    // Ends every buff, always the first remaining, until none is left; an end that fails stops
    // it with that failure. Completed on return when every end step ends at once.
    ::cb::platform::async::Task<void> ClearAll(::cb::platform::async::CancellationToken token = {});
    // Empties the list without ending effects or raising events (the hero's spawn).
    void ClearAllForRestore() override;
    // Plays again the attach effect of every held buff that has one (after the holder's
    // revive: attached effects leave with their target's death); each stays until its buff ends.
    // Completes when every opening has played.
    ::cb::platform::async::Task<void> ReattachAttachEffects(::cb::platform::async::CancellationToken token = {});

protected:
    bool HoldsCode(std::string_view code) const override { return GetBuff(code) != nullptr; }
    float HeldWeakenPercent() const override;

private:
    bool Reacts(const Buff& buff, Timing timing, const BuffUse& cause, std::optional<bool> casterIsEnemy) const;
    bool AnyReacts(Timing timing, const BuffUse& cause, std::optional<bool> casterIsEnemy) const;
    ::cb::platform::async::Task<void> RunTiming(Timing timing, BuffUse cause, std::optional<bool> casterIsEnemy, ::cb::platform::async::CancellationToken token);
    struct TimingWalk;
    static ::cb::platform::async::Task<void> ContinueTiming(TimingWalk walk, ::cb::platform::async::Task<void> step);
    ::cb::platform::async::Task<BuffPtr> Take(const Buff& buffTemplate, Creature* caster, const std::vector<BuffOverride>* overrides,
                                    int32_t stack, ::cb::platform::async::CancellationToken token);
    // ApplyBuff's steps from the first that waits: the take (taking valid) or the applied step.
    ::cb::platform::async::Task<BuffPtr> ApplyAfterWait(::cb::platform::async::Task<BuffPtr> taking,
                                                        ::cb::platform::async::Task<void> applied, BuffPtr held,
                                                        std::weak_ptr<const char> life, Creature* caster, Creature* receiver,
                                                        ::cb::platform::async::CancellationToken token);
    // Records the buff as the latest applied, raises OnApplyBuff and reports BuffApplied; whether
    // any held buff reacts to the application (its ApplyBuff timing is then to be fired).
    bool Applied(const BuffPtr& held, Creature* caster, Creature* receiver);
    ::cb::platform::async::Task<void> Reduce(BuffPtr buff, int32_t count, ::cb::platform::async::CancellationToken token);
    // EndBuff's rest once its end step, still running when EndBuff returned, is over.
    ::cb::platform::async::Task<void> EndAfterStep(::cb::platform::async::Task<void> step, BuffPtr held, std::weak_ptr<const char> life);
    // An ended buff's lifetime ends; while the list lives it leaves it, with OnEndBuff. Static,
    // with the list passed in: the end step may have freed the list, and a member call on a
    // freed list is undefined even when it touches nothing of it.
    static void Remove(CreatureBuffHandler* self, const BuffPtr& held, const std::weak_ptr<const char>& life);
    void Unlist(const BuffPtr& held);
    // ClearAll's rest once an end, still running when ClearAll returned, is over.
    ::cb::platform::async::Task<void> ClearAfterEnd(::cb::platform::async::Task<void> ending, BuffPtr first, std::weak_ptr<const char> life,
                                                    ::cb::platform::async::CancellationToken token);
    ::cb::platform::async::Task<void> FireCharged(BuffPtr buff, ::cb::platform::async::CancellationToken token, std::weak_ptr<const char> life);
    // Expires with this list: a step that waited checks it before touching the list again.
    std::weak_ptr<const char> Life() const { return life_; }
    void SetStack(Buff& buff, int32_t stack);
    // The held buff's attach effect on its holder, for the buff's lifetime (none: completed).
    ::cb::platform::async::Task<void> PlayAttachEffect(const Buff& buff, ::cb::platform::async::CancellationToken token) const;
    BuffPtr Find(const Buff& buff) const;
    // The holder's side has the turn (the battle queue's turn order; never without one).
    bool IsHolderTurn() const;
    void OnBattleTrigger(const BattleTriggerEvent& event);
    // Rebuilds the summaries below from the held buffs; called after every change of the list.
    void Reindex();

    ::cb::platform::engine::Ref<Creature> owner_;
    IBattleContext* context_ = nullptr;
    // The battle's count of held buffs (null: it keeps none): raised by every buff this list
    // takes and lowered by every one it lets go while it lives.
    HeldBuffTally* tally_ = nullptr;
    std::vector<BuffPtr> buffs_;
    // Gives the list's storage to the thread's kept lists as the handler goes, the buffs let go
    // as the list's own end would let them go, just before it.
    struct ListKeeper {
        explicit ListKeeper(std::vector<BuffPtr>& kept) noexcept : list(kept) {}
        ListKeeper(const ListKeeper&) = delete;
        ListKeeper& operator=(const ListKeeper&) = delete;
        ~ListKeeper();
        std::vector<BuffPtr>& list;
    } keeper_{buffs_};
    // Summaries of the held buffs (ending ones included), kept with every change of the list, that
    // let the frequent questions answer "none" without a walk. A clear bit is certain; a set one
    // only means the walk must be made. The list's heldCodes_ (see ICreatureBuffList), and
    // heardTriggers_: a bit per battle trigger some held buff charges by or reacts to.
    uint64_t heardTriggers_ = 0;
    BuffPtr latestApplied_;
    ::cb::platform::engine::Ref<Creature> lastAttacker_;
    int32_t lastDamage_ = 0;
    // Set by Initialize: the holder's hooks are heard from then on.
    bool holderHeard_ = false;
    Subscription triggers_;
    // Every handler has one: its block (with the count) is kept per thread, as handlers are.
    std::shared_ptr<const char> life_ = std::allocate_shared<const char>(::cb::detail::SpareAllocator<char>(), 0);
};

}  // namespace cb::domain
