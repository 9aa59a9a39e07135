/*
 * Ties the process-wide backend client, account link and login handler to one set of parts, and
 * hands the boot its server side as closures over them. The constructor sets the client's
 * environment and the handlers' ports; starting the client is left to the StartClient step. Each
 * network step awaits a session handler and translates its outcome into the boot's own answer
 * struct. The bound ports and several closures point into the parts, so the steps must not run
 * after this object is destroyed.
 */
#include "app/OnlineBoot.h"

#include <optional>
#include <stdexcept>
#include <utility>

#include "managers/push/LocalPush.h"
#include "managers/userdata/UserDataManager.h"
#include "net/api/manager/NetClientManager.h"
#include "platform/base/IPreferences.h"
#include "platform/io/CurlWebRequests.h"
#include "platform/io/SecureRandom.h"
#include "session/auth/AccountLink.h"
#include "session/auth/AuthGateBackend.h"
#include "session/auth/AuthHandler.h"
#include "session/auth/NetSessionApi.h"
#include "session/gate/NetGate.h"
#include "session/sync/PlayerDataSyncHandler.h"
#include "session/sync/TableSyncHandlers.h"
#include "tables/store/IRuntimeSpecDataCache.h"
#include "text/language/LocalizationManager.h"
#include "text/language/SpecLocalizationTablePostprocessor.h"

namespace cb::app {

// Members are built in declaration order and later ones use earlier ones: web reads settings,
// authApi and sync take clients, and gateBackend takes authApi. Moving a declaration up can hand
// an unbuilt member to a constructor.
struct OnlineBoot::Parts {
    Parts(OnlineBootSettings s, managers::UserDataManager& u, IPreferences& p)
        : settings(std::move(s)),
          userData(u),
          preferences(p),
          web(platform::io::CurlWebRequestOptions{settings.CertificatePath, 64LL << 20}),
          clients(session::NetSessionClients::Of(net::api::NetClientManager::Instance())),
          authApi(clients),
          gateBackend(authApi, [this] { return session::CheckVersionProbeAsync(clients.Lobby ? clients.Lobby() : nullptr); }),
          sync(userData.Registry(), clients) {}

