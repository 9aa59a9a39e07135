#pragma once
// A per-instance override of one value of a buff, handed to an applied buff by whoever grants it
// (relics, spirits, card effects): the key names a field of the buff's behaviour by its JSON key
// ("stackValue"), or "chargeThreshold" for the charge threshold; the value replaces it. In
// behaviour JSON it is a plain object {"key": ..., "value": ...}.

#include <string>

#include "tables/behavior/BehaviorObject.h"

namespace cb::domain {

class BuffOverride final : public ::cb::tables::BehaviorObject {
    CB_BEHAVIOR_CLASS()
public:
    // The key that sets the charge threshold instead of a behaviour field.
    static constexpr const char* ChargeThresholdKey = "chargeThreshold";

    BuffOverride() = default;
    BuffOverride(std::string key, float value) : key_(std::move(key)), value_(value) {}

    const std::string& Key() const { return key_; }
    float Value() const { return value_; }

    bool operator==(const BuffOverride& other) const { return key_ == other.key_ && value_ == other.value_; }

private:
    std::string key_;
    float value_ = 0;
};

}  // namespace cb::domain
