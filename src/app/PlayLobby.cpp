/*
 * Opens and closes the visits to the lobby that lie between runs. Open puts the player's records
 * and the lobby's own tween manager into program-wide slots, creates the screen and its scope, and
 * stores the Visit last; Close takes these down again. The start button reaches Scenes, which
 * waits a frame, closes the visit and then calls the StartRun port. WaitLine and PressStart check
 * the reward popup, the offer popup and the start button in the same order, one to describe the
 * tap that is awaited, the other to carry it out.
 */
#include "app/PlayLobby.h"

#include <optional>
#include <utility>

#include "app/GameBootstrap.h"
#include "app/LifetimeScopes.h"
#include "app/PlayInputLog.h"
#include "app/UserStatRecords.h"
#include "core/routines/TaskExtensions.h"
#include "lobby/currency/CurrencyView.h"
#include "lobby/map/CampaignMapReward.h"
#include "lobby/offer/OfferPrefabComponents.h"
#include "lobby/offer/UIProdAlram.h"
#include "lobby/map/LobbyMapController.h"
#include "lobby/map/LobbyMapView.h"
#include "lobby/robby/GameStartButton.h"
#include "lobby/robby/LobbyPlayerData.h"
#include "lobby/robby/RobbyController.h"
#include "lobby/scene/RobbyMain.h"
#include "lobby/scene/RobbyScreen.h"
#include "managers/scene/ISceneService.h"
#include "managers/userdata/UserDataManager.h"
#include "platform/anim/Tween.h"
#include "platform/async/Awaitables.h"
#include "platform/loop/FrameLoop.h"
#include "platform/base/Log.h"
#include "platform/di/Container.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/World.h"
#include "player/user/UserCampaignData.h"
#include "player/user/UserCurrencyData.h"
#include "profile/currency/ICurrencyChangeSource.h"
#include "profile/records/UserDataCatalog.h"
#include "services/contracts/RunServices.h"
#include "ui/blocker/PresentationTouchBlocker.h"
#include "ui/framework/IUIService.h"
#include "ui/reward/RewardPrefabComponents.h"
#include "ui/reward/UIReward.h"

