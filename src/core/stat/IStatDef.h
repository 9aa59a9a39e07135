#pragma once
// The definition behind a Stat: its identity, display and limits. The game's stat table rows
// implement it; tests implement it with a small record. A definition does not change once a
// stat is made over it: the stat reads the limits once, when it is made.

#include <cstdint>
#include <string>
#include <string_view>

namespace cb::core {

class IStatDef {
public:
    virtual ~IStatDef() = default;

    virtual int32_t ID() const = 0;
    // The key by which stats are found, as a view that lives as long as the definition: a caller
    // that compares or stores it pays for no copy it does not keep.
    virtual std::string_view CodeNameView() const = 0;
    std::string CodeName() const { return std::string(CodeNameView()); }
    // Localized name.
    virtual std::string DisplayName() const = 0;
    // Name of the icon sprite shown beside the value (resolved through the icon ports).
    virtual std::string Icon() const = 0;
    virtual bool IsPercent() const = 0;
    virtual bool IsPercentType() const = 0;
    // Upper limit; 0 or less means no upper limit.
    virtual float MaxValue() const = 0;
    // Lower limit.
    virtual float MinValue() const = 0;
    virtual float DefaultValue() const = 0;
    // Weight of the stat in the combat power score.
    virtual int32_t CombatScore() const = 0;
    virtual std::string ToValueString(float value) const = 0;
};

}  // namespace cb::core
