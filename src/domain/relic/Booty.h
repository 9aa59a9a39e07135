#pragma once
// A room reward ("booty") over one "Booty" row: its identity, raw texts, icon, whether it can
// be skipped, its behaviour JSON text (kept as text; reading it is the reward's own business)
// and the map rooms it may appear in.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "domain/dungeon/MapRoomType.h"
#include "domain/relic/BootyBehavior.h"
#include "tables/behavior/BehaviorTypeRegistry.h"
#include "tables/schema/SheetRecords.h"

namespace cb::domain {

class Booty {
public:
    static constexpr const char* SpecTableName = "Booty";

    // Never fails. The allowed rooms are the AllowedRoomTypes cells that, trimmed, name a
    // MapRoomType member in exact letter case, in cell order; other cells are skipped.
    static Booty FromSpec(const cb::tables::BootyRow& row);

    int32_t ID() const { return id_; }
    const std::string& CodeName() const { return codeName_; }
    // The row's own texts, not localized.
    const std::string& DisplayName() const { return displayName_; }
    const std::string& Description() const { return description_; }
    const std::string& IconKey() const { return iconKey_; }
    bool IsCanSkip() const { return isCanSkip_; }
    const std::string& BehaviorJson() const { return behaviorJson_; }
    const std::vector<MapRoomType>& AllowedRoomTypes() const { return allowedRoomTypes_; }

    // A new behaviour object: the first element of the behaviour cell's array. None for an
    // empty cell or array, and for a cell that does not read (logged as a warning).
    std::unique_ptr<BootyBehavior> CreateBehavior(
        const ::cb::tables::BehaviorTypeRegistry& registry = ::cb::tables::BehaviorTypeRegistry::Shared()) const;

private:
    Booty() = default;

    int32_t id_ = 0;
    std::string codeName_;
    std::string displayName_;
    std::string description_;
    std::string iconKey_;
    bool isCanSkip_ = false;
    std::string behaviorJson_;
    std::vector<MapRoomType> allowedRoomTypes_;
};

}  // namespace cb::domain
