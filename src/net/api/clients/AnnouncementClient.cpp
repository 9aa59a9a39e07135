/*
 * Fetches the announcement list by GET: ListAsync runs ListCoreAsync and wraps its response in an
 * ApiResultOf, and the core call passes the request as a query.
 */
#include "net/api/clients/AnnouncementClient.h"

namespace cb::net::api {

namespace {

constexpr DocumentedStatus AnnouncementListErrors[] = {
    Unauthorized401,
    Forbidden403,
    InternalError500};

}  // namespace

const OperationShape AnnouncementClient::List{"GET", "api/announcement/list", 200, AnnouncementListResponse::RecordName, AnnouncementListErrors};

platform::async::Task<ApiResultOf<AnnouncementListResponse>> AnnouncementClient::ListAsync(AnnouncementListRequest* request, platform::async::CancellationToken token) {
    // Only the pointer is captured, so the caller must keep the request alive while the call may
    // read it.
    return RunForResultAsync<AnnouncementListResponse>([this, request, token]() mutable { return ListCoreAsync(request, token); });
}

platform::async::Task<AnnouncementListResponse> AnnouncementClient::ListCoreAsync(AnnouncementListRequest* request, platform::async::CancellationToken token) {
    return QueryExchangeAsync<AnnouncementListResponse>(List, request, std::move(token));
}

}  // namespace cb::net::api
