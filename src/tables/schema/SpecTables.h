#pragma once
// The 42 typed tables of one loaded payload, one member per sheet named like it. Built whole
// from decoded rows and never changed afterwards; the table manager swaps a new set in only
// when a load has fully succeeded.

#include <memory>
#include <type_traits>

#include "tables/schema/SpecData.h"
#include "tables/schema/SpecRowSet.h"

namespace cb::tables {

struct SpecTables {
private:
    // Declared first so that it outlives the rows that borrow its texts and lists.
    std::shared_ptr<const TableArena> arena_;

public:
#define CB_SHEET_BEGIN(Sheet, KeyColumn) SpecDataOf<::cb::tables::Sheet##Row> Sheet;
#include "tables/schema/Sheets.def"

    // 42 empty tables.
    SpecTables() = default;
    SpecTables(const SpecTables&) = delete;
    SpecTables& operator=(const SpecTables&) = delete;

    // Builds the tables from decoded rows and fills the cross-sheet reference
    // (GuideQuest_Task.StepToData = the GuideQuest row of its Step, last of equal steps).
    static std::shared_ptr<const SpecTables> Build(SpecRowSet rows);

    // A copy of every table's rows, in payload order (to write the tables out again).
    SpecRowSet CopyRows() const;

    template <SheetRow Row>
    const SpecDataOf<Row>& Of() const {
#define CB_SHEET_BEGIN(Sheet, KeyColumn) \
    if constexpr (std::is_same_v<Row, ::cb::tables::Sheet##Row>) return Sheet; else
#include "tables/schema/Sheets.def"
        static_assert(SheetTraits<Row>::ColumnCount > 0);
    }

private:
    explicit SpecTables(SpecRowSet&& rows);
};

}  // namespace cb::tables
