/*
 * Turns a folder of authored JSON sheets into typed rows and gathers mistakes instead of stopping
 * at the first one. ReadFolder hands each file's text to ReadSheetText, which picks the row type
 * from the sheet name; ReadSheet then walks the rows and fills each column through ReadColumn and
 * ReadCell. One ReadResult is passed through all these steps and collects rows, errors and
 * references to other sheets. References are only queued while reading, because the target sheet
 * may come later in the folder; CheckReferences resolves them once the last file is in.
 */
#include "ContentReader.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <map>
#include <optional>
#include <sstream>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "BehaviorCells.h"
#include "BehaviorClassCheck.h"
#include "platform/base/Result.h"
#include "tables/schema/SpecColumnSnapshot.h"

namespace cb::content {
namespace {

using Json = nlohmann::ordered_json;

// Words the found value for an "expected ..., found ..." message. The float test must come before
// is_number, which is true for floats too. Parsed JSON leaves only arrays and objects for the last
// line, so "an " fits both.
std::string Found(const Json& value) {
    if (value.is_string()) return "a text";
    if (value.is_number_float()) return "the number " + value.dump();
    if (value.is_number()) return "the integer " + value.dump();
    if (value.is_boolean()) return value.get<bool>() ? "true" : "false";
    if (value.is_null()) return "null";
    return std::string("an ") + value.type_name();
}

// Sheet and Column decide whether a text cell holds behaviour JSON; ColumnType is the schema's
// type text, from which ReadColumn recognises references. The views own nothing and must not
// outlive the row being read.
struct CellContext {
    std::string_view Sheet;
    std::string_view Column;
    std::string_view ColumnType;
};

template <class E>
std::string MemberList() {
    std::string list;
    for (const auto& member : tables::SheetEnumTraits<E>::Members) {
        if (!list.empty()) list += ", ";
        list += member.Name;
    }
    return list;
}

// Gives none for anything not written as an integer, so 3.0 is refused as well as "3".
std::optional<int64_t> AsInteger(const Json& value) {
    if (value.is_number_unsigned()) {
        const auto u = value.get<uint64_t>();
        // Clamps instead of casting: 18446744073709551615 cast to int64_t would become -1 and pass
        // the 32-bit range check. The clamped value still fails that check, and the messages print
        // the original through dump().
        if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return std::numeric_limits<int64_t>::max();
        return static_cast<int64_t>(u);
    }
    if (value.is_number_integer()) return value.get<int64_t>();
    return std::nullopt;
}

// A cell that does not fit, with the reason.
cb::Result<void> CellError(std::string reason) { return cb::Result<void>::Failure(std::move(reason)); }

// Leaves out untouched on failure. The range is tested on the 64-bit value, before the narrowing
// cast could change it.
cb::Result<void> ReadInt32(const Json& value, int32_t& out, const char* what) {
    const auto v = AsInteger(value);
    if (!v) return CellError(std::string("expected ") + what + ", found " + Found(value));
    if (*v < std::numeric_limits<int32_t>::min() || *v > std::numeric_limits<int32_t>::max()) {
        return CellError("the integer " + value.dump() + " is out of range of a 32-bit signed integer");
    }
    out = static_cast<int32_t>(*v);
    return {};
}

// Reads one cell into the row member; fails with the error text when the cell does not fit.
template <class T>
cb::Result<void> ReadCell(const Json& value, T& out, const CellContext& context) {
    if constexpr (std::is_same_v<T, int32_t>) {
        return ReadInt32(value, out, "an integer");
    } else if constexpr (std::is_same_v<T, uint32_t>) {
        const auto v = AsInteger(value);
        if (!v) return CellError("expected an unsigned integer, found " + Found(value));
        if (*v < 0 || *v > std::numeric_limits<uint32_t>::max()) {
            return CellError("the integer " + value.dump() + " is out of range of a 32-bit unsigned integer");
        }
        out = static_cast<uint32_t>(*v);
        return {};
    } else if constexpr (std::is_same_v<T, float>) {
        // Whole numbers are accepted here too, so 2 reads as 2.0. The magnitude is tested as a
        // double before the cast, since converting a value beyond the float range is undefined;
        // 1e39 is refused for this reason.
        if (!value.is_number()) return CellError("expected a number, found " + Found(value));
        const double d = value.get<double>();
        if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) {
            return CellError("the number " + value.dump() + " is out of range of a single-precision number");
        }
        out = static_cast<float>(d);
        return {};
    } else if constexpr (std::is_same_v<T, bool>) {
        if (!value.is_boolean()) return CellError("expected true or false, found " + Found(value));
        out = value.get<bool>();
        return {};
    } else if constexpr (std::is_same_v<T, tables::TableText>) {
        // Behaviour columns are stored as text but authored as JSON, so they must be picked out
        // before the plain text test below. The member is assigned only after both the conversion
        // and the class check succeed.
        const BehaviorShape shape = BehaviorCells::ShapeOf(context.Sheet, context.Column);
        if (shape != BehaviorShape::None) {
            auto converted = BehaviorCells::Convert(value, shape);
            if (!converted.Ok()) return CellError(converted.Error);
            auto checked = BehaviorClassCheck::Check(context.Sheet, context.Column, converted.Value);
            if (!checked.Ok()) return checked;
            out = std::move(converted.Value);
            return {};
        }
        if (!value.is_string()) return CellError("expected a text, found " + Found(value));
        out = value.get<std::string>();
        return {};
    } else if constexpr (std::is_same_v<T, tables::TableTextList>) {
        if (!value.is_array()) return CellError("expected an array of texts, found " + Found(value));
        std::vector<std::string> texts;
        for (size_t i = 0; i < value.size(); ++i) {
            if (!value[i].is_string()) {
                // Elements are counted from 1 in messages: in ["a", 5] the fault is reported at
                // element 2.
                return CellError("element " + std::to_string(i + 1) + ": expected a text, found " + Found(value[i]));
            }
            texts.push_back(value[i].get<std::string>());
        }
        out = texts;
        return {};
    } else if constexpr (std::is_same_v<T, tables::TableIntList>) {
        if (!value.is_array()) return CellError("expected an array of integers, found " + Found(value));
        std::vector<int32_t> numbers;
        // The numbers are gathered in a local list, so one bad element leaves the member as it
        // was.
        for (size_t i = 0; i < value.size(); ++i) {
            int32_t element = 0;
            if (auto read = ReadInt32(value[i], element, "an integer"); !read.Ok()) {
                return CellError("element " + std::to_string(i + 1) + ": " + read.Error);
            }
            numbers.push_back(element);
        }
        out = numbers;
        return {};
    } else if constexpr (tables::SheetEnumeration<T>) {
        const std::string_view enumName = tables::SheetEnumTraits<T>::Name;
        if (!value.is_string()) {
            return CellError("expected a member name of " + std::string(enumName) + " (" + MemberList<T>() +
                             "), found " + Found(value));
        }
        const auto parsed = tables::SpecDataEnumHelper::Parse<T>(value.get_ref<const std::string&>());
        if (!parsed) {
            return CellError("unknown " + std::string(enumName) + " member \"" + value.get<std::string>() +
                             "\" (one of " + MemberList<T>() + ")");
        }
        out = *parsed;
        return {};
    } else {
        // The condition depends on T, so it fires only when a row has a member of an unhandled
        // type. A new column type needs its own branch above before the sheets compile.
        static_assert(!sizeof(T), "a column kind the content reader does not know");
    }
}

// Text keys are quoted; other keys go through std::to_string, so a new key type must be
// convertible by it.
template <class K>
std::string KeyText(std::string_view keyName, const K& key) {
    if constexpr (std::is_same_v<K, tables::TableText>) {
        return std::string(keyName) + " \"" + key + "\"";
    } else {
        return std::string(keyName) + " " + std::to_string(key);
    }
}

// Names and types are parallel lists matched by index. An empty result means the column does not
// exist; ReadSheet relies on this, so no real column may have an empty type.
std::string_view ColumnTypeOf(const tables::SheetSchema& schema, std::string_view column) {
    for (size_t i = 0; i < schema.ColumnNames.size(); ++i) {
        if (schema.ColumnNames[i] == column) return schema.ColumnTypes[i];
    }
    return {};
}

// One row's reading: what a cell is read against and where its errors and references go. Not a
// template, so the column reader below is compiled once per cell type instead of once per
// column of every sheet.
struct RowReading {
    // The references here borrow from ReadSheet's loop and are valid for one row only. Errors is
    // the shared result list, while References is the row's own list, which is thrown away if the
    // row is rejected.
    const Json& Item;
    const std::string& File;
    int RowNumber = 0;
    const std::string& RowKey;
    std::string_view Sheet;
    const tables::SheetSchema& Schema;
    std::vector<ContentError>& Errors;
    std::vector<PendingReference>& References;

