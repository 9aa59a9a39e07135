#include "app/PlayCommand.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "app/GameAudio.h"
#include "managers/sound/SoundManager.h"
#include "platform/audio/IAudioBackend.h"
#include "platform/render/SdlLibraries.h"
#include "platform/io/CurlWebRequests.h"
#include "managers/userdata/UserDataManager.h"
#include "platform/async/CompletionSource.h"
#include "net/api/manager/NetClientManager.h"
#include "session/auth/AuthHandler.h"
#include "session/gate/NetGate.h"
#include "app/AppReboot.h"
#include "app/BootTables.h"
#include "text/language/ExtensionLocalization.h"
#include "tables/manager/SpecDataManager.h"
#include "tables/schema/SpecTables.h"
#include "session/clock/ServerClockHost.h"
#include "app/GameBootstrap.h"
#include "app/GateWindowViews.h"
#include "app/LocalServer.h"
#include "app/OnlineBoot.h"
#include "app/TitleController.h"
#include "app/TitleEntry.h"
#include "app/TitleFailurePopups.h"
#include "session/sync/PlayerDataSyncHandler.h"
#include "app/InGameLifetimeScope.h"
#include "app/LifetimeScopes.h"
#include "app/LogLanguage.h"
#include "app/PackagedIcons.h"
#include "app/PlayInputLog.h"
#include "app/PlayLobby.h"
#include "app/PlayScenes.h"
#include "app/PlayManagers.h"
#include "app/BootLoader.h"
#include "app/ManagerBootSteps.h"
#include "managerobject/Managers.h"
#include "core/routines/TaskExtensions.h"
#include "platform/async/ExceptionText.h"
#include "platform/async/OperationCanceledException.h"
#include "app/RenderCommand.h"
#include "app/RunResultScreens.h"
#include "app/RunSession.h"
#include "app/RunSimulateCommand.h"
#include "app/ShippedTables.h"
#include "app/UiStartup.h"
#include "battle/autodrive/AutoPlayController.h"
#include "catalog/lookup/SpecManager.h"
#include "ingame/card/CardPrefabComponents.h"
#include "ingame/card/CardView.h"
#include "catalog/lookup/SpecLookup.h"
#include "domain/creature/Buddy.h"
#include "ingame/picks/GameCasePorts.h"
#include "ingame/rooms/CardEditCases.h"
#include "ingame/rooms/UIBuddyCardView.h"
#include "ingame/rooms/UIMysteryChoicePanel.h"
#include "ingame/rewards/UICardObtain.h"
#include "ingame/rewards/UIManaUp.h"
#include "ingame/picks/PicksPrefabComponents.h"
#include "ingame/picks/UICardSelect.h"
#include "ingame/scene/InGamePopups.h"
#include "domain/config/InGameLocationConfig.h"
#include "domain/dungeon/RoomIconConfig.h"
#include "ingame/card/CardPrefabComponents.h"
#include "ingame/hand/AutoPlayView.h"
#include "ingame/hand/AutoTurnView.h"
#include "ingame/hand/HandPilesView.h"
#include "ingame/hand/HandSelectPanel.h"
#include "ingame/hand/CardInsertStage.h"
#include "ingame/hand/HandZoneView.h"
#include "ingame/hand/TurnEndQuestion.h"
#include "ingame/hand/SceneCreaturePoints.h"
#include "ingame/hud/BattleHud.h"
#include "ingame/hud/BattleIntroSpawner.h"
#include "ingame/hud/UIDescription.h"
#include "ingame/hud/UIFloorProgress.h"
#include "ingame/hud/UIInGameSpecialView.h"
#include "ingame/hud/UISpecialStack.h"
#include "ingame/hud/UIRelicView.h"
#include "ingame/map/PathFindPoint.h"
#include "ingame/map/UIProceduralMap.h"
#include "ingame/picks/SelectCard.h"
#include "ingame/result/UIInGameResult.h"
#include "ingame/result/UIResultBase.h"
#include "ingame/result/UITryAgain.h"
#include "ingame/rooms/EventRoom.h"
#include "domain/dungeon/MapNode.h"
#include "domain/dungeon/ProceduralMapSession.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "run/rooms/BootySession.h"
#include "run/rooms/CardEditSession.h"
#include "run/rooms/ShopSession.h"
#include "ui/framework/UIWidgets.h"
#include "ingame/rewards/UIBooty.h"
#include "ingame/shop/UIGameShop.h"
#include "ingame/rewards/UICardView.h"
#include "services/contracts/EconomyServices.h"
#include "services/locator/GameServices.h"
#include "ingame/hud/HudPrefabComponents.h"
#include "ui/framework/UIProloguePlayer.h"
#include "ingame/scene/BehavioralProphesy.h"
#include "ingame/scene/InGameSceneView.h"
#include "ingame/scene/StageOverlay.h"
#include "ingame/stage/BattleCameraView.h"
#include "ingame/stage/StageEffects.h"
#include "managers/time/TimeManager.h"
#include "managers/assets/PackagedContent.h"
#include "managers/atlas/AtlasManager.h"
#include "platform/anim/Camera.h"
#include "platform/assets/Prefab.h"
#include "platform/base/Log.h"
#include "platform/device/DesktopNotificationCenter.h"
#include "platform/device/DesktopScreen.h"
#include "managers/push/LocalPush.h"
#include "platform/di/Container.h"
#include "platform/engine/Engine.h"
#include "platform/engine/PosixFileSystem.h"
#include "platform/engine/World.h"
#include "run/context/HeadlessBattleContext.h"
#include "managers/atlas/AtlasManager.h"
#include "platform/loop/FrameLoop.h"
#include "platform/render/Fonts.h"
#include "platform/render/Screenshot.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/window/DesktopShell.h"
#include "profile/currency/ICurrencyChangeSource.h"
#include "run/context/HeadlessBattleContext.h"
#include "run/controller/ServiceRunSaveStore.h"
#include "run/rooms/RunSeams.h"
#include "app/OnlineRunServices.h"
#include "managers/config/IODatabaseManager.h"
#include "player/user/PendingRewardItem.h"
#include "player/user/UserDungeonProgressData.h"
#include "tables/behavior/BehaviorTypeRegistry.h"
#include "run/controller/GameSequenceState.h"
#include "run/controller/RunController.h"
#include "run/data/GameUserData.h"
#include "run/data/GameUserRuntime.h"
#include "run/data/IRunPlayerRecords.h"
#include "run/data/InGameCurrencyChangeSource.h"
#include "run/data/SeededRandomSource.h"
#include "run/scene/InGameController.h"
#include "ui/framework/IUIService.h"
#include "ui/framework/PrefabComponents.h"
#include "ui/framework/PrefabDocumentAssets.h"
#include "ui/framework/UIManager.h"
#include "ui/framework/YesNoToggleMessage.h"

namespace cb::app {
namespace {

constexpr const char* kSceneAddress = "Common/InGame";
// The reference resolution the scene is laid out in.
constexpr float kReferenceWidth = 1080.0f;
constexpr float kReferenceHeight = 2160.0f;
// The window's pictures per second, and the game's frames per second of game time.
constexpr int kPicturesPerSecond = 60;
constexpr int kMaxFrameRate = 1000;
// How long the program waits at its end for the run's last save to reach the server.
constexpr int kSaveFlushSeconds = 10;

struct PlayRequest {
    std::optional<int32_t> Seed;
    bool Auto = false;
    bool Exit = false;
    float Speed = 1.0f;
    platform::window::WindowSize Size{};
    bool Resume = false;
    std::optional<std::filesystem::path> Screenshot;
    std::optional<std::filesystem::path> Screenshots;
    std::optional<std::string> Server;
};

PlayRequest ReadPlayRequest(const std::vector<std::string>& args) {
    PlayRequest request;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--seed") {
            request.Seed = WholeNumberArgument("--seed", OptionValue(args, i, "a seed"));
        } else if (a == "--auto") {
            request.Auto = true;
        } else if (a == "--exit") {
            request.Exit = true;
        } else if (a == "--resume") {
            request.Resume = true;
        } else if (a == "--speed") {
            const std::string& text = OptionValue(args, i, "a speed");
            float speed = 0;
            const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), speed);
            if (ec != std::errc{} || end != text.data() + text.size() || !std::isfinite(speed) || !(speed > 0.0f) || speed > 1000.0f)
                throw UsageError("--speed: '" + text + "' is not a number above 0 and at most 1000");
            request.Speed = speed;
        } else if (a == "--size") {
            const std::string& text = OptionValue(args, i, "WxH");
            auto size = platform::window::ParseWindowSize(text);
            if (!size.Ok()) throw UsageError("--size: " + size.Error);
            request.Size = size.Value;
        } else if (a == "--server") {
            const std::string& url = OptionValue(args, i, "an address");
            if (!url.starts_with("https://")) throw UsageError("--server: '" + url + "' is not an https:// address");
            request.Server = url;
        } else if (a == "--screenshot") {
            request.Screenshot = std::filesystem::path(OptionValue(args, i, "a file"));
        } else if (a == "--screenshots") {
            request.Screenshots = std::filesystem::path(OptionValue(args, i, "a folder"));
        } else {
            throw UsageError((a.starts_with("-") ? "unknown option '" : "unexpected argument '") + a + "'");
        }
    }
    return request;
}

// The scene's camera: the world pass draws through it (the creatures' placeholders are on the
// scene's canvases until the art issue gives them sprites).
void AddCamera(platform::engine::GameObject& scene) {
    platform::engine::GameObject* eye = ingame::FindPath(scene, "Camera");
    if (!eye) return;
    eye->GetTransform().SetPosition({0, 0, -10});
    auto& camera = eye->AddComponent<platform::anim::OrthographicCamera>();
    camera.SetScreenSize({kReferenceWidth, kReferenceHeight});
}

