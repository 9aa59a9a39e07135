#pragma once
// One grade unlock of an equipment row (the "gradeAttribute" cells of "Equip"): from a grade
// and grade level on, the piece gains a stat bonus (StatUnlock, tag "Stat") or carries a relic
// (RelicUnlock, tag "Relic"). A value: == compares the variant and every field, Hash agrees.

#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <tuple>
#include <variant>

#include "text/tokens/Grade.h"
#include "text/tokens/TokenRecord.h"

namespace cb::domain {
class Relics;
class StatDef;
}  // namespace cb::domain

namespace cb::domain {

class IEquipSpecSource;

struct StatUnlock {
    static constexpr std::string_view TypeName = "StatUnlock";
    static constexpr std::array<std::string_view, 4> FieldNames{"Grade", "GradeLevel", "StatCode", "StatValue"};
    text::Grade Grade = text::Grade::C;
    int32_t GradeLevel = 0;
    std::string StatCode;  // a "Stat" code
    int32_t StatValue = 0;
    auto Tie() const { return std::tie(Grade, GradeLevel, StatCode, StatValue); }
    bool operator==(const StatUnlock&) const = default;
    // The stat definition of StatCode, asked of the source each time; null when unresolved.
    std::shared_ptr<const cb::domain::StatDef> Stat(const IEquipSpecSource* source) const;
};

struct RelicUnlock {
    static constexpr std::string_view TypeName = "RelicUnlock";
    static constexpr std::array<std::string_view, 3> FieldNames{"Grade", "GradeLevel", "RelicCode"};
    text::Grade Grade = text::Grade::C;
    int32_t GradeLevel = 0;
    std::string RelicCode;  // a "Relics" code
    auto Tie() const { return std::tie(Grade, GradeLevel, RelicCode); }
    bool operator==(const RelicUnlock&) const = default;
    std::shared_ptr<const cb::domain::Relics> Relic(const IEquipSpecSource* source) const;
};

class EquipGradeAttribute {
public:
    using Kind = std::variant<StatUnlock, RelicUnlock>;

    EquipGradeAttribute(StatUnlock unlock) : kind_(std::move(unlock)) {}
    EquipGradeAttribute(RelicUnlock unlock) : kind_(std::move(unlock)) {}

    // «Stat,<grade>,<gradeLevel>,<statCode>,<statValue>» or «Relic,<grade>,<gradeLevel>,<relicCode>»
    // (optional surrounding brackets). None when the cell does not match, the grade names no
    // Grade member or a number is not an integer. Codes are not looked up.
    static std::optional<EquipGradeAttribute> Parse(std::string_view cell);

    text::Grade Grade() const;
    int32_t GradeLevel() const;
    // True when the unlock is not yet open for a piece of that grade and grade level: its own
    // (grade, grade level) is above the piece's, comparing the grade first.
    bool IsLock(text::Grade equipGrade, int32_t equipGradeLevel) const;
    // The localized line shown for the unlock: "Code.Equip.StatGain" with the stat's name and
    // value, or "Code.Equip.RelicGain" with the relic's name as plain noun markup. An unresolved
    // code shows the code itself.
    std::string GetScript(const IEquipSpecSource* source) const;

    const Kind& Variant() const { return kind_; }
    template <class T>
    const T* As() const {
        return std::get_if<T>(&kind_);
    }

    bool operator==(const EquipGradeAttribute&) const = default;
    uint64_t Hash() const { return text::Hash(kind_); }
    std::string ToString() const { return text::ToString(kind_); }

private:
    Kind kind_;
};

inline std::ostream& operator<<(std::ostream& out, const EquipGradeAttribute& a) { return out << a.ToString(); }

// Whether (grade, level) is above (otherGrade, otherLevel), comparing the grade first.
constexpr bool IsGradeAbove(text::Grade grade, int32_t level, text::Grade otherGrade, int32_t otherLevel) {
    const auto g = static_cast<int32_t>(grade);
    const auto o = static_cast<int32_t>(otherGrade);
    return g != o ? g > o : level > otherLevel;
}

}  // namespace cb::domain
