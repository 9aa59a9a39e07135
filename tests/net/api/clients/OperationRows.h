#pragma once
// One row per operation for the table tests: how to call it with a fixed argument, and what
// it must send and document.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "net/api/clients/AnalyzeClient.h"
#include "net/api/clients/AuthClient.h"
#include "net/api/clients/Dev_ErrorClient.h"
#include "net/api/clients/LobbyClient.h"
#include "net/api/clients/PlayerClient.h"
#include "net/api/clients/PlayerDataClient.h"
#include "net/api/clients/ServerClient.h"
#include "net/api/clients/ShopClient.h"
#include "net/api/clients/SocialClient.h"
#include "net/api/clients/SpecClient.h"
#include "net/api/clients/AnnouncementClient.h"
#include "net/api/clients/ChatClient.h"
#include "net/api/clients/CouponClient.h"
#include "net/api/clients/InventoryClient.h"
#include "net/api/clients/LeaderboardClient.h"
#include "net/api/clients/LevelClient.h"
#include "net/api/clients/PostClient.h"
#include "platform/async/Task.h"

namespace cb::testapi {

struct Clients {
    explicit Clients(net::InternalClientConfig& config)
        : Analyze(config), Auth(config), Dev_Error(config), Lobby(config), Player(config), PlayerData(config),
          Server(config), Shop(config), Social(config), Spec(config), Inventory(config), Coupon(config),
          Announcement(config), Level(config), Post(config), Leaderboard(config), Chat(config) {}
    net::api::AnalyzeClient Analyze;
    net::api::AuthClient Auth;
    net::api::Dev_ErrorClient Dev_Error;
    net::api::LobbyClient Lobby;
    net::api::PlayerClient Player;
    net::api::PlayerDataClient PlayerData;
    net::api::ServerClient Server;
    net::api::ShopClient Shop;
    net::api::SocialClient Social;
    net::api::SpecClient Spec;
    net::api::InventoryClient Inventory;
    net::api::CouponClient Coupon;
    net::api::AnnouncementClient Announcement;
    net::api::LevelClient Level;
    net::api::PostClient Post;
    net::api::LeaderboardClient Leaderboard;
    net::api::ChatClient Chat;
};

struct Outcome {
    bool Success = false;
    int32_t Status = 0;
    std::string Message;
    std::string ErrorType;
    // The error type on the failure itself (an ApiException), empty when it has none.
    std::string ExceptionErrorType;
    bool HasResponse = false;
};

template <class Result>
Outcome OutcomeOf(const Result& result) {
    Outcome outcome;
    outcome.Success = result.IsSuccess();
    outcome.Status = result.StatusCode;
    outcome.Message = result.ErrorMessage();
    outcome.ErrorType = result.ErrorInfo ? result.ErrorInfo->ErrorType : "";
    if constexpr (requires { result.Value; }) outcome.HasResponse = result.Value.has_value();
    if (result.Exception) {
        try {
            std::rethrow_exception(result.Exception);
        } catch (const net::ApiException& error) {
            if (error.ErrorInfo()) outcome.ExceptionErrorType = error.ErrorInfo()->ErrorType;
        } catch (...) {
        }
    }
    return outcome;
}

struct OperationRow {
    std::string Name{};
    std::function<platform::async::Task<Outcome>(Clients&)> Invoke{};
    std::string Method{};
    // Path and query after the base address, as sent.
    std::string Target{};
    // The route the scripted backend answers on (the path with a leading "/").
    std::string Route{};
    // The plain body sent; none: no content.
    std::optional<std::string> Body{};
    // The content type of an exempt route's request (secured ones travel as octet-stream).
    const char* ContentType = nullptr;
    int32_t Success = 200;
    // A success data body that reads; none: the operation reads no success record.
    const char* SuccessData = nullptr;
    std::string DataName{};
    std::vector<std::pair<int32_t, std::string>> Errors{};
    bool Secured = true;
    // The request id the record carries before the call (sent as it is); empty: one is drawn.
    std::string RequestId{};
};

inline const std::string Unauthorized = "Unauthorized \u2014 errorCode: UNAUTHORIZED";
inline const std::string Forbidden = "Forbidden \u2014 errorCode: FORBIDDEN";
inline const std::string InternalError = "Internal Server Error \u2014 errorCode: INTERNAL_ERROR";

template <class Call>
std::function<platform::async::Task<Outcome>(Clients&)> Invoke(Call call) {
    return [call](Clients& clients) mutable -> platform::async::Task<Outcome> { co_return OutcomeOf(co_await call(clients)); };
}

std::vector<OperationRow> AllRows();
// The inventory, coupon, notice, level, mailbox and leaderboard operations (part of AllRows).
std::vector<OperationRow> ServerFeatureRows();

// A login or restore request with one guest credential.
template <class T>
T GuestCredentials() {
    T record;
    net::api::AuthPlatformDto guest;
    guest.AuthId = "guest-9";
    guest.Platform = net::api::AuthPlatform::Guest;
    record.AuthPlatformList->push_back(guest);
    return record;
}

}  // namespace cb::testapi