// The window's frames on the real clock with the game clock `speed` times faster: every frame's
// game time (scaled and unscaled alike: the buddies' pacing and the entry watchdog count
// unscaled seconds) is the real time it took times the speed, and frames come `speed` times as
// often (up to the loop's limit), so the game sees frames of its usual length and work that
// waits frames keeps up too. The window draws at most kPicturesPerSecond of them a second.
// Realtime waits stay on the real clock. The run is the same at any pace.
void RunWindowFrames(platform::window::DesktopShell& window, platform::loop::FrameLoop& frames, float speed) {
    using Clock = std::chrono::steady_clock;
    const double rate = std::min<double>(kMaxFrameRate, kPicturesPerSecond * std::max(1.0f, speed));
    frames.SetTargetFrameRate(static_cast<int>(rate));
    const auto frameInterval = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / rate));
    const auto pictureInterval = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / kPicturesPerSecond));
    // Real time goes on from where the loop's frames left it (the chapter maps load first).
    const double realStart = frames.Time().RealTime;
    const Clock::time_point start = Clock::now();
    Clock::time_point last = start, lastPicture{}, next = start;
    while (!frames.HasQuit()) {
        window.PumpEvents();
        const Clock::time_point now = Clock::now();
        const double took = std::chrono::duration<double>(now - last).count();
        last = now;
        if (!frames.RunFrame(took * speed, realStart + std::chrono::duration<double>(now - start).count())) break;
        if (now - lastPicture >= pictureInterval || frames.IsQuitRequested()) {
            lastPicture = now;
            window.DrawFrame();
        }
        // A late frame restarts the schedule from itself rather than catching up in a burst.
        next = std::max(next + frameInterval, Clock::now());
        std::this_thread::sleep_until(next);
    }
}


// The first object named `name` under `root`, depth first.
platform::engine::GameObject* FindNamed(platform::engine::GameObject& root, std::string_view name) {
    if (root.Name() == name) return &root;
    for (int i = 0; i < root.ChildCount(); ++i)
        if (platform::engine::GameObject* found = FindNamed(*root.Child(i), name)) return found;
    return nullptr;
}

const char* EditKindName(run::CardEditKind kind) {
    switch (kind) {
        case run::CardEditKind::Enhance: return "enhance";
        case run::CardEditKind::Remove: return "remove";
        case run::CardEditKind::Change: return "change";
        case run::CardEditKind::ChangeCost: return "cost";
        case run::CardEditKind::ChangeKeyword: return "keyword";
    }
    return "other";
}

// What one run's scene holds: made when the game changes to the run (the scene document, its
// scope, the views and screens over the run, the run itself) and destroyed when the game
// changes away, so a later run starts from a scene of its own.
struct PlayRunScene {
    // The run's number in this program (0 first) and what it is played with.
    int32_t index = 0;
    RunParams params;
    // The buddies' rolls of a person's run, seeded with the run.
    std::optional<run::SeededRandomSource> buddyRolls;
    // The objects the scene added to the world (its document's root and its screens).
    std::vector<platform::engine::Ref<platform::engine::GameObject>> objects;
    std::unique_ptr<platform::di::Container> scope;
    run::InGameController* controller = nullptr;
    std::unique_ptr<PlayedRun> played;
    ingame::UICardSelect* pickPopup = nullptr;
    std::unique_ptr<ingame::GameCasePorts> picks;
    ingame::UICardView* editViewer = nullptr;
    ingame::UICardEditPopup* editPopup = nullptr;
    std::unique_ptr<ingame::CardEditPorts> edits;
    ingame::UIBuddyCardView* buddyReveal = nullptr;
    std::unique_ptr<ingame::BuddyRevealFx> buddyFx;
    ingame::UICardObtain* obtainPopup = nullptr;
    ingame::BattleHud* hud = nullptr;
    ingame::BattleStageView* stage = nullptr;
    ingame::HandZoneView* handView = nullptr;
    // With --verbose: where the window waits for input and what it shows then.
    std::unique_ptr<PlayInputLog> inputLog;
    std::optional<domain::InGameLocationConfig> location;
    std::optional<domain::RoomIconConfig> roomIcons;
    ingame::UIProceduralMap* runMap = nullptr;
    ingame::UIBooty* rewardScreen = nullptr;
    ingame::UIGameShop* shopScreen = nullptr;
    ingame::UIMysteryChoicePanel* mysteryPanel = nullptr;
    std::optional<ingame::SceneCreaturePoints> creaturePoints;
    std::optional<ingame::BattleIntroSpawner> battleIntro;
    // The buddies' deck copies the reveal's deck button shows.
    std::vector<std::unique_ptr<domain::Card>> buddyDeckCards;
    std::optional<RunResultScreens> resultScreens;
    std::optional<run::RecordingResultPresenter> autoResult;
    ingame::AutoPlayView* autoToggle = nullptr;
    // Its result screens were left (or the bot took its result): the lobby comes next.
    bool left = false;
};

// Canvases made after the window opened are laid out on the reference screen too.
void LayOutOnReferenceScreen(platform::engine::World& world) {
    std::vector<platform::ui::Canvas*> canvases;
    platform::ui::Canvas::SortingCanvases(world, canvases);
    for (platform::ui::Canvas* canvas : canvases)
        if (canvas->IsRootCanvas()) canvas->SetScreenSize({kReferenceWidth, kReferenceHeight});
}

// A scene change started without waiting: a failure (other than a cancellation at the program's
// end) is handed to `failed` with its description.
platform::async::Task<void> ChangeSceneOrSay(managers::ISceneService& scenes, managers::SceneType target, std::function<void(const std::string&)> failed) {
    std::exception_ptr failure;
    try {
        co_await scenes.LoadSceneAsync(target);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure && !platform::async::IsCancellation(failure) && failed) failed(platform::async::DescribeException(failure));
}

}  // namespace

std::optional<std::string> NoDisplayReason() {
    if (const char* driver = std::getenv("SDL_VIDEODRIVER"); driver && std::string_view(driver) == "dummy")
        return std::string("SDL_VIDEODRIVER is dummy");
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((!x || !*x) && (!wayland || !*wayland)) return std::string("neither DISPLAY nor WAYLAND_DISPLAY is set");
    return std::nullopt;
}

