#pragma once
// The definition of one stat over its "Stat" row, from which creature stats are built: its
// identity, localized name and description, icon name, limits, default and combat weight, and
// how its values are shown.

#include <cstdint>
#include <optional>
#include <string>

#include "core/stat/IStatDef.h"
#include "domain/creature/TextResolver.h"
#include "tables/schema/SheetRecords.h"

namespace cb::domain {

class StatDef final : public cb::core::IStatDef {
public:
    static constexpr const char* SpecTableName = "Stat";

    // Texts resolve through the resolver; an empty one shows the row's own texts.
    explicit StatDef(cb::tables::StatRow row, TextResolver resolver = {});

    int32_t ID() const override { return row_.Id; }
    std::string_view CodeNameView() const override { return row_.CodeName; }
    // The text of "Stat.<code>.DisplayName" in the player's language, else the row's own.
    std::string DisplayName() const override;
    // The same for "Description"; every backslash followed by "n" becomes a line break.
    std::string Description() const;
    // The icon name in the "Stat" atlas: the row's IconKey, or the code when IconKey is empty.
    std::string Icon() const override;
    bool IsPercent() const override { return row_.IsPercentType; }
    bool IsPercentType() const override { return row_.IsPercentType; }
    float MaxValue() const override { return row_.MaxValue; }
    float MinValue() const override { return row_.MinValue; }
    float DefaultValue() const override { return row_.DefaultValue; }
    int32_t CombatScore() const override { return row_.CombatValue; }
    // Group separators, at most two decimals, no trailing zeros ("1,234.5"); "%" after a
    // percent stat.
    std::string ToValueString(float value) const override;
    // DisplayName + " +" + ToValueString(value): "Attack +5".
    std::string ToGainString(float value) const { return DisplayName() + " +" + ToValueString(value); }

    const cb::tables::StatRow& Row() const { return row_; }

private:
    cb::tables::StatRow row_;
    TextResolver resolver_;
    mutable std::optional<std::optional<std::string>> displayNameKey_;
    mutable std::optional<std::optional<std::string>> descriptionKey_;
};

}  // namespace cb::domain
