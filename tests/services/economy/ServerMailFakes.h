/*
 * Plays the server for the economy service tests: small builders make an answer for each outcome,
 * and clients behind the real API interfaces hand these answers out. The clients note request data
 * they are asked about before choosing the answer, so a test can check what was sent even when the
 * call fails. Calls that return a body go through Script, while coupon and score calls, which
 * return none, keep a plain queue with the same repeat rule. A queue must hold at least one answer
 * before its client is called, because front() is taken without a check.
 */
#pragma once
// Scripted mailbox and notice clients for the mail and notice service tests: each answers from a
// queue the test fills (the last answer repeats), may hold an answer until the test releases it,
// and counts its calls; and a ledger that only counts the balance re-reads.

#include <deque>
#include <functional>
#include <type_traits>
#include <memory>
#include <string>
#include <vector>

#include "net/api/clients/IAnnouncementClient.h"
#include "net/api/clients/ICouponClient.h"
#include "net/api/clients/ILeaderboardClient.h"
#include "net/api/clients/IPostClient.h"
#include "platform/async/CompletionSource.h"
#include "services/ledger/IInventoryReporter.h"
#include "tests/fixtures/UserFixture.h"

namespace cb::services::testing {

// The server items of the server-side service tests: Gem (1001) and Coin (1002).
inline tables::SpecRowSet GemAndCoinTables() {
    tables::SpecRowSet rows;
    rows.ServerItem = {profile::testing::CurrencyRow(1001, "Gem", tables::CurrencyUseType::None),
                       profile::testing::CurrencyRow(1002, "Coin", tables::CurrencyUseType::None)};
    return rows;
}

// Sets neither a response status nor an error, only the status code and the body.
template <class T>
net::ApiResultOf<T> Ok(T body) {
    net::ApiResultOf<T> result;
    result.StatusCode = 200;
    result.Value = std::move(body);
    return result;
}

// A plain accepted answer without data.
inline net::ApiResult Accepted() {
    net::ApiResult result;
    result.StatusCode = 200;
    return result;
}

// A server error: the gate counts its outcome as unknown.
template <class T>
net::ApiResultOf<T> ServerError() {
    // Leaving out the response status record is what sets this apart from Refused: the bare code
    // carries no signed word from the server.
    net::ApiResultOf<T> result;
    result.StatusCode = 500;
    return result;
}

// A refusal signed by the server: the gate counts it as definitive, with the error type.
template <class T = void>
auto Refused(int32_t status, std::string errorType) {
    using Result = std::conditional_t<std::is_void_v<T>, net::ApiResult, net::ApiResultOf<T>>;
    // Without a type argument this is the plain result that score and coupon calls return; with
    // one it is the result of a call with a body, whose Value stays empty.
    Result result;
    result.StatusCode = status;
    auto record = std::make_shared<net::ResponseStatus>();
    // The record repeats the status code of the answer, so the two always agree.
    record->Code = status;
    record->Timestamp = 1'767'225'600;
    // The record and the error are shared pointers, so an answer that a script copies and repeats
    // refers to the same two objects each time.
    result.ResponseStatus = record;
    auto error = std::make_shared<net::ErrorInfo>();
    error->ErrorType = std::move(errorType);
    result.ErrorInfo = error;
    return result;
}

template <class T>
struct Script {
    std::deque<net::ApiResultOf<T>> Answers;
    // Not owned. While it is set it goes before Answers, and each call gets its task from this one
    // source, so the source must outlive the calls waiting on it.
    platform::async::CompletionSource<net::ApiResultOf<T>>* Hold = nullptr;
    int Calls = 0;

    platform::async::Task<net::ApiResultOf<T>> Next() {
        // Counted before the held case returns, so a test can see that a call has arrived while it
        // is still waiting.
        ++Calls;
        if (Hold) return Hold->Task();
        // Copied, not moved, because the last answer stays in the queue to be given again: with A
        // and B queued, the calls get A, B, B and so on.
        net::ApiResultOf<T> answer = Answers.front();
        if (Answers.size() > 1) Answers.pop_front();
        return platform::async::Task<net::ApiResultOf<T>>::FromResult(std::move(answer));
    }
};

// ReadIds and RewardIds keep the post ids in call order, repeats included, so a test can see which
// posts were asked for and how often.
class ScriptedPostClient final : public net::api::IPostClient {
public:
    Script<net::api::PostListResponse> List;
    Script<net::api::PostRewardClaimResponse> Reward;
    Script<net::api::PostRewardAllResponse> RewardAll;
    std::vector<int64_t> ReadIds;
    std::vector<int64_t> RewardIds;
    int32_t LastLimit = 0;

