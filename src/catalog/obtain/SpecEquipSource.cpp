/*
 * Answers the equipment rules by passing their questions to a table lookup, either the one given
 * at construction or the catalog's current one. Each query fetches that lookup anew through
 * Lookup() and tests it for null. Without a lookup the answer is the caller's default, 0 or null,
 * so the rules can ask before anything is bound.
 */
#include "catalog/obtain/SpecEquipSource.h"

#include "catalog/lookup/SpecCatalog.h"
#include "catalog/lookup/SpecLookup.h"

namespace cb::catalog {

SpecEquipSource SpecEquipSource::FollowingCatalog() { return SpecEquipSource(); }

SpecLookup* SpecEquipSource::Lookup() const { return followCatalog_ ? SpecCatalog::Current() : lookup_; }

bool SpecEquipSource::IsLoaded() const {
    const SpecLookup* lookup = Lookup();
    // SpecManager::Initialize makes a lookup before any load, so a non-null lookup alone does not
    // prove that there are tables.
    return lookup != nullptr && lookup->Tables() != nullptr;
}

float SpecEquipSource::ConfigFloat(std::string_view key, float defaultValue) const {
    const SpecLookup* lookup = Lookup();
    return lookup != nullptr ? lookup->ConfigFloat(key, defaultValue) : defaultValue;
}

const ::cb::tables::EquipLevelRow* SpecEquipSource::EquipLevel(int32_t level) const {
    const SpecLookup* lookup = Lookup();
    return lookup != nullptr ? lookup->EquipLevel(level) : nullptr;
}

int32_t SpecEquipSource::EquipMaxLevel() const {
    const SpecLookup* lookup = Lookup();
    return lookup != nullptr ? lookup->EquipMaxLevel() : 0;
}

const ::cb::tables::Equip_GradeUpRow* SpecEquipSource::EquipGradeUp(::cb::tables::Grade fromGrade,
                                                                  int32_t fromGradeLevel) const {
    const SpecLookup* lookup = Lookup();
    return lookup != nullptr ? lookup->EquipGradeUp(fromGrade, fromGradeLevel) : nullptr;
}

std::shared_ptr<const cb::domain::Equip> SpecEquipSource::EquipObject(std::string_view code) const {
    SpecLookup* lookup = Lookup();
    // The && binds tighter than the ?:, so a missing lookup or an empty code both end in null and
    // the lookup is not asked. The three object queries below follow the same pattern.
    return lookup != nullptr && !code.empty() ? lookup->EquipObject(code) : nullptr;
}

std::shared_ptr<const cb::domain::StatDef> SpecEquipSource::StatDef(std::string_view code) const {
    SpecLookup* lookup = Lookup();
    return lookup != nullptr && !code.empty() ? lookup->StatDef(code) : nullptr;
}

std::shared_ptr<const cb::domain::Relics> SpecEquipSource::RelicsObject(std::string_view code) const {
    SpecLookup* lookup = Lookup();
    return lookup != nullptr && !code.empty() ? lookup->RelicsObject(code) : nullptr;
}

std::shared_ptr<const cb::profile::Currency> SpecEquipSource::CurrencyObject(std::string_view code) const {
    SpecLookup* lookup = Lookup();
    return lookup != nullptr && !code.empty() ? lookup->CurrencyObject(code) : nullptr;
}

}  // namespace cb::catalog
