#include "core/common/CommonHelperJson.h"

#include <string>

#include "platform/base/Log.h"

namespace cb::core::CommonHelper::detail {

std::string DescribeJsonFailure(const std::exception& failure) {
    // A parse error's own message quotes the text it stopped in; keep only where it stopped.
    if (const auto* parse = dynamic_cast<const nlohmann::json::parse_error*>(&failure)) {
        return "syntax error (" + std::to_string(parse->id) + ") at byte " + std::to_string(parse->byte);
    }
    return failure.what();
}

void LogJsonFailure(std::string_view operation, const std::string& typeName, const std::exception& failure) {
    cb::log::Error("[CommonHelper] " + std::string(operation) + " Error: " + DescribeJsonFailure(failure) +
                   "\ntype : " + typeName);
}

}  // namespace cb::core::CommonHelper::detail