int PlayCommand(const CommandLine& line, std::ostream& out, std::ostream& err) {
    const PlayRequest request = ReadPlayRequest(line.Args);
    const int32_t seed = request.Seed.value_or(line.ClockSeed);
    if (const auto reason = NoDisplayReason()) {
        err << "cardbattle play: no display (" << *reason << "); play the run headless with `" << ReplayCommand(seed, line.Options.Language)
            << "`\n";
        return kExitUsage;
    }
    // SDL is opened by name, not linked: a machine without it can still simulate, and play says
    // so before starting the backend and building the scene it could not show.
    if (const auto& sdl = platform::render::SdlLibrary(); !sdl.Ok()) {
        err << "cardbattle play: SDL does not load (" << sdl.Error << "); play the run headless with `" << ReplayCommand(seed, line.Options.Language)
            << "`\n";
        return kExitUsage;
    }
    const auto opened = std::chrono::steady_clock::now();
    // The local backend starts while the program loads its tables and builds its scene.
    std::unique_ptr<LocalServer> localServer;
    if (!request.Server) {
        const std::filesystem::path serverFolder =
            (line.Options.Data ? *line.Options.Data : DefaultDataFolder().value_or(".")) / "server";
        auto launched = LocalServer::Launch(LocalServer::DefaultProgram(), serverFolder);
        if (!launched.Ok()) {
            err << "cardbattle play: the local server cannot start: " << launched.Error << "\n";
            return kExitFailure;
        }
        localServer = std::move(launched.Value);
    }
    int code = 0;
    const auto loaded = ShippedTables::Open(line.Options, err, code);
    if (!loaded) return code;
    // The tables a server sent on an earlier start (the device's runtime cache) when newer than
    // the shipped ones; the boot brings them up to the server's version.
    const std::filesystem::path dataFolder = line.Options.Data ? *line.Options.Data : DefaultDataFolder().value_or(".");
    BootTables bootTables(*loaded, dataFolder);
    if (!bootTables.LoadLatest()) {
        err << "cardbattle play: the tables do not load\n";
        return kExitFailure;
    }
    // The run's inputs point into the tables in force now: a newer version the boot loads must
    // not free them under the run.
    const std::shared_ptr<const tables::SpecTables> startTables = loaded->Service().Spec()->Tables();
    // The creatures' names in the language asked for.
    const std::unique_ptr<LogLanguage> language = LogLanguage::Bind(*loaded, line.Options.Language, err);
    if (!language) return kExitFailure;
    catalog::SpecLookup& lookup = *loaded->Service().Lookup();
    const auto inputs = LoadRunInputs(lookup, line.Options.Package, err);
    if (!inputs) return kExitFailure;
    RegisterRunBehaviors();
    RunWorld runs(lookup, *inputs);
    if (!runs.PrimeChapterGraphs()) {
        err << "cardbattle: the campaign's chapter maps do not load\n";
        return kExitFailure;
    }
    platform::loop::FrameLoop& frames = runs.Frames();

    // The ledger's journal lives in the data folder; the run's save in the player's profile on
    // the server, so closing the window keeps it there.
    platform::engine::PosixFileSystem files;
    // The configuration assets the run services read (the campaign's entry cost).
    managers::IODatabaseManager configs(tables::BehaviorTypeRegistry::Shared(), [&lookup] { return &lookup; });
    managers::PackagedContent configDocuments(line.Options.Package);
    configs.Construct(&configDocuments);
    (void)configs.LoadAllConfigsAsync();

    // The title's boot: against the backend asked for, or against the local one started for
    // this play over a data folder beside the player's (stopped when the program leaves).
    OnlineBootSettings onlineSettings;
    if (request.Server) {
        onlineSettings.ServerUrl = *request.Server;
    } else {
        if (const Result<void> ready = localServer->WaitReady(); !ready.Ok()) {
            err << "cardbattle play: the local server cannot start: " << ready.Error << "\n";
            return kExitFailure;
        }
        onlineSettings.ServerUrl = localServer->BaseUrl();
        onlineSettings.CertificatePath = localServer->CertificatePath().string();
    }
    onlineSettings.AppVersion = loaded->AppVersion();
    onlineSettings.DeviceId = OnlineBoot::DeviceIdOf(loaded->Preferences());
    // The world every scene lives in, and the manager object in it for the program's life: the
    // root scope registers its managers and player records, and the boot loads these records.
    platform::engine::World world;
    InstallUiStartupHooks(world);
    platform::engine::Engine engine(frames, world);
    platform::device::DesktopScreen screen;
    screen.SetSize(static_cast<int32_t>(kReferenceWidth), static_cast<int32_t>(kReferenceHeight));
    PlayManagers::Parts managerParts;
    managerParts.World = &world;
    managerParts.Loop = &frames;
    managerParts.Files = &files;
    managerParts.Package = line.Options.Package;
    managerParts.DataFolder = dataFolder;
    managerParts.Preferences = &loaded->Preferences();
    managerParts.Screen = &screen;
    managerParts.Tables = &loaded->Service();
    managerParts.DrawSeed = static_cast<uint64_t>(static_cast<uint32_t>(line.ClockSeed));
    auto startedManagers = PlayManagers::Start(managerParts);
    if (!startedManagers.Ok()) {
        err << "cardbattle play: " << startedManagers.Error << "\n";
        return kExitFailure;
    }
    const std::unique_ptr<PlayManagers> programManagers = std::move(startedManagers.Value);
    managerobject::Managers& managerObject = programManagers->Object();
    managers::UserDataManager& userData = managerObject.UserDataInstance();
    OnlineBoot online(onlineSettings, userData, loaded->Preferences());
    // The tables and the language table the boot brings up to the server's versions, kept in the
    // data folder's runtime cache for the next start.
    online.BindTables(bootTables.Tables());
    session::NetGatePorts gatePorts;
    gatePorts.Backend = &online.GateBackend();
    gatePorts.MonotonicSeconds = [&frames] { return frames.Time().RealTime; };
    session::NetGate::ResetStatics();
    session::NetGate::BindPorts(std::move(gatePorts));
    struct UnbindGate {
        ~UnbindGate() {
            session::NetGate::ResetStatics();
            session::NetGate::BindPorts({});
        }
    } unbindGate;
    // The boot's local steps over the manager object, its server steps over the backend.
    BootSteps bootSteps = online.Steps();
    ManagerBootSteps::Fill(bootSteps, managerObject);
    // The configuration assets are documents of the package folder, which its content catalog
    // does not address: the program's own configuration service read them there before anything
    // else started. The boot does not read them again: a reload makes new configuration objects
    // and frees those the lobby and the run already point at, and the read-only package holds
    // nothing newer.
    bootSteps.PreloadDatabase = [](BootProgress progress) -> platform::async::Task<void> {
        if (progress) progress(1.0f, text::LocalizeOrValue("Code.IODatabase.Complete", "로드 완료"));
        co_return;
    };
    // The scenes' scopes carry no overlay configuration (the long-press ring, the bubbles), so
    // the overlay preloads would only report references that are not wired.
    bootSteps.StartOverlayPreloads = nullptr;
    // The server clock's host lives in the scene's world, made below.
    std::function<void()> spawnClockHost;
    bootSteps.StartClient = [start = std::move(bootSteps.StartClient), &spawnClockHost] {
        if (start) start();
        if (spawnClockHost) spawnClockHost();
    };
    // The run services live in the root scope, which the title's scope builds before the boot
    // runs; the boot's ledger and campaign steps reach them there.
    const auto runServices = []() -> OnlineRunServices& { return RootLifetimeScope::GetOrCreate().Container().Resolve<OnlineRunServices>(); };
    // The program's first scene is a run of the sample campaign: a new one unless --resume.
    OnlineRunServices::FillBootSteps(bootSteps, runServices, std::string(inputs->Row->CampaignCodeName.view()), !request.Resume);
    bootSteps.OnReady = [ready = std::move(bootSteps.OnReady), opened] {
        if (ready) ready();
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - opened).count();
        log::Info("[play] boot ready " + std::to_string(static_cast<int>(ms)) + " ms after the program's start");
    };
    GameBootstrap boot(std::move(bootSteps));
    const auto pollWeb = frames.Subscribe(platform::loop::Phase::Update, [&online](const FrameTime&) { online.Web().Poll(); });
    // What every run of this program is played with; each run's scene adds its own views and seed.
    RunParams params;
    // The first run is the one `simulate --runs 1 --seed S` plays (its seed also seeds the run
    // services' rewards).
    params.Seed = SimulatedRunSeed(seed, 0);
    // The run's save on the server, over the profile the boot loaded (made with the run).
    std::optional<run::ServiceRunSaveStore> saves;
    // Leaving the program waits for the run's last write to the server (a save, or its delete
    // when the result is left), since the loop's quit ends every task still waiting; a write that
    // takes longer than kSaveFlushSeconds is given up, saying so.
    std::optional<double> leaveAskedAt;
    const auto leave = [&leaveAskedAt, &frames] {
        if (!leaveAskedAt) leaveAskedAt = frames.Time().RealTime;
    };
    const auto leaveOnceSaved = frames.Subscribe(platform::loop::Phase::LateUpdate, [&](const FrameTime& time) {
        if (!leaveAskedAt || frames.IsQuitRequested()) return;
        const bool idle = !saves || saves->Idle();
        if (!idle && time.RealTime - *leaveAskedAt < kSaveFlushSeconds) return;
        if (!idle) err << "cardbattle play: the run's last save did not reach the server in " << kSaveFlushSeconds << " s\n";
        frames.RequestQuit();
    });
    params.FreshRestart = !request.Resume;

    // The scene: its document, the popups' service and the window's events over one world.
    for (const std::string& why : ui::RegisterUiPrefabComponents()) err << "play: " << why << "\n";
    for (const std::string& why : ingame::RegisterCardPrefabComponents()) err << "play: " << why << "\n";
    for (const std::string& why : ingame::RegisterHudPrefabComponents()) err << "play: " << why << "\n";
    for (const std::string& why : ingame::RegisterPicksPrefabComponents()) err << "play: " << why << "\n";
    // The local reminders the ready boot schedules: the desktop has no notification centre, so
    // its stand-in logs what the game asks of one.
    platform::device::DesktopNotificationCenter notifications;
    managers::LocalPush::ResetStatics();
    managers::LocalPush::BindPorts({&notifications, &loaded->Preferences(), &world, {}});
    spawnClockHost = [&world] { session::ServerClockHost::Spawn(world); };
    struct UnbindLocalPush {
        ~UnbindLocalPush() {
            managers::LocalPush::ResetStatics();
            managers::LocalPush::BindPorts({});
        }
    } unbindLocalPush;
    const managers::PackagedContent documents(line.Options.Package);
    const std::map<std::string, std::string> texts = ReadLanguageTexts(line.Options.Package, std::string(LanguageLocale(line.Options.Language)));
    const auto text = [&texts](const std::string& key) -> std::optional<std::string> {
        const auto it = texts.find(key);
        if (it == texts.end()) return std::nullopt;
        return it->second;
    };
    platform::assets::PrefabContext context;
    context.load = [&](const std::string& address) { return documents.ReadDocument(address); };
    context.screen = &screen;
    context.text = text;
    ui::PrefabDocumentAssets popupDocuments(world, context.load, &screen, text);
    ui::UIManager popups(world, popupDocuments, [&](std::string address) -> platform::async::Task<bool> {
        co_return documents.Resolve(address).has_value();
    });
    ui::UIServiceAccess::Bind(&popups);
    struct UnbindPopupService {
        ~UnbindPopupService() { ui::UIServiceAccess::Reset(); }
    } unbindPopups;
    // The gate's views in the window: the reconnect overlay while the server is away, and the
    // kick's popup, after which the reboot throws the signed-in session away and shows the title.
    GateWindowViews gateViews(world, context, &popups);
    struct RebootPort final : session::IAppReboot {
        platform::async::Task<void> ToTitleAsync() override { return AppReboot::ToTitleAsync(); }
    } gateReboot;
    // The reboot changes to the title through the program's scenes (made below); its teardown
    // is the locator's shutdown, whose steps are bound with the scenes.
    PlayScenes* programScenes = nullptr;
    AppReboot::ResetStatics();
    AppReboot::BindPorts({[&programScenes]() -> managers::ISceneService* { return programScenes; }, [] { services::GameServices::Shutdown(); }});
    struct UnbindReboot {
        ~UnbindReboot() { AppReboot::ResetStatics(); }
    } unbindReboot;
    {
        session::NetGatePorts ports = session::NetGate::Ports();
        ports.Views = &gateViews;
        ports.Reboot = &gateReboot;
        session::NetGate::BindPorts(std::move(ports));
    }
    struct ForgetGateViews {
        ~ForgetGateViews() {
            session::NetGatePorts ports = session::NetGate::Ports();
            ports.Views = nullptr;
            ports.Reboot = nullptr;
            session::NetGate::BindPorts(std::move(ports));
        }
    } forgetGateViews;
    // A popup exists when its document is in one of the popup groups, as the service looks.
    const auto popupExists = [&documents](std::string_view key) {
        for (const std::string& prefix : ui::UIManager::PopupGroupPrefixes())
            if (documents.Resolve(prefix + "/" + std::string(key))) return true;
        return false;
    };
    ingame::InGamePopups buttonPopups(popups, popupExists, text);
    // The game's sound: the run's music and the battles' and the UI's effects, at the player's
    // saved volumes. The run plays the same with or without it.
    const std::unique_ptr<GameAudio> audio = GameAudio::Open(GameAudio::MixerBackend(), line.Options.Package, loaded->Preferences(), frames, &popups);
    params.Sound = &audio->Sound();
    // The prologue's video files ship in the package folder.
    ui::UIProloguePlayer::PackageFolder::Bind(line.Options.Package);
    struct UnbindPrologueFolder {
        ~UnbindPrologueFolder() { ui::UIProloguePlayer::PackageFolder::Reset(); }
    } unbindPrologueFolder;

    // The icons the battles and the HUD ask for (the enemies' intents, buffs, relics), from the
    // atlases the package ships, read before the run starts so a battle's first frame has them.
    auto icons = PackagedIcons::Load(line.Options.Package);
    if (!icons.Ok()) {
        err << "cardbattle play: " << icons.Error << "\n";
        return kExitFailure;
    }
    const PackagedIcons::Binding iconPort(*icons.Value);

    // The window's pointer events, over whichever scene shows.
    platform::ui::EventSystem events(world);
    // Without --auto the player takes the run's cards on the card pick popup; every other
    // choice stays the bot's. Made before any run, so it outlives the runs' waits on it.
    managers::AtlasManager cardAtlas;
    cardAtlas.Construct(popupDocuments);
    const platform::assets::PrefabContext& prefabs = context;
    // The scopes: the root scope holds what lives for the signed-in session (until a reboot
    // disposes it; the next title's scope makes a new one), each scene's scope lives with its
    // scene. Every scene scope fills the service locator while it lives.
    const std::unique_ptr<services::IAdService> ads = MakeDesktopAdService(lookup);
    struct ForgetScopes {
        ~ForgetScopes() {
            services::GameServices::Clear();
            RootLifetimeScope::ResetStatics();
        }
    } forgetScopes;
    RootLifetimeScope::ResetStatics();
    RootLifetimeScope::BindConfiguration([&](platform::di::Container& root) {
        root.RegisterInstance<OnlineBoot>(online);
        root.RegisterInstance<IGameBootstrap>(boot);
        root.RegisterInstance<session::IGateViews>(gateViews);
        root.RegisterInstance<services::IAdService>(*ads);
        OnlineRunServicesPorts ports;
        ports.UserData = &userData;
        ports.Sync = &online.Sync();
        ports.Lookup = &lookup;
        ports.Configs = &configs;
        ports.Files = &files;
        ports.DataFolder = dataFolder;
        ports.TickCount = [&frames] { return static_cast<int32_t>(static_cast<int64_t>(frames.Time().RealTime * 1000.0)); };
        ports.RewardSeed = static_cast<uint64_t>(static_cast<uint32_t>(params.Seed));
        (void)OnlineRunServices::Register(root, std::make_unique<OnlineRunServices>(std::move(ports)));
    });

    // The program's scenes: the title, the lobby and the run, each made when the game changes to
    // it and destroyed when it changes away (PlayScenes.h).
    TitleController* titleNow = nullptr;
    // The boot scene's object until the first title replaces it.
    platform::engine::Ref<platform::engine::GameObject> bootRoot;
    platform::engine::Ref<platform::engine::GameObject> titleRoot;
    std::unique_ptr<SceneLifetimeScope> titleScope;
    // The lobby's visits (made anew with each root scope, whose run services they use).
    std::optional<PlayLobby> playLobby;
    std::unique_ptr<PlayRunScene> runScene;
    // A run scene destroyed this frame: its objects go at the frame's end, then it.
    std::unique_ptr<PlayRunScene> retiredRun;
    int64_t retiredAtFrame = 0;
    // The runs played to their end, in order, with their seeds.
    std::vector<std::pair<int32_t, RunOutcome>> finishedRuns;
    int32_t runsOpened = 0;
    // A change that fails leaves the program (nothing shows any more).
    const std::function<void(const std::string&)> changeFailed = [&err, &leave](const std::string& why) {
        err << "cardbattle play: " << why << "\n";
        leave();
    };
    std::function<Result<void>()> openTitle, openRun;
    std::function<void()> closeTitle, closeRun;
    PlayScenes scenes({{[&] {
                            Result<void> opened = openTitle();
                            // No title (the first one too): nothing can show any more.
                            if (!opened.Ok()) changeFailed(opened.Error);
                            return opened;
                        },
                        [&] { closeTitle(); }},
                       {[&] {
                            Result<void> opened = playLobby->Open();
                            LayOutOnReferenceScreen(world);
                            return opened;
                        },
                        [&] { playLobby->Close(); }},
                       {[&] { return openRun(); }, [&] { closeRun(); }}});
    programScenes = &scenes;
    struct ForgetScenes {
        PlayScenes*& scenes;
        ~ForgetScenes() { scenes = nullptr; }
    } forgetScenes{programScenes};
    // What a reboot throws away after the locator is emptied (the scene that showed is gone by
    // then): the root scope with its services, the boot's, the login's and the gate's state, the
    // backend client and the music. The next title's scope builds a new root scope and boots.
    {
        services::GameServices::RebootSteps steps;
        steps.DisposeRootScope = [] { RootLifetimeScope::DisposeForReboot(); };
        steps.ResetBoot = [] { GameBootstrap::ResetForReboot(); };
        steps.ResetLogin = [] { session::AuthHandler::ResetForReboot(); };
        steps.ResetGate = [] { session::NetGate::ResetForReboot(); };
        steps.ShutdownBackendClient = [] {
            if (net::api::NetClientManager::IsInstanceCreated()) net::api::NetClientManager::Instance().Shutdown();
        };
        steps.ResetSound = [&audio] { audio->Sound().ResetForReboot(); };
        services::GameServices::BindReboot(std::move(steps));
    }
    struct UnbindRebootSteps {
        ~UnbindRebootSteps() { services::GameServices::RebootPoint::Reset(); }
    } unbindRebootSteps;

    const auto makeLobby = [&] {
        OnlineRunServices& lobbyServices = runServices();
        PlayLobbyPorts ports;
        ports.World = &world;
        ports.Frames = &frames;
        ports.UserData = &userData;
        ports.Boot = &boot;
        ports.Dungeon = &lobbyServices.Dungeon();
        ports.Progress = &lobbyServices.Progress();
        ports.EntryConfig = configs.DungeonEntryConfig();
        ports.Popups = &popups;
        ports.Assets = &popupDocuments;
        ports.Atlas = icons.Value.get();
        ports.InjectPopupsFrom = [&popups](platform::di::Container* scope) { popups.Construct(scope); };
        ports.StartRun = [&scenes, &changeFailed] { ChangeSceneOrSay(scenes, managers::SceneType::InGame, changeFailed).Forget(); };
        playLobby.reset();
        playLobby.emplace(std::move(ports));
    };
    // The title over an empty screen until the boot is ready and the player touches (--auto: at
    // once); made again by every reboot, with a new scope over a new root scope and a new boot.
    openTitle = [&]() -> Result<void> {
        const platform::assets::PrefabBuild titleBuilt = platform::assets::BuildPrefab(world, "Title/Title", context);
        for (const platform::assets::PrefabError& e : titleBuilt.errors) err << e.Text() << "\n";
        if (!titleBuilt.Ok()) return Result<void>::Failure(ErrorKind::InvalidInput, "the title's document does not build");
        platform::engine::GameObject& root = *titleBuilt.root;
        if (auto* titleCanvas = root.GetComponent<platform::ui::Canvas>()) titleCanvas->SetSortingOrder(20000);
        TitleController& title = root.AddComponent<TitleController>();
        TitleController::Ports ports;
        ports.Boot = &boot;
        ports.DeltaTime = [&frames] { return frames.Time().DeltaTime; };
        ports.AutoStart = request.Auto;
        ports.AppVersion = loaded->AppVersion();
        // The first scene is chosen from the records the boot loaded: the title's choice of the run
        // is kept for a run the profile holds; otherwise the lobby comes, behind the prologue for
        // a player who never played, has no run saved and has not seen it. --auto has nobody to
        // watch it and passes it at once.
        // The run is saved in the profile only (none on the device).
        ReadTitleRecords(ports, userData, {});
        // The title's flow ends here: the change (and the prologue's cover) go on without it, as
        // the change destroys the title.
        ports.LoadScene = [&](managers::SceneType target, bool prologue) -> platform::async::Task<void> {
            // The run it resumes (a run saved in the profile, or settled with its result not yet
            // shown), else the lobby.
            const player::UserDungeonProgress& progress = userData.Get<player::UserDungeonProgressData>().Data();
            const bool resumeRun = target == managers::SceneType::InGame && (!progress.SaveBlob.empty() || progress.AwaitingResult);
            const managers::SceneType next = resumeRun ? managers::SceneType::InGame : managers::SceneType::Robby;
            if (!prologue || request.Auto) {
                ChangeSceneOrSay(scenes, next, changeFailed).Forget();
                return platform::async::Task<void>::CompletedTask();
            }
            PrologueCoverPorts cover;
            cover.Popups = &popups;
            cover.UserData = &userData;
            cover.Enter = [&scenes, &changeFailed, next] { ChangeSceneOrSay(scenes, next, changeFailed).Forget(); };
            cover.Save = [&online]() -> platform::async::Task<void> { (void)co_await online.Sync().SaveDirtyAsync({}); };
            core::TaskExtensions::FireAndLog(PlayPrologueCoverAsync(std::move(cover)));
            return platform::async::Task<void>::CompletedTask();
        };
        ports.ShowFailure = [&](BootstrapResult result) {
            err << "cardbattle play: the boot ended in " << BootstrapResultName(result) << " at its " << boot.FailedStep() << " step\n";
            if (request.Auto) {
                frames.RequestQuit();
                return platform::async::Task<void>::CompletedTask();
            }
            // The popups the result calls for (maintenance, blocked, the restore offer); their
            // retry is the reboot, which shows this title again with a new boot.
            return TitleFailurePopups::ShowAsync(result, boot, TitleFailurePopups::Defaults(&popups));
        };
        ports.OnTouchToStart = [opened] {
            const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - opened).count();
            log::Info("[play] touch to start " + std::to_string(static_cast<int>(ms)) + " ms after the program's start");
        };
        title.Construct(std::move(ports));
        // The first scene scope creates the root scope (again after a reboot).
        auto builtTitle = TitleLifetimeScope::Build(root);
        if (!builtTitle.Ok()) {
            world.Destroy(root);
            return Result<void>::Failure(builtTitle.Kind, builtTitle.Error);
        }
        titleScope = std::move(builtTitle.Value);
        if (platform::engine::GameObject* boot = bootRoot.Get()) world.Destroy(*boot);
        bootRoot = {};
        titleRoot = platform::engine::Ref<platform::engine::GameObject>(&root);
        titleNow = &title;
        makeLobby();
        LayOutOnReferenceScreen(world);
        return Result<void>::Success();
    };
    closeTitle = [&] {
        titleNow = nullptr;
        titleScope.reset();
        if (platform::engine::GameObject* root = titleRoot.Get()) world.Destroy(*root);
        titleRoot = {};
    };

    // The run's end, once its result screens are left: with --exit the program leaves; otherwise
    // the lobby comes back with the progress the run made (its start begins the next run), and
    // closing the window ends the program.
    const auto endOfRun = [&] {
        if (!runScene || runScene->left) return;
        runScene->left = true;
        if (request.Exit) {
            leave();
            return;
        }
        ChangeSceneOrSay(scenes, managers::SceneType::Robby, changeFailed).Forget();
    };
    // A run's scene: its document "Common/InGame", its controller and views, its scope and its
    // run (seeded like the run of the same number that `simulate --runs` plays).
    const auto buildRun = [&](PlayRunScene& R, platform::engine::GameObject& scene) -> Result<void> {
        run::InGameServices services;
        services.Popups = &buttonPopups;
        services.LeaveScene = leave;
        // The run scene is made once the boot has succeeded: it has nothing to wait for.
        // The sample player has cleared no chapter of the campaign yet.
        services.MaxClearedOrderIndex = [] { return 0; };
        services.SetUpRun = [&]() -> run::RunController* {
            // The boot has loaded the profile: the run settles through the server and saves there.
            OnlineRunServices& settlement = runServices();
            const player::UserDungeonProgress& progress = userData.Get<player::UserDungeonProgressData>().Data();
            const bool hasSave = !progress.SaveBlob.empty();
            if (request.Resume)
                out << (hasSave ? "play: resuming the run saved on the server\n" : "play: no saved run on the server: a new run starts\n");
            saves.emplace(settlement.Saves(), progress.SaveBlob);
            R.params.Saves = &*saves;
            R.params.Dungeon = &settlement.Dungeon();
            R.params.LobbyDungeon = &settlement.LobbyDungeon();
            R.params.ActiveLobbyDungeonCode = [&settlement] { return settlement.ActiveLobbyDungeonCode(); };
            R.params.AwaitingResult = progress.AwaitingResult;
            R.params.ResultIsSuccess = progress.ResultIsSuccess;
            R.params.ResultRewards = player::PendingRewardItem::ToList(progress.ResultRewards);
            R.played = runs.Prepare(R.params);
            if (!R.played->Started()) return nullptr;
            if (R.stage) {
                R.stage->Effects().BindLifetime(R.played->Controller().Context().Lifetime());
                R.stage->FollowCardPlays(R.played->Controller().Context().CardTable());
            }
            run::RunController& run = R.played->Controller();
            if (R.inputLog) R.inputLog->Follow(run);
            if (!request.Auto) {
                run::HeadlessBattleContext& context = run.Context();
                R.edits = std::make_unique<ingame::CardEditPorts>(*R.editViewer, *R.editPopup, context.CasePorts(), context.GameUserData(), &context,
                                                                R.params.Sound);
                R.buddyFx = std::make_unique<ingame::BuddyRevealFx>(*R.buddyReveal, context.CasePorts());
                R.picks = std::make_unique<ingame::GameCasePorts>(
                    popups,
                    [&, &context = context](ingame::UICardSelect& popup) {
                        popup.Construct(&popupDocuments, &cardAtlas, text);
                        popup.SetOfferSources(context.OfferSources());
                        R.pickPopup = &popup;
                    },
                    *R.edits, *R.buddyFx);
                context.SetPicker(R.picks.get());
                // The person sees what the run grants: the relic view to close, the mana-up animation,
                // the cards obtained. The grants are made before, as headless.
                ingame::GameCasePorts::Screens screens;
                screens.RelicPopups = &popups;
                screens.ManaUp = [&world, &prefabs](std::string_view address) -> Result<platform::engine::GameObject*> {
                    platform::assets::PrefabBuild made = platform::assets::BuildPrefab(world, std::string(address), prefabs);
                    if (!made.Ok()) return Result<platform::engine::GameObject*>::Failure(made.errors.front().Text());
                    // A canvas made after the window's start is laid out on the reference screen too.
                    if (auto* canvas = made.root->GetComponent<platform::ui::Canvas>()) canvas->SetScreenSize({kReferenceWidth, kReferenceHeight});
                    return Result<platform::engine::GameObject*>::Success(made.root);
                };
                screens.ManaUpRelease = [&world](platform::engine::GameObject& go) { world.Destroy(go); };
                screens.ManaUpSetup = [&audio](ingame::UIManaUp& animation) {
                    animation.SetSound([&audio](std::string_view sfx) { audio->Sound().PlaySFX(sfx); });
                };
                screens.CardObtain = R.obtainPopup;
                screens.CardContext = &context;
                R.picks->SetScreens(std::move(screens));
                context.SetRewardFx(R.picks.get());
            }
            auto built = InGameLifetimeScope::Build(RootLifetimeScope::GetOrCreate().Container(), scene, run);
            if (!built.Ok()) {
                log::Error(built.Error);
                return nullptr;
            }
            R.scope = std::move(built.Value);
            services::GameServices::Initialize(*R.scope);
            // The counters that subscribed before the run existed get its amounts now.
            if (auto* source = dynamic_cast<run::InGameCurrencyChangeSource*>(R.scope->TryResolve<profile::ICurrencyChangeSource>()))
                source->ReplayAll();
            if (R.hud) R.hud->Serve(run.Context());
            // What the card table toasts (a condition's failure, a refused turn end) shows in the hand.
            if (R.handView) R.handView->SetToasts(&run.Context().CardTablePrompt().Toasts);
            // The person answers the turn-end question; --auto never asks it.
            if (!request.Auto)
                run.Context().CardTablePrompt().Question = [&popups](platform::async::CancellationToken ct) {
                    return ingame::TurnEndQuestion::AskAsync(popups, std::move(ct));
                };
            return &run;
        };
        run::InGameController& controller = scene.AddComponent<run::InGameController>(std::move(services));
        R.controller = &controller;
        ingame::InGameSceneView& sceneView = scene.AddComponent<ingame::InGameSceneView>(controller);
        if (const std::string failed = sceneView.LoadMotions(context.load); !failed.empty()) {
            err << "cardbattle play: " << failed << "\n";
            return Result<void>::Failure(ErrorKind::InvalidInput, failed);
        }
        // A tap on an enemy's intent marker describes the move it shows.
        if (ingame::StageOverlay* overlay = sceneView.Overlay())
            overlay->Markers().SetOnTap([&popups, nextTurn = text(ingame::UIDescription::NextTurnKey).value_or(ingame::UIDescription::NextTurnKey)](
                                            ingame::BehavioralProphesy& marker) { ingame::UIDescription::OpenForMarker(popups, marker, nextTurn); });
        // The battles play their effects on the stage and shake its camera; the run decides as headless.
        R.stage = &scene.AddComponent<ingame::BattleStageView>(sceneView);
        R.stage->SetLoader(context.load);
        R.stage->SetTime(&runs.Time());
        // The stage placement asset: the camera's small-party shift and its world-space UI scale.
        if (const auto document = documents.ReadDocument(std::string("Common/") + std::string(domain::InGameLocationConfig::KEY))) {
            auto parsed = domain::InGameLocationConfig::FromJson(*document);
            if (!parsed.Ok()) {
                return Result<void>::Failure(ErrorKind::InvalidInput, parsed.Error);
            }
            R.location = std::move(parsed.Value);
            R.stage->Camera().SetLocationConfig(&*R.location);
        }
        R.params.EffectObjects = &R.stage->Effects();
        R.params.Camera = &R.stage->Camera();
        R.hud = &scene.AddComponent<ingame::BattleHud>();
        // The floor widget's dungeon icon comes from the built "UIIcon" atlas, as the map's room icons
        // come from theirs.
        R.hud->SetFloorIcons(ingame::UIFloorProgress::BuiltAtlasIcons(line.Options.Package.string()));
        // The person chooses the rooms on the run map; --auto leaves the choice to the seeded bot.
        // The map button shows the run's map either way.
        R.roomIcons = domain::RoomIconConfig::Load(line.Options.Package / "config" / "RoomIconConfig.json");
        ingame::UIProceduralMap& runMap = ingame::UIProceduralMap::Create(world, &*R.roomIcons);
        R.runMap = &runMap;
        if (!request.Auto) R.params.PathChooser = &runMap;
        buttonPopups.SetMapView([&runMap](run::RunController& run, platform::async::CancellationToken ct) { return runMap.ShowViewAsync(run, ct); });
        // The person takes each room's rewards on the reward screen; --auto leaves them to the bot.
        ingame::UIBooty& rewardScreen = ingame::UIBooty::Create(world);
        R.rewardScreen = &rewardScreen;
        if (!request.Auto)
            R.params.TakeRewards = [&rewardScreen](run::BootySession& session, domain::IBattleContext* context) {
                return rewardScreen.TakeAsync(session, context);
            };
        // The person buys in the shop rooms; --auto leaves them to the bot, which buys nothing.
        ingame::UIGameShop& shopScreen = ingame::UIGameShop::Create(world);
        R.shopScreen = &shopScreen;
        if (!request.Auto) R.params.Shop = &shopScreen;
        // The hand over the battle's card table: the person's cards, the aiming arrow, the turn end.
        R.creaturePoints.emplace(sceneView);
        const ingame::SceneCreaturePoints& creaturePoints = *R.creaturePoints;
        // The card faces' art from the shipped atlases.
        PackagedIcons& cardArt = *icons.Value;
        // A tap on a special card's stack that cannot generate shows the card in its popup.
        if (ingame::UISpecialStack* stacks = R.hud->SpecialStacks()) stacks->SetInfoPopup(&popups, &cardArt);
        // The person meets the run's first special card before the first battle; an auto-played run
        // has nobody to close it.
        if (!request.Auto)
            R.params.IntroduceSpecialCard = [&popups, &cardArt, stacks = R.hud->SpecialStacks()](domain::Card& card, platform::async::CancellationToken ct) {
                return ingame::UIInGameSpecialView::IntroduceAsync(popups, &cardArt, card, std::move(ct), stacks);
            };
        // Each battle room opens with its intro over the R.stage; the run does not wait on it.
        ingame::BattleIntroSpawner& battleIntro = R.battleIntro.emplace([&world, &context]() -> platform::engine::GameObject* {
            platform::assets::PrefabBuild made = platform::assets::BuildPrefab(world, std::string(ingame::BattleIntroSpawner::IntroRef), context);
            for (const platform::assets::PrefabError& e : made.errors) log::Error("[play] " + e.Text());
            if (made.root)
                if (auto* canvas = made.root->GetComponent<platform::ui::Canvas>()) canvas->SetScreenSize({kReferenceWidth, kReferenceHeight});
            return made.root;
        });
        R.params.BattleIntro = &battleIntro;
        // Every screen that shows cards builds its faces from the one card document.
        const auto makeCardFace = [&world, &context](platform::engine::GameObject& parent) -> platform::engine::GameObject* {
            platform::assets::PrefabBuild face = platform::assets::BuildPrefab(world, "Common/CardView", context, &parent);
            for (const platform::assets::PrefabError& e : face.errors) log::Error("[play] " + e.Text());
            return face.root;
        };
        // The deck button shows the run's deck with the hand's card faces.
        ingame::UICardView& deckView = ingame::UICardView::Create(
            world,
            makeCardFace,
            &cardArt);
        R.editViewer = &deckView;
        R.editPopup = &ingame::UICardEditPopup::Create(
            world,
            makeCardFace,
            &cardArt);
        // The cards a person's run obtains fly in here and into the draw pile.
        R.obtainPopup = &ingame::UICardObtain::Create(
            world,
            makeCardFace,
            &cardArt);
        R.buddyReveal = &ingame::UIBuddyCardView::Create(
            world,
            makeCardFace,
            &cardArt, R.params.Sound);
        // The deck button of a buddy's reveal: its starting deck at the player's tier, then what it
        // acquired in the run, each at the run's enhance level for it. The shown copies stay for the
        // program's life (a few cards each time), so no face outlives its card.
        R.buddyReveal->SetDeckViewer(&deckView, [&R](const domain::Buddy& buddy) {
            ingame::UIBuddyCardView::BuddyDeck deck;
            if (!R.played || !R.played->Started()) return deck;
            run::HeadlessBattleContext& run = R.played->Controller().Context();
            const run::GameUserData* data = run.GameUserData();
            catalog::SpecLookup* lookup = run.Lookup();
            if (!data || !lookup) return deck;
            const std::string code(buddy.CodeName());
            const run::IRunPlayerRecords* records = run.UserData();
            const int32_t tier = records ? records->OwnedBuddyTier(code).value_or(0) : 0;
            std::vector<std::string> codes = buddy.StartingDeck(tier);
            for (const std::string& acquired : data->GetBuddyAcquiredCards(code)) codes.push_back(acquired);
            for (const std::string& cardCode : codes) {
                const std::shared_ptr<const domain::Card> card = lookup->CardObject(cardCode);
                if (!card) continue;
                R.buddyDeckCards.push_back(card->Clone());
                deck.Cards.push_back(R.buddyDeckCards.back().get());
                deck.Enhances.push_back(data->Runtime().ResolveBuddyEnhance(card.get()));
            }
            return deck;
        });
        // The person plays the mystery rooms on the panel; --auto leaves them to the seeded bot.
        ingame::UIMysteryChoicePanel& mysteryPanel = ingame::UIMysteryChoicePanel::Create(world);
        R.mysteryPanel = &mysteryPanel;
        if (!request.Auto)
            R.params.MakeMysteryView = [&mysteryPanel, &R](int32_t) {
                return mysteryPanel.OpenRoom(R.played && R.played->Started() ? &R.played->Controller().Context() : nullptr);
            };
        buttonPopups.SetDeckView([&deckView](run::RunController& run, platform::async::CancellationToken ct) { return deckView.ShowDeckAsync(run, ct); });
        // The person answers the revive offer and leaves the result and its summary; --auto leaves
        // the run's end to the bots, as headless.
        // An auto-played run's result is taken by the bot, which leaves it at once (deleting the save);
        // the run has ended once its result step begins, but its settlement with the server is only
        // over once the result is shown.
        if (request.Auto) {
            R.autoResult.emplace([&saves] {
                if (saves) saves->Delete();
            });
            R.params.Results = &*R.autoResult;
        }
        if (!request.Auto) {
            RunResultWiring wiring;
            wiring.World = &world;
            wiring.Lookup = &lookup;
            wiring.Run = [&R]() -> run::RunController* { return R.played && R.played->Started() ? &R.played->Controller() : nullptr; };
            wiring.Ad = ads.get();
            wiring.Sound = &audio->Sound();
            wiring.DeleteSave = [&saves] {
                if (saves) saves->Delete();
            };
            wiring.Left = endOfRun;
            wiring.Popups = &popups;
            wiring.Preferences = &loaded->Preferences();
            // The defeat's hint icon is in the enemy behaviour atlas the package ships, which only the
            // packaged icons hold (the card atlas service loads no atlas in the window).
            wiring.Atlas = icons.Value.get();
            wiring.ShowDeck = [&deckView, &R](platform::async::CancellationToken ct) -> platform::async::Task<void> {
                if (!R.played || !R.played->Started()) co_return;
                (void)co_await deckView.ShowDeckAsync(R.played->Controller(), std::move(ct));
            };
            R.resultScreens.emplace(std::move(wiring));
            R.params.ReviveOffer = &R.resultScreens->ReviveOffer();
            R.params.Results = &R.resultScreens->Results();
        }
        if (platform::engine::GameObject* handArea = ingame::FindPath(scene, "UIRoot/HandArea")) {
            auto& hand = handArea->AddComponent<ingame::HandZoneView>(events, makeCardFace, &cardArt);
            R.handView = &hand;
            hand.SetTableSource([&R]() -> battle::UICardHands* {
                return R.played && R.played->Started() ? &R.played->Controller().Context().CardTable() : nullptr;
            });
            hand.SetCreaturePoints(&creaturePoints);
            auto table = [&R]() -> battle::UICardHands* {
                return R.played && R.played->Started() ? &R.played->Controller().Context().CardTable() : nullptr;
            };
            auto& piles = handArea->AddComponent<ingame::HandPilesView>(makeCardFace, &cardArt);
            piles.SetTableSource(table);
            // The cards a person's run obtains close into the draw pile the hand shows.
            if (R.obtainPopup) R.obtainPopup->SetDrawPileTarget(piles.Button(ingame::PileKind::Draw));
            handArea->AddComponent<ingame::AutoTurnView>(hand.TurnEndButton()).SetTableSource(table);
            // Inserted cards show on the centre stage before they enter their zone; the battle waits
            // for the show as it waits for the R.stage's effects, and decides as headless.
            auto& insertStage = handArea->AddComponent<ingame::CardInsertStage>(makeCardFace, &cardArt);
            insertStage.SetTableSource(table);
            hand.SetInsertStage(&insertStage);
            // The person chooses the hand cards a card effect asks for; --auto leaves it to the bot.
            if (!request.Auto) handArea->AddComponent<ingame::HandSelectPanel>(makeCardFace, &cardArt).SetTableSource(table);
            // The person may hand the hero's turns to the battle's own driver and take them back.
            if (!request.Auto) {
                auto& toggle = handArea->AddComponent<ingame::AutoPlayView>([&R]() -> battle::AutoPlayController* {
                    if (!R.played || !R.played->Started()) return nullptr;
                    return dynamic_cast<battle::AutoPlayController*>(R.played->Controller().Context().AutoPlay());
                });
                toggle.Open();
                R.autoToggle = &toggle;
            }
        }

        if (line.Options.Verbose) R.inputLog = std::make_unique<PlayInputLog>(frames, PlayInputLog::Views{R.handView, &creaturePoints, &runMap, &popups});
        return Result<void>::Success();
    };
    openRun = [&]() -> Result<void> {
        auto made = std::make_unique<PlayRunScene>();
        PlayRunScene& R = *made;
        R.index = runsOpened;
        R.params = params;
        R.params.Index = R.index;
        R.params.Seed = SimulatedRunSeed(seed, R.index);
        // Only the first run may resume the save; every later one was entered new by the lobby.
        R.params.FreshRestart = !request.Resume || R.index > 0;
        // Without --auto the person plays the hero's turns through the hand; the buddies' turns
        // stay auto-played (the driver, switched off, still drives every buddy turn).
        R.buddyRolls.emplace(R.params.Seed);
        if (!request.Auto) R.params.MakePlayer = PersonsBattleDriver(*R.buddyRolls, false);
        const std::vector<platform::engine::GameObject*> before = world.ActiveScene()->Roots();
        Result<void> built = Result<void>::Failure(ErrorKind::InvalidInput, "the run's scene document does not build");
        const platform::assets::PrefabBuild document = platform::assets::BuildPrefab(world, kSceneAddress, context);
        for (const platform::assets::PrefabError& e : document.errors) err << e.Text() << "\n";
        if (document.Ok()) {
            AddCamera(*document.root);
            built = buildRun(R, *document.root);
        }
        for (platform::engine::GameObject* root : world.ActiveScene()->Roots())
            if (std::find(before.begin(), before.end(), root) == before.end()) R.objects.emplace_back(root);
        if (!built.Ok()) {
            for (auto& object : R.objects)
                if (platform::engine::GameObject* go = object.Get()) world.Destroy(*go);
            return built;
        }
        LayOutOnReferenceScreen(world);
        runScene = std::move(made);
        ++runsOpened;
        return Result<void>::Success();
    };
    closeRun = [&] {
        if (!runScene) return;
        std::unique_ptr<PlayRunScene> closing = std::move(runScene);
        // Its outcome is kept for the summary the program prints when it leaves.
        if (closing->played && closing->played->Started())
            finishedRuns.emplace_back(closing->params.Seed, closing->played->Finish(closing->played->Ended()));
        closing->scope.reset();
        services::GameServices::Clear();
        popups.CloseAllPopup();
        for (auto& object : closing->objects)
            if (platform::engine::GameObject* go = object.Get()) world.Destroy(*go);
        // The objects go at the frame's end; what they point at (the run, its screens' sessions)
        // goes one frame later.
        retiredRun = std::move(closing);
        retiredAtFrame = frames.FrameCount();
    };
    const auto dropRetired = frames.Subscribe(platform::loop::Phase::Update, [&](const FrameTime&) {
        if (retiredRun && frames.FrameCount() > retiredAtFrame) retiredRun.reset();
    });
    // The program starts in a small boot scene whose loader changes to the title through the
    // program's scenes at the first frame; the title replaces it.
    {
        platform::engine::GameObject& boot = world.CreateGameObject("Boot");
        boot.AddComponent<BootLoader>(&scenes);
        bootRoot = platform::engine::Ref<platform::engine::GameObject>(&boot);
    }

    platform::render::Fonts fonts;
    platform::window::ShellOptions options;
    options.size = request.Size;
    options.contentDir = line.Options.Package.string();
    // The speed is the whole game clock's (RunWindowFrames), not only its scaled time.
    options.speed = 1.0f;
    options.frame.background = ingame::InGameSceneView::Background();
    auto shell = platform::window::DesktopShell::Open(frames, world, fonts, options);
    if (!shell.Ok()) {
        err << "cardbattle play: no window can open (" << shell.Error << "); play the run headless with `"
            << ReplayCommand(seed, line.Options.Language) << "`\n";
        return kExitUsage;
    }
    platform::window::DesktopShell& window = *shell.Value;
    window.SetEventSystem(&events);
    // The back key is the card pick's skip while that popup is up, else the run's back button;
    // the title and the lobby have none of their own yet.
    const Subscription back = window.SubscribeBack([&] {
        if (!runScene) return;
        if (runScene->pickPopup && popups.IsOpen(ingame::UICardSelect::Key)) runScene->pickPopup->OnBackKey();
        else if (runScene->controller) runScene->controller->OnClickBack();
    });
    out << "play: seed " << seed << ", in a " << request.Size.width << "x" << request.Size.height << " window"
        << (request.Auto ? ", auto-played" : "") << "\n";
    out.flush();
    // An auto-played run has ended once the bot took its result; a person's run ends when they
    // leave its summary (the result screens' wiring).
    const auto leaveAtEnd = frames.Subscribe(platform::loop::Phase::LateUpdate, [&](const FrameTime&) {
        if (!runScene) return;
        const PlayRunScene& R = *runScene;
        if (!R.resultScreens && R.played && R.played->Started() && R.played->Ended() && R.autoResult && R.autoResult->Presentations() > 0)
            endOfRun();
    });
    // --auto passes every lobby visit by itself: its start button is pressed once it takes a tap
    // (a ready milestone claimed first), once a visit, so runs follow one another until the window
    // closes or a start cannot enter (the entry cost cannot be paid: the lobby then waits). --exit
    // leaves at the first run's end. With --verbose the visit's line (its counters) is written
    // once before the press.
    int autoLinedVisit = 0, autoPressedVisit = 0;
    const auto autoStart = frames.Subscribe(platform::loop::Phase::LateUpdate, [&](const FrameTime&) {
        // A claim's reward popup or an offer over the lobby is closed first (the press closes it).
        if (!request.Auto || !playLobby || autoPressedVisit == playLobby->Visits() || playLobby->WaitLine().empty()) return;
        if (line.Options.Verbose && autoLinedVisit != playLobby->Visits() && playLobby->WaitsForStart()) {
            autoLinedVisit = playLobby->Visits();
            log::Info("[play] waits: " + playLobby->WaitLine());
        }
        if (playLobby->PressStart()) autoPressedVisit = playLobby->Visits();
    });
    // With --verbose, a person's run says which screen waits for a tap and where its buttons are
    // (a line each time that changes), so a driver outside the process can play it by real pointer
    // events without guessing at times. The lines only read the screens; the person decides.
    ingame::UIRelicView* openRelic = nullptr;
    ingame::UIInGameSpecialView* openSpecial = nullptr;
    ui::YesNoToggleMessage* openQuestion = nullptr;
    const Subscription openedPopups = popups.PopupOpened().Subscribe([&](ui::UIPopup& popup) {
        if (auto* relic = dynamic_cast<ingame::UIRelicView*>(&popup)) openRelic = relic;
        if (auto* special = dynamic_cast<ingame::UIInGameSpecialView*>(&popup)) openSpecial = special;
        if (auto* question = dynamic_cast<ui::YesNoToggleMessage*>(&popup)) openQuestion = question;
    });
    const auto whatWaits = [&]() -> std::string {
        // A tap anywhere skips the prologue's film.
        if (PrologueCovers(popups)) return "prologue skip@540,1080";
        if (titleNow) return titleNow->IsWaitingForTouch() ? "title touch@540,1080" : "";
        if (playLobby && playLobby->IsOpen()) return playLobby->WaitLine();
        if (!runScene) return "";
        PlayRunScene& R = *runScene;
        // A question over the screen (the turn end's, the result's leave) takes the taps first.
        if (openQuestion && popups.IsOpen(ui::YesNoToggleMessage::Key))
            return "question ok" + ScreenPlaceOf(ingame::FindPath(openQuestion->GetGameObject(), "Content/Ok"));
        if (openRelic && popups.IsOpen(ingame::UIRelicView::Key)) return "relic close" + ScreenPlaceOf(FindNamed(openRelic->GetGameObject(), "CloseButton"));
        if (R.obtainPopup && R.obtainPopup->Shown()) return R.obtainPopup->CloseInteractable() ? "obtain close" + ScreenPlaceOf(R.obtainPopup->CloseButton()) : "";
        if (R.buddyReveal && R.buddyReveal->Shown()) return R.buddyReveal->RevealDone() ? "buddy close" + ScreenPlaceOf(R.buddyReveal->ExitButton()) : "";
        if (openSpecial && popups.IsOpen(ingame::UIInGameSpecialView::Key))
            return "special close" + ScreenPlaceOf(openSpecial->CloseButton() ? &openSpecial->CloseButton()->GetGameObject() : nullptr);
        if (R.pickPopup && popups.IsOpen(ingame::UICardSelect::Key)) {
            if (!R.pickPopup->RowReady()) return "";
            const std::vector<ingame::SelectCard*>& cards = R.pickPopup->Cards();
            std::string text = "pick " + std::to_string(R.pickPopup->Session() ? R.pickPopup->Session()->CurrentPick() : 0) + " cards=" + std::to_string(cards.size());
            for (size_t i = 0; i < cards.size(); ++i) text += (i ? ";" : " at=") + std::to_string(i) + ScreenPlaceOf(&cards[i]->Slot().View()->GetGameObject());
            for (size_t i = 0; i < cards.size(); ++i)
                if (cards[i] == R.pickPopup->Selected()) text += " selected=" + std::to_string(i) + " select" + ScreenPlaceOf(&cards[i]->Slot().SelectButton()->GetGameObject());
            return text + " close" + ScreenPlaceOf(R.pickPopup->CloseButton() ? &R.pickPopup->CloseButton()->GetGameObject() : nullptr);
        }
        if (R.editPopup && R.editPopup->Shown())
            return std::string(R.editPopup->StateName()) == "Start" ? "edit select" + ScreenPlaceOf(R.editPopup->SelectButton()) : "edit ok" + ScreenPlaceOf(R.editPopup->OkButton());
        if (R.edits && R.edits->Running() && R.editViewer && R.editViewer->Shown() && R.editViewer->OnSelectResultCard)
            return std::string("viewer kind=") + EditKindName(*R.edits->Running()) + " cards=" + std::to_string(R.editViewer->ShownCardCount()) + " first" +
                   ScreenPlaceOf(R.editViewer->FaceObject(0)) + " close" + ScreenPlaceOf(R.editViewer->CloseButton());
        if (R.mysteryPanel->AwaitingTouch()) return "mystery line" + ScreenPlaceOf(&R.mysteryPanel->GetGameObject());
        if (R.mysteryPanel->AwaitingPick()) {
            std::string text = "mystery options=" + std::to_string(R.mysteryPanel->SlotCount()) + " at=";
            for (size_t i = 0; i < R.mysteryPanel->SlotCount(); ++i)
                text += (i ? ";" : "") + std::to_string(i) + (R.mysteryPanel->Slot(i)->IsDimmed() ? "gray" : "") + ScreenPlaceOf(&R.mysteryPanel->Slot(i)->GetGameObject());
            for (size_t i = 0; i < R.mysteryPanel->SlotCount(); ++i)
                if (R.mysteryPanel->Slot(i) == R.mysteryPanel->Selected()) text += " selected=" + std::to_string(i) + " confirm" + ScreenPlaceOf(R.mysteryPanel->Slot(i)->ConfirmButton());
            return text;
        }
        if (R.mysteryPanel->AwaitingEnd()) return "mystery leave" + ScreenPlaceOf(R.mysteryPanel->Slot(0) ? &R.mysteryPanel->Slot(0)->GetGameObject() : nullptr);
        if (R.resultScreens) {
            const auto waits = [](ingame::UIResultBase& r) { return r.Shown() && r.Session() && !r.Session()->Exiting(); };
            if (R.resultScreens->TryAgain().Shown() && R.resultScreens->TryAgain().Countdown() && !R.resultScreens->TryAgain().Countdown()->Resolved())
                return "revive continue" + ScreenPlaceOf(R.resultScreens->TryAgain().ContinueButton());
            if (R.resultScreens->Summary().Shown())
                return R.resultScreens->Summary().LeaveInteractable() ? "summary leave" + ScreenPlaceOf(R.resultScreens->Summary().LeaveButton()) : "";
            if (waits(R.resultScreens->Success())) return "result success exit" + ScreenPlaceOf(R.resultScreens->Success().ExitButton());
            if (waits(R.resultScreens->Fail())) return "result fail exit" + ScreenPlaceOf(R.resultScreens->Fail().ExitButton());
        }
        if (R.shopScreen->AwaitingTap() && R.shopScreen->Session()) {
            const run::ShopSession& shop = *R.shopScreen->Session();
            std::string text = "shop gold=" + std::to_string(shop.Balance()) + " cards=";
            for (size_t i = 0; i < shop.Cards().size(); ++i)
                text += (i ? ";" : "") + std::to_string(i) + (shop.Cards()[i].Bought ? "bought" : "=" + std::to_string(shop.CardPrice(i))) +
                        ScreenPlaceOf(R.shopScreen->CardBuyButton(i));
            return text + " leave" + ScreenPlaceOf(R.shopScreen->LeaveButton());
        }
        if (R.rewardScreen->AwaitingTap() && R.rewardScreen->Session()) {
            const run::BootySession& booty = *R.rewardScreen->Session();
            const int32_t first = booty.FirstAvailable();
            std::string text = "rewards " + std::to_string(booty.Total()) + " open=" + std::to_string(first) + " take" + ScreenPlaceOf(R.rewardScreen->GetButton());
            if (first >= 0) text += std::string(booty.IsSkippable(static_cast<size_t>(first)) ? " skippable" : "") + " skip" + ScreenPlaceOf(R.rewardScreen->SkipButton(static_cast<size_t>(first)));
            return text;
        }
        run::RunController* run = R.played && R.played->Started() ? &R.played->Controller() : nullptr;
        if (R.runMap->AwaitingChoice() && run && run->Field().Session()) {
            const domain::ProceduralMapSession& session = *run->Field().Session();
            std::string text = "map node=" + std::to_string(session.CurrentNodeId()) + " chapter=" + std::to_string(session.ChapterIndex()) + " rooms=";
            const platform::ui::Canvas* canvas = R.runMap->GetGameObject().GetComponent<platform::ui::Canvas>();
            const std::vector<domain::MapNode*> offered = run->GetAvailableNextNodes();
            for (size_t i = 0; i < offered.size(); ++i) {
                ingame::PathFindPoint* point = R.runMap->PointOf(offered[i]->Id());
                std::string at = point ? ScreenPlaceOf(&point->GetGameObject()) : "@-";
                if (point && at != "@-") {
                    // A room the map's viewport scrolled away is not on the screen.
                    const auto corners = platform::ui::RectTransform::Of(point->GetGameObject()).GetWorldCorners();
                    const Vector2 mid{(corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f};
                    const Vector2 screenAt = platform::ui::EventSystem::WorldToScreenPoint(canvas ? canvas->EventCamera() : nullptr, mid);
                    if (!platform::ui::EventSystem::RectangleContainsScreenPoint(R.runMap->ScrollView()->GetGameObject(), screenAt,
                                                                                 canvas ? canvas->EventCamera() : nullptr))
                        at = "@-";
                }
                text += (i ? ";" : "") + std::to_string(offered[i]->Id()) + at;
            }
            return text;
        }
        if (run && R.autoToggle && !R.autoToggle->IsAutoEnabled() && run->Sequence().CurrentState() &&
            run->Sequence().CurrentState()->Name() == "DefaultSequenceBattle")
            return "battle auto" + ScreenPlaceOf(R.autoToggle->Button());
        return "";
    };
    std::string lastWait;
    // --screenshots: the picture of each kind of waiting screen, the first time one has waited
    // unchanged for a moment of real time (its opening drawn).
    std::map<std::string, bool> pictured;
    std::chrono::steady_clock::time_point waitingSince{};
    const auto reportWaits = frames.Subscribe(platform::loop::Phase::LateUpdate, [&](const FrameTime&) {
        if ((!line.Options.Verbose && !request.Screenshots) || request.Auto) return;
        std::string wait = whatWaits();
        if (wait != lastWait) {
            lastWait = std::move(wait);
            waitingSince = std::chrono::steady_clock::now();
            if (!lastWait.empty() && line.Options.Verbose) log::Info("[play] waits: " + lastWait);
            return;
        }
        if (!request.Screenshots || lastWait.empty()) return;
        const std::string kind = lastWait.substr(0, lastWait.find(' '));
        if (pictured[kind] || std::chrono::steady_clock::now() - waitingSince < std::chrono::milliseconds(300)) return;
        pictured[kind] = true;
        std::error_code ec;
        std::filesystem::create_directories(*request.Screenshots, ec);
        const std::filesystem::path file = *request.Screenshots / (kind + ".png");
        std::string error;
        if (!platform::render::SavePng(window.ReadBack(), file.string(), &error))
            err << "--screenshots: " << file.string() << ": cannot be written (" << error << ")\n";
        else
            log::Info("[play] pictured " + kind + " in " + file.string());
    });
    bool timed = false;
    const auto firstFrame = frames.Subscribe(platform::loop::Phase::EndOfFrame, [&](const FrameTime&) {
        if (timed || !window.FirstFrameSeconds()) return;
        timed = true;
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - opened).count();
        log::Info("[play] first frame drawn " + std::to_string(static_cast<int>(ms)) + " ms after the program's start, " +
                  std::to_string(static_cast<int>(*window.FirstFrameSeconds() * 1000.0)) + " ms after the window opened");
    });
    RunWindowFrames(window, frames, request.Speed);
    // A window closed mid-run leaves the run's tasks waiting; they end now, while the run, the
    // scene and the views they hold still live (the loop would resume them only after those go).
    // A lobby visit still open goes first, while the tasks of its widgets can still hear their
    // cancellation; the run's are ended by the scheduler's shutdown.
    const bool closedInLobby = playLobby && playLobby->IsOpen();
    if (playLobby) playLobby->Close();
    frames.Scheduler().Shutdown();
    log::Info("[play] " + std::to_string(frames.FrameCount()) + " frames in " +
              std::to_string(static_cast<int>(std::chrono::duration<double>(std::chrono::steady_clock::now() - opened).count() * 1000.0)) +
              " ms");

    if (request.Screenshot) {
        std::string error;
        if (!platform::render::SavePng(window.ReadBack(), request.Screenshot->string(), &error)) {
            err << "--screenshot: " << request.Screenshot->string() << ": cannot be written (" << error << ")\n";
            return kExitFailure;
        }
    }
    // A run still showing: closed mid-run it is kept on the server; ended, it counts with the rest.
    if (runScene && runScene->played && runScene->played->Started()) {
        PlayedRun& current = *runScene->played;
        if (!current.Ended()) {
            const run::GameSequenceState* step = current.Controller().Sequence().CurrentState();
            out << "play: the window was closed in " << (step ? step->Name() : "no step")
                << "; the run's last save is kept on the server (`cardbattle play --resume` continues it)\n";
            return 0;
        }
        finishedRuns.emplace_back(runScene->params.Seed, current.Finish(true));
    }
    if (finishedRuns.empty()) {
        // Closed before any run began: nothing to tell of a run.
        if (closedInLobby || titleNow) {
            out << "play: the window was closed in the " << (closedInLobby ? "lobby" : "title") << "\n";
            return 0;
        }
        err << "cardbattle play: the run could not start\n";
        return kExitFailure;
    }
    // The runs played, summarised as `simulate --runs N` summarises its runs (one run: the line
    // `simulate --runs 1 --seed S` prints).
    RunSummary summary(static_cast<int32_t>(finishedRuns.size()), out, err);
    for (size_t i = 0; i < finishedRuns.size(); ++i) (void)summary.Take(static_cast<int32_t>(i), finishedRuns[i].first, finishedRuns[i].second);
    summary.Print();
    return 0;
}

}  // namespace cb::app
