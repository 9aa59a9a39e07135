#pragma once
// The game tables of one loaded payload: one typed table per sheet, named like the sheet.
//
// Load never throws. It decodes into a fresh set of tables and swaps it in only when the whole
// payload has been read and built, so a load that fails at any point leaves the previous
// tables (and the recorded version) exactly as they were. The version of a successful load goes
// to the sink the manager was made with (none: it is not recorded).

#include <cstdint>
#include <memory>
#include <span>

#include "tables/manager/ISpecVersionSink.h"
#include "tables/manager/SpecExperiment.h"
#include "tables/schema/SpecTables.h"

namespace cb::tables {

class SpecDataManager {
public:
    // Records the versions it loads nowhere.
    SpecDataManager() = default;
    // Records the version of every successful load in versions (may be null), which must
    // outlive the manager. The application passes SpecVersion::Sink().
    explicit SpecDataManager(ISpecVersionSink* versions) : versions_(versions) {}

    // Success as a bool; on failure one "[SpecDataManager]" error line. On success the version
    // and the experiment go to the version sink (SpecVersion keeps an experiment only when valid).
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
    ISpecVersionSink* versions_ = nullptr;
};

}  // namespace cb::tables
