#pragma once
// Scripted mailbox and notice clients for the mail and notice service tests: each answers from a
// queue the test fills (the last answer repeats), may hold an answer until the test releases it,
// and counts its calls; and a ledger that only counts the balance re-reads.

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "net/api/clients/IAnnouncementClient.h"
#include "net/api/clients/IPostClient.h"
#include "platform/async/CompletionSource.h"
#include "services/ledger/IInventoryReporter.h"

namespace cb::services::testing {

template <class T>
net::ApiResultOf<T> Ok(T body) {
    net::ApiResultOf<T> result;
    result.StatusCode = 200;
    result.Response = std::move(body);
    return result;
}

// A server error: the gate counts its outcome as unknown.
template <class T>
net::ApiResultOf<T> ServerError() {
    net::ApiResultOf<T> result;
    result.StatusCode = 500;
    return result;
}

template <class T>
struct Script {
    std::deque<net::ApiResultOf<T>> Answers;
    async::CompletionSource<net::ApiResultOf<T>>* Hold = nullptr;
    int Calls = 0;

    async::Task<net::ApiResultOf<T>> Next() {
        ++Calls;
        if (Hold) return Hold->Task();
        net::ApiResultOf<T> answer = Answers.front();
        if (Answers.size() > 1) Answers.pop_front();
        return async::Task<net::ApiResultOf<T>>::FromResult(std::move(answer));
    }
};

class ScriptedPostClient final : public net::api::IPostClient {
public:
    Script<net::api::PostListResponse> List;
    Script<net::api::PostRewardClaimResponse> Reward;
    Script<net::api::PostRewardAllResponse> RewardAll;
    std::vector<int64_t> ReadIds;
    std::vector<int64_t> RewardIds;
    int32_t LastLimit = 0;

    async::Task<net::ApiResultOf<net::api::PostRewardClaimResponse>> RewardAsync(net::api::PostActionRequest* body,
                                                                                async::CancellationToken) override {
        RewardIds.push_back(body->PostId);
        return Reward.Next();
    }
    async::Task<net::ApiResultOf<net::api::PostRewardAllResponse>> RewardAllAsync(net::api::PostRewardAllRequest*,
                                                                                 async::CancellationToken) override {
        return RewardAll.Next();
    }
    async::Task<net::ApiResult> ReadAsync(net::api::PostActionRequest* body, async::CancellationToken) override {
        ReadIds.push_back(body->PostId);
        net::ApiResult result;
        result.StatusCode = 500;  // the read mark stays whatever the server says
        co_return result;
    }
    async::Task<net::ApiResultOf<net::api::PostStatusResponse>> StatusAsync(async::CancellationToken) override {
        co_return net::ApiResultOf<net::api::PostStatusResponse>{};
    }
    async::Task<net::ApiResultOf<net::api::PostListResponse>> ListAsync(net::api::PostListRequest* request,
                                                                       async::CancellationToken) override {
        LastLimit = request->Limit;
        return List.Next();
    }
};

class ScriptedAnnouncementClient final : public net::api::IAnnouncementClient {
public:
    Script<net::api::AnnouncementListResponse> List;
    int32_t LastPage = -1;
    int32_t LastLimit = 0;

    async::Task<net::ApiResultOf<net::api::AnnouncementListResponse>> ListAsync(
        net::api::AnnouncementListRequest* request, async::CancellationToken) override {
        LastPage = request->Page;
        LastLimit = request->Limit;
        return List.Next();
    }
};

class ObtainRecorder final : public IInventoryReporter {
public:
    std::vector<std::string> Lines;
    void CurrencyChanged(const profile::Currency&, int32_t, bool, const std::string&, const std::string&) override {}
    void Obtained(const std::vector<text::ObtainableItem>& items, const std::string& at, const std::string& detail,
                  const std::vector<std::string>&) override {
        std::string line = at + " " + detail;
        for (const auto& item : items) line += " " + item.Code() + "x" + std::to_string(item.Value());
        Lines.push_back(line);
    }
    void ObtainedForOffers(const std::vector<text::ObtainableItem>&, const std::string&) override {}
};

}  // namespace cb::services::testing
