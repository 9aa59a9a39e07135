#pragma once
// Rows with every column filled from a row number, for tests, fuzz seeds and the benchmark.
// Keys are unique per row number (the first column holds it); every cell kind gets a value
// that differs from the record's default.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "tables/SpecRowSet.h"

namespace cb::tables::testing {

struct SyntheticFiller {
    int32_t Row;
    size_t Column = 0;

    void operator()(std::string_view name, int32_t& v) { v = Column++ == 0 ? Row : Row * 7 + static_cast<int32_t>(name.size()); }
    void operator()(std::string_view, uint32_t& v) {
        // Row 1 and up land above 2^31, so unsigned keys are exercised beyond the signed range.
        v = Column++ == 0 ? 0x80000000u + static_cast<uint32_t>(Row) : static_cast<uint32_t>(Row) * 3u;
    }
    void operator()(std::string_view, float& v) { v = static_cast<float>(Row) * 0.25f + static_cast<float>(Column++); }
    void operator()(std::string_view, bool& v) { v = ((Row + static_cast<int32_t>(Column++)) % 2) == 0; }
    void operator()(std::string_view name, TableText& v) {
        v = Column++ == 0 ? "Key_" + std::to_string(Row) : std::string(name) + "_" + std::to_string(Row);
    }
    void operator()(std::string_view name, TableTextList& v) {
        ++Column;
        std::vector<std::string> texts;
        for (int32_t i = 0; i < 1 + Row % 3; ++i) texts.push_back(std::string(name) + "[" + std::to_string(i) + "]");
        v = texts;
    }
    void operator()(std::string_view, TableIntList& v) {
        ++Column;
        std::vector<int32_t> numbers;
        for (int32_t i = 0; i < 1 + Row % 4; ++i) numbers.push_back(Row * 10 + i - 300);
        v = numbers;
    }
    template <SheetEnumeration E>
    void operator()(std::string_view, E& v) {
        v = static_cast<E>((Row + static_cast<int32_t>(Column++)) % SheetEnumTraits<E>::Count);
    }
};

template <SheetRow Row>
Row MakeSyntheticRow(int32_t rowNumber) {
    Row row;
    VisitColumns(row, SyntheticFiller{rowNumber});
    return row;
}

// rowsPerSheet rows in every one of the 42 sheets, numbered from 1.
inline SpecRowSet MakeSyntheticRowSet(int32_t rowsPerSheet) {
    SpecRowSet rows;
    rows.ForEachSheet([rowsPerSheet](auto& sheetRows) {
        using Row = typename std::decay_t<decltype(sheetRows)>::value_type;
        sheetRows.reserve(static_cast<size_t>(rowsPerSheet));
        for (int32_t i = 1; i <= rowsPerSheet; ++i) sheetRows.push_back(MakeSyntheticRow<Row>(i));
    });
    return rows;
}

}  // namespace cb::tables::testing
