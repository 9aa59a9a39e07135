#pragma once
// The root of the lobby scene. On its first frame it waits for the boot (a failed boot stops
// everything: no half-built lobby), binds the offer popups to the scene, makes the campaign
// state, initialises the player data and the combat-power watcher, points the currency fly-in at
// the lobby's presenter, listens to equipment changes and record reloads, starts the tab bar
// (which ends on Main), lifts the scene change's cover and runs the entry steps under one hold of
// the presentation touch blocker, given back however they end. Then, once, the notice that the
// linked account could not be used. The parts it needs are handed in by the lobby's scope; a
// part left out is skipped.
//
// The time-limited offers open only at an idle moment of the lobby's tutorials while the Main
// tab shows: a request (the entry, RequestAlram, a switch to Main) is kept until then.

#include <functional>
#include <memory>
#include <string>

#include "platform/async/CancellationTokenSource.h"
#include "platform/async/Task.h"
#include "platform/base/Event.h"
#include "platform/base/Subscription.h"
#include "platform/engine/Component.h"
#include "lobby/tabs/RobbyTabType.h"

namespace cb::domain {
class Campaign;
}
namespace cb::managers {
class IAddressableService;
class IDungeonRewardService;
class IObserverService;
class ISceneService;
}  // namespace cb::managers
namespace cb::ui {
class ICurrencyEffectService;
class IUIService;
}

namespace cb::lobby {

class CampaignHandler;
class LobbyPlayerData;
class RobbyCombat;
class UIRobbyTab;

// The boot as the lobby sees it: whether it has already succeeded, and the shared boot task's
// outcome (its result's name, "Success" when it succeeded).
class ILobbyBoot {
public:
    virtual ~ILobbyBoot() = default;
    virtual bool IsReady() const = 0;
    virtual platform::async::Task<std::string> EnsureReadyAsync() = 0;
};

class RobbyController : public platform::engine::Component {
public:
    struct Parts {
        ILobbyBoot* Boot = nullptr;
        LobbyPlayerData* PlayerData = nullptr;
        managers::IDungeonRewardService* DungeonReward = nullptr;
        managers::ISceneService* Scene = nullptr;
        managers::IAddressableService* Assets = nullptr;
        managers::IObserverService* Observer = nullptr;
        ui::ICurrencyEffectService* CurrencyEffect = nullptr;
        // The popups of the scene: the offers and the account notice (none: neither shows).
        ui::IUIService* Ui = nullptr;
        // The player records' reload event and the equipment collection's change event.
        cb::Event<>* DataReloaded = nullptr;
        cb::Event<>* EquipChanged = nullptr;
        // Loads the current campaign's enemy and map graphs (given its code, empty without one).
        std::function<platform::async::Task<void>(std::string, platform::async::CancellationToken)> PrepareCampaign;
    };

    RobbyController();
    ~RobbyController() override;

    void Construct(Parts parts) { parts_ = std::move(parts); }
    void SetTabBar(UIRobbyTab* tabBar) { robbyTab_ = tabBar; }

    LobbyPlayerData* PlayerData() const { return parts_.PlayerData; }
    UIRobbyTab* RobbyTab() const { return robbyTab_; }
    CampaignHandler* GetCampaignHandler() const { return campaignHandler_.get(); }
    // The campaign the player plays next; none before start-up made the campaign state.
    std::shared_ptr<const domain::Campaign> DefaultCampaign() const;

    // The start-up of the first frame (awaitable for tests; Start runs it with failures logged).
    platform::async::Task<void> StartAsync();
    // True once the entry steps have ended (however they ended): the lobby takes taps.
    bool IsEntered() const noexcept { return entered_; }

    void OnEquipChanged();
    void OnAllDataReloaded();

    // The offers are due at the next idle moment on the Main tab; the tutorials check again.
    void RequestAlram();
    bool IsAlramRequested() const noexcept { return alramRequested_; }
    void OnTabChanged(RobbyTabType type);
    // The tutorials have nothing left to run: due offers open now on the Main tab, and wait for
    // the next switch to Main on any other.
    void OnTutorialIdle();
    // The entry's tutorial step.
    platform::async::Task<void> RunTutorialStartAsync(platform::async::CancellationToken token);

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void RecheckTutorials();
    platform::async::Task<void> ShowAccountMismatchAsync();

    Parts parts_;
    UIRobbyTab* robbyTab_ = nullptr;
    std::unique_ptr<CampaignHandler> campaignHandler_;
    std::unique_ptr<RobbyCombat> robbyCombat_;
    Subscription equipChangedSub_;
    Subscription dataReloadedSub_;
    Subscription tabChangedSub_;
    platform::async::CancellationTokenSource destroyed_;
    bool entered_ = false;
    bool alramRequested_ = false;
    // The entry has started the lobby's tutorials (from then on they report their idle moments).
    bool tutorialsStarted_ = false;
};

}  // namespace cb::lobby
