#pragma once
// The lobby of `play`: each visit is a new lobby scene (lobby::RobbyScreen, "Lobby/Robby") with
// its own scope, a child of the root scope (RobbyLifetimeScope), opened after the title and again
// when a run has ended, and closed once its start button has entered a run: the scene change to
// the run closes it on the next frame and starts the run (every visit may start one). While a
// visit lasts, the player records are the records port the lobby's rules read (the run reads its
// own).
//
// It only builds and wires the scene; the lobby's widgets decide and show.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Result.h"
#include "platform/base/Subscription.h"

namespace cb::lobby {
class RobbyScreen;
class UIProdAlram;
}
namespace cb::managers {
class IAddressableService;
class IAtlasService;
class UserDataManager;
}  // namespace cb::managers
namespace cb::platform::di {
class Container;
}
namespace cb::platform::anim {
class TweenManager;
}
namespace cb::platform::loop {
class FrameLoop;
}
namespace cb::platform::engine {
class World;
}
namespace cb::player {
class DungeonEntryConfig;
}
namespace cb::services {
class IDungeonService;
class IProgressService;
}  // namespace cb::services
namespace cb::ui {
class IUIService;
class UIReward;
}  // namespace cb::ui

namespace cb::app {

class IGameBootstrap;

struct PlayLobbyPorts {
    platform::engine::World* World = nullptr;
    // The frames the lobby's tweens (the tab bar's layout, the counters, the toasts) run on.
    platform::loop::FrameLoop* Frames = nullptr;
    managers::UserDataManager* UserData = nullptr;
    // The boot the lobby waits for (none: it is ready).
    IGameBootstrap* Boot = nullptr;
    // The run's entry the start button asks for, and the campaign milestones' claims.
    services::IDungeonService* Dungeon = nullptr;
    services::IProgressService* Progress = nullptr;
    // The campaign's entry cost the start button shows (none: it shows nothing).
    const player::DungeonEntryConfig* EntryConfig = nullptr;
    ui::IUIService* Popups = nullptr;
    // What the reward popup of a milestone claim builds its item slots from and draws their icons
    // with (none: the popup shows no slots).
    managers::IAddressableService* Assets = nullptr;
    managers::IAtlasService* Atlas = nullptr;
    // Makes the popup service inject what it opens from the lobby's scope while a visit lasts
    // (none: after it). Empty: popups are not injected.
    std::function<void(platform::di::Container*)> InjectPopupsFrom;
    // The run the start button entered begins (the lobby has closed).
    std::function<void()> StartRun;
};

class PlayLobby {
public:
    // The header's counters, left to right.
    static const std::vector<std::string>& Counters();

    explicit PlayLobby(PlayLobbyPorts ports);
    ~PlayLobby();
    PlayLobby(const PlayLobby&) = delete;
    PlayLobby& operator=(const PlayLobby&) = delete;

    // A new visit (none may be open): the scene, its scope and the records port. Fails when the
    // scope cannot be built (the scene is then gone again).
    Result<void> Open();
    // Ends the visit: the scene and its scope go; nothing without one.
    void Close();
    bool IsOpen() const;
    // How many visits were opened.
    int Visits() const { return visits_; }
    lobby::RobbyScreen* Screen() const;

    // The visit has entered and its start button takes a tap now.
    bool WaitsForStart() const;
    // What `play --verbose` says while the lobby waits: "lobby start@x,y" and each header
    // counter's balance ("Stamina=25 Coin=500 Dia=100"); "lobby reward close@x,y" while a
    // claim's reward popup waits for the tap that closes it; else empty.
    std::string WaitLine() const;
    // An automatic start: a milestone the map shows ready is claimed first (a tap on its marker;
    // its reward popup closed by a tap once it takes one; the start waits until the claim has
    // settled), then the start button is tapped. True when the start button was tapped; nothing
    // unless the lobby waits for a tap.
    bool PressStart();
    // The reward popup of the claim that runs, once its reveal is over (a tap closes it); none
    // otherwise.
    ui::UIReward* RewardPopupWaiting() const;
    // The offer popup standing over the lobby, ready for a tap (none when no offer shows).
    lobby::UIProdAlram* OfferPopupOpen() const;

private:
    class Scenes;
    class Boot;
    struct Visit;

    PlayLobbyPorts ports_;
    std::unique_ptr<Scenes> scenes_;
    std::unique_ptr<Boot> boot_;
    std::unique_ptr<Visit> visit_;
    // The lobby's tweens: bound as the process's tween manager while a visit lasts (the toasts
    // and popups it opens fade through it), run on every frame.
    std::unique_ptr<platform::anim::TweenManager> tweens_;
    Subscription tick_;
    platform::anim::TweenManager* previousTweens_ = nullptr;
    int visits_ = 0;
    // The visit changes to the run scene (closed on the next frame).
    bool leaving_ = false;
};

}  // namespace cb::app
