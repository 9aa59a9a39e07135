#pragma once
// The lobby scene ("Lobby/Robby"), built in code as the in-run screens are: one canvas with the
// tab pages' layer, the header with the currency counters, and the bottom tab bar; the lobby's
// root controller on it runs the start-up (boot wait, campaign state, the bar on Main, the
// entry steps). The Main tab's page (the campaign map and the run start button) is built when
// the bar loads it; the other tabs have no page yet, so they stay behind their locks.
//
// The screen only places the lobby's widgets and hands them their parts; what they show and do
// is theirs. It draws under the popups and over nothing else of the lobby.

#include <memory>
#include <string>
#include <vector>

#include "lobby/robby/RobbyController.h"
#include "lobby/scene/RobbyMain.h"
#include "lobby/tabs/RobbyTabType.h"
#include "platform/engine/Component.h"

namespace cb::platform::anim {
class TweenManager;
}
namespace cb::platform::engine {
class World;
}
namespace cb::profile {
class ICurrencyChangeSource;
}
namespace cb::ui {
class ICurrencyDropRegistry;
}

namespace cb::lobby {

class CurrencyView;
class RobbyPageAssets;
class RobbyTabButton;
class UIRobbyTab;

class RobbyScreen final : public platform::engine::Component {
public:
    static constexpr const char* Address = "Lobby/Robby";
    static constexpr const char* MainPageAddress = "Lobby/RobbyMain";
    static constexpr float ScreenWidth = 1080.0f;
    static constexpr float ScreenHeight = 2160.0f;
    static constexpr float HeaderHeight = 150.0f;
    static constexpr float TabBarHeight = 200.0f;
    // Over the run scene's screens (which stay built under it), under the popups' layers.
    static constexpr int SortingOrder = 500;

    struct Parts {
        RobbyMain::Parts Main;
        // The header's counters, left to right, by currency code.
        std::vector<std::string> Counters;
        // The tab bar's and the counters' tweens (none: the bound tween manager).
        platform::anim::TweenManager* Tweens = nullptr;
    };

    // The screen at the root of the world; its controller starts on its first frame, so the
    // lobby's scope injects it (Construct) before that.
    static RobbyScreen& Create(platform::engine::World& world, Parts parts);
    ~RobbyScreen() override;

    // The scope's injection: the controller's parts, and the change source the counters show
    // (with where they take currency fly-ins; none: they take none).
    void Construct(RobbyController::Parts controller, profile::ICurrencyChangeSource* currencies, ui::ICurrencyDropRegistry* drops = nullptr);

    RobbyController& Controller() const { return *controller_; }
    UIRobbyTab& TabBar() const { return *tabBar_; }
    RobbyTabButton* TabButton(RobbyTabType type) const;
    const std::vector<CurrencyView*>& CounterViews() const { return counters_; }
    // The Main tab's page once the bar has loaded it.
    RobbyMain* MainPage() const { return mainPage_; }

    // Shows the screen again after another scene covered it: the Main tab, its map drawn over
    // the player's records as they are now.
    void ShowAgain();

private:
    void Build(const Parts& parts);
    void BuildHeader(const Parts& parts);
    void BuildTabBar(const Parts& parts);

    RobbyController* controller_ = nullptr;
    UIRobbyTab* tabBar_ = nullptr;
    std::vector<CurrencyView*> counters_;
    std::vector<RobbyTabButton*> buttons_;
    RobbyMain* mainPage_ = nullptr;
    std::unique_ptr<RobbyPageAssets> pages_;
};

}  // namespace cb::lobby
