#pragma once
// Which colour role a number of a behaviour field has when a description prints it. Keys are
// the behaviour class name as "$type" writes it, "|" and the field's JSON member name, compared
// exactly. The rows are authored in content/text/color_roles.json (one object per class, a role
// name per field) and compiled into the program; a field that has no row gets no colour.

#include <string>
#include <string_view>
#include <unordered_map>

#include "text/description/TextColorRole.h"

namespace cb::text {

class ColorRoles {
public:
    using Table = std::unordered_map<std::string, TextColorRole>;

    // The shipped table (read from the compiled content on first use).
    static const Table& Map();
    // False (role Value) when either part is empty or no row has the key class + "|" + field
    // path; otherwise true with the row's role. The field path is matched as one text.
    static bool TryGet(std::string_view className, std::string_view fieldPath, TextColorRole& role);

    // Reads a table in the authored form; on a mistake an empty table and the reason in error
    // (the member that is wrong).
    static Table Parse(std::string_view json, std::string& error);
};

}  // namespace cb::text
