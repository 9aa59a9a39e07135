/*
 * Both lookups go through RowOf, which turns a null source, unloaded tables and an absent row into
 * one null pointer, so each needs a single check before it copies values out of the row.
 */
#include "domain/equip/EquipGradeUp.h"

#include "domain/equip/IEquipSpecSource.h"

namespace cb::domain {

namespace {
// The null test must come first, as IsLoaded is called through the pointer.
const cb::tables::Equip_GradeUpRow* RowOf(const IEquipSpecSource* source, text::Grade grade, int32_t gradeLevel) {
    return source != nullptr && source->IsLoaded() ? source->EquipGradeUp(grade, gradeLevel) : nullptr;
}
}  // namespace

std::optional<std::pair<text::Grade, int32_t>> EquipGradeUp::Result(const IEquipSpecSource* source,
                                                                    text::Grade grade, int32_t gradeLevel) {
    const auto* row = RowOf(source, grade, gradeLevel);
    if (row == nullptr) return std::nullopt;
    return std::pair{row->ToGrade, row->ToGradeLevel};
}

// When a row exists the list has exactly two entries, in column order, so callers may index 0 and
// 1.
std::optional<std::vector<EquipGradeUpIngredient>> EquipGradeUp::Ingredients(const IEquipSpecSource* source,
                                                                             text::Grade grade, int32_t gradeLevel) {
    const auto* row = RowOf(source, grade, gradeLevel);
    if (row == nullptr) return std::nullopt;
    return std::vector<EquipGradeUpIngredient>{{row->Ingr1Grade, row->Ingr1GradeLevel, row->Ingr1MustSame},
                                               {row->Ingr2Grade, row->Ingr2GradeLevel, row->Ingr2MustSame}};
}

}  // namespace cb::domain
