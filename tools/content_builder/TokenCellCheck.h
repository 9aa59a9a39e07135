#pragma once
// The token cells of the authored tables (rewards, prices, draw pools and pities, grade
// attributes, triggers, subscription abilities, reward icons, dungeon clears, a buddy's cards and
// tier bonuses) and the plain code columns that name a row of another sheet. Every filled cell
// must match its grammar, each number field must be an integer, each enumeration field a member
// of its enumeration and each code a row of the sheet it names; otherwise the game drops the cell
// at run time with only a log line (a reward that is never granted, a product without a price).
// Each mistake is reported at the file, row and column with the cell.

#include <filesystem>
#include <vector>

#include "ContentError.h"
#include "tables/schema/SpecRowSet.h"

namespace cb::content {

class TokenCellCheck {
public:
    // The rows must come from a read without mistakes, so that the n-th row of a sheet is the
    // n-th element of its file.
    static std::vector<ContentError> Check(const tables::SpecRowSet& rows, const std::filesystem::path& tablesDir);
};

}  // namespace cb::content
