#pragma once
// A relic: the template over one "Relics" row that the table lookup caches, and the run's private
// copies made with Clone. The row's JSON columns become one ordered behaviour list per trigger
// point (22, in the order of Slots()) plus the damage-modifier entries; each trigger operation
// hands its payload to every behaviour of its list in order, awaiting each before the next, and
// every behaviour checks its own gates. A behaviour that fails ends the walk with that failure.
//
// The lists are read once, on first need. A column that does not read gives an empty list (its
// mistake is reported once, when the tables load: CheckRow), so a bad cell never throws at play
// time and is never re-read. A run relic owns its behaviour objects with their counters and
// flags; a clone starts with fresh ones, copied from the row's first read, which is kept unrun
// and shared by the clones. Main thread only (or one thread's own table lookup).

#include <array>
#include <bit>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/pool/IconSprite.h"
#include "domain/creature/IRelicHooks.h"
#include "domain/creature/TextResolver.h"
#include "domain/relic/RelicTriggerPayload.h"
#include "domain/relic/RelicsBehavior.h"
#include "domain/relic/RelicsBhDamageModifier.h"
#include "platform/async/Task.h"
#include "tables/schema/SheetRecords.h"

namespace cb::tables {
class BehaviorTypeRegistry;
}

namespace cb::domain {

class Booty;

class Relics final : public IRelicHooks {
public:
    static constexpr const char* SpecTableName = "Relics";
    static constexpr int32_t SlotCount = 22;
    static constexpr std::string_view DamageModifierColumn = "DamageModifierBehaviors";
    static constexpr std::string_view DamageModifierPrefix = "dm";

    // The trigger points, in slot order.
    enum class SlotId : int32_t {
        Acquire, GameStart, BattleStart, BattleEnd, Rest, Shop, PlayerTurn, EnemyTurn, ApplyDamage, TakeDamage,
        HpValueChanged, CardUse, CardDraw, HandEmpty, BootyCardGet, PlayerBuffApply, EnemyBuffApply, PlayerBuffTake,
        EnemyBuffTake, EnemyKill, CriticalHit, Evasion,
    };
    using Cell = tables::TableText tables::RelicsRow::*;
    struct Slot {
        std::string_view Column;  // the row column
        std::string_view Prefix;  // the key of its value slot in descriptions
        Cell Text;
    };
    static std::span<const Slot> Slots();

    using BehaviorList = std::vector<std::unique_ptr<RelicsBehavior>>;
    using ModifierList = std::vector<std::unique_ptr<RelicsBhDamageModifier>>;
    using NounLookup = std::function<std::optional<std::string>(std::string_view cardCode)>;
    using BootyLookup = std::function<std::shared_ptr<const Booty>(std::string_view code)>;

    // Wraps the row; builds nothing. Texts through the resolver (empty: the row's own); the
    // behaviours read with the registry (null: the shared one).
    explicit Relics(::cb::tables::RelicsRow row, TextResolver texts = {}, const ::cb::tables::BehaviorTypeRegistry* registry = nullptr);
    ~Relics() override;
    Relics(const Relics&) = delete;
    Relics& operator=(const Relics&) = delete;

    // A new relic over the same row with nothing built: fresh behaviour objects.
    std::unique_ptr<Relics> Clone() const;

    // One column's reading mistake.
    struct ColumnError {
        std::string Column;
        std::string Message;
    };
    // The columns of the row that do not read as registered classes (a list restricted to
    // another column is no mistake: it is just left out of this one).
    static std::vector<ColumnError> CheckRow(const ::cb::tables::RelicsRow& row, const ::cb::tables::BehaviorTypeRegistry& registry);
    // Checks every row and logs each mistake once, naming sheet, row and column; the number of
    // mistakes. Does nothing (0) while the registry has no relic classes.
    static int32_t CheckRows(std::span<const ::cb::tables::RelicsRow> rows, const ::cb::tables::BehaviorTypeRegistry& registry);

    // ---- identity
    int32_t ID() const { return row_.Id; }
    const ::cb::tables::TableText& CodeName() const { return row_.CodeName; }
    int32_t StarLevel() const { return row_.Level; }
    int32_t Level() const { return row_.Level; }
    int32_t GessoPrice() const { return row_.GessoPrice; }
    // Whether the relic may be offered from the random pool.
    bool IsRandomPool() const { return row_.IsRandomPool; }
    ::cb::tables::CardRoute Route() const { return row_.Route; }
    // The row's grade; C for a value that names no grade.
    ::cb::tables::Grade Grade() const;
    // The localized name ("Relics.<code>.DisplayName"), the row's name when there is none.
    const std::string& DisplayName() const;
    // The localization key of the description; none for an empty code.
    const std::optional<std::string>& DescriptionKey() const;
    // The description text before its value slots are resolved: the key's text or the row's.
    std::string DescriptionText() const;
    // The description for the screen out of battle (no live values; battle blocks dropped).
    std::string Description(const NounLookup& nouns = {}) const { return GetDescription(nullptr, {}, {}, nouns); }
    // The description through the description pipeline: its value slots quote the behaviours'
    // authored fields, and in battle (a context) their live bonuses. Empty functions take the
    // defaults (the context's player stacks, the catalog's buff templates); nouns names cards.
    std::string GetDescription(IBattleContext* context, const std::function<int32_t(std::string_view)>& playerStack,
                               const std::function<std::shared_ptr<const Buff>(std::string_view)>& buffLookup,
                               const NounLookup& nouns = {}) const;
    // The sprite IconKey names (the code when it is empty) in the "Relic" atlas, else that name
    // with "_0", else none.
    core::IconSpritePtr Icon() const;
    // The extra room rewards of the row, in row order, resolved once through the lookup (codes
    // it does not know are skipped; no lookup: none, kept so).
    const std::vector<std::shared_ptr<const Booty>>& ExtraBooties(const BootyLookup& lookup) const;
    const ::cb::tables::RelicsRow& Row() const { return row_; }

