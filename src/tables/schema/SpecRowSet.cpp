/*
 * Defines copying, moving and comparing of whole row sets, sheet by sheet.
 */
#include "tables/schema/SpecRowSet.h"

namespace cb::tables {

SpecRowSet::SpecRowSet() = default;
SpecRowSet::~SpecRowSet() = default;
// Copied cells own their bytes, yet the copy shares Arena as well.
SpecRowSet::SpecRowSet(const SpecRowSet&) = default;
SpecRowSet::SpecRowSet(SpecRowSet&&) noexcept = default;
SpecRowSet& SpecRowSet::operator=(const SpecRowSet&) = default;
SpecRowSet& SpecRowSet::operator=(SpecRowSet&&) noexcept = default;

bool operator==(const SpecRowSet& a, const SpecRowSet& b) {
    bool equal = true;
// After the first unequal list, && skips comparing the rest.
#define CB_SHEET_BEGIN(Sheet, KeyColumn) equal = equal && a.Sheet == b.Sheet;
#include "tables/schema/Sheets.def"
    return equal;
}

}  // namespace cb::tables