    platform::async::Task<net::ApiResultOf<net::api::PostRewardClaimResponse>> RewardAsync(net::api::PostActionRequest* body,
                                                                                platform::async::CancellationToken) override {
        // This is no coroutine: the id is noted and the answer chosen during the call itself, and
        // body is not needed afterwards.
        RewardIds.push_back(body->PostId);
        return Reward.Next();
    }
    platform::async::Task<net::ApiResultOf<net::api::PostRewardAllResponse>> RewardAllAsync(net::api::PostRewardAllRequest*,
                                                                                 platform::async::CancellationToken) override {
        // The request is ignored; that the call happened shows in RewardAll.Calls.
        return RewardAll.Next();
    }
    platform::async::Task<net::ApiResult> ReadAsync(net::api::PostActionRequest* body, platform::async::CancellationToken) override {
        ReadIds.push_back(body->PostId);
        // The answer is fixed, so there is no queue to fill for read marks.
        net::ApiResult result;
        result.StatusCode = 500;  // the read mark stays whatever the server says
        co_return result;
    }
    platform::async::Task<net::ApiResultOf<net::api::PostStatusResponse>> StatusAsync(platform::async::CancellationToken) override {
        co_return net::ApiResultOf<net::api::PostStatusResponse>{};
    }
    platform::async::Task<net::ApiResultOf<net::api::PostListResponse>> ListAsync(net::api::PostListRequest* request,
                                                                       platform::async::CancellationToken) override {
        LastLimit = request->Limit;
        return List.Next();
    }
};

class ScriptedAnnouncementClient final : public net::api::IAnnouncementClient {
public:
    Script<net::api::AnnouncementListResponse> List;
    // Starts at -1 because 0 is a page that is really asked for.
    int32_t LastPage = -1;
    int32_t LastLimit = 0;

    platform::async::Task<net::ApiResultOf<net::api::AnnouncementListResponse>> ListAsync(
        net::api::AnnouncementListRequest* request, platform::async::CancellationToken) override {
        LastPage = request->Page;
        LastLimit = request->Limit;
        return List.Next();
    }
};

class ScriptedCouponClient final : public net::api::ICouponClient {
public:
    std::deque<net::ApiResult> Answers;
    std::vector<std::string> Codes;
    // Runs when the server applies the code (before its answer), e.g. to grant on the server.
    std::function<void()> OnApply;

    platform::async::Task<net::ApiResult> RewardAsync(net::api::CouponRewardRequest* body, platform::async::CancellationToken) override {
        // A missing code is noted as an empty text, so the two look the same in Codes.
        Codes.push_back(body->Code.value_or(""));
        // The answer is taken before OnApply runs, so the hook may refill the queue for the next
        // call without changing this one. The hook runs whatever the answer is, which lets a test
        // grant on the server and still report an error.
        net::ApiResult answer = Answers.front();
        if (Answers.size() > 1) Answers.pop_front();
        if (OnApply) OnApply();
        co_return answer;
    }
};

class ScriptedLeaderboardClient final : public net::api::ILeaderboardClient {
public:
    // Starts with an accepted answer, so tests that do not care about the reply to a score need no
    // setup. Own and List start empty and have to be filled.
    std::deque<net::ApiResult> SetAnswers{Accepted()};
    Script<net::api::LeaderboardEntryResponse> Own;
    Script<net::api::LeaderboardListResponse> List;
    // "board score profile" of every score sent.
    std::vector<std::string> Sent;
    std::string LastBoard;
    int32_t LastLimit = 0;

    platform::async::Task<net::ApiResult> SetPlayerAsync(net::api::LeaderboardSetRequest* body, platform::async::CancellationToken) override {
        // The cast drops the fraction, so a score is written as 20305 and not with decimals.
        Sent.push_back(body->PlayerRankId.value_or("") + " " + std::to_string(static_cast<int64_t>(body->Score)) + " " +
                       body->PlayerProfile.value_or(""));
        net::ApiResult answer = SetAnswers.front();
        if (SetAnswers.size() > 1) SetAnswers.pop_front();
        co_return answer;
    }
    platform::async::Task<net::ApiResultOf<net::api::LeaderboardEntryResponse>> GetPlayerAsync(
        net::api::LeaderboardGetRequest*, platform::async::CancellationToken) override {
        return Own.Next();
    }
    platform::async::Task<net::ApiResultOf<net::api::LeaderboardListResponse>> ListPlayerAsync(
        net::api::LeaderboardListRequest* request, platform::async::CancellationToken) override {
        LastBoard = request->PlayerRankId.value_or("");
        LastLimit = request->Limit;
        return List.Next();
    }
};

// Only Obtained leaves a line; the other two reports are ignored. An item with code Gem and value
// 30, obtained at "mail" with detail "7", gives "mail 7 Gemx30".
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
