#pragma once
// The grade-up table of equipment ("Equip_GradeUp"): from a grade and grade level to the next,
// with the two ingredient pieces a merge consumes. GameCalc's grade-up members and the owned
// piece's GradeUp both answer from here.

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "text/tokens/Grade.h"

namespace cb::domain {

class IEquipSpecSource;

struct EquipGradeUpIngredient {
    text::Grade Grade = text::Grade::C;
    int32_t GradeLevel = 0;
    bool MustSame = false;  // the ingredient must have the main piece's code
    bool operator==(const EquipGradeUpIngredient&) const = default;
};

class EquipGradeUp {
public:
    // (ToGrade, ToGradeLevel) of the row of (grade, gradeLevel); none without tables or row.
    static std::optional<std::pair<text::Grade, int32_t>> Result(const IEquipSpecSource* source, text::Grade grade,
                                                                 int32_t gradeLevel);
    // Ingredient 1, then ingredient 2; none without a row.
    static std::optional<std::vector<EquipGradeUpIngredient>> Ingredients(const IEquipSpecSource* source,
                                                                          text::Grade grade, int32_t gradeLevel);
};

}  // namespace cb::domain