    // ---- behaviours
    const BehaviorList& List(SlotId slot) const;
    // The lists that hold a behaviour, in slot order: the walks over every behaviour (turn ends,
    // battle starts, saves) ask every relic, and most fill one or two of their 22 lists.
    class HeardRange {
    public:
        class Iterator {
        public:
            Iterator(const std::array<BehaviorList, SlotCount>& lists, uint32_t left) : lists_(&lists), left_(left) {}
            const BehaviorList& operator*() const { return (*lists_)[static_cast<size_t>(std::countr_zero(left_))]; }
            Iterator& operator++() {
                left_ &= left_ - 1;
                return *this;
            }
            bool operator!=(const Iterator& other) const { return left_ != other.left_; }

        private:
            const std::array<BehaviorList, SlotCount>* lists_;
            uint32_t left_;  // the slots still to come, one bit each
        };
        HeardRange(const std::array<BehaviorList, SlotCount>& lists, uint32_t heard) : lists_(lists), heard_(heard) {}
        Iterator begin() const { return {lists_, heard_}; }
        Iterator end() const { return {lists_, 0}; }

    private:
        const std::array<BehaviorList, SlotCount>& lists_;
        uint32_t heard_;
    };
    HeardRange HeardLists() const {
        Build();
        return {lists_, heard_};
    }
    // Whether the slot holds any behaviour: its trigger completes at once and runs nothing
    // otherwise, so a caller firing it at every draw or play may pass the relic over.
    bool Hears(SlotId slot) const {
        Build();
        return (heard_ & SlotBit(slot)) != 0;
    }
    // Every behaviour of the 22 lists, slot by slot, each list front to back.
    std::vector<RelicsBehavior*> AllBehaviors() const;
    const ModifierList& DamageModifiers() const;

    // ---- trigger operations (each completes when its list is done)
    using Ct = ::cb::platform::async::CancellationToken;
    ::cb::platform::async::Task<void> ExecuteAcquire(IBattleContext* context, Ct ct = {});
    // As ExecuteAcquire, and waits for each behaviour's pending interaction before the next.
    ::cb::platform::async::Task<void> ExecuteAcquireAsync(IBattleContext* context, Ct ct = {});
    ::cb::platform::async::Task<void> ExecuteGameStart(IBattleContext* context, Ct ct = {}) override;
    // Resets the battle state of every behaviour first.
    ::cb::platform::async::Task<void> ExecuteBattleStart(IBattleContext* context, Ct ct = {});
    ::cb::platform::async::Task<void> ExecuteBattleEnd(IBattleContext* context, Ct ct = {});
    ::cb::platform::async::Task<void> ExecuteRest(IBattleContext* context, Ct ct = {});
    ::cb::platform::async::Task<void> ExecuteShop(IBattleContext* context, Ct ct = {});
    ::cb::platform::async::Task<void> ExecutePlayerTurn(IBattleContext* context, Ct ct = {});
    ::cb::platform::async::Task<void> ExecuteEnemyTurn(IBattleContext* context, Ct ct = {});
    ::cb::platform::async::Task<void> ExecuteCardUsed(Card* card, IBattleContext* context, Ct ct = {});
    ::cb::platform::async::Task<void> ExecuteCardDraw(Card* card, IBattleContext* context, Ct ct = {});
    ::cb::platform::async::Task<void> ExecuteHandEmpty(IBattleContext* context, Ct ct = {});
    ::cb::platform::async::Task<void> ExecuteBootyCardGet(Card* card, IBattleContext* context, Ct ct = {}) override;
    ::cb::platform::async::Task<void> ExecuteEnemyKill(Creature* enemy, IBattleContext* context, Ct ct = {});
    // A card play, after its mana is spent and before its repeat count is read.
    void ExecuteBeforeCardUse(Card& card, IBattleContext* context);

