#pragma once
// A status effect from the buff table. The table lookup caches one template per code (built over
// the row and shared by every caller between two table loads; nothing changes it after
// construction); creatures hold clones, which carry the caster, the holder, the stack count and
// the overrides they were applied with.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/pool/IconSprite.h"
#include "domain/buff/BuffBehavior.h"
#include "domain/buff/BuffOverride.h"
#include "domain/creature/TextResolver.h"
#include "platform/async/CancellationTokenSource.h"
#include "platform/engine/Ref.h"
#include "tables/behavior/BehaviorTypeRegistry.h"
#include "tables/schema/SheetRecords.h"
#include "text/description/NounTokenResolver.h"

namespace cb::domain {

class Creature;

class Buff {
public:
    static constexpr const char* SpecTableName = "Buff";
    // The slot name of the buff's behaviour in its description.
    static constexpr std::string_view DescriptionSlot = "b";

    // The template over a row. Texts come through the resolver (empty: the row's own texts);
    // the behaviour is read from the registry on first use; card names in the description come
    // from the lookup (none: card tokens show their code).
    explicit Buff(cb::tables::BuffRow row, TextResolver texts = {},
                  const ::cb::tables::BehaviorTypeRegistry* registry = nullptr, ::cb::text::CardNameLookup cardNames = {});
    Buff(const Buff&) = delete;
    Buff& operator=(const Buff&) = delete;

    // A private copy for holding: the same row, texts, overrides and behaviour object, and a
    // fresh instance (stack 0, no caster or holder). Works on a template and on a held buff.
    // One allocation (the buff and its count together); the texts are the template's own.
    std::shared_ptr<Buff> Clone() const;
    // A clone carrying the overrides as well: its behaviour is this one's with every override
    // whose key names a number field set to the override's value ("chargeThreshold" sets the
    // charge threshold instead). An override naming no such field is ignored with a warning.
    std::shared_ptr<Buff> CloneWith(const std::vector<BuffOverride>& overrides) const;

    // ---- the row
    int32_t ID() const { return row_->Id; }
    const tables::TableText& CodeName() const { return row_->CodeName; }
    // Localized name (key "Buff.<code>.DisplayName"), the row's name when the language has none.
    const std::string& DisplayName() const { return texts_->DisplayName; }
    // Localized description (key "Buff.<code>.Description", the row's text as fallback) resolved
    // for the screen, not in battle: its value slots read this buff's behaviour (with its
    // overrides) as the slot "b" («$[val:b.stackValue]»), and its noun tokens the card names.
    std::string Description() const;
    // The localized description as authored (markup unresolved).
    const std::string& DescriptionText() const { return texts_->Description; }
    // The icon's key in the "Buff" atlas: the row's IconKey, the code when that is empty.
    const tables::TableText& IconKey() const { return row_->IconKey.empty() ? row_->CodeName : row_->IconKey; }
    // The icon: the sprite of that key in the "Buff" atlas (core::IconAtlas), none when missing.
    ::cb::core::IconSpritePtr Icon() const;
    ::cb::tables::BuffType BuffType() const { return row_->BuffType; }
    bool IsIndependent() const { return row_->BuffType == ::cb::tables::BuffType::Independent; }
    bool IsCharge() const { return row_->BuffType == ::cb::tables::BuffType::Charge; }
    bool IsDebuff() const { return row_->IsDebuff; }
    ::cb::tables::BuffUseTiming UseTiming() const { return row_->BuffUseTiming; }
    ::cb::tables::BattleTrigger ChargeTrigger() const { return row_->ChargeTrigger; }
    bool IgnoreJustApplied() const { return row_->IgnoreJustApplied; }
    const tables::TableTextList& UseTimingApplyBuffs() const { return row_->UseTimingApplyBuffs; }
    // Whether an application of a buff of that code triggers this buff's ApplyBuff timing: any
    // code when the list is empty.
    bool ReactsToAppliedBuff(std::string_view codeName) const;
    const cb::tables::BuffRow& Row() const { return *row_; }

