#pragma once
// One numeric stat (HP maximum, attack, critical rate, mana, ...): a default value that rules set
// directly plus bonuses and decreases filed under (key, sub-key), so that every source can add,
// replace and withdraw its own share. The value is clamped into the definition's limits, and
// change events tell views and rules when it moves.
//
// Main thread only. Handlers run synchronously, in the order of subscription, before the
// operation returns; a handler that changes the stat starts a nested notification.

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/base/Event.h"
#include "core/stat/IStatDef.h"
#include "core/stat/StatKey.h"

namespace cb::core {

class Stat {
public:
    // (stat, currentValue, prevValue); for onValueMax and onValueMin currentValue is the limit.
    using ValueChangedHandler = std::function<void(Stat& stat, float currentValue, float prevValue)>;
    using ValueChangedEvent = Event<Stat&, float, float>;
    using SubKeyAmounts = StatKeyMap<float>;
    using KeyedAmounts = StatKeyMap<SubKeyAmounts>;

    // Without a definition the default value starts at 0, and everything that needs a limit or
    // forwards to the definition throws std::logic_error.
    explicit Stat(std::shared_ptr<const IStatDef> def);
    // The definition's default and limits as its owner already read them (DefaultValue,
    // MinValue, MaxValue of that same definition): a list of one final definition type reads
    // them without a virtual call each. Ignored without a definition, as above.
    struct DefValues {
        float Default = 0.0f;
        float Min = 0.0f;
        float Max = 0.0f;
    };
    Stat(std::shared_ptr<const IStatDef> def, const DefValues& values) : def_(std::move(def)) {
        if (def_) SetLimits(values.Default, values.Min, values.Max);
    }
    // The same values with what a stat works out from them as it is made (the upper bound its
    // value is held under, and its first value), so that a collection making the stats of one
    // definition list again and again works them out once per definition (Prepare).
    struct PreparedLimits {
        float Default = 0.0f;
        float Min = 0.0f;
        float Max = 0.0f;
        float Upper = 0.0f;
        float Value = 0.0f;
    };
    static PreparedLimits Prepare(const DefValues& values) {
        PreparedLimits prepared{values.Default, values.Min, values.Max, UpperLimit(values.Min, values.Max), 0.0f};
        // As RefreshValue adds the (still empty) bonuses and decreases: -0 comes out as +0.
        const float sum = (values.Default + 0.0f) - 0.0f;
        prepared.Value = sum >= prepared.Min && sum <= prepared.Upper ? sum : OutsideLimits(sum, prepared.Min, prepared.Upper);
        return prepared;
    }
    // As the DefValues form given the values Prepare was given.
    Stat(std::shared_ptr<const IStatDef> def, const PreparedLimits& prepared) : def_(std::move(def)) {
        if (!def_) return;
        defaultValue_ = prepared.Default;
        min_ = prepared.Min;
        max_ = prepared.Max;
        upper_ = prepared.Upper;
        value_ = prepared.Value;
    }
    Stat(const Stat&) = delete;
    Stat& operator=(const Stat&) = delete;
    // A stat nobody filed an amount with ends with this test alone, inline.
    ~Stat() {
        if (amounts_) ReleaseAmounts();
    }

    const IStatDef* Def() const { return def_.get(); }
    // The definition itself, for a holder that must keep it from being freed.
    const std::shared_ptr<const IStatDef>& SharedDef() const { return def_; }

    std::string CodeName() const;
    // The definition's code without a copy; valid while the definition lives.
    std::string_view CodeNameView() const;
    std::string DisplayName() const;
    std::string Icon() const;
    bool IsPercent() const;
    bool IsPercentType() const;
    float MaxValue() const;
    float MinValue() const;
    std::string ToValueString(float value) const;

    float DefaultValue() const { return defaultValue_; }
    void SetDefaultValue(float value);

    float BonusValue() const { return bonusValue_; }
    float DecreaseValue() const { return decreaseValue_; }
    // Whether any amount was ever filed: until then both maps below are empty.
    bool AnyAmountFiled() const { return amounts_ != nullptr; }
    // Empty until the first amount is filed; valid until the stat is destroyed.
    const KeyedAmounts& BonusValuesByKey() const;
    const KeyedAmounts& DecreaseValuesByKey() const;

