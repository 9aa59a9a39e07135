/*
 * Authors table rows in memory, builds them into a lookup and lets tests fetch equipment by code
 * without reading table files. A test can take the default rows, change them and hand them to
 * EquipTables, which must happen before construction because the lookup is built there.
 */
#pragma once
// Small authored equipment tables: three pieces (one per type) and one weapon with a hold stat
// and grade unlocks, levels 1 to 30 with promotion gates at 10, 20 and 30, one grade-up row,
// the scroll currencies and four relics. Built into a lookup the equipment source reads.

#include <memory>
#include <string>
#include <vector>

#include "tables/schema/SpecRowSet.h"
#include "tables/schema/SpecTables.h"
#include "catalog/lookup/SpecLookup.h"
#include "catalog/obtain/SpecEquipSource.h"

namespace cb::profile::testing {

inline cb::tables::StatRow StatRow(int32_t id, std::string code, int32_t combat = 0) {
    cb::tables::StatRow row;
    row.Id = id;
    row.CodeName = std::move(code);
    row.DisplayName = "name of " + row.CodeName;
    row.CombatValue = combat;
    // Far below the stat values authored here, so the minimum stays out of their way.
    row.MinValue = -1e9f;
    return row;
}

inline cb::tables::EquipRow EquipRow(int32_t id, std::string code, cb::tables::EquipType type) {
    cb::tables::EquipRow row;
    row.Id = id;
    row.CodeName = std::move(code);
    row.DisplayName = "name of " + row.CodeName;
    row.Type = type;
    return row;
}

inline cb::tables::SpecRowSet EquipRows() {
    using cb::tables::EquipType;
    cb::tables::SpecRowSet rows;
    rows.Stat = {StatRow(1, "Atk", 2), StatRow(2, "Hp", 1), StatRow(3, "CriPercent", 3)};
    for (const char* code : {"EnhanceScroll", "AdvanceScroll", "Coin"}) {
        cb::tables::ServerItemRow item;
        // The size is read before the push, so ids run 1, 2, 3 in list order; the relics below are
        // numbered the same way.
        item.ItemId = static_cast<uint32_t>(rows.ServerItem.size() + 1);
        item.CodeName = code;
        rows.ServerItem.push_back(item);
    }
    for (const char* code : {"R_DEF", "R_A2", "R_S0", "R_SS"}) {
        cb::tables::RelicsRow relic;
        relic.Id = static_cast<int32_t>(rows.Relics.size() + 1);
        relic.CodeName = code;
        relic.DisplayName = std::string("relic ") + code;
        rows.Relics.push_back(relic);
    }
    rows.Equip = {EquipRow(1, "W1", EquipType::Weapon), EquipRow(2, "A1", EquipType::Armor),
                  EquipRow(3, "AC1", EquipType::Accessory), EquipRow(4, "H1", EquipType::Weapon),
                  EquipRow(5, "AC2", EquipType::Accessory), EquipRow(6, "W2", EquipType::Weapon)};
    // Taken by position, not by id: index 3 is H1 only while three pieces stand before it. The
    // reference also breaks if the vector grows while it is in use.
    auto& h1 = rows.Equip[3];
    h1.HoldStatCode = "CriPercent";
    h1.HoldStatValue = 1.5f;
    h1.Relic = "R_DEF";
    // The list is not in grade order, as an S entry follows an SS one. NOPE matches no relic row
    // above, and R_SS has a row but is named by no piece.
    h1.GradeAttributes = {"Stat,A,2,CriPercent,5", "Relic,A,2,R_A2", "Relic,S,0,R_S0", "Stat,Z,0,Atk,1",
                          "Relic,SS,0,NOPE", "Stat,S,0,Atk,4"};
    for (int32_t level = 1; level <= 30; ++level) {
        cb::tables::EquipLevelRow row;
        row.Level = level;
        // Level 9 alone costs 10, so a sum shows whether it was included: levels 1 to 8 come to
        // 40, levels 1 to 9 to 50.
        row.EnhanceScroll = level == 9 ? 10 : 5;
        row.AdvanceScroll = level % 10 == 0 ? 3 : 0;
        row.AtkInc = 3;
        row.HpInc = 10;
        // Nonzero only at 10, 20 and 30. Over all 30 rows AtkInc adds up to 90 and AtkPromote to
        // 21.
        row.AtkPromote = level % 10 == 0 ? 7 : 0;
        row.HpPromote = level % 10 == 0 ? 30 : 0;
        rows.EquipLevel.push_back(row);
    }
    cb::tables::Equip_GradeUpRow up;
    up.Id = 1;
    up.FromGrade = cb::tables::Grade::C;
    up.FromGradeLevel = 0;
    up.ToGrade = cb::tables::Grade::B;
    up.ToGradeLevel = 1;
    up.Ingr1Grade = cb::tables::Grade::C;
    // Both ingredients are grade C, but the must-same flag is set here for the first alone.
    up.Ingr1MustSame = true;
    up.Ingr2Grade = cb::tables::Grade::C;
    rows.Equip_GradeUp = {up};
    return rows;
}

// A lookup over the rows and the equipment source reading it.
struct EquipTables {
    // The source gets the address of the lookup before the lookup is filled, so the body must
    // build it before anything is read. Keep the struct in place: a copied source would still
    // refer to the first struct's lookup.
    explicit EquipTables(cb::tables::SpecRowSet rows = EquipRows()) : source(&lookup) {
        lookup.Build(cb::tables::SpecTables::Build(std::move(rows)));
    }
    std::shared_ptr<const Equip> Piece(std::string_view code) { return lookup.EquipObject(code); }

    // Declared before source, so it is constructed first and destroyed last.
    cb::tables::SpecLookup lookup;
    cb::tables::SpecEquipSource source;
};

}  // namespace cb::profile::testing
