#include "app/PlayLobby.h"

#include <optional>
#include <utility>

#include "app/GameBootstrap.h"
#include "app/LifetimeScopes.h"
#include "app/PlayInputLog.h"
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
#include "managers/atlas/AtlasManager.h"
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
#include "text/language/ExtensionLocalization.h"
#include "ui/blocker/PresentationTouchBlocker.h"
#include "ui/reward/RewardPrefabComponents.h"

namespace cb::app {

// The lobby's scene changes: the run scene is the only one it changes to here; the change
// closes the visit on the next frame (the button that asked is still running) and starts the run.
class PlayLobby::Scenes final : public managers::ISceneService {
public:
    explicit Scenes(PlayLobby& owner) : owner_(owner) {}
    managers::SceneType CurrentScene() override { return owner_.IsOpen() ? managers::SceneType::Robby : managers::SceneType::InGame; }
    platform::async::Task<void> LoadSceneAsync(managers::SceneType target, platform::async::CancellationToken, bool, Step onEnter) override {
        if (target != managers::SceneType::InGame) {
            log::Warning("[PlayLobby] the lobby changes only to the run here, not to " + std::to_string(static_cast<int>(target)));
            co_return;
        }
        // From the change on the lobby waits for nothing (its button's start has ended).
        owner_.leaving_ = true;
        co_await platform::async::NextFrame();
        if (onEnter) co_await onEnter();
        owner_.Close();
        log::Info("[PlayLobby] the lobby's start enters the run");
        if (owner_.ports_.StartRun) owner_.ports_.StartRun();
    }
    void RevealEntry() override {}
    bool IsEntryCovering() const override { return false; }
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
        if (!boot_) co_return std::string("Success");
        const BootstrapResult result = co_await boot_->EnsureReadyAsync({});
        co_return std::string(BootstrapResultName(result));
    }

private:
    IGameBootstrap* boot_;
};

// The run service of a lobby visit after the program's run: every entry is refused with the
// message, so the start button says why and nothing is entered or paid.
class PlayLobby::NoMoreRuns final : public services::IDungeonService {
public:
    platform::async::Task<services::GetDungeonInfoResponse> GetDungeonInfo(services::GetDungeonInfoRequest) override { co_return {}; }
    platform::async::Task<services::DungeonRecordEntryResponse> RecordEntry(services::DungeonRecordEntryRequest) override { co_return {}; }
    platform::async::Task<services::DungeonUndoResponse> Undo(services::DungeonUndoRequest) override { co_return {}; }
    platform::async::Task<services::EnterRunResponse> EnterRun(services::EnterRunRequest) override {
        services::EnterRunResponse response;
        response.Fail("INVALID_REQUEST", text::ExtensionLocalization::LocalizeOrValue(OneRunKey, "Start the game again to play another run."));
        co_return response;
    }
    platform::async::Task<services::AdvanceGraphResponse> AdvanceGraph(services::AdvanceGraphRequest) override { co_return {}; }
    platform::async::Task<services::CampaignCompleteResponse> CampaignComplete(services::CampaignCompleteRequest) override { co_return {}; }
    platform::async::Task<services::MarkPrologueSeenResponse> MarkPrologueSeen(services::MarkPrologueSeenRequest) override { co_return {}; }
};

struct PlayLobby::Visit {
    std::optional<lobby::LobbyMapController> map;
    lobby::RobbyScreen* screen = nullptr;
    // The scene's root, which the world destroys itself when the program quits.
    platform::engine::Ref<platform::engine::GameObject> root;
    std::unique_ptr<SceneLifetimeScope> scope;
};

const std::vector<std::string>& PlayLobby::Counters() {
    static const std::vector<std::string> counters{"Stamina", "Coin", "Dia"};
    return counters;
}

PlayLobby::PlayLobby(PlayLobbyPorts ports)
    : ports_(std::move(ports)),
      scenes_(std::make_unique<Scenes>(*this)),
      boot_(std::make_unique<Boot>(ports_.Boot)),
      noMoreRuns_(std::make_unique<NoMoreRuns>()),
      atlas_(std::make_unique<managers::AtlasManager>()),
      tweens_(std::make_unique<platform::anim::TweenManager>()) {
    // The lobby's popup documents name the offer popup and the reward popup with its slots.
    for (const std::vector<std::string>& problems : {ui::RegisterRewardPrefabComponents(), lobby::RegisterOfferPrefabComponents()})
        for (const std::string& why : problems) log::Error("[PlayLobby] " + why);
    if (ports_.Assets) {
        atlas_->Construct(*ports_.Assets);
        if (ports_.Popups) ui::PresentationTouchBlocker::BindSurface(ui::PresentationTouchBlocker::TapCatcher(*ports_.Assets, *ports_.Popups));
    }
    if (ports_.Frames)
        tick_ = ports_.Frames->Subscribe(platform::loop::Phase::Update,
                                         [this](const FrameTime& time) { tweens_->Update(time.DeltaTime, time.UnscaledDeltaTime); });
}

