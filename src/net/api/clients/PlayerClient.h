/*
 * Declares the client behind IPlayerClient. Each operation has an override that reports through
 * ApiResult or ApiResultOf and a CoreAsync counterpart with the same parameters that yields the
 * bare response or void. A new operation needs an entry in the shape list, both methods and a
 * documented error table to follow the same pattern.
 */
#pragma once
// The player routes, all secured. Create succeeds only on 201; patch and delete send no Accept and read no success
// body; get puts the escaped player id after "api/player/".

#include "net/api/clients/IPlayerClient.h"
#include "net/api/core/ApiClientBase.h"

namespace cb::net::api {

class PlayerClient final : public ApiClientBase, public IPlayerClient {
public:
    using ApiClientBase::ApiClientBase;

    // Declared here and defined in the source file, where each shape is tied to its error table.
    // They are const and shared by all instances, so a client cannot adjust a route for itself.
    static const OperationShape Create, CheckNickname, Patch, Get, List, GetLastSelected, Delete;

    platform::async::Task<ApiResultOf<PlayerCreateResponse>> CreateAsync(PlayerCreateRequest* body,
                                                               platform::async::CancellationToken token = {}) override;
    platform::async::Task<ApiResultOf<PlayerCheckNicknameResponse>> CheckNicknameAsync(
        PlayerCheckNicknameRequest* body, platform::async::CancellationToken token = {}) override;
    // Patch and delete yield ApiResult instead of ApiResultOf, since neither has a response record
    // to carry.
    platform::async::Task<ApiResult> PatchAsync(PlayerPatchRequest* body, platform::async::CancellationToken token = {}) override;
    // The id is taken by value, so the caller's string may go away after the call. Objects passed
    // by pointer to the other methods get no such copy here.
    platform::async::Task<ApiResultOf<PlayerGetResponse>> GetAsync(std::optional<std::string> playerId,
                                                         platform::async::CancellationToken token = {}) override;
    platform::async::Task<ApiResultOf<PlayerListResponse>> ListAsync(PlayerListRequest* request,
                                                           platform::async::CancellationToken token = {}) override;
    platform::async::Task<ApiResultOf<GetLastSelectedResponse>> GetLastSelectedAsync(
        platform::async::CancellationToken token = {}) override;
    platform::async::Task<ApiResult> DeleteAsync(PlayerDeleteRequest* body, platform::async::CancellationToken token = {}) override;

    // The core methods are public, so they can be called directly, but that skips the runner that
    // produces the ApiResult form.
    platform::async::Task<PlayerCreateResponse> CreateCoreAsync(PlayerCreateRequest* body, platform::async::CancellationToken token = {});
    platform::async::Task<PlayerCheckNicknameResponse> CheckNicknameCoreAsync(PlayerCheckNicknameRequest* body,
                                                                    platform::async::CancellationToken token = {});
    platform::async::Task<void> PatchCoreAsync(PlayerPatchRequest* body, platform::async::CancellationToken token = {});
    platform::async::Task<PlayerGetResponse> GetCoreAsync(std::optional<std::string> playerId,
                                                platform::async::CancellationToken token = {});
    platform::async::Task<PlayerListResponse> ListCoreAsync(PlayerListRequest* request, platform::async::CancellationToken token = {});
    platform::async::Task<GetLastSelectedResponse> GetLastSelectedCoreAsync(platform::async::CancellationToken token = {});
    platform::async::Task<void> DeleteCoreAsync(PlayerDeleteRequest* body, platform::async::CancellationToken token = {});
};

}  // namespace cb::net::api
