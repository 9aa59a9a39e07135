#pragma once
// A small game-table set bound to the table catalog and a game clock the test sets, for the
// player record tests. Times are built from calendar dates in UTC.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "core/clock/GameClock.h"
#include "tables/schema/SpecRowSet.h"
#include "tables/schema/SpecTables.h"
#include "catalog/lookup/ISpecCatalogSource.h"
#include "catalog/lookup/SpecCatalog.h"
#include "catalog/lookup/SpecLookup.h"

namespace cb::profile::testing {

using TimePoint = std::chrono::system_clock::time_point;

// y-m-d h:m:s UTC.
inline TimePoint At(int y, unsigned m, unsigned d, int h = 0, int min = 0, int s = 0) {
    using namespace std::chrono;
    return sys_days(year(y) / month(m) / day(d)) + hours(h) + minutes(min) + seconds(s);
}

inline cb::tables::ServerItemRow CurrencyRow(uint32_t id, std::string code, cb::tables::CurrencyUseType useType,
                                          std::vector<int32_t> init = {}, bool inventory = true) {
    cb::tables::ServerItemRow row;
    row.ItemId = id;
    row.CodeName = std::move(code);
    row.Name = row.CodeName;
    row.UseType = useType;
    row.InitCount = std::move(init);
    row.IsInventoryView = inventory;
    return row;
}

class TableSource final : public cb::tables::ISpecCatalogSource {
public:
    explicit TableSource(cb::tables::SpecLookup* lookup) : lookup_(lookup) {}
    cb::tables::SpecDataManager* Spec() override { return nullptr; }
    cb::tables::SpecLookup* Lookup() override { return lookup_; }
    bool IsLoaded() const override { return lookup_ != nullptr; }

private:
    cb::tables::SpecLookup* lookup_;
};

// Binds the tables and the clock for one test and unbinds both afterwards.
class RecordTest : public ::testing::Test {
protected:
    void UseTables(cb::tables::SpecRowSet rows) {
        lookup_ = std::make_unique<cb::tables::SpecLookup>();
        lookup_->Build(cb::tables::SpecTables::Build(std::move(rows)));
        source_ = std::make_unique<TableSource>(lookup_.get());
        cb::tables::SpecCatalog::Bind(source_.get());
    }
    void SetUp() override {
        cb::core::GameClock::Bind([this] { return now_; }, {});
    }
    void TearDown() override {
        cb::tables::SpecCatalog::Bind(nullptr);
        cb::core::GameClock::ResetStatics();
    }
    void SetNow(TimePoint now) { now_ = now; }
    TimePoint Now() const { return now_; }
    cb::tables::SpecLookup& Lookup() { return *lookup_; }

private:
    TimePoint now_ = At(2026, 3, 4, 12);
    std::unique_ptr<cb::tables::SpecLookup> lookup_;
    std::unique_ptr<TableSource> source_;
};

}  // namespace cb::profile::testing
