#pragma once
// One author's mistake in the content, located by file, row and column so the author can go
// straight to it. Row 0 and an empty column mean the whole file (or a place given in the text,
// such as a line and column of a JSON syntax error).

#include <string>

namespace cb::content {

struct ContentError {
    std::string File;
    int Row = 0;  // 1-based position of the row in the sheet's array; 0: not about one row
    std::string RowKey;  // the row's key as written ("Id 103"), when known
    std::string Column;
    std::string Message;

    // "<file>: row 3 (Id 103), column "CardCategory": <message>"; without a row, a named place
    // is a member of the file's object: "<file>: member "GameTables": <message>".
    std::string ToString() const;
};

}  // namespace cb::content
