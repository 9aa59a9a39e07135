/*
 * Stores and reads per-category player data. Set sends a body and yields no data, get places one
 * category in the path, and list builds its own URL because it repeats a query key. Each Async
 * method runs its CoreAsync partner through a base-class runner, which supplies the ApiResult
 * form.
 */
#include "net/api/clients/PlayerDataClient.h"

namespace cb::net::api {

namespace {

// The 400 text sets the limits for a write: at most 50 categories, keys of at most 100 characters
// and a map that is not empty. Plain text must be a single JSON object; for gzip data the base64,
// magic and minimum length are checked, but not the content. A body over 1 MB is a separate 413.
constexpr DocumentedStatus PlayerDataSetErrors[] = {
    {400,
     "카테고리 수 초과(50) / 키 길이 초과(100자) / 빈 맵 / base64 가 깨짐 / gzip 매직 불일치 / gzip 최소 길이 미달 / "
     "평문이 단일 JSON object 가 아님 (gzip 내용은 검증하지 않는다)"},
    Unauthorized401,
    Forbidden403,
    {413, "요청 본문 1MB 초과 (REQUEST_BODY_TOO_LARGE)"},
    InternalError500};
constexpr DocumentedStatus PlayerDataGetErrors[] = {
    Unauthorized401, Forbidden403, {404, "해당 category의 플레이어 데이터 없음"}, InternalError500};
constexpr DocumentedStatus PlayerDataListErrors[] = {Unauthorized401, Forbidden403, InternalError500};

}  // namespace

const OperationShape PlayerDataClient::Set{"POST", "api/player-data/set", 200, {}, PlayerDataSetErrors};
const OperationShape PlayerDataClient::Get{"GET", "api/player-data/", 200, PlayerDataGetResponse::RecordName,
                                           PlayerDataGetErrors};
const OperationShape PlayerDataClient::List{"GET", "api/player-data/list", 200, PlayerDataListResponse::RecordName,
                                            PlayerDataListErrors};

platform::async::Task<ApiResult> PlayerDataClient::SetAsync(PlayerDataSetRequest* body, platform::async::CancellationToken token) {
    return RunWithoutDataAsync([this, body, token]() mutable { return SetCoreAsync(body, token); });
}

platform::async::Task<ApiResultOf<PlayerDataGetResponse>> PlayerDataClient::GetAsync(std::optional<std::string> category,
                                                                           platform::async::CancellationToken token) {
    // The category is moved into the lambda and then copied into the core call, so the captured
    // value survives the call.
    return RunForResultAsync<PlayerDataGetResponse>(
        [this, category = std::move(category), token]() mutable { return GetCoreAsync(category, token); });
}

platform::async::Task<ApiResultOf<PlayerDataListResponse>> PlayerDataClient::ListAsync(
    std::optional<std::vector<std::string>> categories, platform::async::CancellationToken token) {
    return RunForResultAsync<PlayerDataListResponse>(
        [this, categories = std::move(categories), token]() mutable { return ListCoreAsync(categories, token); });
}

platform::async::Task<void> PlayerDataClient::SetCoreAsync(PlayerDataSetRequest* body, platform::async::CancellationToken token) {
    return BodyExchangeWithoutDataAsync(Set, body, std::move(token));
}

platform::async::Task<PlayerDataGetResponse> PlayerDataClient::GetCoreAsync(std::optional<std::string> category,
                                                                  platform::async::CancellationToken token) {
    return PathExchangeAsync<PlayerDataGetResponse>(Get, "category", std::move(category), std::move(token));
}

platform::async::Task<PlayerDataListResponse> PlayerDataClient::ListCoreAsync(std::optional<std::vector<std::string>> categories,
                                                                    platform::async::CancellationToken token) {
    // Start from the plain route, then add the query, since the append edits this string in place.
    std::string url = OperationUrl(List);
    // Passes a pointer to the vector, or null when the optional is empty. Two categories give two
    // "categories" entries; a present but empty vector is passed as a non-null pointer to an empty
    // list. The pointer refers to a local parameter, so it is only good within this function.
    AppendRepeatedQuery(url, "categories", categories ? &*categories : nullptr);
    return ExchangeAsync<PlayerDataListResponse>(List, std::move(url), RequestBody::None(), nullptr, std::move(token));
}

}  // namespace cb::net::api