    // The behaviour object (with this instance's overrides applied), built from the row's cell on
    // first use. None for an empty cell or one that does not read (logged once, naming the buff).
    // Asked at every application, stack change, timing and hit check: the read behaviour is
    // answered inline, the first read (once a template) is out of line.
    const BuffBehavior* Behavior() const { return behaviorRead_ ? behavior_.get() : ReadBehavior(); }
    // The behaviour's values as a description quotes them: the behaviour as compact behaviour
    // JSON ("$type" first, this instance's overrides applied, every field by its JSON key);
    // empty without a behaviour.
    std::string BehaviorJson() const;
    // The charge threshold: an override "chargeThreshold" wins over the row's value.
    int32_t ChargeThreshold() const { return chargeThreshold_; }

    // A new behaviour object read from the row's behaviour cell, without overrides. Each call
    // makes a fresh object. None as for Behavior.
    std::unique_ptr<BuffBehavior> CreateBehavior(
        const ::cb::tables::BehaviorTypeRegistry& registry = ::cb::tables::BehaviorTypeRegistry::Shared()) const;

    // ---- the held instance
    int32_t Stack() const { return stack_; }
    // The creature that applied it and the one that holds it; null once they are gone (a held
    // buff whose caster was destroyed keeps working, with its holder as the source).
    Creature* Caster() const { return caster_.Get(); }
    Creature* Holder() const { return holder_.Get(); }
    const std::vector<BuffOverride>& Overrides() const { return overrides_; }
    // Whether the caster stood on the enemies' side when the buff was applied (kept after the
    // caster is gone).
    bool CasterIsEnemy() const { return casterIsEnemy_; }
    // A TurnEnd buff taken during its holder's own turn skips that turn's end (unless the row
    // says IgnoreJustApplied).
    bool IsJustApplied() const { return justApplied_; }
    // Cancelled when the held buff ends: the lifetime of what belongs to it (attached effects).
    // A buff never held gives the none token.
    ::cb::platform::async::CancellationToken Lifetime() const { return held_ ? lifetime_.Token() : ::cb::platform::async::CancellationToken(); }
    // The buff's end has begun (its end step may still be running); it reacts to nothing more.
    bool IsEnding() const { return ending_; }

    // Mutators of the holder's buff list (CreatureBuffHandler); nobody else changes a held buff.
    void Internal_SetStack(int32_t stack) { stack_ = stack; }
    void Internal_Hold(Creature* caster, Creature* holder, bool casterIsEnemy);
    void Internal_SetJustApplied(bool justApplied) { justApplied_ = justApplied; }
    void Internal_SetEnding() { ending_ = true; }
    // Ends the buff's lifetime (cancels Lifetime()).
    void Internal_EndLifetime();

    // Only Clone makes one (through the allocation it shares with its count).
    class CloneKey {
        friend class Buff;
        CloneKey() = default;
    };
    Buff(const Buff& from, CloneKey);

private:
    // What a template reads once and its clones share unchanged: the localized texts and the
    // card-name lookup of descriptions.
    struct SharedTexts {
        std::string DisplayName;
        std::string Description;
        ::cb::text::CardNameLookup CardNames;
    };
    const ::cb::tables::BehaviorTypeRegistry& Registry() const;
    const BuffBehavior* ReadBehavior() const;

    std::shared_ptr<const cb::tables::BuffRow> row_;
    std::shared_ptr<const SharedTexts> texts_;
    const ::cb::tables::BehaviorTypeRegistry* registry_ = nullptr;  // null: the shared registry
    // Built on first use; shared with the clones that carry no behaviour override.
    mutable std::shared_ptr<const BuffBehavior> behavior_;
    mutable bool behaviorRead_ = false;
    int32_t chargeThreshold_ = 0;

    int32_t stack_ = 0;
    ::cb::platform::engine::Ref<Creature> caster_;
    ::cb::platform::engine::Ref<Creature> holder_;
    std::vector<BuffOverride> overrides_;
    bool casterIsEnemy_ = false;
    bool justApplied_ = false;
    bool ending_ = false;
    bool held_ = false;
    // Its shared state is made only when a token is asked for (most buffs end unwatched).
    ::cb::platform::async::CancellationTokenSource lifetime_;
};

}  // namespace cb::domain
