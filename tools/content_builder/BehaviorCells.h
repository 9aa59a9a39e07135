#pragma once
// Which text columns of the game tables hold behaviour JSON, and in which shape. The sheet
// description types them as plain "string"; the content builder accepts them authored as JSON
// values (or as a text holding JSON), checks the shape and writes them as compact JSON text.
//
// Shapes (what the behaviour readers expect of each cell):
// - ListOfTyped: an array of behaviour objects, each naming its class in a leading "$type";
// - OneTyped: one behaviour object with a leading "$type" (a buff's behaviour; required, since
//   a buff cannot be read without it);
// - OnePlain: one plain object (a card's charge rule);
// - ListOfPlain: an array of plain objects (a relic's damage modifiers).
// An empty list (or an absent cell) is written as the empty text.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/base/Result.h"

namespace cb::content {

enum class BehaviorShape { None, ListOfTyped, OneTyped, OnePlain, ListOfPlain };

struct BehaviorColumn {
    std::string_view Sheet;
    std::string_view Column;
    BehaviorShape Shape;
};

class BehaviorCells {
public:
    static std::span<const BehaviorColumn> All();
    // The shape of that column, None when it is no behaviour column.
    static BehaviorShape ShapeOf(std::string_view sheet, std::string_view column);
    // Entries of All() that name no "string" column of the sheet description (must be empty;
    // the builder refuses to run otherwise, so this list cannot drift from the schema).
    static std::vector<std::string> MismatchesWithSchema();

    // The cell's text as written to the payload, or the author's mistake as a message.
    using Result = ::cb::Result<std::string>;
    static Result Convert(const nlohmann::ordered_json& cell, BehaviorShape shape);
};

}  // namespace cb::content
