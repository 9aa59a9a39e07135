#pragma once
// Loading arbitrary MessagePack as a table payload must never throw or crash. A failed load
// must leave the previous tables and version untouched; a successful one must give tables
// whose lookups agree with their row lists (last of equal keys wins), whose enumeration cells
// all name members, and which write out and load back to the very same bytes.
//
// The input is the decoded MessagePack; the body wraps it in the size-prefixed LZ4 block, so
// the fuzzer spends its time on the payload rather than on the compression.

#include <cstdint>
#include <cstdlib>
#include <span>
#include <type_traits>
#include <vector>

#include "platform/base/Log.h"
#include "tables/manager/SpecDataManager.h"
#include "tables/manager/SpecVersion.h"
#include "tables/payload/SpecPayloadWriter.h"

namespace cb::fuzz::table_payload {

namespace detail {

inline void Check(bool condition) {
    if (!condition) std::abort();
}

struct EnumsDefined {
    bool Ok = true;
    template <class T>
    void operator()(std::string_view, const T& value) {
        if constexpr (cb::tables::SheetEnumeration<T>) Ok = Ok && cb::tables::IsDefined(value);
    }
};

inline void CheckTables(const cb::tables::SpecTables& tables) {
    using namespace cb::tables;
    const SpecRowSet rows = tables.CopyRows();
    rows.ForEachSheet([&tables](const auto& sheetRows) {
        using Row = typename std::decay_t<decltype(sheetRows)>::value_type;
        const auto& table = tables.Of<Row>();
        Check(table.All().size() == sheetRows.size());
        for (size_t i = 0; i < sheetRows.size(); ++i) {
            const Row* found = table.Get(SheetTraits<Row>::KeyOf(sheetRows[i]));
            Check(found != nullptr);
            // The row found is the last one with this key.
            size_t last = i;
            for (size_t j = i + 1; j < sheetRows.size(); ++j) {
                if (SheetTraits<Row>::KeyOf(sheetRows[j]) == SheetTraits<Row>::KeyOf(sheetRows[i])) last = j;
            }
            Check(found == &table.All()[last]);
            EnumsDefined enums;
            VisitColumns(sheetRows[i], enums);
            Check(enums.Ok);
        }
    });
    for (const auto& task : tables.GuideQuest_Task.All()) {
        Check(task.StepToData == tables.GuideQuest.Get(task.Step));
    }
}

}  // namespace detail

inline int FuzzOne(const uint8_t* data, size_t size) {
    using namespace cb::tables;
    cb::log::LogCapture quiet;
    SpecVersion::ResetForTesting();

    // A known first load, so a failure can be checked to leave it in place.
    SpecRowSet first;
    first.Stat.emplace_back().Id = 1;
    SpecDataManager manager(&SpecVersion::Sink());
    detail::Check(manager.Load(1, SpecPayloadWriter::Write(first)));
    const auto before = manager.Tables();

    const auto payload = SpecPayloadWriter::Compress(std::span<const uint8_t>(data, size));
    if (!manager.Load(2, payload)) {
        detail::Check(manager.Tables() == before);
        detail::Check(SpecVersion::Game() == 1);
        detail::Check(quiet.Count(cb::log::Level::Error, "[SpecDataManager]") == 1);
        return 0;
    }
    detail::Check(SpecVersion::Game() == 2);
    const auto tables = manager.Tables();
    detail::Check(tables != nullptr && tables != before);
    detail::CheckTables(*tables);

    const auto written = SpecPayloadWriter::WriteMessagePack(tables->CopyRows());
    SpecDataManager again(&SpecVersion::Sink());
    detail::Check(again.Load(3, SpecPayloadWriter::Compress(written)));
    detail::Check(SpecPayloadWriter::WriteMessagePack(again.Tables()->CopyRows()) == written);
    return 0;
}

}  // namespace cb::fuzz::table_payload