    // (default + bonuses) - decreases, limited: from below by MinValue, and from above by
    // MaxValue when the definition has an upper limit (see HasUpperLimit). Read on every hit,
    // far more often than the stat changes: worked out by each change and read here inline.
    float Value() const {
        if (!def_) ThrowNoDefinition();
        return value_;
    }
    // The default plus the permanent bonuses, limited like Value.
    float BaseValue() const;
    float PermanentBonusValue() const;
    // Whether Value is approximately the upper limit; never true for a stat without one.
    bool IsMax() const;
    bool IsMin() const;
    // Whether the definition limits the value from above: MaxValue is above 0 and not below
    // MinValue. A definition whose MinValue exceeds its MaxValue is inconsistent; the lower
    // limit then holds and the upper one is ignored, rather than failing every read.
    bool HasUpperLimit() const;

    // Number of keys in the bonus, respectively decrease, map.
    float BonusCount() const { return static_cast<float>(BonusValuesByKey().Size()); }
    float DecreaseCount() const { return static_cast<float>(DecreaseValuesByKey().Size()); }

    // The overloads without a sub-key file the amount under the empty text.
    void SetBonusValue(const StatKey& key, const StatKey& subKey, float value);
    void SetBonusValue(const StatKey& key, float value);
    // Marks the key permanent (its bonuses count toward BaseValue), then sets the bonus.
    void SetPermanentBonus(const StatKey& key, const StatKey& subKey, float value);
    void SetPermanentBonus(const StatKey& key, float value);
    float GetBonusValue(const StatKey& key) const;
    float GetBonusValue(const StatKey& key, const StatKey& subKey) const;
    // Sum under every text key that begins with the prefix (ordinal); 0 for an empty prefix.
    float GetBonusValueSumByPrefix(std::string_view keyPrefix) const;
    // Removes the key with its sub-keys and its permanent mark.
    bool RemoveBonusValue(const StatKey& key);
    // Removes one sub-key; the key itself stays (with its permanent mark) even when empty.
    bool RemoveBonusValue(const StatKey& key, const StatKey& subKey);
    bool ContainsBonusValue(const StatKey& key) const;
    bool ContainsBonusValue(const StatKey& key, const StatKey& subKey) const;

    void SetDecreaseValue(const StatKey& key, const StatKey& subKey, float value);
    void SetDecreaseValue(const StatKey& key, float value);
    float GetDecreaseValue(const StatKey& key) const;
    float GetDecreaseValue(const StatKey& key, const StatKey& subKey) const;
    bool RemoveDecreaseValue(const StatKey& key);
    bool RemoveDecreaseValue(const StatKey& key, const StatKey& subKey);
    bool ContainsDecreaseValue(const StatKey& key) const;
    bool ContainsDecreaseValue(const StatKey& key, const StatKey& subKey) const;

    ValueChangedEvent& onValueChanged() { return onValueChanged_; }
    // An owner's event told of every value change just before the stat's own onValueChanged
    // handlers: how a collection relays all its stats without a subscription per stat. The
    // event must outlive the stat or be unset first; null unsets it.
    void SetValueChangedRelay(ValueChangedEvent* relay) { valueChangedRelay_ = relay; }
    // One owner told of every value change after the relay and ahead of the stat's own
    // onValueChanged handlers: where a handler subscribed before any other would hear it, without
    // a subscription to make and end (a creature's HP and shield handlers on each spawn's new
    // stats).
    // Call(self, stat, current, previous); an empty one hears nothing.
    struct FirstHearer {
        void (*Call)(void* self, Stat& stat, float current, float previous) = nullptr;
        void* Self = nullptr;
    };
    const FirstHearer& GetFirstHearer() const { return firstHearer_; }
    void SetFirstHearer(FirstHearer hearer) { firstHearer_ = hearer; }
    // Made on first asking: few stats are ever watched for these (see RareEvents).
    ValueChangedEvent& onBonusValueChanged() { return Rare().Bonus; }
    ValueChangedEvent& onDecreaseValueChanged() { return Rare().Decrease; }
    ValueChangedEvent& onValueMax() { return Rare().Max; }
    ValueChangedEvent& onValueMin() { return Rare().Min; }

