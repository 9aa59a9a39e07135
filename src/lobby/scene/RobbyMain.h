#pragma once
// The lobby's Main tab page: the campaign map of the current campaign and the run start button
// over it. Every time the tab shows, the map controller chooses the campaign again and the map
// is drawn anew over the player's records (a run that came back moved the markers); the start
// button shows the entry price and starts the campaign's run. The page is built in code; the
// map and the button decide, the page only places them.

#include <functional>
#include <memory>
#include <string>

#include "lobby/tabs/RobbyTabContent.h"
#include "platform/async/Task.h"

namespace cb::managers {
class IObserverService;
class ISceneService;
}  // namespace cb::managers
namespace cb::platform::engine {
class GameObject;
class World;
}  // namespace cb::platform::engine
namespace cb::player {
class DungeonEntryConfig;
}
namespace cb::services {
class IDungeonService;
}
namespace cb::platform::ui {
class Image;
}
namespace cb::ui {
class IUIService;
}

namespace cb::lobby {

class CampaignHandler;
class GameStartButton;
class LobbyMapController;
class LobbyMapView;

class RobbyMain final : public RobbyTabContent {
public:
    // The height of the map's content for each chapter of the campaign shown.
    static constexpr float ChapterMapHeight = 1500.0f;
    // Where the map's viewport stands below the screen's top (the header's room).
    static constexpr float MapTop = 150.0f;

    struct Parts {
        // The map's rules over the player's records (none: the page shows no map).
        LobbyMapController* Map = nullptr;
        // The lobby's campaign state, made by the lobby's start-up before the pages load.
        std::function<CampaignHandler*()> Campaigns;
        managers::ISceneService* Scene = nullptr;
        const player::DungeonEntryConfig* EntryConfig = nullptr;
        ui::IUIService* Ui = nullptr;
        services::IDungeonService* Dungeon = nullptr;
        managers::IObserverService* Observer = nullptr;
    };

    // The page under parent, stretched over it, hidden until its tab shows it.
    static RobbyMain& Create(platform::engine::World& world, platform::engine::GameObject& parent, Parts parts);

    // The map cross-fades to another campaign (the run start button takes no tap meanwhile).
    bool IsCampaignTransitioning() const;
    // The map's TryFocusUnclaimed; false without a map.
    bool TryFocusUnclaimed();

    LobbyMapView* MapView() const { return view_; }
    // The black cover of the map's cross-fade: over the map and the start button, taking their
    // taps while it shows.
    platform::ui::Image& CampaignCover() const { return *cover_; }
    GameStartButton& StartButton() const { return *startButton_; }
    platform::engine::GameObject& StartButtonObject() const;

protected:
    platform::async::Task<void> InitInternalAsync() override;
    void OnTabShow() override;

private:
    void Build();
    void DrawMap();
    platform::async::Task<void> FadeCoverAsync(float alpha, float seconds);

    Parts parts_;
    platform::engine::GameObject* mapHolder_ = nullptr;
    LobbyMapView* view_ = nullptr;
    std::string shownCampaign_;
    GameStartButton* startButton_ = nullptr;
    platform::ui::Image* cover_ = nullptr;
};

}  // namespace cb::lobby
