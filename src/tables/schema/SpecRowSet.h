#pragma once
// The rows of all 42 sheets as plain lists, one member per sheet named like it, in sheet order:
// what a decoded payload holds before it becomes tables, and what the payload writer writes.

#include <memory>
#include <type_traits>
#include <vector>

#include "tables/schema/SheetRecords.h"
#include "tables/schema/TableArena.h"

namespace cb::tables {

struct SpecRowSet {
#define CB_SHEET_BEGIN(Sheet, KeyColumn) std::vector<::cb::tables::Sheet##Row> Sheet;
#include "tables/schema/Sheets.def"

    // Declared here, defined once in SpecRowSet.cpp: each of them touches all 42 lists, and
    // expanding that in every file that passes rows around costs more than the call.
    SpecRowSet();
    ~SpecRowSet();
    SpecRowSet(const SpecRowSet&);
    SpecRowSet(SpecRowSet&&) noexcept;
    SpecRowSet& operator=(const SpecRowSet&);
    SpecRowSet& operator=(SpecRowSet&&) noexcept;

    // The rows of one sheet by record type: rows.Of<CardRow>().
    template <SheetRow Row>
    std::vector<Row>& Of() {
#define CB_SHEET_BEGIN(Sheet, KeyColumn) \
    if constexpr (std::is_same_v<Row, ::cb::tables::Sheet##Row>) return Sheet; else
#include "tables/schema/Sheets.def"
        static_assert(SheetTraits<Row>::ColumnCount > 0);
    }
    template <SheetRow Row>
    const std::vector<Row>& Of() const {
        return const_cast<SpecRowSet*>(this)->Of<Row>();
    }

    // Calls visit(rows) for every sheet's list, in sheet order.
    template <class Visit>
    void ForEachSheet(Visit&& visit) {
#define CB_SHEET_BEGIN(Sheet, KeyColumn) visit(Sheet);
#include "tables/schema/Sheets.def"
    }
    template <class Visit>
    void ForEachSheet(Visit&& visit) const {
#define CB_SHEET_BEGIN(Sheet, KeyColumn) visit(Sheet);
#include "tables/schema/Sheets.def"
    }

    // The memory the decoded rows' texts and lists borrow (none for rows built by hand, whose
    // cells own their bytes). Whoever holds the rows holds it too.
    std::shared_ptr<const TableArena> Arena;

    // Equal when every sheet's rows are; where their cells live does not count.
    friend bool operator==(const SpecRowSet& a, const SpecRowSet& b);
};

}  // namespace cb::tables
