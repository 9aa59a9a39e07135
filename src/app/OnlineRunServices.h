#pragma once
// The run services of a program that plays against the backend: the run's settlement (entering
// the campaign, each chapter advance, the campaign's completion, a lobby floor's clear or
// failure) and the run save, over the player records the boot loaded from the server, the
// currency ledger whose grants go to the server's inventory, and the save of the dirty records
// through the session's sync handler.
//
// Made once per root scope and owned by it (Register); the boot's ledger and campaign steps and
// the run reach them through the root scope's container, never through a global.
//
//   RootLifetimeScope::BindConfiguration([&](di::Container& root) {
//       OnlineRunServices::Register(root, std::make_unique<OnlineRunServices>(ports));
//   });
//   OnlineRunServices::FillBootSteps(steps, [] () -> OnlineRunServices& {
//       return RootLifetimeScope::GetOrCreate().Container().Resolve<OnlineRunServices>();
//   }, campaignCode, !resume);
//
// What the services signal beyond the records (ProgramRunSignals) goes where the program has a
// place for it, and is otherwise only logged: see ProgramRunSignals.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/async/Task.h"
#include "services/growth/IServiceHost.h"
#include "services/run/IRunSignals.h"
#include "text/tokens/ObtainableItem.h"

namespace cb::catalog {
class SpecLookup;
}
namespace cb::domain {
class IIODatabaseService;
}
namespace cb::managers {
class UserDataManager;
}
namespace cb::platform::di {
class Container;
}
namespace cb::platform::engine {
class IFileSystem;
}
namespace cb::session {
class PlayerDataSyncHandler;
}
namespace cb::services {
class IDungeonService;
class IDungeonSaveService;
class IInventoryGateway;
class ILobbyDungeonService;
class IProgressService;
class IAlramService;
}  // namespace cb::services

namespace cb::app {

struct BootSteps;

// The services' host on the program's frame loop: an operation's one frame is the loop's next
// frame, and the dirty player records are saved through the session's sync handler (whose
// outcome the services do not read; the handler logs its failures).
class FrameServiceHost final : public services::IServiceHost {
public:
    explicit FrameServiceHost(session::PlayerDataSyncHandler& sync) : sync_(sync) {}
    platform::async::Task<void> YieldAsync() override;
    platform::async::Task<void> SaveDirtyAsync() override;

private:
    session::PlayerDataSyncHandler& sync_;
};

// The run signals over what this program has. The tick counter is the program's own clock in
// milliseconds. The rewards a settled run adds for the lobby are kept (the program shows them in
// no lobby; DungeonRewards reads them). The meta triggers (EnterDungeon, ClearStage) have no
// tutorial starter to reach here, the ranking reports no board screen, and the analytics events
// (play count, first clear, progress pass) no analytics sink: each is one log line, so what a
// run would report is still seen.
class ProgramRunSignals final : public services::IRunSignals {
public:
    // tickCount: milliseconds since the program started.
    explicit ProgramRunSignals(std::function<int32_t()> tickCount) : tickCount_(std::move(tickCount)) {}
    int32_t TickCount() override;
    void EnterDungeon(const std::string& lobbyCode) override;
    void ClearStage(const std::string& payload) override;
    void ReportCampaign() override;
    void ReportLobbyDungeon(const std::string& code) override;
    void SendPlayCount() override;
    void AddDungeonRewards(const std::vector<text::ObtainableItem>& rewards) override;
    void SendChapterFirstClear(int32_t order) override;
    void SendProgressPass(const std::string& passId, int32_t playTime) override;

    const std::vector<text::ObtainableItem>& DungeonRewards() const { return rewards_; }

private:
    std::function<int32_t()> tickCount_;
    std::vector<text::ObtainableItem> rewards_;
};

struct OnlineRunServicesPorts {
    managers::UserDataManager* UserData = nullptr;
    session::PlayerDataSyncHandler* Sync = nullptr;
    // The lookup the rewards are rolled over (the shipped tables' one).
    catalog::SpecLookup* Lookup = nullptr;
    // The configuration assets (the campaign's entry cost).
    const domain::IIODatabaseService* Configs = nullptr;
    // Where the ledger keeps its journal (the data folder), through which file layer.
    platform::engine::IFileSystem* Files = nullptr;
    std::filesystem::path DataFolder;
    // Milliseconds since the program started (the seed of a run entered now).
    std::function<int32_t()> TickCount;
    // The seed of the settlement's reward rolls.
    uint64_t RewardSeed = 0;
};

class OnlineRunServices {
public:
    // Every port is required (a caller fault otherwise). Nothing is sent until a service is used.
    explicit OnlineRunServices(OnlineRunServicesPorts ports);
    ~OnlineRunServices();
    OnlineRunServices(const OnlineRunServices&) = delete;
    OnlineRunServices& operator=(const OnlineRunServices&) = delete;

    // Puts the services into the root scope: this object (owned by the scope) and each service
    // under its interface, so the scene scopes' locator finds them.
    static OnlineRunServices& Register(platform::di::Container& root, std::unique_ptr<OnlineRunServices> services);

    services::IServiceHost& Host();
    ProgramRunSignals& Signals();
    services::IInventoryGateway& Ledger();
    services::IDungeonService& Dungeon();
    services::IDungeonSaveService& Saves();
    services::ILobbyDungeonService& LobbyDungeon();
    // The campaign milestones' claims (the lobby map's markers).
    services::IProgressService& Progress();
    services::IAlramService& Alram();
    // The player's active lobby dungeon (empty: none).
    std::string ActiveLobbyDungeonCode() const;

    // The boot's steps that reach the services, each finding them when it runs (`services`, the
    // root scope's): the ledger's start-up, the campaign's preparation for a first scene that is a
    // run of `campaignCode` (a new one when `freshRun`), and the ledger's journal added to what an
    // account change purges.
    static void FillBootSteps(BootSteps& steps, std::function<OnlineRunServices&()> services, std::string campaignCode, bool freshRun);

    // The previous account's currency journal goes with its other local data at an account change.
    void PurgeLedgerJournal();
    // The boot's ledger step: the journal's diff settled, then the server's balances.
    platform::async::Task<void> InitializeLedgerAsync();
    // The boot's campaign step for a program whose first scene is a run of `campaignCode`: a new
    // run (`freshRun`), or a profile holding no run of that campaign and no result to show,
    // enters it on the run service (no entry cost: the program has no lobby to pay it from);
    // otherwise the run in the profile is kept for the resume. False when the entry is refused.
    platform::async::Task<bool> PrepareCampaignAsync(std::string campaignCode, bool freshRun);

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

}  // namespace cb::app
