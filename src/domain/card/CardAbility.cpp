/*
 * Turns a card's ability rows into level-ordered abilities, and their JSON cells into behaviour,
 * keyword and use-condition objects. Select filters and orders the rows, and the resulting
 * abilities still hold plain text. CardAbilityBehaviors::Read parses that text and then derives
 * summary answers from the filled lists, which Clone carries over to copies.
 * CardAbilityPrototypes::Make decides per ability whether an instance shares the first parsed
 * objects, gets a clone or parses for itself. Its slots are guarded by a mutex, while the first
 * few shareable prototypes are also published through atomics that are checked before the lock.
 */
#include "domain/card/CardAbility.h"

#include <algorithm>
#include <map>

#include "domain/card/CardKeywords.h"
#include "platform/base/Log.h"
#include "tables/behavior/BehaviorJsonContract.h"

namespace cb::domain {

namespace {

// The column names of the timing lists, for log lines.
constexpr std::array<const char*, CardTimingCount> kColumns = {
    "ExecuteBehaviors",       "NextTurnBehaviors", "TurnStartOnHands", "RemainOnHands",
    "TakeDamageOnHands",      "ExeCardOnHands",    "AddHandBehaviors", "LeaveCemeteryBehaviors",
    "OnActiveDiscardBehaviors", "CardExeBehaviors", "TakeDamageBehaviors"};

// warnings counts the contract's warning lines; a cell that does not read counts as one.
template <class T>
std::vector<std::unique_ptr<T>> ReadList(const std::string& json, std::string_view cardCode, int32_t level,
                                         const char* column, const ::cb::tables::BehaviorTypeRegistry& registry,
                                         int& warnings) {
    auto read = ::cb::tables::BehaviorJsonContract::TryDeserializeList<T>(json, registry, warnings);
    if (!read.Ok()) {
        ++warnings;
        cb::log::Warning("[Card] '" + std::string(cardCode) + "' level " + std::to_string(level) + " column " + column +
                         " does not read: " + read.Error);
        return {};
    }
    // The move is explicit because Value is a member of read, not a local of its own, and a vector
    // of unique_ptr cannot be copied.
    return std::move(read.Value);
}

// to starts empty; most of an ability's lists are empty and stay so without a copy.
template <class T>
bool CloneInto(std::vector<std::unique_ptr<T>>& to, const std::vector<std::unique_ptr<T>>& from) {
    if (from.empty()) return true;
    auto copy = ::cb::tables::BehaviorJsonContract::CloneList(from);
    // No copy means the whole list failed, so to stays empty and the caller has to give up its
    // clone.
    if (!copy) return false;
    to = std::move(*copy);
    return true;
}

}  // namespace

CardAbility CardAbility::FromRow(const ::cb::tables::Card_AbilityRow& row) {
    CardAbility a;
    a.HasRow = true;
    a.Id = row.Id;
    a.Level = row.Level;
    a.Description = row.Description;
    a.TargetType = row.TargetType;
    a.ExecuteType = row.ExecuteType;
    a.Cost = row.Cost;
    a.IsVariableCost = row.IsVariableCost;
    a.ExeEndTiming = row.CardExeEndTiming;
    a.ZoomIntensity = row.ZoomIntensity;
    a.ZoomTarget = row.ZoomTarget;
    a.ZoomHoldTime = row.ZoomHoldTime;
    // The order matters: Read pairs entry i with kColumns[i] and stores the result in Lists[i],
    // which List looks up by CardTiming. A swapped pair would run behaviours at the wrong timing
    // and log the wrong column.
    a.BehaviorJson = {row.ExecuteBehaviors,  row.NextTurnBehaviors,    row.TurnStartOnHands,
                      row.RemainOnHands,     row.TakeDamageOnHands,    row.ExeCardOnHands,
                      row.AddHandBehaviors,  row.LeaveCemeteryBehaviors, row.OnActiveDiscardBehaviors,
                      row.CardExeBehaviors,  row.TakeDamageBehaviors};
    a.KeywordsJson = row.Keywords;
    a.UseConditionsJson = row.UseConditions;
    return a;
}

std::vector<CardAbility> CardAbility::Select(std::string_view cardCode,
                                             std::span<const ::cb::tables::Card_AbilityRow> rows) {
    // The pointers refer into the caller's rows and are needed only during this call, since
    // FromRow copies the values out.
    std::vector<const ::cb::tables::Card_AbilityRow*> pointers;
    pointers.reserve(rows.size());
    for (const auto& row : rows) pointers.push_back(&row);
    return Select(cardCode, pointers);
}

std::vector<CardAbility> CardAbility::Select(std::string_view cardCode,
                                             std::span<const ::cb::tables::Card_AbilityRow* const> rows) {
    // The map gives both rules at once: one row per level, and ascending order when walked below.
    std::map<int32_t, const ::cb::tables::Card_AbilityRow*> byLevel;
    for (const auto* row : rows) {
        if (!row || row->CardCode != cardCode || row->Level < 0) continue;
        byLevel[row->Level] = row;  // a later row of the same level wins
    }
    std::vector<CardAbility> out;
    out.reserve(byLevel.size() + 1);
    const auto base = byLevel.find(0);
    // The result therefore has at least one entry, and index 0 is the base. Later indexes are
    // positions, not levels: rows of levels 3, 0 and 1 give 0, 1, 3, so level 3 sits at index 2,
    // but without the row of level 1 it would sit at index 1.
    out.push_back(base != byLevel.end() ? FromRow(*base->second) : CardAbility{});
    for (const auto& [level, row] : byLevel) {
        if (level > 0) out.push_back(FromRow(*row));
    }
    return out;
}

std::unique_ptr<CardAbilityBehaviors> CardAbilityBehaviors::Read(const CardAbility& ability, std::string_view cardCode,
                                                                 const ::cb::tables::BehaviorTypeRegistry& registry,
                                                                 bool* clean) {
    auto out = std::make_unique<CardAbilityBehaviors>();
    // One counter runs through all the cells, so a single warning in any of them makes the whole
    // ability unclean.
    int warnings = 0;
    for (size_t i = 0; i < ability.BehaviorJson.size(); ++i) {
        out->Lists[i] =
            ReadList<CardBehavior>(ability.BehaviorJson[i], cardCode, ability.Level, kColumns[i], registry, warnings);
    }
    out->Keywords = ReadList<CardKeyword>(ability.KeywordsJson, cardCode, ability.Level, "Keywords", registry, warnings);
    out->UseConditions = ReadList<CardUseCondition>(ability.UseConditionsJson, cardCode, ability.Level, "UseConditions",
                                                    registry, warnings);
    if (clean != nullptr) *clean = warnings == 0;
    // Has to follow the filling of the lists: until it runs the mask is 0, and ForEachBehavior and
    // Clone would pass over every timing list.
    out->NoteFilledLists();
    return out;
}

void CardAbilityBehaviors::NoteFilledLists() {
    filledLists_ = 0;
    for (size_t i = 0; i < Lists.size(); ++i) {
        // With only lists 0 and 3 filled the mask is 1 + 8 = 9.
        if (!Lists[i].empty()) filledLists_ |= uint32_t{1} << i;
    }
    executesAnything_ = false;
    executeMaySelectHand_ = false;
    // Starts true and can only be cleared, so an ability without any objects counts as stateless
    // and can be shared.
    keepsNoInstanceState_ = true;
    const auto stateless = [this](const auto* object) {
        if (object != nullptr && !object->KeepsNoInstanceState()) keepsNoInstanceState_ = false;
    };
    for (const auto& list : Lists) {
        for (const auto& behavior : list) stateless(behavior.get());
    }
    keywordKinds_ = 0;
    for (const auto& keyword : Keywords) {
        stateless(keyword.get());
        if (keyword) keywordKinds_ |= KeywordKindOf(keyword->TypeName());
    }
    for (const auto& condition : UseConditions) stateless(condition.get());
    bool last = false;
    bool saysNone = false;
    bool never = false;
    // Starting from None means that only a phase numbered below None can replace it.
    AutoPhase lowest = AutoPhase::None;
    for (const auto& behavior : List(CardTiming::Execute)) {
        if (!behavior) continue;
        executesAnything_ = true;
        if (behavior->AsHandSelect() != nullptr) executeMaySelectHand_ = true;
        const AutoPhase phase = behavior->GetAutoPhase();
        if (phase == AutoPhase::Never) never = true;
        if (phase == AutoPhase::Last) last = true;
        if (phase == AutoPhase::None) saysNone = true;
        if (static_cast<int32_t>(phase) < static_cast<int32_t>(lowest)) lowest = phase;
    }
    // The order of these tests is the precedence: Never beats Last, and Last beats any lowest
    // phase. Dump together with None ends as None, Dump alone is not raised that way, and any
    // other lowest phase stands even beside a None.
    if (never) {
        executePhase_ = AutoPhase::Never;
    } else if (last) {
        executePhase_ = AutoPhase::Last;
    } else if (lowest == AutoPhase::Dump && saysNone) {
        executePhase_ = AutoPhase::None;
    } else {
        executePhase_ = lowest;
    }
}


std::unique_ptr<CardAbilityBehaviors> CardAbilityBehaviors::Clone() const {
    auto out = std::make_unique<CardAbilityBehaviors>();
    // Only the lists known to hold something have anything to copy.
    for (uint32_t lists = filledLists_; lists != 0; lists &= lists - 1) {
        // The lowest set bit names the next list, and the loop step clears it: 9 gives list 0,
        // then 8 gives list 3, then 0 ends the loop.
        const auto i = static_cast<size_t>(std::countr_zero(lists));
        if (!CloneInto(out->Lists[i], Lists[i])) return nullptr;
    }
    if (!CloneInto(out->Keywords, Keywords) || !CloneInto(out->UseConditions, UseConditions)) return nullptr;
    // The copies answer as their originals do, so the derived values are taken over instead of
    // walking the lists again. A new derived field has to be added here as well as in
    // NoteFilledLists.
    out->filledLists_ = filledLists_;
    out->executesAnything_ = executesAnything_;
    out->executeMaySelectHand_ = executeMaySelectHand_;
    out->keepsNoInstanceState_ = keepsNoInstanceState_;
    out->keywordKinds_ = keywordKinds_;
    out->executePhase_ = executePhase_;
    return out;
}

bool CardAbilityBehaviors::EnhancesSelf() const {
    bool ramps = false;
    ForEachBehavior([&](const CardBehavior& behavior) { ramps = ramps || behavior.EnhancesSelf(); });
    return ramps;
}

CardAbilityPrototypes::~CardAbilityPrototypes() {
    // Only the estimates are freed here, as the published prototypes belong to slots_. Relaxed
    // order is enough because no other thread may still use an object that is being destroyed.
    for (auto& published : published_) delete published.Estimate.load(std::memory_order_relaxed);
}

const CardEffectEstimate* CardAbilityPrototypes::KeepSharedEstimate(size_t index, const CardEffectEstimate& estimate) {
    // This also guards the array access below: an index of kSharedWithoutLock or more has no
    // published prototype.
    if (PublishedPrototype(index) == nullptr) return nullptr;
    // Battles on several threads may read the first estimate at once: they read the same, and
    // the first one kept stays.
    auto made = std::make_unique<CardEffectEstimate>(estimate);
    const CardEffectEstimate* kept = nullptr;
    // On success the atomic owns the estimate, hence the release. On failure kept receives the
    // pointer already stored, and made frees the unused copy. The strong form matters, since a
    // spurious failure would return null.
    if (published_[index].Estimate.compare_exchange_strong(kept, made.get(), std::memory_order_acq_rel)) return made.release();
    return kept;
}

CardAbilityPrototypes::SelfEnhance CardAbilityPrototypes::EnhancesSelf(size_t index) {
    if (PublishedPrototype(index) != nullptr) {
        // The relaxed load is enough: the acquire load of Prototype just before it makes the flag,
        // stored ahead of the prototype, visible.
        return published_[index].EnhancesSelf.load(std::memory_order_relaxed) ? SelfEnhance::Yes : SelfEnhance::No;
    }
    std::lock_guard lock(mutex_);
    if (index >= slots_.size() || slots_[index].Status != State::Kept) return SelfEnhance::Unknown;
    return slots_[index].EnhancesSelf ? SelfEnhance::Yes : SelfEnhance::No;
}

const CardAbilityBehaviors* CardAbilityPrototypes::Kept(size_t index) {
    if (const CardAbilityBehaviors* published = PublishedPrototype(index)) return published;
    std::lock_guard lock(mutex_);
    if (index >= slots_.size() || slots_[index].Status != State::Kept) return nullptr;
    // The pointer stays valid after the lock is released: a kept slot is not replaced, and growing
    // slots_ moves the owning pointers, not the objects.
    return slots_[index].Prototype.get();
}

// Expects index to be below abilities.size(), as neither the slot nor the ability access checks
// it.
void CardAbilityPrototypes::Make(std::span<const CardAbility> abilities, size_t index, std::string_view cardCode,
                                 const ::cb::tables::BehaviorTypeRegistry& registry, CardAbilitySlot& into) {
    if (const CardAbilityBehaviors* published = PublishedPrototype(index)) {
        into.Share(*published);
        return;
    }
    const CardAbilityBehaviors* prototype = nullptr;
    {
        std::lock_guard lock(mutex_);
        // Growth happens before the reference to the slot is taken, because a resize could leave
        // that reference dangling.
        if (slots_.size() < abilities.size()) slots_.resize(abilities.size());
        Slot& slot = slots_[index];
        if (slot.Status == State::Unread) {
            // The first instance's read: kept when it is clean and either needs no copies or
            // copies, else that instance's own.
            bool clean = false;
            // Reading under the lock lets one thread do the first read while others wait for its
            // outcome.
            auto read = CardAbilityBehaviors::Read(abilities[index], cardCode, registry, &clean);
            const bool shared = clean && read->KeepsNoInstanceState();
            // The trial clone serves two ends: it shows that the objects can be copied, and it
            // becomes this first instance's own set, leaving the prototype untouched.
            auto copy = clean && !shared ? read->Clone() : nullptr;
            if (!shared && !copy) {
                // This state is final, so later calls skip the prototype and read the JSON again
                // at the end of the function.
                slot.Status = State::ReadEachTime;
                into.Own(std::move(read));
                return;
            }
            slot.Status = State::Kept;
            // Asked before the move on the next line, which leaves read null.
            slot.EnhancesSelf = read->EnhancesSelf();
            slot.Prototype = std::move(read);
            if (shared) {
                if (index < kSharedWithoutLock) {
                    published_[index].EnhancesSelf.store(slot.EnhancesSelf, std::memory_order_relaxed);
                    // The release store comes last, so a thread that sees the pointer also sees
                    // the finished objects and the flag. Index 3 is published this way, while
                    // index 4 is shared too but still goes through the lock.
                    published_[index].Prototype.store(slot.Prototype.get(), std::memory_order_release);
                }
                into.Share(*slot.Prototype);
            } else {
                into.Own(std::move(copy));
            }
            return;
        }
        if (slot.Status == State::Kept) prototype = slot.Prototype.get();
    }
    // A kept prototype never changes, so it is shared or copied outside the lock.
    if (prototype != nullptr) {
        // Reached for shareable abilities from index 4 up, and by a thread that found nothing
        // published and then waited while another one kept the prototype.
        if (prototype->KeepsNoInstanceState()) {
            into.Share(*prototype);
            return;
        }
        if (auto copy = prototype->Clone()) {
            into.Own(std::move(copy));
            return;
        }
    }
    // Serves abilities marked ReadEachTime and a kept prototype whose clone fails this time. It
    // runs outside the lock, as it touches no shared slot.
    into.Own(CardAbilityBehaviors::Read(abilities[index], cardCode, registry));
}

}  // namespace cb::domain
