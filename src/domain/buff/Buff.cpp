/*
 * Builds buff templates over table rows and makes the clones that creatures hold. Row, texts and
 * behaviour are shared by pointer; a clone gets a behaviour of its own only when an override
 * changes one of its fields. The behaviour is read from the row's cell on first use, and cloning
 * forces that read. Internal_Hold must come before Internal_EndLifetime, which does nothing for a
 * buff that was never held.
 */
#include "domain/buff/Buff.h"

#include <cmath>
#include <utility>

#include <nlohmann/json.hpp>

#include "core/pool/IconAtlas.h"
#include "domain/creature/Creature.h"
#include "platform/base/Log.h"
#include "platform/base/SpareBlocks.h"
#include "tables/behavior/BehaviorJsonContract.h"
#include "text/description/DescriptionPipeline.h"

namespace cb::domain {

Buff::Buff(cb::tables::BuffRow row, TextResolver texts, const ::cb::tables::BehaviorTypeRegistry* registry,
           ::cb::text::CardNameLookup cardNames)
    : row_(std::make_shared<const cb::tables::BuffRow>(std::move(row))), registry_(registry) {
    // Reads row_, because the parameter has already been moved from. The texts are resolved once
    // here, so a later change of language does not reach this template or its clones.
    texts_ = std::make_shared<const SharedTexts>(SharedTexts{
        ResolveText(texts, SheetTextKey(SpecTableName, row_->CodeName, "DisplayName"), row_->DisplayName),
        ResolveText(texts, SheetTextKey(SpecTableName, row_->CodeName, "Description"), row_->Description), std::move(cardNames)});
    chargeThreshold_ = row_->ChargeThreshold;
}

Buff::Buff(const Buff& from, CloneKey)
    : row_(from.row_),
      texts_(from.texts_),
      registry_(from.registry_),
      chargeThreshold_(from.chargeThreshold_),
      overrides_(from.overrides_) {
    // The template reads its behaviour once and every clone shares that object.
    from.Behavior();
    behavior_ = from.behavior_;
    // Set even when the behaviour is null, so a clone of a buff whose cell does not read neither
    // parses it again nor repeats the warning.
    behaviorRead_ = true;
}

std::string Buff::Description() const {
    const auto slots = [this](::cb::text::DescriptionSlots& out) {
        // Without a behaviour the slot is left unfilled.
        if (const BuffBehavior* behavior = Behavior()) out[std::string(DescriptionSlot)] = ::cb::tables::BehaviorJsonContract::ToJson(behavior);
    };
    return ::cb::text::DescriptionPipeline::Resolve(texts_->Description, slots, texts_->CardNames, false);
}

const ::cb::tables::BehaviorTypeRegistry& Buff::Registry() const {
    return registry_ ? *registry_ : ::cb::tables::BehaviorTypeRegistry::Shared();
}

// Creatures take and end buffs all battle long: the block of a clone and its count is kept per
// thread for the next clone instead of going back to the heap.
std::shared_ptr<Buff> Buff::Clone() const { return std::allocate_shared<Buff>(::cb::detail::SpareAllocator<Buff>(), *this, CloneKey()); }

namespace {

// The behaviour as JSON with the overrides set; false when none of them names a field.
bool ApplyOverrides(::cb::tables::BehaviorJson& json, const ::cb::tables::BehaviorClassInfo& info,
                    const std::vector<BuffOverride>& overrides, const std::string& codeName) {
    using Kind = ::cb::tables::BehaviorFieldKind;
    bool changed = false;
    for (const auto& o : overrides) {
        // CloneWith sets the threshold on the clone itself. Not counting it as a change lets a
        // clone with only this override go on sharing the behaviour object.
        if (o.Key() == BuffOverride::ChargeThresholdKey) continue;
        const ::cb::tables::BehaviorFieldInfo* field = nullptr;
        for (const auto& f : info.Fields) {
            if (f.Key == o.Key()) field = &f;
        }
        const bool numeric = field && (field->Kind == Kind::Int32 || field->Kind == Kind::Int64 ||
                                       field->Kind == Kind::Float || field->Kind == Kind::Double || field->Kind == Kind::Bool);
        if (!numeric) {
            cb::log::Warning("[Buff] override '" + o.Key() + "' of '" + codeName + "' names no number field of " +
                             info.Name + "; ignored");
            continue;
        }
        switch (field->Kind) {
            case Kind::Int32:
            case Kind::Int64:
                // Rounded to the nearest whole number, halves away from zero: 2.4 gives 2, 2.5
                // gives 3 and -2.5 gives -3.
                json[field->Key] = static_cast<int64_t>(std::lround(o.Value()));
                break;
            case Kind::Bool:
                // Any value but zero is true, so 0.5 sets the flag.
                json[field->Key] = o.Value() != 0.0f;
                break;
            default:
                json[field->Key] = static_cast<double>(o.Value());
                break;
        }
        changed = true;
    }
    return changed;
}

}  // namespace

// The behaviour object is shared and const, so it is not edited in place: it is written out as
// JSON, changed there and read back as a new object for this clone alone.
std::shared_ptr<Buff> Buff::CloneWith(const std::vector<BuffOverride>& overrides) const {
    auto clone = Clone();
    if (overrides.empty()) return clone;
    // Added after the overrides copied from this buff: a buff with one override, cloned with two
    // more, gives a clone listing three.
    clone->overrides_.insert(clone->overrides_.end(), overrides.begin(), overrides.end());
    for (const auto& o : overrides) {
        // Done before the behaviour is looked at, so it also works for a buff without one. If the
        // key is given twice, the last value stands.
        if (o.Key() == BuffOverride::ChargeThresholdKey) clone->chargeThreshold_ = static_cast<int32_t>(std::lround(o.Value()));
    }
    // This already includes the buff's earlier overrides, so only the new ones are applied: a
    // field raised from 2 to 5 before stays 5 unless it is named again.
    const BuffBehavior* base = Behavior();
    if (base == nullptr) return clone;
    auto json = ::cb::tables::BehaviorJson::parse(::cb::tables::BehaviorJsonContract::SerializeCompact(*base));
    if (!ApplyOverrides(json, base->ClassInfo(), overrides, CodeName())) return clone;
    auto read = ::cb::tables::BehaviorJsonContract::TryDeserialize<BuffBehavior>(json.dump(), Registry());
    // On failure the clone keeps the behaviour it shares with this buff.
    if (!read.Ok() || !read.Value) {
        cb::log::Warning("[Buff] overrides of '" + CodeName() + "' do not apply: " + read.Error);
    } else {
        clone->behavior_ = std::move(read.Value);
    }
    return clone;
}

bool Buff::ReactsToAppliedBuff(std::string_view codeName) const {
    const auto& codes = row_->UseTimingApplyBuffs;
    if (codes.empty()) return true;
    for (const auto& code : codes) {
        if (code == codeName) return true;
    }
    return false;
}

const BuffBehavior* Buff::ReadBehavior() const {
    // Marks the attempt, not its success, so an empty or unreadable cell is tried once and not at
    // every Behavior call.
    behaviorRead_ = true;
    behavior_ = CreateBehavior(Registry());
    return behavior_.get();
}

::cb::core::IconSpritePtr Buff::Icon() const { return ::cb::core::IconAtlas::Get(SpecTableName, IconKey().view()); }

std::string Buff::BehaviorJson() const {
    const BuffBehavior* behavior = Behavior();
    return behavior ? ::cb::tables::BehaviorJsonContract::SerializeCompact(*behavior) : std::string();
}

std::unique_ptr<BuffBehavior> Buff::CreateBehavior(const ::cb::tables::BehaviorTypeRegistry& registry) const {
    auto read = ::cb::tables::BehaviorJsonContract::TryDeserialize<BuffBehavior>(row_->Behavior, registry);
    // A read that succeeds without a value gives null with no warning.
    if (!read.Ok()) {
        cb::log::Warning("[Buff] behaviour of '" + row_->CodeName + "' does not read: " + read.Error);
        return nullptr;
    }
    return std::move(read.Value);
}

void Buff::Internal_Hold(Creature* caster, Creature* holder, bool casterIsEnemy) {
    caster_ = caster;
    holder_ = holder;
    casterIsEnemy_ = casterIsEnemy;
    // From here on Lifetime hands out real tokens, which Internal_EndLifetime cancels.
    held_ = true;
}

void Buff::Internal_EndLifetime() {
    if (held_) lifetime_.Cancel();
}

}  // namespace cb::domain
