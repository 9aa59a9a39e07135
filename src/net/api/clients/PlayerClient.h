#pragma once
// The player routes, all secured. Create succeeds only on 201; patch and delete send no Accept and read no success
// body; get puts the escaped player id after "api/player/".

#include "net/api/clients/IPlayerClient.h"
#include "net/api/core/ApiClientBase.h"

namespace cb::net::api {

class PlayerClient final : public ApiClientBase, public IPlayerClient {
public:
    using ApiClientBase::ApiClientBase;

    static const OperationShape Create, CheckNickname, Patch, Get, List, GetLastSelected, Delete;

    async::Task<ApiResultOf<PlayerCreateResponse>> CreateAsync(PlayerCreateRequest* body,
                                                               async::CancellationToken token = {}) override;
    async::Task<ApiResultOf<PlayerCheckNicknameResponse>> CheckNicknameAsync(
        PlayerCheckNicknameRequest* body, async::CancellationToken token = {}) override;
    async::Task<ApiResult> PatchAsync(PlayerPatchRequest* body, async::CancellationToken token = {}) override;
    async::Task<ApiResultOf<PlayerGetResponse>> GetAsync(std::optional<std::string> playerId,
                                                         async::CancellationToken token = {}) override;
    async::Task<ApiResultOf<PlayerListResponse>> ListAsync(PlayerListRequest* request,
                                                           async::CancellationToken token = {}) override;
    async::Task<ApiResultOf<GetLastSelectedResponse>> GetLastSelectedAsync(
        async::CancellationToken token = {}) override;
    async::Task<ApiResult> DeleteAsync(PlayerDeleteRequest* body, async::CancellationToken token = {}) override;

    async::Task<PlayerCreateResponse> CreateCoreAsync(PlayerCreateRequest* body, async::CancellationToken token = {});
    async::Task<PlayerCheckNicknameResponse> CheckNicknameCoreAsync(PlayerCheckNicknameRequest* body,
                                                                    async::CancellationToken token = {});
    async::Task<void> PatchCoreAsync(PlayerPatchRequest* body, async::CancellationToken token = {});
    async::Task<PlayerGetResponse> GetCoreAsync(std::optional<std::string> playerId,
                                                async::CancellationToken token = {});
    async::Task<PlayerListResponse> ListCoreAsync(PlayerListRequest* request, async::CancellationToken token = {});
    async::Task<GetLastSelectedResponse> GetLastSelectedCoreAsync(async::CancellationToken token = {});
    async::Task<void> DeleteCoreAsync(PlayerDeleteRequest* body, async::CancellationToken token = {});
};

}  // namespace cb::net::api
