/*
 * Converts pool kinds to and from their exact, case-sensitive names; a value outside the
 * enumeration gives an empty view, an unknown name gives nullopt.
 */
#include "core/pool/PoolObjectType.h"

namespace cb::core {

std::string_view PoolObjectTypeName(PoolObjectType type) {
    switch (type) {
        case PoolObjectType::None: return "None";
        case PoolObjectType::Time: return "Time";
    }
    return {};
}

std::optional<PoolObjectType> PoolObjectTypeFromName(std::string_view name) {
    if (name == "None") return PoolObjectType::None;
    if (name == "Time") return PoolObjectType::Time;
    return std::nullopt;
}

}  // namespace cb::core
