/*
 * Builds the services a run needs over the player records, the table lookup and the backend
 * client, then exposes them through the container and the boot steps. The dungeon, lobby dungeon
 * and progress services share one ledger, which combines a local gateway with a transport that
 * opens once the client is started and the player is authenticated. Construction therefore does
 * not need a started client. At boot, the purge step also removes the ledger's journal, and
 * further steps initialise the ledger and make sure a campaign run exists.
 */
#include "app/OnlineRunServices.h"

#include <optional>
#include <stdexcept>
#include <utility>

#include "app/GameBootstrap.h"
#include "catalog/parse/SpecRewardTables.h"
#include "core/helpers/SplitMixRandomSource.h"
#include "domain/relic/reward/DungeonRewardHelper.h"
#include "managers/userdata/UserDataManager.h"
#include "net/api/manager/NetClientManager.h"
#include "platform/async/Awaitables.h"
#include "platform/base/Log.h"
#include "platform/di/Container.h"
#include "player/offer/UserAlramData.h"
#include "player/user/UserCampaignData.h"
#include "player/user/UserCurrencyData.h"
#include "player/user/UserDungeonData.h"
#include "player/user/UserDungeonProgressData.h"
#include "player/user/UserLobbyDungeonData.h"
#include "profile/currency/Currency.h"
#include "services/contracts/RunServices.h"
#include "services/economy/MockAlramService.h"
#include "services/ledger/GatedInventoryTransport.h"
#include "services/ledger/IInventoryCalls.h"
#include "services/ledger/IInventoryReporter.h"
#include "services/ledger/IInventoryTransport.h"
#include "services/ledger/IObtainableApplier.h"
#include "services/ledger/InventoryClientCalls.h"
#include "services/ledger/LocalInventoryGateway.h"
#include "services/ledger/ServerInventoryGateway.h"
#include "services/run/DungeonSaveService.h"
#include "services/run/DungeonService.h"
#include "services/run/LobbyDungeonService.h"
#include "services/run/ProgressService.h"
#include "player/user/UserCampaignData.h"
#include "session/auth/AuthHandler.h"
#include "session/sync/PlayerDataSyncHandler.h"

