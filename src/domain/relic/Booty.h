#pragma once
// A room reward ("booty") over one "Booty" row: its identity, texts, icon, whether it can be
// skipped, the map rooms it may appear in and its behaviour, read from the row's JSON on first
// use. One per code name per table load, shared by every run; a map slot that gives the reward a
// count of its own gets a clone (CloneForCountOverride) with a behaviour object of its own.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/pool/IconSprite.h"
#include "domain/creature/TextResolver.h"
#include "domain/dungeon/MapRoomType.h"
#include "domain/relic/BootyBehavior.h"
#include "tables/behavior/BehaviorTypeRegistry.h"
#include "tables/schema/SheetRecords.h"

namespace cb::domain {

class Booty {
public:
    static constexpr const char* SpecTableName = "Booty";

    // Never fails. The allowed rooms are the AllowedRoomTypes cells that, trimmed, name a
    // MapRoomType member in exact letter case, in cell order; other cells are skipped. Texts go
    // through the resolver (empty: the row's own); the behaviour reads with the registry (null:
    // the shared one, which must outlive the reward).
    static Booty FromSpec(const cb::tables::BootyRow& row, TextResolver texts = {},
                          const ::cb::tables::BehaviorTypeRegistry* registry = nullptr);

    Booty(Booty&&) = default;
    Booty& operator=(Booty&&) = default;
    Booty(const Booty&) = delete;
    Booty& operator=(const Booty&) = delete;

    int32_t ID() const { return id_; }
    const std::string& CodeName() const { return codeName_; }
    // The localized "Booty.<code>.DisplayName", else the row's text.
    std::string DisplayName() const;
    // The localized "Booty.<code>.Description", else the row's text; each backslash-n is a line
    // break.
    std::string Description() const;
    const std::string& IconKey() const { return iconKey_; }
    // None for an empty icon key; else the "Booty" atlas sprite of that name, else of that name
    // followed by "_0".
    core::IconSpritePtr Icon() const;
    bool IsCanSkip() const { return isCanSkip_; }
    const std::string& BehaviorJson() const { return behaviorJson_; }
    const std::vector<MapRoomType>& AllowedRoomTypes() const { return allowedRoomTypes_; }
    bool IsAllowedAt(MapRoomType type) const;

    // The behaviour: the first element of the behaviour cell's array, read once. None for an
    // empty cell or array, and for a cell that does not read (reported once, as the tables load:
    // CheckRows; it is not read again). A reward without a behaviour still has a way out: the
    // reward screen ends its slot as taken when it is tapped (see TakeStart).
    BootyBehavior* Behavior() const;
    // Starts the take of the slot: the behaviour's TakeStart, or, for a reward without one, the
    // slot ends as taken at once so the reward screen can always close.
    void TakeStart(IBootyView* uiBooty, IBootySlot* bootyStruct, IBattleContext* context) const;
    // Whether the behaviour grants that run currency; false without a behaviour.
    bool GrantsCurrency(std::string_view currencyCode) const;
    // A member-by-member copy whose behaviour is not read yet, so the copy gets its own object.
    std::shared_ptr<Booty> CloneForCountOverride() const;
    // The clone whose behaviour takes the count instead of its own; none when the reward has no
    // behaviour or its behaviour takes no count (TryOverrideCount).
    std::shared_ptr<Booty> WithCountOverride(int32_t count) const;

    // A new behaviour object: the first element of the behaviour cell's array. None for an
    // empty cell or array, and for a cell that does not read (logged as a warning).
    std::unique_ptr<BootyBehavior> CreateBehavior(
        const ::cb::tables::BehaviorTypeRegistry& registry = ::cb::tables::BehaviorTypeRegistry::Shared()) const;

    // The reading mistake of a row's behaviour cell (none when it reads, or is empty).
    static std::optional<std::string> CheckRow(const cb::tables::BootyRow& row, const ::cb::tables::BehaviorTypeRegistry& registry);
    // Checks every row and logs each mistake once as an error naming the sheet, row and column;
    // the number of mistakes. Does nothing (0) while the registry has no room reward classes.
    static int32_t CheckRows(std::span<const cb::tables::BootyRow> rows, const ::cb::tables::BehaviorTypeRegistry& registry);

private:
    Booty() = default;
    const ::cb::tables::BehaviorTypeRegistry& Registry() const;

    int32_t id_ = 0;
    std::string codeName_;
    std::string displayName_;
    std::string description_;
    std::string iconKey_;
    bool isCanSkip_ = false;
    std::string behaviorJson_;
    std::vector<MapRoomType> allowedRoomTypes_;
    TextResolver texts_;
    const ::cb::tables::BehaviorTypeRegistry* registry_ = nullptr;
    mutable std::optional<std::optional<std::string>> displayNameKey_;
    mutable std::optional<std::optional<std::string>> descriptionKey_;
    mutable bool resolved_ = false;
    mutable std::unique_ptr<BootyBehavior> behavior_;
    // The behaviour as the first count clone read it, before its count was set, never run: the
    // later clones copy it instead of reading the cell again (a map room gives its reward the
    // same count in every run). None until a clone's read succeeds and copies.
    using BehaviorList = std::vector<std::unique_ptr<BootyBehavior>>;
    mutable std::shared_ptr<const BehaviorList> unrun_;
};

}  // namespace cb::domain
