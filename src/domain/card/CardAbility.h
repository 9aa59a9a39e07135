#pragma once
// One enhance level of a card as authored: the values of its "Card_Ability" row (or of no row:
// the empty ability) and the behaviour JSON of its lists, whose objects (CardAbilityBehaviors) are
// read once per card (CardAbilityPrototypes): every instance uses those very objects when none of
// them keeps state of its own, else a copy of its own.

#include <array>
#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "domain/card/CardBehavior.h"
#include "domain/card/CardEffectEstimate.h"
#include "domain/card/CardEnums.h"
#include "domain/card/CardKeyword.h"
#include "domain/card/CardUseCondition.h"
#include "platform/async/KeptBlocks.h"
#include "tables/schema/SheetRecords.h"

namespace cb::tables {
class BehaviorTypeRegistry;
}

namespace cb::domain {

struct CardAbility {
    static constexpr float DefaultZoomHoldTime = 0.8f;

    bool HasRow = false;
    int32_t Id = 0;
    int32_t Level = 0;
    std::string Description;
    ::cb::tables::CardTargetType TargetType = ::cb::tables::CardTargetType::Instance;
    ::cb::tables::CardExecuteType ExecuteType = ::cb::tables::CardExecuteType::Attack;
    int32_t Cost = 0;
    bool IsVariableCost = false;
    ::cb::tables::CardExeEndTiming ExeEndTiming = ::cb::tables::CardExeEndTiming::BattleEnd;
    ::cb::tables::CameraZoomIntensity ZoomIntensity = ::cb::tables::CameraZoomIntensity::None;
    ::cb::tables::ZoomTargetType ZoomTarget = ::cb::tables::ZoomTargetType::Auto;
    float ZoomHoldTime = DefaultZoomHoldTime;
    // Behaviour JSON of the timing lists (by CardTiming), the keywords and the use conditions.
    std::array<std::string, CardTimingCount> BehaviorJson;
    std::string KeywordsJson;
    std::string UseConditionsJson;

    static CardAbility FromRow(const ::cb::tables::Card_AbilityRow& row);

    // The abilities of one card from the ability rows: rows with exactly that code, level 0 as
    // the base (the empty ability when there is none), then the levels from 1 up in ascending
    // order. Negative levels are not used; of two rows of one level the later one wins.
    static std::vector<CardAbility> Select(std::string_view cardCode, std::span<const ::cb::tables::Card_AbilityRow* const> rows);
    static std::vector<CardAbility> Select(std::string_view cardCode, std::span<const ::cb::tables::Card_AbilityRow> rows);
};

// The objects of one ability, read from its JSON. A cell that does not read is logged (naming the
// card, level and column) and gives an empty list. The lists are filled once, by Read or Clone,
// and never change afterwards (the card hands them out as const). A card instance's copies are
// made when it first reads the ability and freed with it: their storage is kept per thread for
// the next card's.
struct CardAbilityBehaviors : platform::async::KeptStorage<CardAbilityBehaviors> {
    std::array<std::vector<std::unique_ptr<CardBehavior>>, CardTimingCount> Lists;
    std::vector<std::unique_ptr<CardKeyword>> Keywords;
    std::vector<std::unique_ptr<CardUseCondition>> UseConditions;

    // Calls visit with every behaviour of every timing list, list after list in timing order.
    // The hand's mode hook walks them for every card at every mode change and most lists are
    // empty, so only the lists known to hold something are visited.
    template <class Visit>
    void ForEachBehavior(Visit&& visit) const {
        for (uint32_t lists = filledLists_; lists != 0; lists &= lists - 1) {
            for (const auto& behavior : Lists[static_cast<size_t>(std::countr_zero(lists))]) {
                if (behavior) visit(*behavior);
            }
        }
    }

    // Whether one of the behaviours raises its own card's enhance level.
    bool EnhancesSelf() const;

    // clean (when given) is set to whether every cell read without an error or a warning.
    static std::unique_ptr<CardAbilityBehaviors> Read(const CardAbility& ability, std::string_view cardCode,
                                                      const ::cb::tables::BehaviorTypeRegistry& registry,
                                                      bool* clean = nullptr);
    // Fresh objects equal to these, as reading the same JSON again would give; nullptr when one
    // of them cannot be copied.
    std::unique_ptr<CardAbilityBehaviors> Clone() const;
    const std::vector<std::unique_ptr<CardBehavior>>& List(CardTiming timing) const {
        return Lists[static_cast<size_t>(timing)];
    }
    // Whether any of the timing lists in the mask (bit i: CardTiming i) holds something.
    bool FillsAnyList(uint32_t timingMask) const { return (filledLists_ & timingMask) != 0; }
    static constexpr uint32_t TimingBit(CardTiming timing) { return uint32_t{1} << static_cast<uint32_t>(timing); }

