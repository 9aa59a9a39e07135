#pragma once
// The game tables of one loaded payload: one typed table per sheet, named like the sheet.
//
// Load never throws. It decodes into a fresh set of tables and swaps it in only when the whole
// payload has been read and built, so a load that fails at any point leaves the previous
// tables (and the recorded version) exactly as they were.

#include <cstdint>
#include <memory>
#include <span>

#include "tables/manager/SpecExperiment.h"
#include "tables/schema/SpecTables.h"

namespace cb::tables {

class SpecDataManager {
public:
    SpecDataManager() = default;

    // Success as a bool; on failure one "[SpecDataManager]" error line. On success the version
    // (and the experiment, when valid) is recorded in SpecVersion.
    // Version first, as in SpecManager::Load: the same arguments in the same order everywhere.
    bool Load(int32_t version, std::span<const uint8_t> payload);
    bool Load(int32_t version, std::span<const uint8_t> payload, const SpecExperiment& experiment);

    // The current set of tables, nullptr before the first successful load. Holding the pointer
    // keeps that set (and every row in it) alive across later loads.
    std::shared_ptr<const SpecTables> Tables() const { return tables_; }
    bool IsLoaded() const { return tables_ != nullptr; }

    // One accessor per sheet: the table, or nullptr before the first successful load.
#define CB_SHEET_BEGIN(Sheet, KeyColumn) \
    const ISpecDataOf<::cb::tables::Sheet##Row>* Sheet() const { return tables_ ? &tables_->Sheet : nullptr; }
#include "tables/schema/Sheets.def"

private:
    std::shared_ptr<const SpecTables> tables_;
};

}  // namespace cb::tables
