#pragma once
// Small authored rows for the lookup tests, and two ways to turn them into tables: straight
// (SpecTables::Build, for rows a payload cannot carry such as an empty text key) and through a
// written payload loaded by the table manager (the road the game takes).

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tables/SpecDataManager.h"
#include "tables/SpecRowSet.h"
#include "tables/SpecTables.h"
#include "tables/SpecVersion.h"
#include "tables/payload/SpecPayloadWriter.h"

namespace cb::tables::testing {

inline Card CardRow(int32_t id, std::string code, CardCategory category = CardCategory::Normal,
                    bool collectible = true, int32_t beginning = 0, CardRoute route = CardRoute::None) {
    Card row;
    row.Id = id;
    row.CardCode = std::move(code);
    row.DisplayName = "name of " + row.CardCode;
    row.CardCategory = category;
    row.IsCollectible = collectible;
    row.BeginningCount = beginning;
    row.Route = route;
    return row;
}

inline ServerItem CurrencyRow(uint32_t itemId, std::string code) {
    ServerItem row;
    row.ItemId = itemId;
    row.CodeName = std::move(code);
    row.Name = "name of " + row.CodeName;
    return row;
}

inline Relics RelicRow(int32_t id, std::string code, bool randomPool = false) {
    Relics row;
    row.Id = id;
    row.CodeName = std::move(code);
    row.IsRandomPool = randomPool;
    return row;
}

inline Buddy BuddyRow(int32_t id, std::string code, std::string pieceCurrency = {}) {
    Buddy row;
    row.Id = id;
    row.CodeName = std::move(code);
    row.PieceCurrency = std::move(pieceCurrency);
    return row;
}

inline GameConfig ConfigRow(std::string key, std::string value) {
    GameConfig row;
    row.Key = std::move(key);
    row.Value = std::move(value);
    return row;
}

template <class Row>
Row Coded(int32_t id, std::string code) {
    Row row;
    row.Id = id;
    row.CodeName = std::move(code);
    return row;
}

inline std::shared_ptr<const SpecTables> TablesOf(SpecRowSet rows) { return SpecTables::Build(std::move(rows)); }

// The rows written as a payload and loaded by a fresh table manager; fails the test when the
// load fails.
inline std::unique_ptr<SpecDataManager> LoadedManager(const SpecRowSet& rows, int32_t version = 1) {
    auto manager = std::make_unique<SpecDataManager>();
    const auto payload = SpecPayloadWriter::Write(rows);
    EXPECT_TRUE(manager->Load(payload, version));
    return manager;
}

// Puts the recorded table version back after each test.
class VersionGuard {
public:
    VersionGuard() { SpecVersion::ResetForTesting(); }
    ~VersionGuard() { SpecVersion::ResetForTesting(); }
};

}  // namespace cb::tables::testing
