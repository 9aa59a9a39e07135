/*
 * Turns a relic's sheet row into behaviour lists, one per trigger column, and runs the list that
 * belongs to a game event. Read parses the row once into a set that clones share, and BuildLists
 * copies that set into behaviours of the relic's own, which hold its state. The Execute methods
 * wrap their arguments in a payload and go through Run, which needs no coroutine until a behaviour
 * waits or fails. Hooks and queries walk the built lists directly, and CheckRow reads a row again
 * only to report its mistakes.
 */
#include "domain/relic/Relics.h"

#include <exception>
#include <utility>

#include "core/pool/IconAtlas.h"
#include "domain/card/Card.h"
#include "domain/creature/Creature.h"
#include "domain/creature/DamageContext.h"
#include "domain/relic/Booty.h"
#include "domain/relic/RelicsDescriptionSlots.h"
#include "platform/base/Log.h"
#include "tables/behavior/BehaviorJsonContract.h"
#include "tables/behavior/BehaviorTypeRegistry.h"
#include "tables/schema/SheetEnums.h"
#include "text/description/DescriptionPipeline.h"

#include <nlohmann/json.hpp>

namespace cb::domain {

namespace {

// The bit of an end timing among a relic's: one per value up to 6, the last shared by any other
// (a shared bit only makes a walk that finds nothing).
uint8_t EndTimingBit(RelicsBhEndTiming timing) {
    // The unsigned cast sends a negative value to the shared bit too and keeps the shift in range:
    // 3 gives 0x08, 9 gives 0x80.
    const auto value = static_cast<uint32_t>(timing);
    return static_cast<uint8_t>(value < 7 ? 1u << value : 0x80u);
}

using ::cb::tables::RelicsRow;

// The order must be that of SlotId: ReadSlot fills list i from entry i, and the triggers find
// their list by casting a SlotId to an index. The array's size comes from SlotCount, so a slot
// added there without an entry here still compiles but has no column to read.
constexpr Relics::Slot kSlots[Relics::SlotCount] = {
    {"AcquireBehaviors", "aq", &RelicsRow::AcquireBehaviors},
    {"GameStartBehaviors", "gs", &RelicsRow::GameStartBehaviors},
    {"BattleStartBehaviors", "bs", &RelicsRow::BattleStartBehaviors},
    {"BattleEndBehaviors", "be", &RelicsRow::BattleEndBehaviors},
    {"RestBehaviors", "r", &RelicsRow::RestBehaviors},
    {"ShopBehaviors", "s", &RelicsRow::ShopBehaviors},
    {"PlayerTurnBehaviors", "pt", &RelicsRow::PlayerTurnBehaviors},
    {"EnemyTurnBehaviors", "et", &RelicsRow::EnemyTurnBehaviors},
    {"ApplyDamageBehaviors", "ad", &RelicsRow::ApplyDamageBehaviors},
    {"TakeDamageBehaviors", "td", &RelicsRow::TakeDamageBehaviors},
    {"HpValueChangedBehaviors", "hc", &RelicsRow::HpValueChangedBehaviors},
    {"CardUseBehaviors", "cu", &RelicsRow::CardUseBehaviors},
    {"CardDrawBehaviors", "cd", &RelicsRow::CardDrawBehaviors},
    {"HandEmptyBehaviors", "he", &RelicsRow::HandEmptyBehaviors},
    {"BootyCardGetBehaviors", "bcg", &RelicsRow::BootyCardGetBehaviors},
    {"PlayerBuffApplyBehaviors", "pba", &RelicsRow::PlayerBuffApplyBehaviors},
    {"EnemyBuffApplyBehaviors", "eba", &RelicsRow::EnemyBuffApplyBehaviors},
    {"PlayerBuffTakeBehaviors", "pbt", &RelicsRow::PlayerBuffTakeBehaviors},
    {"EnemyBuffTakeBehaviors", "ebt", &RelicsRow::EnemyBuffTakeBehaviors},
    {"EnemyKillBehaviors", "ek", &RelicsRow::EnemyKillBehaviors},
    {"CriticalHitBehaviors", "ch", &RelicsRow::CriticalHitBehaviors},
    {"EvasionBehaviors", "ev", &RelicsRow::EvasionBehaviors},
};

// Reads one cell; error is set when it does not read (or when the reader had to skip part of
// it, which an author never means).
template <class T>
std::vector<std::unique_ptr<T>> ReadCell(std::string_view text, const ::cb::tables::BehaviorTypeRegistry& registry,
                                         std::string* error) {
    using Contract = ::cb::tables::BehaviorJsonContract;
    // Without an error pointer a cell that does not read simply becomes an empty list; this is the
    // path a relic takes in play.
    if (!error) {
        auto result = Contract::TryDeserializeList<T>(text, registry);
        return result.Error.empty() ? std::move(result.Value) : std::vector<std::unique_ptr<T>>{};
    }
    ::cb::log::LogCapture capture(::cb::log::LogCapture::Scope::ThisThread);
    // Read under the capture, because parts the reader skips are only logged and leave
    // result.Error empty.
    auto result = Contract::TryDeserializeList<T>(text, registry);
    if (!result.Error.empty()) {
        *error = result.Error;
        return {};
    }
    // The first entry above Info becomes the error, but the list is still returned. A caller that
    // passes an error pointer has to look at it before using the behaviours.
    for (const auto& entry : capture.Entries())
        if (entry.Severity != ::cb::log::Level::Info) {
            *error = entry.Message;
            break;
        }
    // The move must be written out: Value is a member of a local, which a return does not move by
    // itself, and a vector of unique_ptr cannot be copied.
    return std::move(result.Value);
}

// A slot's list as the row reads it; a behaviour restricted to another column is left out.
Relics::BehaviorList ReadSlot(const RelicsRow& row, int32_t slot, const ::cb::tables::BehaviorTypeRegistry& registry) {
    auto list = ReadCell<RelicsBehavior>((row.*kSlots[slot].Text).view(), registry, nullptr);
    std::erase_if(list, [&](const std::unique_ptr<RelicsBehavior>& behavior) {
        // An empty name means that the behaviour may stand in any column. One that names
        // ShopBehaviors but was written under RestBehaviors is dropped here.
        const std::string_view only = behavior->OnlySlotColumn();
        return !only.empty() && only != kSlots[slot].Column;
    });
    return list;
}

// Modifiers have a root class of their own and belong to no slot, so no column restriction applies
// to them.
Relics::ModifierList ReadModifiers(const RelicsRow& row, const ::cb::tables::BehaviorTypeRegistry& registry) {
    return ReadCell<RelicsBhDamageModifier>(row.DamageModifierBehaviors.view(), registry, nullptr);
}

}  // namespace

std::span<const Relics::Slot> Relics::Slots() { return kSlots; }

// What a row parses to, before any relic uses it. A relic and its clones point to the same object,
// so the code here only copies from it; running these behaviours would mix the state of several
// relics.
struct Relics::ReadLists {
    std::array<BehaviorList, SlotCount> Lists;
    ModifierList Modifiers;
};

// The registry is kept as a bare pointer and handed on to clones, so it must outlive them all.
// Null selects the shared registry, which is looked up at each use.
Relics::Relics(::cb::tables::RelicsRow row, TextResolver texts, const ::cb::tables::BehaviorTypeRegistry* registry)
    : row_(std::move(row)), texts_(std::move(texts)), registry_(registry) {}

Relics::~Relics() = default;

// The clone takes the row, the resolver and the registry but none of the state this relic's
// behaviours have gathered: it builds fresh ones from the shared set.
std::unique_ptr<Relics> Relics::Clone() const {
    auto clone = std::make_unique<Relics>(row_, texts_, registry_);
    // Reads first so that there is a set to share; a null read_ would leave the clone to parse the
    // row again.
    Read();
    clone->read_ = read_;
    return clone;
}

const Relics::ReadLists& Relics::Read() const {
    if (!read_) {
        auto read = std::make_shared<ReadLists>();
        const auto& registry = Registry();
        for (int32_t i = 0; i < SlotCount; ++i) read->Lists[static_cast<size_t>(i)] = ReadSlot(row_, i, registry);
        read->Modifiers = ReadModifiers(row_, registry);
        // Stored only once every column has been read, so an exception on the way leaves read_
        // empty and the next call starts over.
        read_ = std::move(read);
    }
    return *read_;
}

const ::cb::tables::BehaviorTypeRegistry& Relics::Registry() const {
    return registry_ ? *registry_ : ::cb::tables::BehaviorTypeRegistry::Shared();
}

// Reports at most one error per column, in slot order, with the damage modifiers last.
std::vector<Relics::ColumnError> Relics::CheckRow(const ::cb::tables::RelicsRow& row, const ::cb::tables::BehaviorTypeRegistry& registry) {
    std::vector<ColumnError> errors;
    for (const Slot& slot : kSlots) {
        std::string error;
        const auto list = ReadCell<RelicsBehavior>((row.*slot.Text).view(), registry, &error);
        // The condition also covers an error from ReadCell, which can come with a list that is not
        // empty; the authoring checks are then skipped and the first error stands.
        for (size_t i = 0; i < list.size() && error.empty(); ++i) {
            // ReadSlot leaves such a behaviour out, so its authoring is not checked for this
            // column.
            if (!list[i]->OnlySlotColumn().empty() && list[i]->OnlySlotColumn() != slot.Column) continue;
            std::string authored = list[i]->AuthoringError(slot.Column);
            // The index counts from 0 within the cell: a mistake in the third behaviour is
            // reported as [2].
            if (!authored.empty()) error = "[" + std::to_string(i) + "] " + list[i]->ClassInfo().Name + ": " + authored;
        }
        if (!error.empty()) errors.push_back({std::string(slot.Column), std::move(error)});
    }
    // This column gets the reading check alone; there is no authoring check for modifiers.
    std::string error;
    (void)ReadCell<RelicsBhDamageModifier>(row.DamageModifierBehaviors.view(), registry, &error);
    if (!error.empty()) errors.push_back({std::string(DamageModifierColumn), std::move(error)});
    return errors;
}

int32_t Relics::CheckRows(std::span<const ::cb::tables::RelicsRow> rows, const ::cb::tables::BehaviorTypeRegistry& registry) {
    // Without the behaviour root in the registry the rows are not looked at, so a result of 0 then
    // says nothing about them.
    if (!registry.RootNamed("RelicsBehavior")) return 0;
    int32_t mistakes = 0;
    for (const auto& row : rows) {
        for (const auto& error : CheckRow(row, registry)) {
            // Counts columns, not behaviours: a row with two faulty columns adds 2, however many
            // behaviours they hold.
            ++mistakes;
            ::cb::log::Error("[Relics] sheet Relics, row " + std::to_string(row.Id) + " (" + row.CodeName.str() + "), column " +
                             error.Column + ": " + error.Message + " — the column is read as empty");
        }
    }
    return mistakes;
}

::cb::tables::Grade Relics::Grade() const {
    // Compared as an integer because the row's enum may hold a number that is no grade; below 0 or
    // above SSS becomes C.
    const auto value = static_cast<int32_t>(row_.Grade);
    return value >= 0 && value <= static_cast<int32_t>(::cb::tables::Grade::SSS) ? row_.Grade : ::cb::tables::Grade::C;
}

const std::string& Relics::DisplayName() const {
    // Resolved once and kept for the life of the object, unlike the description, whose key alone
    // is kept and whose text is resolved at each call.
    if (!displayName_) displayName_ = ResolveText(texts_, SheetTextKey(SpecTableName, row_.CodeName, "DisplayName"), row_.DisplayName);
    return *displayName_;
}

const std::optional<std::string>& Relics::DescriptionKey() const {
    // Two levels of optional: the outer one tells whether the key has been worked out, the inner
    // one whether there is a key at all.
    if (!descriptionKey_) descriptionKey_ = SheetTextKey(SpecTableName, row_.CodeName, "Description");
    return *descriptionKey_;
}

std::string Relics::DescriptionText() const { return ResolveText(texts_, DescriptionKey(), row_.Description); }

std::string Relics::GetDescription(IBattleContext* context, const std::function<int32_t(std::string_view)>& playerStack,
                                   const std::function<std::shared_ptr<const Buff>(std::string_view)>& buffLookup,
                                   const NounLookup& nouns) const {
    // The slots are built only when the text quotes one; nothing is kept between calls.
    const auto slots = [&](::cb::text::DescriptionSlots& out) { out = RelicsDescriptionSlots::Build(*this, context, playerStack, buffLookup); };
    return ::cb::text::DescriptionPipeline::Resolve(DescriptionText(), slots, nouns, context != nullptr);
}

core::IconSpritePtr Relics::Icon() const {
    // With no IconKey and the code name Lamp, the atlas is asked for Lamp and then for Lamp_0; the
    // result of the second request is returned as it is, found or not.
    const std::string name = row_.IconKey.empty() ? row_.CodeName.str() : row_.IconKey.str();
    if (auto sprite = core::IconAtlas::Get("Relic", name)) return sprite;
    return core::IconAtlas::Get("Relic", name + "_0");
}

const std::vector<std::shared_ptr<const Booty>>& Relics::ExtraBooties(const BootyLookup& lookup) const {
    // The first call decides: its result is kept and later lookups are ignored, so an empty lookup
    // on that call fixes an empty list. Codes the lookup does not find are left out, so the list
    // can be shorter than the row's.
    if (!extraBooties_) {
        std::vector<std::shared_ptr<const Booty>> booties;
        if (lookup)
            for (const auto& code : row_.ExtraBooties)
                if (auto booty = lookup(code.view())) booties.push_back(std::move(booty));
        extraBooties_ = std::move(booties);
    }
    return *extraBooties_;
}

void Relics::BuildLists() const {
    using Contract = ::cb::tables::BehaviorJsonContract;
    // Copies of what the row reads are what a second read would give. A list whose behaviours
    // cannot all be copied is read from the row again instead, so a relic never runs short.
    const ReadLists& read = Read();
    for (int32_t i = 0; i < SlotCount; ++i) {
        const auto& from = read.Lists[static_cast<size_t>(i)];
        // Most of the work is avoided here: a column without behaviours keeps its empty list and
        // gets no bit in heard_.
        if (from.empty()) continue;
        auto copy = Contract::CloneList(from);
        lists_[static_cast<size_t>(i)] = copy ? std::move(*copy) : ReadSlot(row_, i, Registry());
    }
    if (!read.Modifiers.empty()) {
        auto copy = Contract::CloneList(read.Modifiers);
        modifiers_ = copy ? std::move(*copy) : ReadModifiers(row_, Registry());
    }
    // The masks come from the finished lists, not from the shared set, so they describe the
    // behaviours that will really run. Damage modifiers set no bit and are reached only through
    // modifiers_.
    for (size_t i = 0; i < lists_.size(); ++i) {
        if (!lists_[i].empty()) heard_ |= SlotBit(static_cast<SlotId>(i));
        for (const auto& behavior : lists_[i]) endTimings_ |= EndTimingBit(behavior->EndTiming());
    }
    // Set last: if a copy or a read throws, the relic does not count as built, and another attempt
    // assigns the lists anew.
    built_ = true;
}

const Relics::BehaviorList& Relics::List(SlotId slot) const {
    Build();
    return lists_[static_cast<size_t>(slot)];
}

std::vector<RelicsBehavior*> Relics::AllBehaviors() const {
    Build();
    // Counted first so that the vector allocates once. The pointers stay owned by the relic and
    // must not outlive it.
    size_t count = 0;
    for (const auto& list : HeardLists()) count += list.size();
    std::vector<RelicsBehavior*> all;
    all.reserve(count);
    // The same walk as RelicSaveEntries::ForEachOfEach, whose ordinals are written into saves.
    // Changing the order of the lists would make saved entries name other behaviours.
    for (const auto& list : HeardLists())
        for (const auto& behavior : list) all.push_back(behavior.get());
    return all;
}

const Relics::ModifierList& Relics::DamageModifiers() const {
    Build();
    return modifiers_;
}

inline ::cb::platform::async::Task<void> Relics::Run(SlotId slot, RelicTriggerPayload payload, IBattleContext* context, const Ct& ct,
                                                    bool awaitPending) {
    // Most triggers end here without a walk. The heard bits are set by BuildLists, so a heard slot
    // also means that the lists RunHeard reads directly are filled.
    if (!Hears(slot)) return ::cb::platform::async::Task<void>::CompletedTask();
    return RunHeard(slot, payload, context, ct, awaitPending);
}

// Most behaviours finish inside their call: the walk goes on in a frame of its own only from
// the first one that waits or fails (or whose awaited interaction is still open).
::cb::platform::async::Task<void> Relics::RunHeard(SlotId slot, RelicTriggerPayload payload, IBattleContext* context, const Ct& ct,
                                                   bool awaitPending) {
    using ::cb::platform::async::Task;
    const BehaviorList& list = lists_[static_cast<size_t>(slot)];
    for (size_t i = 0; i < list.size(); ++i) {
        RelicsBehavior& behavior = *list[i];
        // Accepts is asked right before each behaviour's turn, here and in WalkOn, so the answer
        // can depend on what earlier behaviours did.
        if (!behavior.Accepts(payload)) continue;
        Task<bool> executing;
        try {
            executing = behavior.OnExecuteAsync(*this, payload, context, ct);
        } catch (...) {
            // Thrown before the behaviour's task was made: the walk ends with it, as when the task fails.
            return Task<void>::FromException(std::current_exception());
        }
        // A failed or cancelled task takes this path too: WalkOn awaits it, the exception comes
        // out there and the remaining behaviours do not run. With three behaviours of which the
        // second waits, i is 1 and WalkOn goes on from index 2.
        if (!executing.IsCompletedSuccessfully())
            return WalkOn(slot, i, std::move(executing), std::nullopt, payload, context, ct, awaitPending);
        if (!awaitPending) continue;
        // Asked for only after the behaviour has executed, since executing is what may open the
        // interaction.
        Task<void> pending = behavior.GetPendingTask();
        if (!pending.IsCompletedSuccessfully())
            return WalkOn(slot, i, std::move(executing), std::move(pending), payload, context, ct, awaitPending);
    }
    return Task<void>::CompletedTask();
}

::cb::platform::async::Task<void> Relics::WalkOn(SlotId slot, size_t at, ::cb::platform::async::Task<bool> executing,
                                                 std::optional<::cb::platform::async::Task<void>> pending, RelicTriggerPayload payload,
                                                 IBattleContext* context, Ct ct, bool awaitPending) {
    // The payload and the token are parameters by value because this frame outlives the caller's.
    // The list is a reference into the relic, which must therefore stay alive until the task ends.
    const BehaviorList& list = lists_[static_cast<size_t>(slot)];
    // A pending task means that the behaviour at index at has already finished executing and only
    // its interaction is open; executing is then not awaited. Otherwise executing comes first and
    // its interaction, if wanted, after it.
    if (pending) {
        co_await std::move(*pending);
    } else {
        (void)co_await std::move(executing);
        if (awaitPending) co_await list[at]->GetPendingTask();
    }
    for (size_t i = at + 1; i < list.size(); ++i) {
        RelicsBehavior& behavior = *list[i];
        if (!behavior.Accepts(payload)) continue;
        (void)co_await behavior.OnExecuteAsync(*this, payload, context, ct);
        // Awaited before the next behaviour starts, so two interactions of one list are never open
        // together.
        if (awaitPending) co_await behavior.GetPendingTask();
    }
}

::cb::platform::async::Task<void> Relics::ExecuteAcquire(IBattleContext* context, Ct ct) { return Run(SlotId::Acquire, {}, context, ct); }
::cb::platform::async::Task<void> Relics::ExecuteAcquireAsync(IBattleContext* context, Ct ct) {
    // Passes true for awaitPending, so the task also lasts until the interactions the behaviours
    // open are over, which plain ExecuteAcquire does not ask for.
    return Run(SlotId::Acquire, {}, context, ct, true);
}
::cb::platform::async::Task<void> Relics::ExecuteGameStart(IBattleContext* context, Ct ct) { return Run(SlotId::GameStart, {}, context, ct); }
::cb::platform::async::Task<void> Relics::ExecuteBattleStart(IBattleContext* context, Ct ct) {
    // Resets the behaviours of all slots before any of them runs; done later, it would wipe what
    // the battle-start behaviours have just set up. It stands outside Run because a relic with no
    // battle-start behaviour needs it as well.
    ResetAllBehaviorBattleState(context);
    return Run(SlotId::BattleStart, {}, context, ct);
}
::cb::platform::async::Task<void> Relics::ExecuteBattleEnd(IBattleContext* context, Ct ct) { return Run(SlotId::BattleEnd, {}, context, ct); }
::cb::platform::async::Task<void> Relics::ExecuteRest(IBattleContext* context, Ct ct) { return Run(SlotId::Rest, {}, context, ct); }
::cb::platform::async::Task<void> Relics::ExecuteShop(IBattleContext* context, Ct ct) { return Run(SlotId::Shop, {}, context, ct); }
::cb::platform::async::Task<void> Relics::ExecutePlayerTurn(IBattleContext* context, Ct ct) { return Run(SlotId::PlayerTurn, {}, context, ct); }
::cb::platform::async::Task<void> Relics::ExecuteEnemyTurn(IBattleContext* context, Ct ct) { return Run(SlotId::EnemyTurn, {}, context, ct); }
::cb::platform::async::Task<void> Relics::ExecuteCardUsed(Card* card, IBattleContext* context, Ct ct) { return Run(SlotId::CardUse, card, context, ct); }
::cb::platform::async::Task<void> Relics::ExecuteCardDraw(Card* card, IBattleContext* context, Ct ct) { return Run(SlotId::CardDraw, card, context, ct); }
::cb::platform::async::Task<void> Relics::ExecuteHandEmpty(IBattleContext* context, Ct ct) { return Run(SlotId::HandEmpty, {}, context, ct); }
::cb::platform::async::Task<void> Relics::ExecuteBootyCardGet(Card* card, IBattleContext* context, Ct ct) {
    return Run(SlotId::BootyCardGet, card, context, ct);
}
::cb::platform::async::Task<void> Relics::ExecuteEnemyKill(Creature* enemy, IBattleContext* context, Ct ct) {
    return Run(SlotId::EnemyKill, enemy, context, ct);
}
::cb::platform::async::Task<void> Relics::ExecuteEnemyBuffApply(Buff& buff, Creature* use, Creature* take, IBattleContext* context, Ct ct) {
    // The payload keeps the address of the buff, not a copy, so the buff must live until the
    // returned task is complete. The same holds for the three buff triggers below.
    return Run(SlotId::EnemyBuffApply, RelicBuffEvent{&buff, use, take}, context, ct);
}
::cb::platform::async::Task<void> Relics::ExecuteEnemyBuffTake(Buff& buff, Creature* use, Creature* take, IBattleContext* context, Ct ct) {
    return Run(SlotId::EnemyBuffTake, RelicBuffEvent{&buff, use, take}, context, ct);
}
::cb::platform::async::Task<void> Relics::ExecutePlayerBuffApply(Buff& buff, Creature* use, Creature* take, IBattleContext* context, Ct ct) {
    return Run(SlotId::PlayerBuffApply, RelicBuffEvent{&buff, use, take}, context, ct);
}
::cb::platform::async::Task<void> Relics::ExecutePlayerBuffTake(Buff& buff, Creature* use, Creature* take, IBattleContext* context, Ct ct) {
    return Run(SlotId::PlayerBuffTake, RelicBuffEvent{&buff, use, take}, context, ct);
}
::cb::platform::async::Task<void> Relics::ExecuteCriticalHit(Creature* target, IBattleContext* context, Ct ct) {
    return Run(SlotId::CriticalHit, target, context, ct);
}
::cb::platform::async::Task<void> Relics::ExecuteApplyDamage(Creature* takeCreature, float damageValue, IBattleContext* context, Ct ct) {
    return Run(SlotId::ApplyDamage, RelicDamageDealt{takeCreature, damageValue}, context, ct);
}
::cb::platform::async::Task<void> Relics::ExecuteTakeDamage(Creature* applyCreature, int32_t damage, IBattleContext* context, Ct ct) {
    // Damage taken travels as a whole number and damage dealt as a float, in two record types, so
    // a behaviour has to read the record of the list it stands in.
    return Run(SlotId::TakeDamage, RelicDamageTaken{applyCreature, damage}, context, ct);
}
::cb::platform::async::Task<void> Relics::ExecuteEvasion(IBattleContext* context, Ct ct) { return Run(SlotId::Evasion, {}, context, ct); }
::cb::platform::async::Task<void> Relics::ExecuteChangedHp(float currentValue, IBattleContext* context, Ct ct) {
    return Run(SlotId::HpValueChanged, currentValue, context, ct);
}

void Relics::ExecuteBeforeCardUse(Card& card, IBattleContext* context) {
    Build();
    // Walks the list that ExecuteCardUsed runs, but synchronously and without asking Accepts, so
    // each behaviour has to judge the card itself.
    for (const auto& behavior : lists_[static_cast<size_t>(SlotId::CardUse)]) behavior->OnBeforeCardUse(*this, card, context);
}

float Relics::GetDamageMultiplier(const DamageContext& context) const {
    Build();
    // Starts at 1 so that a relic without modifiers changes nothing. Factors multiply rather than
    // add: 1.5 and 2 give 3.
    float multiplier = 1.0f;
    for (const auto& modifier : modifiers_) multiplier *= modifier->GetMultiplier(context);
    return multiplier;
}

// A quick test on the mask. The battle's end asks for every bit but that of None, as it ends
// whatever has a timing. True is only a hint, since timings of 7 and above share a bit; false is
// certain.
bool Relics::EndsAnyAt(RelicsBhEndTiming timing) const {
    Build();
    // A behaviour's end timing is set when it is read.
    const uint8_t ending = timing == RelicsBhEndTiming::BattleEnd ? static_cast<uint8_t>(~EndTimingBit(RelicsBhEndTiming::None))
                                                                   : EndTimingBit(timing);
    return (endTimings_ & ending) != 0;
}

void Relics::EndTiming(RelicsBhEndTiming timing, IBattleContext* context) {
    // Asked of every relic at every turn's start and end, and most hold nothing that ends then:
    // their lists are not walked.
    if (!EndsAnyAt(timing)) return;
    for (const auto& list : HeardLists())
        for (const auto& behavior : list) {
            // The exact comparison decides, as the mask may have matched through the shared bit. A
            // behaviour with a timing of its own gets OnEnd whenever that timing comes and once
            // more at the battle's end, so OnEnd has to bear repeated calls.
            const RelicsBhEndTiming own = behavior->EndTiming();
            if (own == timing || (timing == RelicsBhEndTiming::BattleEnd && own != RelicsBhEndTiming::None))
                behavior->OnEnd(*this, context);
        }
}

void Relics::ResetAllBehaviorBattleState(IBattleContext* context) {
    Build();
    // Covers the slot behaviours only; damage modifiers get no reset.
    for (const auto& list : HeardLists())
        for (const auto& behavior : list) behavior->ResetBattleState(context);
}

void Relics::AddPermanentAllyResource(int32_t& mana, int32_t& hands) {
    Build();
    // Each behaviour adds to the caller's totals, which are not cleared first, so several relics
    // can be summed by passing the same two variables on.
    for (const auto& list : HeardLists())
        for (const auto& behavior : list) behavior->AddPermanentAllyResource(mana, hands);
}

void Relics::ApplyToNewAlly(Creature* ally) {
    // Checked before Build, so a missing or destroyed ally costs no reading of lists and no
    // behaviour ever receives one.
    if (!ally || ally->IsDestroyed()) return;
    Build();
    for (const auto& list : HeardLists())
        for (const auto& behavior : list) behavior->ApplyToNewAlly(*this, *ally);
}

bool Relics::GrantsCurrency(std::string_view currencyCode) const {
    Build();
    // Stops at the first behaviour that names this currency; one that returns no value grants none
    // and is passed over.
    for (const auto& list : HeardLists())
        for (const auto& behavior : list)
            if (const auto granted = behavior->GrantedCurrency(); granted && *granted == currencyCode) return true;
    return false;
}

}  // namespace cb::domain
