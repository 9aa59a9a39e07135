/*
 * Declares the client behind IPlayerDataClient. Callers use the overrides for an ApiResult form,
 * while the CoreAsync methods yield the response itself, or void for set.
 */
#pragma once
// The player-data routes, all secured. Set reads no success body; list repeats "categories" once per category (a
// missing list sends the bare path).

#include "net/api/clients/IPlayerDataClient.h"
#include "net/api/core/ApiClientBase.h"

namespace cb::net::api {

class PlayerDataClient final : public ApiClientBase, public IPlayerDataClient {
public:
    using ApiClientBase::ApiClientBase;

    static const OperationShape Set, Get, List;

    platform::async::Task<ApiResult> SetAsync(PlayerDataSetRequest* body, platform::async::CancellationToken token = {}) override;
    // Takes a single optional category by value, so the caller's string is not needed after the
    // call.
    platform::async::Task<ApiResultOf<PlayerDataGetResponse>> GetAsync(std::optional<std::string> category,
                                                             platform::async::CancellationToken token = {}) override;
    // The optional vector keeps two cases apart: no list at all and a list with no entries. It is
    // also taken by value, so later changes to the caller's vector have no effect on this request.
    platform::async::Task<ApiResultOf<PlayerDataListResponse>> ListAsync(std::optional<std::vector<std::string>> categories,
                                                               platform::async::CancellationToken token = {}) override;

    platform::async::Task<void> SetCoreAsync(PlayerDataSetRequest* body, platform::async::CancellationToken token = {});
    platform::async::Task<PlayerDataGetResponse> GetCoreAsync(std::optional<std::string> category,
                                                    platform::async::CancellationToken token = {});
    platform::async::Task<PlayerDataListResponse> ListCoreAsync(std::optional<std::vector<std::string>> categories,
                                                      platform::async::CancellationToken token = {});
};

}  // namespace cb::net::api
