#include "profile/records/UserRecord.h"

#include <exception>
#include <string>

#include "core/common/CommonHelperJson.h"
#include "platform/base/Log.h"

namespace cb::profile {

bool UserRecord::LoadFromJson(std::string_view json) {
    ResetState();
    loadFailed_ = false;
    // Only white space is the same as no text: the backend sends "" for a category never saved.
    if (json.find_first_not_of(" \t\r\n") == std::string_view::npos) return true;
    try {
        ReadState(json);
        return true;
    } catch (const std::exception& failure) {
        // The text is the player's record: the line names the category and the error only.
        ResetState();
        loadFailed_ = true;
        cb::log::Error("[UserData] " + std::string(Category()) + " could not be read, kept out of saves: " +
                       core::CommonHelper::detail::DescribeJsonFailure(failure));
        return false;
    }
}

}  // namespace cb::profile
