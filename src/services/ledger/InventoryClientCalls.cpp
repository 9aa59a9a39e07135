/*
 * Translates the ledger's two inventory calls into generated client requests and turns the raw
 * answers back into ledger types. Each call fills a request, awaits the client, copies the call
 * status, and sets a value only when a successful answer has a body. A success can therefore
 * arrive without a value, and callers must test for both.
 */
#include "services/ledger/InventoryClientCalls.h"

#include "net/api/clients/IInventoryClient.h"

namespace cb::services {

namespace {

// RewardItemDto and ConsumeItemDto have the same shape.
template <class Dto>
std::optional<std::vector<Dto>> Dtos(const std::optional<std::vector<InventoryLine>>& lines) {
    // An absent list stays absent in the request instead of becoming an empty one.
    if (!lines) return std::nullopt;
    std::vector<Dto> dtos;
    for (const auto& line : *lines) {
        Dto dto;
        dto.ItemId = line.ItemId;
        dto.Count = static_cast<int32_t>(line.Count);
        dtos.push_back(std::move(dto));
    }
    return dtos;
}

// Unlike Dtos, this flattens an absent list to an empty one, so readers of the answer can loop
// without a check.
template <class Line>
std::vector<InventoryAfterCount> AfterCounts(const std::optional<std::vector<Line>>& lines) {
    std::vector<InventoryAfterCount> counts;
    if (lines) {
        for (const auto& l : *lines) counts.push_back({l.ItemId, l.AfterCount});
    }
    return counts;
}

}  // namespace

platform::async::Task<net::ApiResultOf<InventoryDiffAnswer>> InventoryClientCalls::DiffAsync(InventoryDiffOrder order) {
    net::api::InventoryDiffRequest request;
    request.SetRequestId(order.RequestId);
    request.Rewards = Dtos<net::api::RewardItemDto>(order.Rewards);
    request.Consumes = Dtos<net::api::ConsumeItemDto>(order.Consumes);
    auto raw = co_await client_.DiffAsync(&request);
    net::ApiResultOf<InventoryDiffAnswer> result;
    // Assigning through the base reference copies only the status part; the two Value types differ
    // and are converted separately.
    static_cast<net::ApiResult&>(result) = raw;
    if (raw.IsSuccess() && raw.Value) {
        result.Value = InventoryDiffAnswer{AfterCounts(raw.Value->Rewards), AfterCounts(raw.Value->Consumes)};
    }
    co_return result;
}

platform::async::Task<net::ApiResultOf<InventoryListPage>> InventoryClientCalls::ListAsync(int32_t page, int32_t limit) {
    net::api::InventoryListRequest request;
    request.Page = page;
    request.Limit = limit;
    auto raw = co_await client_.ListAsync(&request);
    net::ApiResultOf<InventoryListPage> result;
    static_cast<net::ApiResult&>(result) = raw;
    if (raw.IsSuccess() && raw.Value) {
        InventoryListPage listed;
        // A page whose Items are absent still yields a value, an empty page, which HydrateAsync
        // takes as the end of the listing.
        if (raw.Value->Items) {
            for (const auto& item : *raw.Value->Items) listed.Items.push_back({item.ItemId, item.Count});
        }
        result.Value = std::move(listed);
    }
    co_return result;
}

}  // namespace cb::services
