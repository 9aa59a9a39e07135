#pragma once
// The table lookup as the equipment rules see it (profile::IEquipSpecSource): level and
// grade-up rows, configuration and the lookup's cached objects. Keeps nothing of its own.
// Main thread only, like the lookup it reads.

#include <memory>
#include <string_view>

#include "domain/equip/IEquipSpecSource.h"

namespace cb::catalog {

class SpecLookup;

class SpecEquipSource final : public cb::domain::IEquipSpecSource {
public:
    // Reads the given lookup (null: no tables).
    explicit SpecEquipSource(SpecLookup* lookup) : followCatalog_(false), lookup_(lookup) {}
    // Reads whatever lookup the catalog holds at each access.
    static SpecEquipSource FollowingCatalog();

    bool IsLoaded() const override;
    float ConfigFloat(std::string_view key, float defaultValue) const override;
    const ::cb::tables::EquipLevelRow* EquipLevel(int32_t level) const override;
    int32_t EquipMaxLevel() const override;
    const ::cb::tables::Equip_GradeUpRow* EquipGradeUp(::cb::tables::Grade fromGrade, int32_t fromGradeLevel) const override;
    std::shared_ptr<const cb::domain::Equip> EquipObject(std::string_view code) const override;
    std::shared_ptr<const cb::domain::StatDef> StatDef(std::string_view code) const override;
    std::shared_ptr<const cb::domain::Relics> RelicsObject(std::string_view code) const override;
    std::shared_ptr<const cb::profile::Currency> CurrencyObject(std::string_view code) const override;

private:
    SpecEquipSource() : followCatalog_(true), lookup_(nullptr) {}
    SpecLookup* Lookup() const;

    bool followCatalog_;
    SpecLookup* lookup_;
};

}  // namespace cb::catalog
