#pragma once
// Reads the authored game tables: one JSON file per sheet, content/tables/<Sheet>.json, holding
// an array of row objects keyed by column name. Columns, their types and the enumerations come
// from the sheet description the game is built with (tables/schema/Sheets.def), so the
// authored files are checked against exactly what the game will read. A column left out of a
// row takes the row record's default.
//
// Every author's mistake is collected with file, row and column: malformed JSON, a file that
// names no sheet, a row that is not an object, an unknown column, a wrong cell type, a number out
// of range, an unknown enumeration member, a missing or duplicate key, a reference to a row
// that does not exist, and behaviour JSON that is invalid or of the wrong shape.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "ContentError.h"
#include "tables/schema/SpecRowSet.h"

namespace cb::content {

// An integer cell typed as a reference to another sheet, checked once every sheet is read.
struct PendingReference {
    ContentError Where;  // file, row and column of the cell
    std::string TargetSheet;
    int32_t Value = 0;
};

struct ReadResult {
    tables::SpecRowSet Rows;
    std::vector<ContentError> Errors;
    std::vector<PendingReference> References;
};

class ContentReader {
public:
    // Every file of the folder (README.md and hidden files excepted) must be "<Sheet>.json".
    static ReadResult ReadFolder(const std::filesystem::path& tablesDir);

    // One sheet file's text, reported under the file label; rows go into result.Rows. Call
    // CheckReferences once all sheets are read.
    static void ReadSheetText(std::string_view sheetName, const std::string& fileLabel, std::string_view text,
                              ReadResult& result);
    // Integer columns typed as references to another sheet ("int:GuideQuest") must name an
    // existing key of that sheet.
    static void CheckReferences(ReadResult& result);
};

}  // namespace cb::content
