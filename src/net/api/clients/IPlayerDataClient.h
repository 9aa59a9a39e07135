#pragma once
// The player-data area: the profile as one JSON text per category. The game lists all categories at boot and sets the
// changed ones.

#include <optional>
#include <string>
#include <vector>

#include "net/api/records/PlayerDataRecords.h"
#include "net/common/ApiResult.h"
#include "platform/async/CancellationToken.h"
#include "platform/async/Task.h"

namespace cb::net::api {

class IPlayerDataClient {
public:
    virtual ~IPlayerDataClient() = default;
    virtual platform::async::Task<ApiResult> SetAsync(PlayerDataSetRequest* body, platform::async::CancellationToken token = {}) = 0;
    virtual platform::async::Task<ApiResultOf<PlayerDataGetResponse>> GetAsync(std::optional<std::string> category,
                                                                     platform::async::CancellationToken token = {}) = 0;
    virtual platform::async::Task<ApiResultOf<PlayerDataListResponse>> ListAsync(
        std::optional<std::vector<std::string>> categories, platform::async::CancellationToken token = {}) = 0;
};

}  // namespace cb::net::api