    // IRelicHooks (the creatures' hooks)
    std::string_view RelicCodeName() const override { return row_.CodeName.view(); }
    Relics* AsRelics() noexcept override { return this; }
    bool Hears(RelicHook hook) const override { return Hears(static_cast<SlotId>(hook)); }
    std::string RelicDisplayName() const override { return DisplayName(); }
    float GetDamageMultiplier(const DamageContext& context) const override;
    ::cb::platform::async::Task<void> ExecuteEnemyBuffApply(Buff& buff, Creature* use, Creature* take, IBattleContext* context, Ct ct) override;
    ::cb::platform::async::Task<void> ExecuteEnemyBuffTake(Buff& buff, Creature* use, Creature* take, IBattleContext* context, Ct ct) override;
    ::cb::platform::async::Task<void> ExecutePlayerBuffApply(Buff& buff, Creature* use, Creature* take, IBattleContext* context, Ct ct) override;
    ::cb::platform::async::Task<void> ExecutePlayerBuffTake(Buff& buff, Creature* use, Creature* take, IBattleContext* context, Ct ct) override;
    ::cb::platform::async::Task<void> ExecuteCriticalHit(Creature* target, IBattleContext* context, Ct ct) override;
    ::cb::platform::async::Task<void> ExecuteApplyDamage(Creature* takeCreature, float damageValue, IBattleContext* context, Ct ct) override;
    ::cb::platform::async::Task<void> ExecuteTakeDamage(Creature* applyCreature, int32_t damage, IBattleContext* context, Ct ct) override;
    ::cb::platform::async::Task<void> ExecuteEvasion(IBattleContext* context, Ct ct) override;
    ::cb::platform::async::Task<void> ExecuteChangedHp(float currentValue, IBattleContext* context, Ct ct) override;

    // Ends the behaviours whose effect lasts until the timing; BattleEnd ends every behaviour
    // with an end timing, None only those without one.
    void EndTiming(RelicsBhEndTiming timing, IBattleContext* context);
    // Whether EndTiming(timing) would end any behaviour (it ends nothing otherwise).
    bool EndsAnyAt(RelicsBhEndTiming timing) const;
    // The per-battle reset of every behaviour (counters, then each one's own battle state).
    void ResetAllBehaviorBattleState(IBattleContext* context);
    // Lets every behaviour add the permanent extra mana and hand size it gives allies.
    void AddPermanentAllyResource(int32_t& mana, int32_t& hands);
    // A creature joined the battle as an ally (nothing for none or a destroyed one).
    void ApplyToNewAlly(Creature* ally);
    // Whether any behaviour grants that currency (ordinal comparison).
    bool GrantsCurrency(std::string_view currencyCode) const;

private:
    // The behaviour lists are read from the row on first use. The check is inline: the lists are
    // asked for at every trigger, and a call's prologue cost more than the check.
    void Build() const {
        if (!built_) BuildLists();
    }
    void BuildLists() const;
    static constexpr uint32_t SlotBit(SlotId slot) { return uint32_t{1} << static_cast<uint32_t>(slot); }
    // The list's walk; completes at once, without starting any work, when no behaviour accepts
    // the payload. Every relic is asked at every hit, buff and play of a run's battle, and most
    // hold nothing for most slots: an empty slot is answered inline, before its payload is made.
    // The token is copied only into a walk.
    ::cb::platform::async::Task<void> Run(SlotId slot, RelicTriggerPayload payload, IBattleContext* context, const Ct& ct, bool awaitPending = false);
    ::cb::platform::async::Task<void> RunHeard(SlotId slot, RelicTriggerPayload payload, IBattleContext* context, const Ct& ct, bool awaitPending);
    // The rest of a walk from the behaviour at `at`: its run still going or failed, or its
    // awaited interaction still open (pending); the token is copied into the frame.
    ::cb::platform::async::Task<void> WalkOn(SlotId slot, size_t at, ::cb::platform::async::Task<bool> executing,
                                             std::optional<::cb::platform::async::Task<void>> pending, RelicTriggerPayload payload,
                                             IBattleContext* context, Ct ct, bool awaitPending);
    const ::cb::tables::BehaviorTypeRegistry& Registry() const;

    ::cb::tables::RelicsRow row_;
    TextResolver texts_;
    const ::cb::tables::BehaviorTypeRegistry* registry_ = nullptr;
    mutable std::optional<std::string> displayName_;
    mutable std::optional<std::optional<std::string>> descriptionKey_;
    mutable std::optional<std::vector<std::shared_ptr<const Booty>>> extraBooties_;
    mutable bool built_ = false;
    mutable std::array<BehaviorList, SlotCount> lists_;
    // One bit per slot (SlotBit) whose list holds a behaviour, set with the lists.
    mutable uint32_t heard_ = 0;
    // One bit per end timing (its value) some behaviour of the lists ends at, set with the lists.
    mutable uint8_t endTimings_ = 0;
    mutable ModifierList modifiers_;
    // The lists as read from the row, never run: a relic's clones copy their behaviours from them
    // instead of reading the row's JSON again (a run clones the table's relic at each grant).
    struct ReadLists;
    mutable std::shared_ptr<const ReadLists> read_;
    const ReadLists& Read() const;
};

}  // namespace cb::domain