    // |a - b| < max(0.000001 * max(|a|, |b|), 8 * smallest positive float), in single precision.
    static bool Approximately(float a, float b);

private:
    // The bonuses, decreases and permanent marks (see Stat.cpp).
    struct Amounts;
    struct AmountBlocks;
    // The events next to onValueChanged that hardly anything hears. Every creature makes some
    // twenty stats and ends them again, and almost none of them ever gets a handler here: they
    // live out of line, made when first asked for, so the others neither build nor end four
    // empty events, and a change with nobody asking for them skips the limit tests that pick one.
    struct RareEvents {
        ValueChangedEvent Bonus;
        ValueChangedEvent Decrease;
        ValueChangedEvent Max;
        ValueChangedEvent Min;
    };
    RareEvents& Rare() {
        if (!rare_) rare_ = std::make_unique<RareEvents>();
        return *rare_;
    }

    const IStatDef& RequireDef() const;
    [[noreturn]] static void ThrowNoDefinition();
    float Limit(float sum) const {
        // A sum inside the limits, the usual case, costs two comparisons. Without a definition
        // no value lies inside (see SetLimits), so such a stat always reaches the throw; a sum
        // that is not a number lies inside no limits either and is returned as it is below.
        if (sum >= min_ && sum <= upper_) return sum;
        if (!def_) ThrowNoDefinition();
        return OutsideLimits(sum, min_, upper_);
    }
    static float OutsideLimits(float sum, float min, float upper) {
        if (sum < min) return min;
        if (sum > upper) return upper;
        return sum;
    }
    // The maximum limits the value only when HasUpperLimit says so.
    static float UpperLimit(float min, float max) {
        return (max <= 0.0f || min > max) ? std::numeric_limits<float>::infinity() : max;
    }
    void SetLimits(float defaultValue, float min, float max) {
        defaultValue_ = defaultValue;
        min_ = min;
        max_ = max;
        upper_ = UpperLimit(min, max);
        RefreshValue();
    }
    // After every change of the default, the bonuses or the decreases (only a stat with a
    // definition changes: each change reads the value first).
    void RefreshValue() { value_ = Limit((defaultValue_ + bonusValue_) - decreaseValue_); }
    static float Sum(const KeyedAmounts& amounts);
    static float Sum(const SubKeyAmounts& amounts);
    void NotifyValue(float current, float previous);
    void SetAmount(bool bonus, const StatKey& key, const StatKey& subKey, float value);
    bool RemoveKey(bool bonus, const StatKey& key);
    bool RemoveSubKey(bool bonus, const StatKey& key, const StatKey& subKey);
    void AfterChange(bool bonus, float previous, bool readValueAgain);
    Amounts& WritableAmounts();
    void ReleaseAmounts() noexcept;

    std::shared_ptr<const IStatDef> def_;
    // The definition's limits, and the maximum as Limit applies it (infinite when there is no
    // upper limit). Without a definition nothing reads min_ or max_ but Limit, and the two
    // bounds exclude every value.
    float min_ = std::numeric_limits<float>::infinity();
    float max_ = 0.0f;
    float upper_ = -std::numeric_limits<float>::infinity();
    float defaultValue_ = 0.0f;
    float bonusValue_ = 0.0f;
    float decreaseValue_ = 0.0f;
    // What Value returns, kept by RefreshValue.
    float value_ = 0.0f;
    // Most of a creature's twenty-odd stats never get a bonus or a decrease: their maps live out
    // of line, made on the first amount filed and kept until the stat goes (emptied maps stay).
    // Null until then, when every map reads as empty.
    Amounts* amounts_ = nullptr;
    ValueChangedEvent* valueChangedRelay_ = nullptr;
    FirstHearer firstHearer_;
    ValueChangedEvent onValueChanged_;
    // Null until one of the rare events is first asked for.
    std::unique_ptr<RareEvents> rare_;
};

}  // namespace cb::core
