/*
 * Declares the announcement list client, whose interface method reports an ApiResultOf and whose
 * core method gives the bare response.
 */
#pragma once
// The announcement routes over the shared operation shape.

#include "net/api/clients/IAnnouncementClient.h"
#include "net/api/core/ApiClientBase.h"

namespace cb::net::api {

class AnnouncementClient final : public ApiClientBase, public IAnnouncementClient {
public:
    using ApiClientBase::ApiClientBase;

    static const OperationShape List;

    platform::async::Task<ApiResultOf<AnnouncementListResponse>> ListAsync(AnnouncementListRequest* request, platform::async::CancellationToken token = {}) override;

    // Not marked override, so code holding the interface uses ListAsync instead.
    platform::async::Task<AnnouncementListResponse> ListCoreAsync(AnnouncementListRequest* request, platform::async::CancellationToken token = {});
};

}  // namespace cb::net::api
