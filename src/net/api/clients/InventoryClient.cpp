/*
 * Carries out the inventory calls by joining a route's shape to the exchange helper that fits its
 * input. An outer method hands a lambda to RunForResultAsync or RunWithoutDataAsync, and that
 * lambda calls the Core method, which starts the exchange. Use, Diff and ChangeId send a body, Get
 * passes an id for the path and List passes its request as a query. Request records travel as raw
 * pointers through both layers, so they are not copied on the way.
 */
#include "net/api/clients/InventoryClient.h"

namespace cb::net::api {

namespace {

// The 400 text says that the item quantity is insufficient.
constexpr DocumentedStatus InventoryUseErrors[] = {
    {400, "아이템 수량 부족 (errorType: 1305)"},
    Unauthorized401,
    Forbidden403,
    InternalError500};
// 400 has three causes: too few items (1305), metadata that is not valid JSON (1306), or an item
// identity that differs for the same inventoryId (1307). The 403 text replaces the shared entry
// because it concerns server-only items requested by the client.
constexpr DocumentedStatus InventoryDiffErrors[] = {
    {400, "아이템 수량 부족 (errorType: 1305) / metadata가 유효한 JSON 문자열이 아닌 경우 (errorType: 1306) / 동일 inventoryId의 item identity 불일치 (errorType: 1307)"},
    Unauthorized401,
    {403, "게임별 서버 전용 item을 client reward/change로 요청"},
    InternalError500};
// 1307 here means a duplicate id or a clash over the destination, not the identity mismatch it
// means for Diff, so read the number together with the route.
constexpr DocumentedStatus InventoryChangeIdErrors[] = {
    {400, "중복 ID 또는 기존·동시 destination 충돌로 변경 거부 (errorType: 1307)"},
    Unauthorized401,
    {403, "게임별 서버 전용 item ID 변경 거부 (BM005: 10147006)"},
    InternalError500};
// 1304 covers both an unknown id and one owned by somebody else, so the two cannot be told apart.
constexpr DocumentedStatus InventoryGetErrors[] = {
    {400, "inventoryId 미존재 또는 본인 소유 아님 (errorType: 1304)"},
    Unauthorized401,
    Forbidden403,
    InternalError500};
constexpr DocumentedStatus InventoryListErrors[] = {
    Unauthorized401,
    Forbidden403,
    InternalError500};

}  // namespace

const OperationShape InventoryClient::Use{"POST", "api/inventory/use", 200, InventoryEventResponse::RecordName, InventoryUseErrors};
const OperationShape InventoryClient::Diff{"POST", "api/inventory/diff", 200, InventoryEventResponse::RecordName, InventoryDiffErrors};
// The record name is left empty to match the Task<void> of ChangeIdCoreAsync.
const OperationShape InventoryClient::ChangeId{"POST", "api/inventory/change-id", 200, {}, InventoryChangeIdErrors};
// The path ends in a slash because the id is not part of the shape; GetCoreAsync supplies it for
// each call.
const OperationShape InventoryClient::Get{"GET", "api/inventory/", 200, InventoryGetResponse::RecordName, InventoryGetErrors};
const OperationShape InventoryClient::List{"GET", "api/inventory/list", 200, InventoryListResponse::RecordName, InventoryListErrors};

platform::async::Task<ApiResultOf<InventoryEventResponse>> InventoryClient::UseAsync(InventoryUseRequest* body, platform::async::CancellationToken token) {
    // Passing a lambda instead of a started task lets the wrapper decide when the Core method
    // runs.
    return RunForResultAsync<InventoryEventResponse>([this, body, token]() mutable { return UseCoreAsync(body, token); });
}

platform::async::Task<ApiResultOf<InventoryEventResponse>> InventoryClient::DiffAsync(InventoryDiffRequest* body, platform::async::CancellationToken token) {
    return RunForResultAsync<InventoryEventResponse>([this, body, token]() mutable { return DiffCoreAsync(body, token); });
}

platform::async::Task<ApiResult> InventoryClient::ChangeIdAsync(InventoryChangeIdRequest* body, platform::async::CancellationToken token) {
    return RunWithoutDataAsync([this, body, token]() mutable { return ChangeIdCoreAsync(body, token); });
}

platform::async::Task<ApiResultOf<InventoryGetResponse>> InventoryClient::GetAsync(std::optional<std::string> inventoryId, platform::async::CancellationToken token) {
    // The id is captured by copy and copied again into the Core call, so the lambda keeps its own
    // text after this method's parameter is gone.
    return RunForResultAsync<InventoryGetResponse>([this, inventoryId, token]() mutable { return GetCoreAsync(inventoryId, token); });
}

platform::async::Task<ApiResultOf<InventoryListResponse>> InventoryClient::ListAsync(InventoryListRequest* request, platform::async::CancellationToken token) {
    return RunForResultAsync<InventoryListResponse>([this, request, token]() mutable { return ListCoreAsync(request, token); });
}

platform::async::Task<InventoryEventResponse> InventoryClient::UseCoreAsync(InventoryUseRequest* body, platform::async::CancellationToken token) {
    return BodyExchangeAsync<InventoryEventResponse>(Use, body, std::move(token));
}

platform::async::Task<InventoryEventResponse> InventoryClient::DiffCoreAsync(InventoryDiffRequest* body, platform::async::CancellationToken token) {
    return BodyExchangeAsync<InventoryEventResponse>(Diff, body, std::move(token));
}

platform::async::Task<void> InventoryClient::ChangeIdCoreAsync(InventoryChangeIdRequest* body, platform::async::CancellationToken token) {
    return BodyExchangeWithoutDataAsync(ChangeId, body, std::move(token));
}

platform::async::Task<InventoryGetResponse> InventoryClient::GetCoreAsync(std::optional<std::string> inventoryId, platform::async::CancellationToken token) {
    // The id is moved because this is its last use; an absent id is passed on as it is.
    return PathExchangeAsync<InventoryGetResponse>(Get, "inventoryId", std::move(inventoryId), std::move(token));
}

platform::async::Task<InventoryListResponse> InventoryClient::ListCoreAsync(InventoryListRequest* request, platform::async::CancellationToken token) {
    return QueryExchangeAsync<InventoryListResponse>(List, request, std::move(token));
}

}  // namespace cb::net::api
