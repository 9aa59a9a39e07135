/*
 * Turns a nickname into the compact JSON text that a score request carries as profile.
 */
#include "net/api/records/LeaderboardRecords.h"

#include "net/api/records/RecordJson.h"

namespace cb::net::api {

std::string LeaderboardSetRequest::ProfileText(std::string_view name) {
    return detail::Compact(Json{{"n", std::string(name)}});
}

}  // namespace cb::net::api