    void Error(std::string_view column, std::string message) const {
        Errors.push_back({File, RowNumber, RowKey, std::string(column), std::move(message)});
    }
};

// Reads the row's cell of one column into the member; a column the row leaves out keeps the
// record's default.
template <class T>
void ReadColumn(const RowReading& reading, std::string_view column, T& member) {
    const auto it = reading.Item.find(std::string(column));
    if (it == reading.Item.end()) {
        // A single behaviour object cannot be read from an empty cell.
        if (BehaviorCells::ShapeOf(reading.Sheet, column) == BehaviorShape::OneTyped) {
            reading.Error(column, "a buff needs its behaviour: one object with \"$type\"");
        }
        return;
    }
    const CellContext context{reading.Sheet, column, ColumnTypeOf(reading.Schema, column)};
    if (auto read = ReadCell(*it, member, context); !read.Ok()) {
        // Returns before a reference is queued, because the member still holds its default and not
        // what was authored.
        reading.Error(column, read.Error);
        return;
    }
    if constexpr (std::is_same_v<T, int32_t>) {
        // "int:GuideQuest" loses its first four characters and leaves the target sheet
        // "GuideQuest". A column left out returned earlier and is never checked, but a written 0
        // is queued like any other value and must exist as a key. The empty message is filled in
        // by CheckReferences.
        if (context.ColumnType.starts_with("int:")) {
            reading.References.push_back({{reading.File, reading.RowNumber, reading.RowKey, std::string(column), ""},
                                          std::string(context.ColumnType.substr(4)), member});
        }
    }
}

template <tables::SheetRow Row>
void ReadSheet(const Json& document, const std::string& file, ReadResult& result) {
    using Traits = tables::SheetTraits<Row>;
    const tables::SheetSchema& schema = tables::SpecColumnSnapshot::Of<Row>();
    auto error = [&](int row, std::string rowKey, std::string column, std::string message) {
        result.Errors.push_back({file, row, std::move(rowKey), std::move(column), std::move(message)});
    };
    // Row 0 in an error stands for the file as a whole; rows themselves are counted from 1.
    if (!document.is_array()) {
        error(0, "", "", "a sheet file must hold an array of row objects, found " + Found(document));
        return;
    }
    std::vector<Row>& rows = result.Rows.Of<Row>();
    std::map<typename Traits::Key, int> seenKeys;
    int rowNumber = 0;
    for (const Json& item : document) {
        ++rowNumber;
        if (!item.is_object()) {
            error(rowNumber, "", "", "a row must be an object keyed by column name, found " + Found(item));
            continue;
        }
        // Remembered so that a growth of the error list, from whichever check below, marks this
        // row as faulty.
        const size_t errorsBefore = result.Errors.size();
        const auto keyIt = item.find(std::string(Traits::KeyName));
        // Built from the raw JSON, so messages can name the row even when its key has the wrong
        // type.
        const std::string rowKey =
            keyIt == item.end() ? std::string() : std::string(Traits::KeyName) + " " + keyIt->dump();
        // VisitColumns asks only for columns the schema knows, so a misspelt name would otherwise
        // pass unnoticed and the real column would keep its default.
        for (const auto& [name, value] : item.items()) {
            if (ColumnTypeOf(schema, name).empty()) {
                error(rowNumber, rowKey, name, "unknown column (sheet " + std::string(Traits::Name) + " has no such column)");
            }
        }
        // Does not skip the row yet: its other cells are still read, so their mistakes are
        // reported in the same run.
        if (keyIt == item.end()) {
            error(rowNumber, "", std::string(Traits::KeyName), "the row has no key: its key column is missing");
        }
        Row row{};
        std::vector<PendingReference> refs;
        const RowReading reading{item, file, rowNumber, rowKey, Traits::Name, schema, result.Errors, refs};
        tables::VisitColumns(row, [&](std::string_view column, auto& member) { ReadColumn(reading, column, member); });
        // A faulty row is dropped before its key is recorded. If rows 1 and 2 both use key 7 and
        // row 1 has a bad cell, row 2 is accepted without a duplicate error. References to a
        // dropped row's key are later reported as missing.
        if (result.Errors.size() != errorsBefore) continue;
        const auto& key = Traits::KeyOf(row);
        // emplace leaves an existing entry alone, so seen->second is the row that first used the
        // key. This has to happen before the row is moved away below, as key may refer into it.
        const auto [seen, inserted] = seenKeys.emplace(key, rowNumber);
        if (!inserted) {
            error(rowNumber, rowKey, std::string(Traits::KeyName),
                  "duplicate key " + KeyText(Traits::KeyName, key) + " (first used in row " +
                      std::to_string(seen->second) + ")");
            continue;
        }
        result.References.insert(result.References.end(), refs.begin(), refs.end());
        rows.push_back(std::move(row));
    }
}

// Sheets with any other key type answer false, so an integer reference to them is always reported.
template <tables::SheetRow Row>
bool HasIntKey(const tables::SpecRowSet& rows, int32_t key) {
    if constexpr (std::is_same_v<typename tables::SheetTraits<Row>::Key, int32_t>) {
        const auto& list = rows.Of<Row>();
        return std::any_of(list.begin(), list.end(),
                           [&](const Row& row) { return tables::SheetTraits<Row>::KeyOf(row) == key; });
    } else {
        return false;
    }
}

bool SheetHasIntKey(const tables::SpecRowSet& rows, std::string_view sheet, int32_t key) {
// Expands into one comparison per sheet in Sheets.def, which turns the sheet name known at run
// time into a row type. A name that matches none falls through to false.
#define CB_SHEET_BEGIN(Sheet, KeyColumn) \
    if (sheet == #Sheet) return HasIntKey<::cb::tables::Sheet##Row>(rows, key);
#include "tables/schema/Sheets.def"
    return false;
}

// An empty file opens well and gives an empty text, which the JSON parser then rejects.
std::string ReadFileText(const std::filesystem::path& path, bool& ok) {
    std::ifstream in(path, std::ios::binary);
    ok = static_cast<bool>(in);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

void ContentReader::ReadSheetText(std::string_view sheetName, const std::string& fileLabel, std::string_view text,
                                  ReadResult& result) {
    Json document;
    try {
        document = Json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        result.Errors.push_back({fileLabel, 0, "", "", std::string("not valid JSON: ") + e.what()});
        return;
    }
// The same expansion as in SheetHasIntKey. Names must match exactly, including case, and the first
// match returns, so the error below is reached only by unknown names.
#define CB_SHEET_BEGIN(Sheet, KeyColumn)                            \
    if (sheetName == #Sheet) {                                      \
        ReadSheet<::cb::tables::Sheet##Row>(document, fileLabel, result); \
        return;                                                     \
    }
#include "tables/schema/Sheets.def"
    result.Errors.push_back({fileLabel, 0, "", "", "unknown sheet file: there is no sheet named \"" +
                                                       std::string(sheetName) + "\""});
}

// Looks only at rows that were accepted. Clearing the list at the end keeps a second call from
// reporting the same references again.
void ContentReader::CheckReferences(ReadResult& result) {
    for (const PendingReference& ref : result.References) {
        if (!SheetHasIntKey(result.Rows, ref.TargetSheet, ref.Value)) {
            ContentError error = ref.Where;
            error.Message = "refers to " + ref.TargetSheet + " " + std::to_string(ref.Value) +
                            ", but that sheet has no row with that key";
            result.Errors.push_back(std::move(error));
        }
    }
    result.References.clear();
}

ReadResult ContentReader::ReadFolder(const std::filesystem::path& tablesDir) {
    ReadResult result;
    std::error_code ec;
    // The error_code form turns a missing or unreadable folder into an entry in the list instead
    // of an exception.
    if (!std::filesystem::is_directory(tablesDir, ec)) {
        result.Errors.push_back({tablesDir.string(), 0, "", "", "the tables folder does not exist"});
        return result;
    }
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(tablesDir)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(".") || name == "README.md") continue;
        files.push_back(entry.path());
    }
    // Directory order is unspecified; sorting keeps the order of the errors the same from run to
    // run.
    std::sort(files.begin(), files.end());
    for (const auto& path : files) {
        const std::string label = path.string();
        // Subfolders and other extensions are errors, not skipped, so a sheet misnamed
        // "Campaign.jsn" cannot silently drop out of the build.
        if (!std::filesystem::is_regular_file(path) || path.extension() != ".json") {
            result.Errors.push_back({label, 0, "", "", "unknown sheet file: sheet files are named <Sheet>.json"});
            continue;
        }
        bool ok = false;
        const std::string text = ReadFileText(path, ok);
        if (!ok) {
            result.Errors.push_back({label, 0, "", "", "cannot be read"});
            continue;
        }
        ReadSheetText(path.stem().string(), label, text, result);
    }
    CheckReferences(result);
    return result;
}

}  // namespace cb::content