namespace cb::app {
namespace {

// The backend client's inventory operations, reached once the client has started (the boot
// starts it after the root scope is built).
class StartedClientInventoryCalls final : public services::IInventoryCalls {
public:
    platform::async::Task<net::ApiResultOf<services::InventoryDiffAnswer>> DiffAsync(services::InventoryDiffOrder order) override {
        return Calls().DiffAsync(std::move(order));
    }
    platform::async::Task<net::ApiResultOf<services::InventoryListPage>> ListAsync(int32_t page, int32_t limit) override {
        return Calls().ListAsync(page, limit);
    }
    // IsInstanceCreated is tested first so that the question alone never reaches for an instance
    // that is not there yet. The inventory pointer is tested too, because Calls() throws without
    // it.
    static bool ClientStarted() {
        return net::api::NetClientManager::IsInstanceCreated() && net::api::NetClientManager::Instance().IsStarted() &&
               net::api::NetClientManager::Instance().Inventory();
    }

private:
    // Builds the wrapper on the first operation, since this object is constructed before the
    // client has started. Later operations reuse that wrapper without asking the client manager
    // again.
    services::InventoryClientCalls& Calls() {
        // The transport asks Online() before every call, which needs a started client.
        if (!calls_) {
            net::api::IInventoryClient* client = net::api::NetClientManager::Instance().Inventory();
            // Reaching this means the online gate was passed over, which is an error in the
            // program and not a network failure, hence a logic_error in place of a failed result.
            if (!client) throw std::logic_error("[OnlineRunServices] the inventory is used before the backend client started");
            calls_.emplace(*client);
        }
        return *calls_;
    }
    std::optional<services::InventoryClientCalls> calls_;
};

// What the ledger changed: this program has no analytics sink and no draws (whose special cards
// would open offers), so the changes are logged (never an account or a session).
class LoggingInventoryReporter final : public services::IInventoryReporter {
public:
    // The direction comes from the earned flag and not from the amount's sign: 50 with earned set,
    // place "shop" and no detail logs "earned 50", the currency's code name and "(shop)".
    void CurrencyChanged(const profile::Currency& currency, int32_t amount, bool earned, const std::string& at, const std::string& atDetail) override {
        log::Info("[OnlineRunServices] " + std::string(earned ? "earned " : "spent ") + std::to_string(amount) + " " + std::string(currency.CodeName().view()) +
                  " (" + at + (atDetail.empty() ? "" : " " + atDetail) + ")");
    }
    // Only the number of entries and the place are logged; the two unnamed arguments are left out
    // of the line.
    void Obtained(const std::vector<text::ObtainableItem>& items, const std::string& at, const std::string&, const std::vector<std::string>&) override {
        log::Info("[OnlineRunServices] obtained " + std::to_string(items.size()) + " items (" + at + ")");
    }
    void ObtainedForOffers(const std::vector<text::ObtainableItem>&, const std::string&) override {}
};

// The player-record side of an obtain list: the record registry of the program.
class RecordsObtainableApplier final : public services::IObtainableApplier {
public:
    // Keeps a reference, so the records must outlive the applier and the local gateway that uses
    // it.
    explicit RecordsObtainableApplier(managers::UserDataManager& records) : records_(records) {}
    void AddObtainableItems(const std::vector<text::ObtainableItem>& items) override { records_.AddObtainableItems(items); }

private:
    managers::UserDataManager& records_;
};

// Turns a null port into an invalid_argument naming it while the services are being built, so a
// missing dependency shows at construction and not at its first use. Ownership stays with whoever
// gave the pointer.
template <class T>
T& Required(T* port, const char* name) {
    if (!port) throw std::invalid_argument(std::string("[OnlineRunServices] no ") + name + " was given");
    return *port;
}

}  // namespace

// ---- the host

platform::async::Task<void> FrameServiceHost::YieldAsync() {
    // Suspends the calling service until the next frame, so a frame loop has to be running for it
    // to go on.
    co_await platform::async::NextFrame();
}

platform::async::Task<void> FrameServiceHost::SaveDirtyAsync() {
    // The answer is dropped, so a service awaiting this learns that the save attempt has ended,
    // not whether it succeeded.
    auto saving = sync_.SaveDirtyAsync({});
    (void)co_await saving;
}

// ---- the signals

int32_t ProgramRunSignals::TickCount() { return tickCount_ ? tickCount_() : 0; }

// This signal and the other reports here end in a log line; AddDungeonRewards is the one that
// changes state.
void ProgramRunSignals::EnterDungeon(const std::string& lobbyCode) { log::Info("[ProgramRunSignals] EnterDungeon " + lobbyCode); }

void ProgramRunSignals::ClearStage(const std::string& payload) { log::Info("[ProgramRunSignals] ClearStage " + payload); }

void ProgramRunSignals::ReportCampaign() { log::Info("[ProgramRunSignals] campaign ranking report"); }

void ProgramRunSignals::ReportLobbyDungeon(const std::string& code) { log::Info("[ProgramRunSignals] ranking report dungeon_" + code); }

void ProgramRunSignals::SendPlayCount() { log::Info("[ProgramRunSignals] te_play_count"); }

void ProgramRunSignals::AddDungeonRewards(const std::vector<text::ObtainableItem>& rewards) {
    // Appended without merging: an item passed in two calls is held twice, in the order it came.
    rewards_.insert(rewards_.end(), rewards.begin(), rewards.end());
}

void ProgramRunSignals::SendChapterFirstClear(int32_t order) { log::Info("[ProgramRunSignals] first clear of campaign " + std::to_string(order)); }

void ProgramRunSignals::SendProgressPass(const std::string& passId, int32_t playTime) {
    log::Info("[ProgramRunSignals] TUTORIAL_PASS " + passId + " " + std::to_string(playTime));
}

// ---- the services

struct OnlineRunServices::Parts {
    // The port struct is moved into its member first, and everything after reads that member,
    // since the parameter has been moved from. A null among the ports checked by Required throws
    // here, and the members already built are then destroyed in reverse order.
    explicit Parts(OnlineRunServicesPorts p)
        : ports(std::move(p)),
          records(Required(ports.UserData, "player records")),
          lookup(Required(ports.Lookup, "lookup")),
          host(Required(ports.Sync, "sync handler")),
          signals(ports.TickCount),
          applier(records),
          local(applier, records.Get<player::UserCurrencyData>(), reporter),
          transport(calls, [] { return StartedClientInventoryCalls::ClientStarted() && session::AuthHandler::IsAuthenticated(); }),
          ledger(local, records.Get<player::UserCurrencyData>(), reporter, transport, Required(ports.Files, "file system"), ports.DataFolder),
          rewardTables(lookup),
          rewardRolls(ports.RewardSeed),
          rewards(rewardTables, rewardRolls),
          alram(host, records.Get<player::UserAlramData>(), records.Get<player::UserCampaignData>()),
          dungeon(host, signals,
                  services::DungeonServiceRecords{records.Get<player::UserDungeonData>(), records.Get<player::UserDungeonProgressData>(),
                                                  records.Get<player::UserCampaignData>(), records.Get<player::UserLobbyDungeonData>()},
                  ledger, Required(ports.Configs, "configuration assets"), rewards, alram),
          saves(host, records.Get<player::UserDungeonProgressData>()),
          lobby(host, signals,
                services::LobbyDungeonRecords{records.Get<player::UserLobbyDungeonData>(), records.Get<player::UserDungeonProgressData>(),
                                              records.Get<player::UserDungeonData>(), records.Get<player::UserCurrencyData>()},
                ledger, rewards, rewardTables),
          progress(host, records.Get<player::UserCampaignRewardData>(), records.Get<player::UserCampaignData>(), ledger, rewards, alram) {}