    OnlineBootSettings settings;
    managers::UserDataManager& userData;
    IPreferences& preferences;
    platform::io::CurlWebRequests web;
    session::NetSessionClients clients;
    session::NetAuthApi authApi;
    session::AuthGateBackend gateBackend;
    session::PlayerDataSyncHandler sync;
    OnlineBootTables tables;
};

OnlineBoot::OnlineBoot(OnlineBootSettings settings, managers::UserDataManager& userData, IPreferences& preferences)
    : parts_(std::make_unique<Parts>(std::move(settings), userData, preferences)) {
    net::api::NetClientManager::Environment environment;
    environment.ServerUrl = parts_->settings.ServerUrl;
    environment.BundleName = parts_->settings.BundleName;
    environment.Version = parts_->settings.AppVersion;
    environment.DeviceId = parts_->settings.DeviceId;
    // The client is given the plain address of a member, which is why the destructor shuts the
    // client down before the parts go away.
    environment.WebRequests = &parts_->web;
    net::api::NetClientManager::Instance().SetEnvironment(std::move(environment));

    // Each handler's statics are reset before its ports are bound, so state left by an earlier
    // instance in the same process does not leak into this one.
    session::AccountLink::ResetStatics();
    session::AccountLink::Ports link;
    link.Preferences = &parts_->preferences;
    link.Clients = parts_->clients;
    // Capturing this is sound because the object can be neither copied nor moved, and the
    // destructor replaces the port with an empty one.
    link.DeviceId = [this] { return parts_->settings.DeviceId; };
    link.NewGuid = [] { return platform::io::SecureRandom::NewGuid(); };
    session::AccountLink::BindPorts(std::move(link));
    session::AuthHandler::ResetStatics();
    // The guest id is asked from AccountLink at the time of the call, so a login needs both
    // handlers bound.
    session::AuthHandler::BindPorts({&parts_->authApi, nullptr, [] { return session::AccountLink::GuestAuthId(); }});
}

// The handlers let go of their ports first, then the client shuts down. All of this happens before
// parts_ is destroyed, while the objects behind those pointers still exist.
OnlineBoot::~OnlineBoot() {
    session::AuthHandler::ResetStatics();
    session::AuthHandler::BindPorts({});
    session::AccountLink::ResetStatics();
    session::AccountLink::BindPorts({});
    if (net::api::NetClientManager::IsInstanceCreated()) net::api::NetClientManager::Instance().Shutdown();
}

// An empty stored value counts as no id. A new one is written and saved before it is returned, so
// later calls answer with the same id.
std::string OnlineBoot::DeviceIdOf(IPreferences& preferences) {
    constexpr std::string_view key = "OnlineBoot_DeviceId";
    std::string id = preferences.GetString(key, "");
    if (id.empty()) {
        id = platform::io::SecureRandom::NewGuid();
        preferences.SetString(key, id);
        preferences.Save();
    }
    return id;
}

// Steps decides by the cache bound at that moment which steps it sets; binding afterwards does not
// add them to steps already handed out.
void OnlineBoot::BindTables(OnlineBootTables tables) { parts_->tables = std::move(tables); }

platform::io::CurlWebRequests& OnlineBoot::Web() { return parts_->web; }
session::IGateBackend& OnlineBoot::GateBackend() { return parts_->gateBackend; }
session::PlayerDataSyncHandler& OnlineBoot::Sync() { return parts_->sync; }

BootSteps OnlineBoot::Steps() {
    Parts* parts = parts_.get();
    BootSteps steps;
    steps.InitializeUserData = [parts] { parts->userData.Initialize(); };
    steps.StartClient = [] {
        net::api::NetClientManager& client = net::api::NetClientManager::Instance();
        // The check lets the step run again on a client that is already started.
        if (!client.IsStarted()) client.Startup();
    };
    // A coroutine lambda keeps its captures in the closure and not in the coroutine's frame, so
    // the BootSteps holding this function must stay alive until the task has finished. The same
    // goes for the other coroutine steps with captures.
    steps.CheckVersion = [parts]() -> platform::async::Task<BootVersionAnswer> {
        session::VersionCheckHandler check(parts->clients);
        const session::VersionCheckHandler::CheckOutcome outcome = co_await check.CheckAsync({});
        // The versions and the maintenance end are read from the handler only after the check has
        // completed.
        co_return BootVersionAnswer{outcome, check.SpecVersion(), check.LanguageVersion(), check.MaintenanceEndAt()};
    };
    steps.ShowVersionGate = [](session::VersionGateKind kind, std::optional<std::string> maintenanceEndAt) {
        return session::VersionGate::ShowAsync(kind, std::move(maintenanceEndAt), std::nullopt);
    };
    steps.IsOptionalUpdateSkipped = [] { return session::VersionGate::IsOptionalSkipped(); };
    steps.SkipOptionalUpdate = [] { session::VersionGate::SkipOptional(); };
    steps.IsAuthenticated = [] { return session::AuthHandler::IsAuthenticated(); };
    steps.Login = []() -> platform::async::Task<BootLoginAnswer> {
        const session::AuthHandler::LoginOutcome outcome = co_await session::AccountLink::BootAuthenticateAsync({});
        co_return BootLoginAnswer{outcome.IsOk(), outcome.Block, outcome.PurgeAt, outcome.ErrorCode};
    };
    steps.Uid = [] { return std::to_string(session::AuthHandler::Uid()); };
    steps.IsAccountChanged = [](const std::string& uid) { return session::AccountLink::IsAccountChanged(uid); };
    steps.PurgeLocalAccountData = [parts] { parts->userData.ResetAll(); };
    steps.RememberUid = [](const std::string& uid) { session::AccountLink::RememberUid(uid); };
    steps.RefreshAccount = [] { return session::AuthHandler::FetchNicknameAsync(); };
    if (parts->tables.Cache) {
        steps.InitializeLocalization = [parts]() -> platform::async::Task<void> {
            // The language table the last sync cached (or the shipped one) completes every text
            // table as it loads.
            if (std::optional<std::string> cached = parts->tables.Cache->GetSpecLanguage(tables::SpecDataSource::All); cached && !cached->empty())
                text::LocalizationManager::SpecPatcher().SetSource(std::move(*cached));
            // Comes after SetSource so that the tables loaded here are already completed from the
            // cached language. A failed load throws, where the table sync reports failure through
            // its answer.
            const text::LocalizationLoadResult loaded = co_await text::LocalizationManager::InitializeAsync("LocalizationTable");
            if (!loaded.Ok()) throw std::runtime_error(loaded.Error);
        };
        steps.SyncTables = [parts](int32_t specVersion) -> platform::async::Task<BootSyncAnswer> {
            session::SpecSyncHandler handler(*parts->tables.Cache, parts->tables.Load, parts->clients);
            const session::SpecSyncHandler::SyncResult synced = co_await handler.SyncGameSpecAsync(specVersion, {});
            // Skipped means no table sync took place, so success depends on the local tables
            // alone: the answer is true only when LoadLocal is bound and returns true, and it
            // carries no block.
            if (synced.Status == session::SpecSyncHandler::SyncOutcome::Skipped)
                co_return BootSyncAnswer{parts->tables.LoadLocal && parts->tables.LoadLocal(), session::NetBlock::None};
            co_return BootSyncAnswer{synced.Status == session::SpecSyncHandler::SyncOutcome::Ok, synced.Block};
        };
        steps.SyncLanguage = [parts](int32_t languageVersion) -> platform::async::Task<void> {
            // The sync's result is dropped, so a reported failure does not reach the boot; an
            // exception still would.
            session::LanguageSyncHandler handler(*parts->tables.Cache, parts->tables.ApplyLanguage, parts->clients);
            (void)co_await handler.SyncLanguageAsync(languageVersion, {});
        };
    }
    steps.LoadProfile = [parts]() -> platform::async::Task<BootSyncAnswer> {
        const session::PlayerDataSyncHandler::LoadResult loaded = co_await parts->sync.LoadAllAsync({});
        co_return BootSyncAnswer{loaded.Status == session::PlayerDataSyncHandler::SyncOutcome::Ok, loaded.Block};
    };
    steps.OnReady = [] {
        session::NetGate::EnableInteractive();
        // The reminders over whatever notification centre the program bound (none: nothing).
        managers::LocalPush::Init();
    };
    return steps;
}

}  // namespace cb::app
