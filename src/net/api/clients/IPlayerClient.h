/*
 * Sets the contract for managing players, from creation to deletion, as asynchronous calls. Calls
 * that produce data deliver it in an ApiResultOf, while changing and deleting deliver a plain
 * ApiResult.
 */
#pragma once
// The player area: create, check a nickname, change (the nickname), read one, list, the last selected and delete. The
// game reads one player (its nickname) and changes the nickname.

#include <optional>
#include <string>
#include <vector>

#include "net/api/records/PlayerRecords.h"
#include "net/common/ApiResult.h"
#include "platform/async/CancellationToken.h"
#include "platform/async/Task.h"

namespace cb::net::api {

class IPlayerClient {
public:
    virtual ~IPlayerClient() = default;
    // Independent of CheckNicknameAsync as far as the types go: nothing from that check is passed
    // in here.
    virtual platform::async::Task<ApiResultOf<PlayerCreateResponse>> CreateAsync(PlayerCreateRequest* body,
                                                                       platform::async::CancellationToken token = {}) = 0;
    virtual platform::async::Task<ApiResultOf<PlayerCheckNicknameResponse>> CheckNicknameAsync(
        PlayerCheckNicknameRequest* body, platform::async::CancellationToken token = {}) = 0;
    // The changed player is not returned, so a caller that needs the stored values has to read
    // them with GetAsync.
    virtual platform::async::Task<ApiResult> PatchAsync(PlayerPatchRequest* body, platform::async::CancellationToken token = {}) = 0;
    // The id is optional and passed by value, so an absent id stays distinct from an empty text.
    virtual platform::async::Task<ApiResultOf<PlayerGetResponse>> GetAsync(std::optional<std::string> playerId,
                                                                 platform::async::CancellationToken token = {}) = 0;
    virtual platform::async::Task<ApiResultOf<PlayerListResponse>> ListAsync(PlayerListRequest* request,
                                                                   platform::async::CancellationToken token = {}) = 0;
    // Takes no player id, so the caller cannot choose whose selection is read.
    virtual platform::async::Task<ApiResultOf<GetLastSelectedResponse>> GetLastSelectedAsync(
        platform::async::CancellationToken token = {}) = 0;
    virtual platform::async::Task<ApiResult> DeleteAsync(PlayerDeleteRequest* body, platform::async::CancellationToken token = {}) = 0;
};

}  // namespace cb::net::api