    // The order of these declarations is the order of construction, and the wiring depends on it:
    // reporter and applier come before local, calls before transport, and local and transport
    // before ledger. The rule services come last because they take the ledger, the rewards and the
    // host. Destruction runs the other way, so a service goes before what it refers to.
    OnlineRunServicesPorts ports;
    managers::UserDataManager& records;
    catalog::SpecLookup& lookup;
    FrameServiceHost host;
    // One object serves both the dungeon and the lobby dungeon service, so rewards reported by
    // either collect in the same list.
    ProgramRunSignals signals;
    LoggingInventoryReporter reporter;
    RecordsObtainableApplier applier;
    services::LocalInventoryGateway local;
    StartedClientInventoryCalls calls;
    services::GatedInventoryTransport transport;
    services::ServerInventoryGateway ledger;
    catalog::SpecRewardTables rewardTables;
    // Seeded from the ports, so the same seed starts the same sequence of rolls. The dungeon,
    // lobby dungeon and progress services all draw through the one reward helper built on it.
    core::SplitMixRandomSource rewardRolls;
    domain::DungeonRewardHelper rewards;
    // The dungeon and progress services hold this same object that Register publishes, which is
    // how an offer they record becomes visible to the lobby.
    services::MockAlramService alram;
    services::DungeonService dungeon;
    services::DungeonSaveService saves;
    services::LobbyDungeonService lobby;
    services::ProgressService progress;
};

// Throws invalid_argument when a required port is null, so a constructed object has its services
// fully wired.
OnlineRunServices::OnlineRunServices(OnlineRunServicesPorts ports) : parts_(std::make_unique<Parts>(std::move(ports))) {}
OnlineRunServices::~OnlineRunServices() = default;

// Hands the object to the container and publishes its services under their interfaces. The
// interface entries refer to members of that one object, so they are valid only as long as the
// container keeps it.
OnlineRunServices& OnlineRunServices::Register(platform::di::Container& root, std::unique_ptr<OnlineRunServices> services) {
    // Taken before the move below, after which the unique_ptr is null.
    OnlineRunServices& registered = *services;
    root.RegisterInstance<OnlineRunServices>(std::move(services));
    root.RegisterInstance<services::IInventoryGateway>(registered.Ledger());
    root.RegisterInstance<services::IDungeonService>(registered.Dungeon());
    root.RegisterInstance<services::IDungeonSaveService>(registered.Saves());
    root.RegisterInstance<services::ILobbyDungeonService>(registered.LobbyDungeon());
    root.RegisterInstance<services::IProgressService>(registered.Progress());
    // The triggered offers the lobby shows (GameServices.Alram); the rule services above record into it.
    root.RegisterInstance<services::IAlramService>(registered.Alram());
    return registered;
}

// These accessors give references into the parts: the same object on each call, valid until this
// one is destroyed.
services::IServiceHost& OnlineRunServices::Host() { return parts_->host; }
ProgramRunSignals& OnlineRunServices::Signals() { return parts_->signals; }
services::IInventoryGateway& OnlineRunServices::Ledger() { return parts_->ledger; }
services::IDungeonService& OnlineRunServices::Dungeon() { return parts_->dungeon; }
services::IDungeonSaveService& OnlineRunServices::Saves() { return parts_->saves; }
services::ILobbyDungeonService& OnlineRunServices::LobbyDungeon() { return parts_->lobby; }
services::IProgressService& OnlineRunServices::Progress() { return parts_->progress; }
services::IAlramService& OnlineRunServices::Alram() { return parts_->alram; }

std::string OnlineRunServices::ActiveLobbyDungeonCode() const { return parts_->records.Get<player::UserLobbyDungeonData>().ActiveCode(); }

// Takes a function and not a reference, because the services are looked up when a step runs and
// may not exist yet while the steps are filled. Call it after the account purge step has been set:
// that step is wrapped here, and assigning it again later would drop the journal's deletion.
void OnlineRunServices::FillBootSteps(BootSteps& steps, std::function<OnlineRunServices&()> services, std::string campaignCode,
                                      bool freshRun) {
    // The earlier step is moved into the closure before the new one is assigned to the same field,
    // so the closure does not end up calling itself.
    steps.PurgeLocalAccountData = [purge = std::move(steps.PurgeLocalAccountData), services] {
        // The earlier step may be empty. When there is one, it runs before the journal is deleted.
        if (purge) purge();
        services().PurgeLedgerJournal();
    };
    steps.InitializeLedger = [services] { return services().InitializeLedgerAsync(); };
    // The code is passed by value, so the coroutine owns its copy and the closure keeps its own
    // for another call.
    steps.PrepareCampaign = [services, code = std::move(campaignCode), freshRun] { return services().PrepareCampaignAsync(code, freshRun); };
}

// The result of the deletion is ignored, so the account purge goes on whatever it reports.
void OnlineRunServices::PurgeLedgerJournal() { (void)parts_->ledger.Journal().DeleteFile(); }

platform::async::Task<void> OnlineRunServices::InitializeLedgerAsync() { return parts_->ledger.InitializeAsync(); }

// Answers true when the campaign has a run to play, either kept or newly entered. With a saved run
// of campaign A, asking for A with freshRun false returns true and leaves the run as it is; asking
// for B, or for A with freshRun true, enters a new run.
platform::async::Task<bool> OnlineRunServices::PrepareCampaignAsync(std::string campaignCode, bool freshRun) {
    const player::UserDungeonProgress& progress = parts_->records.Get<player::UserDungeonProgressData>().Data();
    // A run of this campaign saved mid-way, or settled with its result not yet shown, is resumed.
    const bool kept = progress.CampaignCode() == campaignCode && (!progress.SaveBlob.empty() || progress.AwaitingResult);
    if (!freshRun && kept) co_return true;
    services::EnterRunRequest request;
    request.Kind = services::RunSourceKind::Campaign;
    // Moved only now, because the comparison with the saved progress above still needed the code.
    request.SourceCode = std::move(campaignCode);
    // The boot opens this run by itself, so the entry is requested without its cost.
    request.ChargeEntryCost = false;
    auto entering = parts_->dungeon.EnterRun(std::move(request));
    const services::EnterRunResponse entered = co_await entering;
    // A refusal is logged and handed back as false, not thrown. The response may carry no error,
    // in which case the line says "no answer".
    if (!entered.Success)
        log::Error("[OnlineRunServices] the campaign's entry was refused: " +
                   (entered.Error ? entered.Error->Code + " " + entered.Error->Message : std::string("no answer")));
    co_return entered.Success;
}

}  // namespace cb::app
