/*
 * Works out a stat's limited value from its default, bonuses and decreases, and tells listeners
 * when it moves. A change reads the previous value, alters the default or a map, refreshes the
 * cached value and then raises events; changes to the maps share AfterChange for the last two
 * steps. Reads of the maps go through accessors that fall back to one shared empty map, so a stat
 * with no amounts answers them without allocating.
 */
#include "core/stat/Stat.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <stdexcept>

#include "platform/base/SpareBlocks.h"

namespace cb::core {

struct Stat::Amounts {
    KeyedAmounts Bonus;
    KeyedAmounts Decrease;
    // The keys marked permanent, in the order they were marked (the value is unused).
    StatKeyMap<bool> PermanentKeys;
};

namespace {
// One shared key, so the overloads without a sub-key build no new StatKey on each call.
const StatKey& EmptySubKey() {
    static const StatKey empty{std::string()};
    return empty;
}

const Stat::KeyedAmounts& NoAmounts() {
    static const Stat::KeyedAmounts none;
    return none;
}
}  // namespace

struct Stat::AmountBlocks {
    // The blocks of stats that got amounts are kept per thread: every battle's creatures are made
    // anew and file their bonuses again, and then take no heap call for them.
    using Blocks = detail::SpareBlocks<sizeof(Amounts), alignof(Amounts), 512, Amounts>;
};

// The one place where the maps are made. They are constructed inside a block taken from the spare
// store, so they must end through ReleaseAmounts and not through delete.
Stat::Amounts& Stat::WritableAmounts() {
    if (!amounts_) amounts_ = ::new (AmountBlocks::Blocks::Take()) Amounts();
    return *amounts_;
}

// Needs a non-null amounts_, which the destructor tests first. The maps are destroyed before the
// block is kept, because WritableAmounts constructs new ones in whatever block it takes.
void Stat::ReleaseAmounts() noexcept {
    amounts_->~Amounts();
    AmountBlocks::Blocks::Keep(amounts_);
    amounts_ = nullptr;
}

const Stat::KeyedAmounts& Stat::BonusValuesByKey() const { return amounts_ ? amounts_->Bonus : NoAmounts(); }
const Stat::KeyedAmounts& Stat::DecreaseValuesByKey() const { return amounts_ ? amounts_->Decrease : NoAmounts(); }

Stat::Stat(std::shared_ptr<const IStatDef> def) : def_(std::move(def)) {
    if (def_) SetLimits(def_->DefaultValue(), def_->MinValue(), def_->MaxValue());
}

void Stat::ThrowNoDefinition() { throw std::logic_error("[Stat] this stat has no definition"); }

const IStatDef& Stat::RequireDef() const {
    if (!def_) ThrowNoDefinition();
    return *def_;
}

std::string Stat::CodeName() const { return RequireDef().CodeName(); }
std::string_view Stat::CodeNameView() const { return RequireDef().CodeNameView(); }
std::string Stat::DisplayName() const { return RequireDef().DisplayName(); }
std::string Stat::Icon() const { return RequireDef().Icon(); }
bool Stat::IsPercent() const { return RequireDef().IsPercent(); }
bool Stat::IsPercentType() const { return RequireDef().IsPercentType(); }
float Stat::MaxValue() const {
    RequireDef();
    return max_;
}
float Stat::MinValue() const {
    RequireDef();
    return min_;
}
std::string Stat::ToValueString(float value) const { return RequireDef().ToValueString(value); }

// Must agree with UpperLimit, which sets the bound that Limit applies. Limits 0 to 100 give true;
// a maximum of 0, or a minimum of 50 with a maximum of 20, gives false and an infinite bound.
bool Stat::HasUpperLimit() const {
    RequireDef();
    return max_ > 0.0f && !(min_ > max_);
}

// Decreases are left out. With limits 0 to 100, a default of 90, a permanent bonus of 20 and a
// decrease of 50, this gives 100 while Value gives 60.
float Stat::BaseValue() const { return Limit(defaultValue_ + PermanentBonusValue()); }

float Stat::PermanentBonusValue() const {
    float total = 0.0f;
    if (!amounts_) return total;
    // The mark covers the whole key, so amounts filed under it by plain SetBonusValue count too. A
    // marked key with no sub-keys left adds 0.
    for (const auto& [key, mark] : amounts_->PermanentKeys) total += GetBonusValue(key);
    return total;
}

bool Stat::IsMax() const { return HasUpperLimit() && Approximately(Value(), MaxValue()); }
bool Stat::IsMin() const { return Approximately(Value(), MinValue()); }

bool Stat::Approximately(float a, float b) {
    // The tolerance grows with the values: near 1000 it is about 0.001, so 1000 and 1000.0005
    // match but 1000 and 1000.01 do not. The tiny floor lets 0 match 0, since the comparison is
    // strict.
    const float tolerance =
        std::max(0.000001f * std::max(std::fabs(a), std::fabs(b)), std::numeric_limits<float>::denorm_min() * 8.0f);
    return std::fabs(b - a) < tolerance;
}

float Stat::Sum(const SubKeyAmounts& amounts) {
    float total = 0.0f;
    for (const auto& [subKey, amount] : amounts) total += amount;
    return total;
}

float Stat::Sum(const KeyedAmounts& amounts) {
    float total = 0.0f;
    for (const auto& [key, subKeys] : amounts) total += Sum(subKeys);
    return total;
}

void Stat::SetDefaultValue(float value) {
    // Throws without a definition, before the default is touched.
    const float previous = Value();
    defaultValue_ = value;
    RefreshValue();
    NotifyValue(Value(), previous);
}

void Stat::NotifyValue(float current, float previous) {
    // Compares limited values: a stat held at its maximum of 100 that gains another bonus of 10
    // stops here, though AfterChange has already raised the bonus event.
    if (Approximately(current, previous)) return;
    if (valueChangedRelay_) valueChangedRelay_->Raise(*this, current, previous);
    if (firstHearer_.Call) firstHearer_.Call(firstHearer_.Self, *this, current, previous);
    onValueChanged_.Raise(*this, current, previous);
    // Read after the handlers above, which may have asked for the events.
    if (!rare_) return;
    // Tests the value passed in, not a fresh read. A handler above that changed the stat has
    // already caused its own nested notification.
    if (HasUpperLimit() && Approximately(current, MaxValue())) {
        rare_->Max.Raise(*this, MaxValue(), previous);
        return;
    }
    if (Approximately(current, MinValue())) rare_->Min.Raise(*this, MinValue(), previous);
}

void Stat::AfterChange(bool bonus, float previous, bool readValueAgain) {
    // Only a change made through the maps gets here, so they exist.
    if (bonus) {
        // Added up anew instead of adjusted by the difference, so a withdrawn amount leaves no
        // rounding residue and an emptied map gives exactly 0.
        bonusValue_ = Sum(amounts_->Bonus);
    } else {
        decreaseValue_ = Sum(amounts_->Decrease);
    }
    RefreshValue();
    const float current = Value();
    if (rare_) (bonus ? rare_->Bonus : rare_->Decrease).Raise(*this, current, previous);
    // The bonus or decrease handlers may have changed the stat. Say the value was 100, a decrease
    // made it 80 and a handler brought it back to 100: reading again compares 100 with 100 and
    // raises nothing more, while the first reading would still report 80.
    NotifyValue(readValueAgain ? Value() : current, previous);
}

// Replaces the amount under this key and sub-key: 10 and then 15 leaves 15, not 25. Setting 0
// keeps the entry.
void Stat::SetAmount(bool bonus, const StatKey& key, const StatKey& subKey, float value) {
    // Read before anything is filed, both to have the old value and because it throws when there
    // is no definition.
    const float previous = Value();
    Amounts& amounts = WritableAmounts();
    (bonus ? amounts.Bonus : amounts.Decrease).FindOrAdd(key).FindOrAdd(subKey) = value;
    // A bonus change notifies with the value read once; a decrease change reads it again after
    // its own event's handlers.
    AfterChange(bonus, previous, !bonus);
}

bool Stat::RemoveKey(bool bonus, const StatKey& key) {
    if (!amounts_) return false;
    KeyedAmounts& map = bonus ? amounts_->Bonus : amounts_->Decrease;
    if (!map.Contains(key)) return false;
    const float previous = Value();
    map.Erase(key);
    // Dropped before the events, so handlers see a matching BaseValue, and a later plain bonus
    // under the same key does not count as permanent.
    if (bonus) amounts_->PermanentKeys.Erase(key);
    AfterChange(bonus, previous, true);
    return true;
}

bool Stat::RemoveSubKey(bool bonus, const StatKey& key, const StatKey& subKey) {
    if (!amounts_) return false;
    KeyedAmounts& map = bonus ? amounts_->Bonus : amounts_->Decrease;
    SubKeyAmounts* subKeys = map.Find(key);
    if (subKeys == nullptr || !subKeys->Contains(subKey)) return false;
    const float previous = Value();
    subKeys->Erase(subKey);
    AfterChange(bonus, previous, true);
    return true;
}

void Stat::SetBonusValue(const StatKey& key, const StatKey& subKey, float value) { SetAmount(true, key, subKey, value); }
void Stat::SetBonusValue(const StatKey& key, float value) { SetAmount(true, key, EmptySubKey(), value); }

void Stat::SetPermanentBonus(const StatKey& key, const StatKey& subKey, float value) {
    // Marked first, so that handlers run by SetBonusValue already find the new amount in
    // BaseValue.
    WritableAmounts().PermanentKeys.FindOrAdd(key);
    SetBonusValue(key, subKey, value);
}
void Stat::SetPermanentBonus(const StatKey& key, float value) { SetPermanentBonus(key, EmptySubKey(), value); }

float Stat::GetBonusValue(const StatKey& key) const {
    const SubKeyAmounts* subKeys = BonusValuesByKey().Find(key);
    return subKeys ? Sum(*subKeys) : 0.0f;
}

// A missing entry and a filed 0 both read as 0; ContainsBonusValue tells them apart.
float Stat::GetBonusValue(const StatKey& key, const StatKey& subKey) const {
    const SubKeyAmounts* subKeys = BonusValuesByKey().Find(key);
    const float* amount = subKeys ? subKeys->Find(subKey) : nullptr;
    return amount ? *amount : 0.0f;
}

float Stat::GetBonusValueSumByPrefix(std::string_view keyPrefix) const {
    if (keyPrefix.empty()) return 0.0f;
    float total = 0.0f;
    for (const auto& [key, subKeys] : BonusValuesByKey()) {
        // Object keys have no text and are skipped. With "item_1" at 5, "item_2" at 7 and "buff"
        // at 3, the prefix "item_" gives 12.
        const std::string* text = key.Text();
        if (text != nullptr && text->starts_with(keyPrefix)) total += Sum(subKeys);
    }
    return total;
}

bool Stat::RemoveBonusValue(const StatKey& key) { return RemoveKey(true, key); }
bool Stat::RemoveBonusValue(const StatKey& key, const StatKey& subKey) { return RemoveSubKey(true, key, subKey); }
bool Stat::ContainsBonusValue(const StatKey& key) const { return BonusValuesByKey().Contains(key); }
bool Stat::ContainsBonusValue(const StatKey& key, const StatKey& subKey) const {
    const SubKeyAmounts* subKeys = BonusValuesByKey().Find(key);
    return subKeys != nullptr && subKeys->Contains(subKey);
}

// RefreshValue subtracts these amounts, so a positive 20 lowers the sum by 20 and a negative
// amount raises it.
void Stat::SetDecreaseValue(const StatKey& key, const StatKey& subKey, float value) {
    SetAmount(false, key, subKey, value);
}
void Stat::SetDecreaseValue(const StatKey& key, float value) { SetAmount(false, key, EmptySubKey(), value); }

float Stat::GetDecreaseValue(const StatKey& key) const {
    const SubKeyAmounts* subKeys = DecreaseValuesByKey().Find(key);
    return subKeys ? Sum(*subKeys) : 0.0f;
}

float Stat::GetDecreaseValue(const StatKey& key, const StatKey& subKey) const {
    const SubKeyAmounts* subKeys = DecreaseValuesByKey().Find(key);
    const float* amount = subKeys ? subKeys->Find(subKey) : nullptr;
    return amount ? *amount : 0.0f;
}

bool Stat::RemoveDecreaseValue(const StatKey& key) { return RemoveKey(false, key); }
bool Stat::RemoveDecreaseValue(const StatKey& key, const StatKey& subKey) { return RemoveSubKey(false, key, subKey); }
// Stays true for a key whose sub-keys were removed one by one; only removing the key itself ends
// it.
bool Stat::ContainsDecreaseValue(const StatKey& key) const { return DecreaseValuesByKey().Contains(key); }
bool Stat::ContainsDecreaseValue(const StatKey& key, const StatKey& subKey) const {
    const SubKeyAmounts* subKeys = DecreaseValuesByKey().Find(key);
    return subKeys != nullptr && subKeys->Contains(subKey);
}

}  // namespace cb::core
