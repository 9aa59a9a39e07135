/*
 * Starts the backend library for this game and owns the API clients it uses. Startup copies the
 * stored environment into a configuration and hands it to the base class, while CreateClients and
 * ClearClients are the overrides that fill and empty the client members. The realtime client stays
 * out of CreateClients: Realtime makes it on demand, and ClearClients ends it with the rest.
 */
#include "net/api/manager/NetClientManager.h"

#include "net/api/clients/AnalyzeClient.h"
#include "net/api/clients/AnnouncementClient.h"
#include "net/api/clients/AuthClient.h"
#include "net/api/clients/ChatClient.h"
#include "net/api/clients/CouponClient.h"
#include "net/api/clients/Dev_ErrorClient.h"
#include "net/api/clients/InventoryClient.h"
#include "net/api/clients/LeaderboardClient.h"
#include "net/api/clients/LevelClient.h"
#include "net/api/clients/LobbyClient.h"
#include "net/api/clients/PlayerClient.h"
#include "net/api/clients/PlayerDataClient.h"
#include "net/api/clients/PostClient.h"
#include "net/api/clients/ServerClient.h"
#include "net/api/clients/ShopClient.h"
#include "net/api/clients/SocialClient.h"
#include "net/api/clients/SpecClient.h"
#include "net/api/core/RequestIdHandler.h"
#include "net/api/records/NetJsonSettings.h"
#include "net/common/NetErrors.h"
#include "net/realtime/RealtimeClient.h"

namespace cb::net::api {

NetClientManager::NetClientManager() = default;

void NetClientManager::Startup() {
    NetJsonLenientRequired::Install();
    NetClientConfig config;
    // The environment is read at this moment, so a SetEnvironment call made later reaches the
    // configuration only at the next Startup.
    config.BaseUrl = GetServerUrl();
    config.EnabledLog = GetEnabledLog();
    config.Store = GetStore();
    config.BundleName = environment_.BundleName;
    config.Version = environment_.Version;
    config.Handlers = {std::make_shared<RequestIdHandler>()};
    config.DeviceId = environment_.DeviceId;
    // These facilities and the clock are raw pointers owned elsewhere; they must outlive the
    // library's use of them.
    config.WebRequests = environment_.WebRequests;
    config.WebSockets = environment_.WebSockets;
    config.Clock = environment_.Clock;
    config.KeyLabels = environment_.KeyLabels;
    NetClientManagerBase::Startup(config);
}

void NetClientManager::CreateClients(InternalClientConfig& config) {
    // Each assignment replaces what the member held, so a substitute given through a setter such
    // as SetAnalyze lasts only if it is set after this has run.
    analyze_ = std::make_unique<AnalyzeClient>(config);
    auth_ = std::make_unique<AuthClient>(config);
    devError_ = std::make_unique<Dev_ErrorClient>(config);
    lobby_ = std::make_unique<LobbyClient>(config);
    player_ = std::make_unique<PlayerClient>(config);
    playerData_ = std::make_unique<PlayerDataClient>(config);
    server_ = std::make_unique<ServerClient>(config);
    shop_ = std::make_unique<ShopClient>(config);
    social_ = std::make_unique<SocialClient>(config);
    spec_ = std::make_unique<SpecClient>(config);
    inventory_ = std::make_unique<InventoryClient>(config);
    coupon_ = std::make_unique<CouponClient>(config);
    announcement_ = std::make_unique<AnnouncementClient>(config);
    level_ = std::make_unique<LevelClient>(config);
    post_ = std::make_unique<PostClient>(config);
    leaderboard_ = std::make_unique<LeaderboardClient>(config);
    chat_ = std::make_unique<ChatClient>(config);
}

void NetClientManager::ClearClients() {
    analyze_.reset();
    auth_.reset();
    devError_.reset();
    lobby_.reset();
    player_.reset();
    playerData_.reset();
    server_.reset();
    shop_.reset();
    social_.reset();
    spec_.reset();
    inventory_.reset();
    coupon_.reset();
    announcement_.reset();
    level_.reset();
    post_.reset();
    leaderboard_.reset();
    chat_.reset();
    // Callers of Realtime may still share ownership, so dropping this pointer alone might not end
    // the client. It is null when Realtime was never called.
    if (realtime_) realtime_->Dispose();
    realtime_.reset();
}

std::shared_ptr<IRealtimeClient> NetClientManager::Realtime() {
    // The configuration is tested as well because the next line dereferences it.
    if (!IsStarted() || !InternalConfig()) throw InvalidOperationError("NetClientManager is not started. Call Startup first.");
    // The realtime settings are read only when the client is made; later calls return the same
    // object until ClearClients drops it.
    if (!realtime_) realtime_ = RealtimeClient::Create(InternalConfig(), InternalConfig()->ClientConfig().Realtime);
    return realtime_;
}

}  // namespace cb::net::api