namespace cb::app {

// The lobby's scene changes: the run scene is the only one it changes to here; the change
// closes the visit on the next frame (the button that asked is still running) and starts the run.
class PlayLobby::Scenes final : public managers::ISceneService {
public:
    explicit Scenes(PlayLobby& owner) : owner_(owner) {}
    // Derived from the visit rather than stored, so before the first visit the answer is InGame as
    // well.
    managers::SceneType CurrentScene() override { return owner_.IsOpen() ? managers::SceneType::Robby : managers::SceneType::InGame; }
    platform::async::Task<void> LoadSceneAsync(managers::SceneType target, platform::async::CancellationToken, bool, Step onEnter) override {
        // Any other target is refused with a warning: the task ends normally, and neither leaving_
        // nor the visit changes.
        if (target != managers::SceneType::InGame) {
            log::Warning("[PlayLobby] the lobby changes only to the run here, not to " + std::to_string(static_cast<int>(target)));
            co_return;
        }
        // From the change on the lobby waits for nothing (its button's start has ended).
        owner_.leaving_ = true;
        co_await platform::async::NextFrame();
        // The caller's step runs while the visit still exists; after Close the screen and its
        // scope are gone.
        if (onEnter) co_await onEnter();
        // Closing first hands back the catalogue and the tween manager before the run starts. This
        // object belongs to PlayLobby and not to the visit, so owner_ can still be used
        // afterwards.
        owner_.Close();
        log::Info("[PlayLobby] the lobby's start enters the run");
        if (owner_.ports_.StartRun) owner_.ports_.StartRun();
    }
    void RevealEntry() override {}
    bool IsEntryCovering() const override { return false; }
    // No fade is drawn, but the middle step carries the caller's work and must still run.
    platform::async::Task<void> PlayFadeTransitionAsync(Step middle) override {
        if (middle) co_await middle();
    }
    platform::async::Task<void> PreloadSceneAssets(managers::SceneType) override { co_return; }
    bool IsTransitionCovered() const override { return false; }
    bool HasRevealedThisGap() const override { return false; }
    platform::async::Task<void> CoverAsync() override { co_return; }
    platform::async::Task<void> RevealAsync() override { co_return; }
    void BeginTransitionGap() override {}
    void MarkRevealedThisGap() override {}

private:
    PlayLobby& owner_;
};

class PlayLobby::Boot final : public lobby::ILobbyBoot {
public:
    explicit Boot(IGameBootstrap* boot) : boot_(boot) {}
    bool IsReady() const override { return !boot_ || boot_->IsReady(); }
    platform::async::Task<std::string> EnsureReadyAsync() override {
        // No boot means nothing to wait for, in line with IsReady answering true.
        if (!boot_) co_return std::string("Success");
        const BootstrapResult result = co_await boot_->EnsureReadyAsync({});
        co_return std::string(BootstrapResultName(result));
    }

private:
    IGameBootstrap* boot_;
};

// Members are destroyed in reverse order, so the scope goes before the map and the stat binding
// goes last. The Visit stays in one place on the heap from Open to Close, which lets others keep
// its address.
struct PlayLobby::Visit {
    // The lobby's player data and its combat power read the records' stat bonuses while it lasts.
    std::optional<UserStatRecords::Binding> stats;
    std::optional<lobby::LobbyMapController> map;
    // The reward popup a claim waits on (shared with the claim, which may outlive the visit).
    std::shared_ptr<platform::engine::Ref<ui::UIReward>> rewardPopup = std::make_shared<platform::engine::Ref<ui::UIReward>>();
    // The offer popup opened last in this visit (the lobby's scope makes every one).
    platform::engine::Ref<lobby::UIProdAlram> offerPopup;
    // Not owned here. Screen() asks root whether the object still exists before it hands this
    // pointer out.
    lobby::RobbyScreen* screen = nullptr;
    // The scene's root, which the world destroys itself when the program quits.
    platform::engine::Ref<platform::engine::GameObject> root;
    std::unique_ptr<SceneLifetimeScope> scope;
};

namespace {

// The reward popup of a claim with what the server granted, completing once it has closed.
platform::async::Task<void> ShowClaimRewardsAsync(ui::IUIService* popups, managers::IAddressableService* assets, managers::IAtlasService* atlas,
                                                  std::shared_ptr<platform::engine::Ref<ui::UIReward>> shown, std::vector<text::ObtainableItem> rewards) {
    std::string key = ui::UIReward::Key;
    platform::async::Task<ui::UIReward*> open = popups->ShowPopupAsync<ui::UIReward>(std::move(key), ui::CanvasOrderType::Middle);
    ui::UIReward* popup = co_await std::move(open);
    // Ending normally lets the claim finish without its popup.
    if (!popup) {
        log::Warning("[PlayLobby] the reward popup cannot open: the claim's rewards are granted, not shown");
        co_return;
    }
    popup->Construct(nullptr, assets, atlas);
    popup->UISet(std::move(rewards));
    *shown = platform::engine::Ref<ui::UIReward>(popup);
    // The task lasts as long as the popup, which keeps the claim open; RewardPopupWaiting offers
    // the popup only while the map is claiming.
    co_await ui::WaitForClose(popup);
}

}  // namespace

const std::vector<std::string>& PlayLobby::Counters() {
    static const std::vector<std::string> counters{"Stamina", "Coin", "Dia"};
    return counters;
}

// boot_ reads ports_.Boot, the member, because the parameter has already been moved from.
PlayLobby::PlayLobby(PlayLobbyPorts ports)
    : ports_(std::move(ports)),
      scenes_(std::make_unique<Scenes>(*this)),
      boot_(std::make_unique<Boot>(ports_.Boot)),
      tweens_(std::make_unique<platform::anim::TweenManager>()) {
    // The lobby's popup documents name the offer popup and the reward popup with its slots.
    for (const std::vector<std::string>& problems : {ui::RegisterRewardPrefabComponents(), lobby::RegisterOfferPrefabComponents()})
        for (const std::string& why : problems) log::Error("[PlayLobby] " + why);
    if (ports_.Assets && ports_.Popups) ui::PresentationTouchBlocker::BindSurface(ui::PresentationTouchBlocker::TapCatcher(*ports_.Assets, *ports_.Popups));
    // The manager is advanced from outside: without a frame loop in the ports nothing here moves
    // the lobby's tweens.
    if (ports_.Frames)
        tick_ = ports_.Frames->Subscribe(platform::loop::Phase::Update,
                                         [this](const FrameTime& time) { tweens_->Update(time.DeltaTime, time.UnscaledDeltaTime); });
}

// Close comes first because it still uses the ports and gives back the program-wide slots. The
// tick's handler holds this object's address, so it is disposed before the tweens are killed and
// the members go.
PlayLobby::~PlayLobby() {
    Close();
    ui::PresentationTouchBlocker::ResetStatics();
    tick_.Dispose();
    tweens_->KillAll();
}

bool PlayLobby::IsOpen() const { return visit_ != nullptr; }

// The world may destroy the scene before the visit is closed. The root reference is empty then,
// and callers get null instead of a stale pointer.
lobby::RobbyScreen* PlayLobby::Screen() const { return visit_ && visit_->root.Get() ? visit_->screen : nullptr; }

// UserData, Progress and World must be set in the ports, as they are dereferenced here; Popups,
// InjectPopupsFrom and the boot may be absent. A second call during a visit fails and leaves that
// visit as it is.
Result<void> PlayLobby::Open() {
    if (visit_) return Result<void>::Failure(ErrorKind::InvalidInput, "[PlayLobby] a lobby visit is already open");
    managers::UserDataManager& records = *ports_.UserData;
    profile::UserDataCatalog::Bind(&records.Registry());
    // Swapped before the screen is created, so that its tweens find the lobby's manager. The
    // previous one is kept for Close and for the failure path below.
    previousTweens_ = platform::anim::Tweens::Exchange(tweens_.get());
    auto visit = std::make_unique<Visit>();
    visit->stats.emplace(records);
    lobby::CampaignMapReward::Presenter presenter;
    if (ui::IUIService* popups = ports_.Popups) {
        managers::IAddressableService* assets = ports_.Assets;
        managers::IAtlasService* atlas = ports_.Atlas;
        std::shared_ptr<platform::engine::Ref<ui::UIReward>> shown = visit->rewardPopup;
        // The lambda is not a coroutine itself. It passes its captures by value to one, whose
        // frame then holds its own copies even if the presenter is gone before the popup closes.
        presenter.ShowRewardPopupAsync = [popups, assets, atlas, shown](std::vector<text::ObtainableItem> rewards) {
            return ShowClaimRewardsAsync(popups, assets, atlas, shown, std::move(rewards));
        };
    }
    visit->map.emplace(records.Get<player::UserCampaignData>(), records.Get<player::UserCampaignRewardData>(), *ports_.Progress,
                       std::move(presenter));
    lobby::RobbyScreen::Parts parts;
    // Stays valid after visit is moved into visit_, since the move changes the owner and not the
    // object.
    Visit* raw = visit.get();
    parts.Main.Map = &*visit->map;
    // Asked at call time, because the screen does not exist yet: null until Create has returned,
    // the controller's handler afterwards.
    parts.Main.Campaigns = [raw]() -> lobby::CampaignHandler* { return raw->screen ? raw->screen->Controller().GetCampaignHandler() : nullptr; };
    parts.Main.Scene = scenes_.get();
    parts.Main.EntryConfig = ports_.EntryConfig;
    parts.Main.Ui = ports_.Popups;
    parts.Main.Dungeon = ports_.Dungeon;
    parts.Counters = Counters();
    parts.Tweens = tweens_.get();
    visit->screen = &lobby::RobbyScreen::Create(*ports_.World, std::move(parts));
    auto built = RobbyLifetimeScope::Build(visit->screen->GetGameObject(), &records.Get<player::UserCurrencyData>());
    // Undoes what was done so far: the screen, the catalogue and the tween manager. visit_ has not
    // been set, so IsOpen stays false and Open can be called again.
    if (!built.Ok()) {
        ports_.World->Destroy(visit->screen->GetGameObject());
        profile::UserDataCatalog::Bind(nullptr);
        (void)platform::anim::Tweens::Exchange(previousTweens_);
        return Result<void>::Failure(built.Kind, built.Error);
    }
    visit->scope = std::move(built.Value);
    visit->root = platform::engine::Ref<platform::engine::GameObject>(&visit->screen->GetGameObject());
    platform::di::Container& scope = visit->scope->Container();
    lobby::RobbyController::Parts controller;
    controller.Boot = boot_.get();
    // The player data, like the change source below, comes out of the scope, so the screen can be
    // constructed only after the scope has been built.
    controller.PlayerData = &scope.Resolve<lobby::LobbyPlayerData>();
    controller.Scene = scenes_.get();
    controller.Ui = ports_.Popups;
    visit->screen->Construct(std::move(controller), &scope.Resolve<profile::ICurrencyChangeSource>());
    // The offer popups take their reward slots from the program's documents and icons.
    scope.RegisterInjection<lobby::UIProdAlram>([this, raw](lobby::UIProdAlram& popup, platform::di::Container&) {
        popup.Construct(ports_.Assets, ports_.Atlas);
        // A newer offer replaces the older one here, so OfferPopupOpen looks at the latest.
        raw->offerPopup = platform::engine::Ref<lobby::UIProdAlram>(&popup);
    });
    if (ports_.InjectPopupsFrom) ports_.InjectPopupsFrom(&scope);
    // From here on IsOpen is true. The lines after it clear leaving_, which the last start left
    // set, and count the visit; a failed Open is not counted.
    visit_ = std::move(visit);
    leaving_ = false;
    ++visits_;
    log::Info("[PlayLobby] lobby visit " + std::to_string(visits_));
    return Result<void>::Success();
}

void PlayLobby::Close() {
    if (!visit_) return;
    // Taken out of visit_ first, so that during the teardown IsOpen is already false and a nested
    // Close returns at once.
    std::unique_ptr<Visit> visit = std::move(visit_);
    // The popups must let go of the scope before it is destroyed below.
    if (ports_.InjectPopupsFrom) ports_.InjectPopupsFrom(nullptr);
    if (platform::engine::GameObject* root = visit->root.Get()) ports_.World->Destroy(*root);
    // The scene's parts (the change source, the player data) go with its scope.
    visit->scope.reset();
    profile::UserDataCatalog::Bind(nullptr);
    (void)platform::anim::Tweens::Exchange(previousTweens_);
}

// The start counts as waiting when the page is entered and shown, no scene change or start is
// under way and no reward is being claimed. A non-null Screen() implies a visit, so visit_ needs
// no test of its own.
bool PlayLobby::WaitsForStart() const {
    lobby::RobbyScreen* screen = Screen();
    if (!screen || leaving_ || !screen->Controller().IsEntered()) return false;
    lobby::RobbyMain* main = screen->MainPage();
    return main && main->IsShown() && !main->StartButton().IsStarting() && !visit_->map->IsClaiming();
}

// Null while the popup is still revealing its rewards, since a closing tap would come too early.
ui::UIReward* PlayLobby::RewardPopupWaiting() const {
    if (!visit_ || !visit_->map->IsClaiming()) return nullptr;
    ui::UIReward* popup = visit_->rewardPopup->Get();
    return popup && !popup->IsShowing() ? popup : nullptr;
}

lobby::UIProdAlram* PlayLobby::OfferPopupOpen() const {
    if (!visit_) return nullptr;
    lobby::UIProdAlram* popup = visit_->offerPopup.Get();
    return popup && popup->GetGameObject().ActiveInHierarchy() && !popup->IsBusy() ? popup : nullptr;
}

// An empty line means that the lobby waits for nothing right now. The reward popup's place is the
// middle of the 1080 x 2160 area. With the button centred there and made-up balances, the start
// line reads "lobby start@540,1080 Stamina=30 Coin=1200 Dia=50".
std::string PlayLobby::WaitLine() const {
    // The popup is closed by a tap anywhere on it once its reveal is over.
    if (RewardPopupWaiting()) return "lobby reward close@540,1080";
    // An offer stands over the lobby until its close button is tapped.
    if (lobby::UIProdAlram* offer = OfferPopupOpen()) {
        if (ui::UIButton* exit = offer->ExitButton()) return "lobby offer close" + ScreenPlaceOf(&exit->GetGameObject());
    }
    if (!WaitsForStart()) return {};
    std::string line = "lobby start" + ScreenPlaceOf(&Screen()->MainPage()->StartButtonObject());
    // What the header's counters hold (the balances they count to).
    for (const lobby::CurrencyView* counter : Screen()->CounterViews()) line += " " + counter->codeName + "=" + std::to_string(counter->ActualValue());
    return line;
}

// Does at most one thing per call and returns true only when it has pressed the start button.
// After closing a popup or tapping a reward it returns false, so the caller has to call again in a
// later frame.
bool PlayLobby::PressStart() {
    if (ui::UIReward* popup = RewardPopupWaiting()) {
        popup->ClosePopup();
        return false;
    }
    // --auto buys no offer: it closes each one as a player who declines it.
    if (lobby::UIProdAlram* offer = OfferPopupOpen()) {
        offer->ClosePopupUI();
        return false;
    }
    if (!WaitsForStart()) return false;
    lobby::LobbyMapController& map = *visit_->map;
    lobby::RobbyMain& main = *Screen()->MainPage();
    // Unclaimed map rewards go before the start. TryFocusUnclaimed moves the focus, so
    // FocusedIndex has to be read after it; the popup that the claim opens is closed by a later
    // call.
    if (map.TryFocusUnclaimed()) {
        if (lobby::LobbyMapView* view = main.MapView()) view->TapMarker(map.FocusedIndex());
        return false;
    }
    // The start runs on by itself and is not awaited, so true means pressed, not that the run has
    // begun.
    core::TaskExtensions::FireAndLog(main.StartButton().OnClickGameStart());
    return true;
}

}  // namespace cb::app