    // The execute list as auto-play and the play path ask it of every hand card at every
    // decision. A behaviour's phase and whether it needs hand cards chosen depend only on the
    // object as read, and the lists never change once filled, so both are worked out then.
    // Whether the execute list holds a behaviour at all (null entries aside).
    bool ExecutesAnything() const { return executesAnything_; }
    // The phase its behaviours play in together: Never if one says Never, else Last if one says
    // Last, else the lowest, except a lowest Dump beside a None is None. None without any.
    AutoPhase ExecutePhase() const { return executePhase_; }
    // Whether one of its behaviours needs hand cards chosen (IRequireHandSelect).
    bool ExecuteMaySelectHand() const { return executeMaySelectHand_; }
    // Whether every object (behaviours, keywords, use conditions) says it keeps no state of its
    // own (KeepsNoInstanceState): then these very objects may serve every instance of the card.
    bool KeepsNoInstanceState() const { return keepsNoInstanceState_; }
    // The kinds of the keywords (KeywordKindOf, one bit each), which never change once read.
    uint32_t KeywordKindMask() const { return keywordKinds_; }

private:
    static_assert(CardTimingCount <= 32, "one bit per timing list");
    // Read and Clone record which lists hold something, and what the execute list answers, once
    // they are filled.
    void NoteFilledLists();
    uint32_t filledLists_ = 0;
    bool executesAnything_ = false;
    bool executeMaySelectHand_ = false;
    bool keepsNoInstanceState_ = false;
    uint32_t keywordKinds_ = 0;
    AutoPhase executePhase_ = AutoPhase::None;
};

// What one card instance holds of one ability: nothing before its first read, then either the
// kept objects every instance shares (none of them keeps state) or objects of its own.
class CardAbilitySlot {
public:
    const CardAbilityBehaviors* get() const { return objects_; }
    // The kept objects, which outlive the instance (its card definition holds them).
    void Share(const CardAbilityBehaviors& kept) {
        own_.reset();
        objects_ = &kept;
    }
    void Own(std::unique_ptr<CardAbilityBehaviors> own) {
        own_ = std::move(own);
        objects_ = own_.get();
    }
    // Whether the objects are this instance's own (false before the first read).
    bool IsOwn() const { return own_ != nullptr; }

private:
    const CardAbilityBehaviors* objects_ = nullptr;
    std::unique_ptr<CardAbilityBehaviors> own_;
};

// The behaviour objects of one card's abilities, read once and kept. An ability none of whose
// objects keeps state is handed to every instance as it is (no copy: nothing in it changes once
// read, in any battle); any other is handed to each instance as a copy of its own. Safe to use
// from several threads (battles on several threads share a card's definition). An ability whose
// cells do not read cleanly (an error or a warning) is not kept: each instance reads it again, so
// it logs and falls back exactly as often as before.
class CardAbilityPrototypes {
public:
    CardAbilityPrototypes() = default;
    ~CardAbilityPrototypes();
    CardAbilityPrototypes(const CardAbilityPrototypes&) = delete;
    CardAbilityPrototypes& operator=(const CardAbilityPrototypes&) = delete;
    // Fills slot (an instance's, unread) with the objects of abilities[index] for that instance.
    void Make(std::span<const CardAbility> abilities, size_t index, std::string_view cardCode,
              const ::cb::tables::BehaviorTypeRegistry& registry, CardAbilitySlot& slot);
    // Whether a behaviour of ability index raises its own card's enhance level, as the kept
    // prototype (and so every copy of it) answers; Unknown while the ability is not kept (unread,
    // or read by each instance), where the instance's own objects must be asked.
    enum class SelfEnhance : uint8_t { Unknown, No, Yes };
    SelfEnhance EnhancesSelf(size_t index);
    // The kept prototype of ability index (it never changes while this lives), or null while the
    // ability is not kept: what a question about the kinds of its objects may read instead of
    // making an instance's own.
    const CardAbilityBehaviors* Kept(size_t index);
    // The kept prototype of ability index once published for every instance to share (the first
    // abilities only), else null; read without the lock. What Make would hand an instance then,
    // for a caller whose every battle card makes its slots anew.
    const CardAbilityBehaviors* Shared(size_t index) const { return PublishedPrototype(index); }
    // The auto-play estimate of the published prototype of ability index for a card of the
    // ability's own target type, once kept (null before). An estimate that read nothing of the
    // battle depends only on the behaviour objects and the card's target type, so it holds for
    // every such instance in every battle; every battle's deck is made anew and would read it again.
    const CardEffectEstimate* SharedEstimate(size_t index) const {
        return index < kSharedWithoutLock ? published_[index].Estimate.load(std::memory_order_acquire) : nullptr;
    }
    // Keeps a copy of estimate (one that read nothing of the battle, of a card of the ability's
    // own target type) as the one of ability index's published prototype, unless one is kept
    // already; gives the kept one. Null for an ability that is not published.
    const CardEffectEstimate* KeepSharedEstimate(size_t index, const CardEffectEstimate& estimate);

private:
    // The kept prototypes every instance shares, of the first abilities: published once kept and
    // never changed, so every instance's first read of such an ability (each card of every
    // battle's deck) takes it without the lock. The flag is written before the prototype.
    static constexpr size_t kSharedWithoutLock = 4;
    struct Published {
        std::atomic<const CardAbilityBehaviors*> Prototype{nullptr};
        std::atomic<bool> EnhancesSelf{false};
        // Owned (freed with the prototypes); written once.
        std::atomic<const CardEffectEstimate*> Estimate{nullptr};
    };
    std::array<Published, kSharedWithoutLock> published_;
    const CardAbilityBehaviors* PublishedPrototype(size_t index) const {
        return index < kSharedWithoutLock ? published_[index].Prototype.load(std::memory_order_acquire) : nullptr;
    }

    enum class State : uint8_t { Unread, Kept, ReadEachTime };
    struct Slot {
        State Status = State::Unread;
        // Worked out once when the prototype is kept: every deck's draw pile asks it of each card.
        bool EnhancesSelf = false;
        std::unique_ptr<const CardAbilityBehaviors> Prototype;
    };
    std::mutex mutex_;
    std::vector<Slot> slots_;
};

}  // namespace cb::domain
