#pragma once
// Multi-line texts stored as numbered keys: sheet, row code, line number n and column
// ("Sheet.code.0.Column", "Sheet.code.1.Column", ...). The lines end at the first missing or
// empty one.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cb::text {

class LocalizedLines {
public:
    using Resolver = std::function<std::optional<std::string>(std::string_view key)>;

    static std::vector<std::string> Scan(std::string_view table, std::string_view column, std::string_view pk,
                                         const Resolver& resolve);
    static std::vector<std::string> Scan(std::string_view table, std::string_view column, std::string_view pk);
    // None when the table has no entry for the key or the lookup shows the missing-key marker.
    static std::optional<std::string> ResolveRuntime(std::string_view key);
};

}  // namespace cb::text
