/*
 * Matches the column list a sheet arrives with against the generated one and yields a slot per
 * payload column. Build reads each descriptor, looks up its name, compares the types and records
 * every difference as a count and a text entry. It does not throw for a difference, so the caller
 * must check IsFatal before using the slots. IsIdentity then tells whether rows can be read in
 * place or must be rearranged.
 */
#include "tables/payload/SpecColumnMap.h"

#include <cctype>

namespace cb::tables {

namespace {

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // tolower is undefined for negative values other than EOF, so a plain char has to pass
        // through unsigned char first.
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    }
    return true;
}

bool IsCaseFoldedKeyword(std::string_view head) {
    const auto bracket = head.find('[');
    // "Enum[Grade]" is tested as "Enum"; without a bracket, npos makes substr keep the whole head.
    const auto word = head.substr(0, bracket);
    return EqualsIgnoreCase(word, "enum") || EqualsIgnoreCase(word, "DateTime");
}

// A member stays empty both when its key is absent and when its value is nil. The views own
// nothing and are valid only as long as the text the reader returned.
struct ColumnDescriptor {
    std::optional<std::string_view> Name;
    std::optional<std::string_view> Type;
};

std::optional<std::string_view> ReadOptionalText(MsgPackReader& reader) {
    if (reader.TryReadNil()) return std::nullopt;
    return reader.ReadStr();
}

ColumnDescriptor ReadColumn(MsgPackReader& reader) {
    ColumnDescriptor column;
    const uint32_t entries = reader.ReadMapHeader();
    for (uint32_t e = 0; e < entries; ++e) {
        const std::string_view key = reader.ReadStr();
        // Each branch consumes exactly one value, unknown keys included, so that the next ReadStr
        // lands on a key.
        if (key == "name") column.Name = ReadOptionalText(reader);
        else if (key == "type") column.Type = ReadOptionalText(reader);
        else reader.Skip();
    }
    return column;
}

// The match is exact, case included. A column without a name matches nothing and so ends up
// counted as unknown.
int32_t IndexOf(std::span<const std::string_view> names, std::optional<std::string_view> name) {
    if (!name) return SpecColumnMap::NoField;
    for (size_t k = 0; k < names.size(); ++k) {
        if (names[k] == *name) return static_cast<int32_t>(k);
    }
    return SpecColumnMap::NoField;
}

// Writes the sheet name once, ahead of the first entry. The flag first also tells Build at the end
// whether there is any detail to hand over.
void Append(std::string& detail, bool& first, std::string_view sheetName, const std::string& entry) {
    if (first) {
        detail += "sheet '";
        detail += sheetName;
        detail += "': ";
        first = false;
    } else {
        detail += ", ";
    }
    detail += entry;
}

}  // namespace

// With generated columns Id, Name and a payload list Name, X, Id of matching types, the slots are
// 1, -1, 0 and UnknownColumnCount is 1.
std::optional<SpecSlotMap> SpecColumnMap::Build(MsgPackReader& reader, std::span<const std::string_view> generatedNames,
                                                std::span<const std::string_view> generatedTypes,
                                                std::string_view sheetName, SpecColumnDiagnostics& diagnostics) {
    diagnostics = {};
    if (reader.TryReadNil()) {
        diagnostics.ColumnListUnavailable = true;
        diagnostics.Detail = "sheet '" + std::string(sheetName) + "': " +
                             "컬럼 목록(struct)이 비어 있어 자리 대응표를 만들 수 없음";
        return std::nullopt;
    }
    const uint32_t count = reader.ReadArrayHeader();
    // Starting from NoField means that unknown, repeated and retyped columns stay unmapped without
    // further work.
    SpecSlotMap slots(count, NoField);
    std::vector<bool> seen(generatedNames.size(), false);
    std::string detail;
    bool first = true;
    for (uint32_t i = 0; i < count; ++i) {
        const ColumnDescriptor column = ReadColumn(reader);
        const std::string name(column.Name.value_or(std::string_view{}));
        const int32_t k = IndexOf(generatedNames, column.Name);
        if (k == NoField) {
            ++diagnostics.UnknownColumnCount;
            Append(detail, first, sheetName, "모르는 컬럼 '" + name + "'");
        } else if (seen[static_cast<size_t>(k)]) {
            ++diagnostics.DuplicateColumnCount;
            Append(detail, first, sheetName, "컬럼명 중복 '" + name + "'");
        } else {
            // Marked before the types are compared, so a retyped column counts as a mismatch and
            // is not reported as missing too.
            seen[static_cast<size_t>(k)] = true;
            const std::string_view generatedType = generatedTypes[static_cast<size_t>(k)];
            if (IsSameType(generatedType, column.Type)) {
                slots[i] = k;
            } else {
                ++diagnostics.MismatchedTypeCount;
                Append(detail, first, sheetName,
                       "타입 불일치 '" + name + "' (expected '" + std::string(generatedType) + "', actual '" +
                           std::string(column.Type.value_or(std::string_view{})) + "')");
            }
        }
    }
    for (size_t j = 0; j < generatedNames.size(); ++j) {
        if (!seen[j]) {
            ++diagnostics.MissingFieldCount;
            Append(detail, first, sheetName, "없어진 컬럼 '" + std::string(generatedNames[j]) + "'");
        }
    }
    if (!first) diagnostics.Detail = std::move(detail);
    return slots;
}

bool SpecColumnMap::IsIdentity(const std::optional<SpecSlotMap>& slots, size_t fieldCount) {
    // The size test also keeps the index below in range. A trailing unknown column gives slots 0,
    // 1, -1 for two fields, which is no identity.
    if (!slots || slots->size() != fieldCount) return false;
    for (size_t i = 0; i < fieldCount; ++i) {
        if ((*slots)[i] != static_cast<int32_t>(i)) return false;
    }
    return true;
}

// "enum:Grade" matches "Enum:Grade" but not "enum:grade", and "int" does not match "Int", as it is
// no folded keyword. Bracket text belongs to the head, so "enum[A]" matches "Enum[a]".
bool SpecColumnMap::IsSameType(std::optional<std::string_view> generated, std::optional<std::string_view> payload) {
    if (generated == payload) return true;  // two that are none are equal as well
    if (!generated || !payload) return false;
    const auto cut = [](std::string_view t) {
        const auto colon = t.find(':');
        // The tail keeps its colon, so "enum" and "enum:" remain different types.
        return colon == std::string_view::npos ? std::pair{t, std::string_view{}}
                                               : std::pair{t.substr(0, colon), t.substr(colon)};
    };
    const auto [gHead, gTail] = cut(*generated);
    const auto [pHead, pTail] = cut(*payload);
    return IsCaseFoldedKeyword(gHead) && IsCaseFoldedKeyword(pHead) && EqualsIgnoreCase(gHead, pHead) && gTail == pTail;
}

}  // namespace cb::tables
