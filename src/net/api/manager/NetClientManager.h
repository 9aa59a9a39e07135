#pragma once
// The game's backend client manager: starts the library for this game and holds one API client
// per area, typed by its interface; every member is absent before start-up and after shutdown.
// The realtime client is made on the first read of Realtime and disposed at shutdown; the game
// never reads it.

#include <memory>
#include <string>

#include "net/api/clients/IAnalyzeClient.h"
#include "net/api/clients/IAnnouncementClient.h"
#include "net/api/clients/IAuthClient.h"
#include "net/api/clients/IChatClient.h"
#include "net/api/clients/ICouponClient.h"
#include "net/api/clients/IDev_ErrorClient.h"
#include "net/api/clients/IInventoryClient.h"
#include "net/api/clients/ILeaderboardClient.h"
#include "net/api/clients/ILevelClient.h"
#include "net/api/clients/ILobbyClient.h"
#include "net/api/clients/IPlayerClient.h"
#include "net/api/clients/IPlayerDataClient.h"
#include "net/api/clients/IPostClient.h"
#include "net/api/clients/IServerClient.h"
#include "net/api/clients/IShopClient.h"
#include "net/api/clients/ISocialClient.h"
#include "net/api/clients/ISpecClient.h"
#include "net/client/NetClientManagerBase.h"
#include "platform/io/BackendProtocolSettings.h"

namespace cb {
class IDeviceClock;
}
namespace cb::platform::io {
class IWebRequestFacility;
class IWebSocketFacility;
}
namespace cb::net {
class IRealtimeClient;
class RealtimeClient;
}

namespace cb::net::api {

class NetClientManager final : public SingletonForTessarine<NetClientManager> {
public:
    // The backend address of this build when none is configured: the local development backend.
    static constexpr const char* DefaultServerUrl = "https://127.0.0.1:8443";

    // What the engine and the application's settings provide, handed in before Startup.
    struct Environment {
        std::string ServerUrl = DefaultServerUrl;
        std::string BundleName;
        std::string Version;
        std::string DeviceId;
        platform::io::IWebRequestFacility* WebRequests = nullptr;
        // The realtime client's WebSocket facility (none: it cannot connect).
        platform::io::IWebSocketFacility* WebSockets = nullptr;
        const IDeviceClock* Clock = nullptr;
        platform::io::BackendProtocolSettings KeyLabels;
    };

    NetClientManager();

    void SetEnvironment(Environment environment) { environment_ = std::move(environment); }
    const Environment& GetEnvironment() const noexcept { return environment_; }

    // Installs the lenient record reading, fills the configuration and starts the library.
    // Fails as the library's start-up does ("NetClientManager is already started.",
    // "NetClientConfig has missing required fields.").
    void Startup();

    std::string GetServerUrl() const { return environment_.ServerUrl; }
    static bool GetEnabledLog() { return false; }
    static StoreMap GetStore() { return StoreMap::GooglePlay; }

    IAnalyzeClient* Analyze() const { return analyze_.get(); }
    IAuthClient* Auth() const { return auth_.get(); }
    IDev_ErrorClient* Dev_Error() const { return devError_.get(); }
    ILobbyClient* Lobby() const { return lobby_.get(); }
    IPlayerClient* Player() const { return player_.get(); }
    IPlayerDataClient* PlayerData() const { return playerData_.get(); }
    IServerClient* Server() const { return server_.get(); }
    IShopClient* Shop() const { return shop_.get(); }
    ISocialClient* Social() const { return social_.get(); }
    ISpecClient* Spec() const { return spec_.get(); }
    IInventoryClient* Inventory() const { return inventory_.get(); }
    ICouponClient* Coupon() const { return coupon_.get(); }
    IAnnouncementClient* Announcement() const { return announcement_.get(); }
    ILevelClient* Level() const { return level_.get(); }
    IPostClient* Post() const { return post_.get(); }
    ILeaderboardClient* Leaderboard() const { return leaderboard_.get(); }
    IChatClient* Chat() const { return chat_.get(); }

    // Made on first read with the configuration's realtime settings; InvalidOperationError
    // "NetClientManager is not started. Call Startup first." while stopped.
    std::shared_ptr<IRealtimeClient> Realtime();

    void SetAnalyze(std::unique_ptr<IAnalyzeClient> client) { analyze_ = std::move(client); }
    void SetAuth(std::unique_ptr<IAuthClient> client) { auth_ = std::move(client); }
    void SetDev_Error(std::unique_ptr<IDev_ErrorClient> client) { devError_ = std::move(client); }
    void SetLobby(std::unique_ptr<ILobbyClient> client) { lobby_ = std::move(client); }
    void SetPlayer(std::unique_ptr<IPlayerClient> client) { player_ = std::move(client); }
    void SetPlayerData(std::unique_ptr<IPlayerDataClient> client) { playerData_ = std::move(client); }
    void SetServer(std::unique_ptr<IServerClient> client) { server_ = std::move(client); }
    void SetShop(std::unique_ptr<IShopClient> client) { shop_ = std::move(client); }
    void SetSocial(std::unique_ptr<ISocialClient> client) { social_ = std::move(client); }
    void SetSpec(std::unique_ptr<ISpecClient> client) { spec_ = std::move(client); }
    void SetInventory(std::unique_ptr<IInventoryClient> client) { inventory_ = std::move(client); }
    void SetCoupon(std::unique_ptr<ICouponClient> client) { coupon_ = std::move(client); }
    void SetAnnouncement(std::unique_ptr<IAnnouncementClient> client) { announcement_ = std::move(client); }
    void SetLevel(std::unique_ptr<ILevelClient> client) { level_ = std::move(client); }
    void SetPost(std::unique_ptr<IPostClient> client) { post_ = std::move(client); }
    void SetLeaderboard(std::unique_ptr<ILeaderboardClient> client) { leaderboard_ = std::move(client); }
    void SetChat(std::unique_ptr<IChatClient> client) { chat_ = std::move(client); }

protected:
    void CreateClients(InternalClientConfig& config) override;
    void ClearClients() override;

private:
    Environment environment_;
    std::unique_ptr<IAnalyzeClient> analyze_;
    std::unique_ptr<IAuthClient> auth_;
    std::unique_ptr<IDev_ErrorClient> devError_;
    std::unique_ptr<ILobbyClient> lobby_;
    std::unique_ptr<IPlayerClient> player_;
    std::unique_ptr<IPlayerDataClient> playerData_;
    std::unique_ptr<IServerClient> server_;
    std::unique_ptr<IShopClient> shop_;
    std::unique_ptr<ISocialClient> social_;
    std::unique_ptr<ISpecClient> spec_;
    std::unique_ptr<IInventoryClient> inventory_;
    std::unique_ptr<ICouponClient> coupon_;
    std::unique_ptr<IAnnouncementClient> announcement_;
    std::unique_ptr<ILevelClient> level_;
    std::unique_ptr<IPostClient> post_;
    std::unique_ptr<ILeaderboardClient> leaderboard_;
    std::unique_ptr<IChatClient> chat_;
    std::shared_ptr<RealtimeClient> realtime_;
};

}  // namespace cb::net::api