PlayLobby::~PlayLobby() {
    Close();
    ui::PresentationTouchBlocker::ResetStatics();
    tick_.Dispose();
    tweens_->KillAll();
}

bool PlayLobby::IsOpen() const { return visit_ != nullptr; }

lobby::RobbyScreen* PlayLobby::Screen() const { return visit_ && visit_->root.Get() ? visit_->screen : nullptr; }

Result<void> PlayLobby::Open() {
    if (visit_) return Result<void>::Failure(ErrorKind::InvalidInput, "[PlayLobby] a lobby visit is already open");
    managers::UserDataManager& records = *ports_.UserData;
    profile::UserDataCatalog::Bind(&records.Registry());
    previousTweens_ = platform::anim::Tweens::Exchange(tweens_.get());
    auto visit = std::make_unique<Visit>();
    visit->map.emplace(records.Get<player::UserCampaignData>(), records.Get<player::UserCampaignRewardData>(), *ports_.Progress,
                       lobby::CampaignMapReward::Presenter{});
    lobby::RobbyScreen::Parts parts;
    Visit* raw = visit.get();
    parts.Main.Map = &*visit->map;
    parts.Main.Campaigns = [raw]() -> lobby::CampaignHandler* { return raw->screen ? raw->screen->Controller().GetCampaignHandler() : nullptr; };
    parts.Main.Scene = scenes_.get();
    parts.Main.EntryConfig = ports_.EntryConfig;
    parts.Main.Ui = ports_.Popups;
    parts.Main.Dungeon = !ports_.RunAvailable || ports_.RunAvailable() ? ports_.Dungeon : noMoreRuns_.get();
    parts.Counters = Counters();
    parts.Tweens = tweens_.get();
    visit->screen = &lobby::RobbyScreen::Create(*ports_.World, std::move(parts));
    auto built = RobbyLifetimeScope::Build(visit->screen->GetGameObject(), &records.Get<player::UserCurrencyData>());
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
    controller.PlayerData = &scope.Resolve<lobby::LobbyPlayerData>();
    controller.Scene = scenes_.get();
    controller.Ui = ports_.Popups;
    visit->screen->Construct(std::move(controller), &scope.Resolve<profile::ICurrencyChangeSource>());
    // The offer popups take their reward slots from the program's documents and icons.
    scope.RegisterInjection<lobby::UIProdAlram>([this](lobby::UIProdAlram& popup, platform::di::Container&) { popup.Construct(ports_.Assets, atlas_.get()); });
    if (ports_.InjectPopupsFrom) ports_.InjectPopupsFrom(&scope);
    visit_ = std::move(visit);
    leaving_ = false;
    ++visits_;
    log::Info("[PlayLobby] lobby visit " + std::to_string(visits_));
    return Result<void>::Success();
}

void PlayLobby::Close() {
    if (!visit_) return;
    std::unique_ptr<Visit> visit = std::move(visit_);
    if (ports_.InjectPopupsFrom) ports_.InjectPopupsFrom(nullptr);
    if (platform::engine::GameObject* root = visit->root.Get()) ports_.World->Destroy(*root);
    // The scene's parts (the change source, the player data) go with its scope.
    visit->scope.reset();
    profile::UserDataCatalog::Bind(nullptr);
    (void)platform::anim::Tweens::Exchange(previousTweens_);
}

bool PlayLobby::WaitsForStart() const {
    lobby::RobbyScreen* screen = Screen();
    if (!screen || leaving_ || !screen->Controller().IsEntered()) return false;
    lobby::RobbyMain* main = screen->MainPage();
    return main && main->IsShown() && !main->StartButton().IsStarting() && !visit_->map->IsClaiming();
}

std::string PlayLobby::WaitLine() const {
    if (!WaitsForStart()) return {};
    std::string line = "lobby start" + ScreenPlaceOf(&Screen()->MainPage()->StartButtonObject());
    // What the header's counters hold (the balances they count to).
    for (const lobby::CurrencyView* counter : Screen()->CounterViews()) line += " " + counter->codeName + "=" + std::to_string(counter->ActualValue());
    return line;
}

bool PlayLobby::PressStart() {
    if (!WaitsForStart()) return false;
    lobby::LobbyMapController& map = *visit_->map;
    lobby::RobbyMain& main = *Screen()->MainPage();
    if (map.TryFocusUnclaimed()) {
        if (lobby::LobbyMapView* view = main.MapView()) view->TapMarker(map.FocusedIndex());
        return false;
    }
    core::TaskExtensions::FireAndLog(main.StartButton().OnClickGameStart());
    return true;
}

}  // namespace cb::app
