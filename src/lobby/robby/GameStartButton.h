#pragma once
// The lobby's run start button: shows the entry price of a campaign run and, on a tap, starts a
// run of the current campaign. A ready milestone of the shown campaign must be claimed first;
// the dungeon service enters the run and pays its entry cost, then the in-run scene loads. Not
// enough of the entry currency opens the stamina purchase; any other refusal is explained in a
// message. A tap while a start is under way is ignored, so one tap sends one entry request.

#include <string>

#include "platform/async/CancellationTokenSource.h"
#include "platform/base/Subscription.h"
#include "platform/async/Task.h"
#include "platform/engine/Component.h"

namespace cb::managers {
class IObserverService;
class ISceneService;
}  // namespace cb::managers
namespace cb::platform::engine {
class GameObject;
}
namespace cb::player {
class DungeonEntryConfig;
}
namespace cb::platform::ui {
class Label;
}
namespace cb::services {
class IDungeonService;
}
namespace cb::ui {
class IUIService;
}

namespace cb::lobby {

class CampaignHandler;
class LobbyMapController;

class GameStartButton : public platform::engine::Component {
public:
    static constexpr const char* NoCampaignKey = "Code.GameStart.NoCampaign";
    static constexpr const char* ClaimFirstKey = "Code.GameStart.ClaimFirst";
    static constexpr const char* CannotEnterKey = "Code.GameStart.CannotEnter";
    static constexpr const char* HAND_AFTER_TUTORIAL = "Tut_CardGacha";
    static constexpr const char* HAND_UNTIL_TUTORIAL = "Tut_MapSelect";
    static constexpr const char* HAND_UNTIL_DUNGEON = "Common/MainDungeon_02";

    void Construct(managers::ISceneService* scene, const player::DungeonEntryConfig* entryConfig, ui::IUIService* ui,
                   services::IDungeonService* dungeon) {
        scene_ = scene;
        entryConfig_ = entryConfig;
        ui_ = ui;
        dungeon_ = dungeon;
    }
    // The lobby's campaign state (its current campaign is the one started).
    void SetCampaignState(CampaignHandler* campaigns) { campaigns_ = campaigns; }
    // The Main page's campaign map (none: no milestone check).
    void SetMap(LobbyMapController* map) { map_ = map; }
    void SetCurrencyText(platform::ui::Label* label) { currencyText_ = label; }
    void SetTutorialHand(platform::engine::GameObject* hand) { tutorialHand_ = hand; }
    // Where completed tutorials are announced (none: the hand is refreshed only by UISet).
    void SetObserver(managers::IObserverService* observer) { observer_ = observer; }

    // Before the first frame: follows the campaign state's changes with the price label, shows
    // the hand as the records say and refreshes it whenever a tutorial completes.
    void UISet();
    // The onboarding hand points here after the draw tutorial, until the map tutorial is done or
    // the second main dungeon has a recorded stage.
    static bool ShouldShowTutorialHand(bool afterDone, bool untilTutorialDone, bool untilDungeonCleared) {
        return afterDone && !untilTutorialDone && !untilDungeonCleared;
    }
    void RefreshTutorialHand();

    // The price label: the currency's inline sprite and "x" the amount when the entry costs a
    // currency the tables know, else "FREE".
    void RefreshDisplay();
    // What a tap does (the click handler starts it with failures logged); nothing while the map
    // cross-fades between campaigns.
    platform::async::Task<void> OnClickGameStart();
    bool IsStarting() const noexcept { return starting_; }

protected:
    void OnDestroy() override;

private:
    platform::async::Task<void> StartFlowAsync(platform::async::CancellationToken token);
    platform::async::Task<void> ShowMessage(std::string message, platform::async::CancellationToken token);

    managers::ISceneService* scene_ = nullptr;
    const player::DungeonEntryConfig* entryConfig_ = nullptr;
    ui::IUIService* ui_ = nullptr;
    services::IDungeonService* dungeon_ = nullptr;
    CampaignHandler* campaigns_ = nullptr;
    LobbyMapController* map_ = nullptr;
    platform::ui::Label* currencyText_ = nullptr;
    platform::engine::GameObject* tutorialHand_ = nullptr;
    managers::IObserverService* observer_ = nullptr;
    Subscription campaignSub_;
    Subscription tutorialCompletedSub_;
    platform::async::CancellationTokenSource destroyed_;
    bool starting_ = false;
};

}  // namespace cb::lobby
