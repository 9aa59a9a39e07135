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
#include "platform/io/CurlWebRequests.h"
#include "managers/userdata/UserDataManager.h"
#include "platform/async/CompletionSource.h"
#include "net/api/manager/NetClientManager.h"
#include "session/auth/AuthHandler.h"
#include "session/gate/NetGate.h"
#include "app/AppReboot.h"
#include "app/BootTables.h"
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
    managers::UserDataManager userData;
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
    BootSteps bootSteps = online.Steps();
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
    // Completes once the run scene may start its run (true), or the boot failed (false): after the
    // lobby's start button entered a run, or at once for a run the title resumes.
    platform::async::CompletionSource<bool> runStart;
    RunParams params;
    // The run `simulate --runs 1 --seed S` plays.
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
    // Without --auto the person plays the hero's turns through the hand; the buddies' turns stay
    // auto-played (the driver, switched off, still drives every buddy turn).
    run::SeededRandomSource buddyRolls(params.Seed);
    if (!request.Auto) {
        params.MakePlayer = PersonsBattleDriver(buddyRolls, false);
    }

    // The scene: its document, the popups' service and the window's events over one world.
    for (const std::string& why : ui::RegisterUiPrefabComponents()) err << "play: " << why << "\n";
    for (const std::string& why : ingame::RegisterCardPrefabComponents()) err << "play: " << why << "\n";
    for (const std::string& why : ingame::RegisterHudPrefabComponents()) err << "play: " << why << "\n";
    for (const std::string& why : ingame::RegisterPicksPrefabComponents()) err << "play: " << why << "\n";
    platform::engine::World world;
    InstallUiStartupHooks(world);
    platform::engine::Engine engine(frames, world);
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
    platform::device::DesktopScreen screen;
    screen.SetSize(static_cast<int32_t>(kReferenceWidth), static_cast<int32_t>(kReferenceHeight));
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
    // kick's popup, after which the reboot throws the signed-in session away. This program has
    // no scene to reload, so a kicked player leaves it (the next start boots at the title).
    GateWindowViews gateViews(world, context, &popups);
    struct RebootPort final : session::IAppReboot {
        platform::async::Task<void> ToTitleAsync() override { return AppReboot::ToTitleAsync(); }
    } gateReboot;
    AppReboot::ResetStatics();
    AppReboot::BindPorts({{}, [&frames, &err] {
                              GameBootstrap::ResetForReboot();
                              session::NetGate::ResetForReboot();
                              session::AuthHandler::ResetForReboot();
                              if (net::api::NetClientManager::IsInstanceCreated()) net::api::NetClientManager::Instance().Shutdown();
                              // A kick, or a retry offered on the title.
                              err << "cardbattle play: the session was reset (the server ended it or a retry was asked for); start the "
                                     "program again to sign in\n";
                              frames.RequestQuit();
                          }});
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

    const platform::assets::PrefabBuild built = platform::assets::BuildPrefab(world, kSceneAddress, context);
    for (const platform::assets::PrefabError& e : built.errors) err << e.Text() << "\n";
    if (!built.Ok()) return kExitFailure;
    platform::engine::GameObject& scene = *built.root;
    AddCamera(scene);

    // The title over the scene until the boot is ready and the player touches (--auto: at once).
    const platform::assets::PrefabBuild titleBuilt = platform::assets::BuildPrefab(world, "Title/Title", context);
    for (const platform::assets::PrefabError& e : titleBuilt.errors) err << e.Text() << "\n";
    if (!titleBuilt.Ok()) return kExitFailure;
    platform::engine::GameObject& titleRoot = *titleBuilt.root;
    if (auto* titleCanvas = titleRoot.GetComponent<platform::ui::Canvas>()) titleCanvas->SetSortingOrder(20000);
    TitleController& title = titleRoot.AddComponent<TitleController>();
    // The scopes: the root scope holds what lives for the signed-in session, the title's scope
    // lives until the title passes, the run's scope (made with the run) after it. Both scene
    // scopes fill the service locator while they live.
    const std::unique_ptr<services::IAdService> ads = MakeDesktopAdService(lookup);
    struct ForgetScopes {
        ~ForgetScopes() {
            services::GameServices::Clear();
            RootLifetimeScope::ResetStatics();
        }
    } forgetScopes;
    RootLifetimeScope::ResetStatics();
    RootLifetimeScope::BindConfiguration([&](platform::di::Container& root) {
        root.RegisterInstance<managers::UserDataManager>(userData);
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
    std::unique_ptr<SceneLifetimeScope> titleScope;
    // The lobby's visits (made once the root scope holds the run services, below).
    std::optional<PlayLobby> playLobby;
    {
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
        ports.LoadScene = [&titleRoot, &runStart, &titleScope, &popups, &userData, &online, &playLobby, &err,
                           autoPlay = request.Auto](managers::SceneType target, bool prologue) -> platform::async::Task<void> {
            // The title's scene: the run it resumes (a run saved in the profile, or settled with
            // its result not yet shown), else the lobby, behind the prologue for a player who
            // never played and has not seen it.
            const player::UserDungeonProgress& progress = userData.Get<player::UserDungeonProgressData>().Data();
            const bool resumeRun = target == managers::SceneType::InGame && (!progress.SaveBlob.empty() || progress.AwaitingResult);
            auto pass = [&titleRoot, &runStart, &titleScope, &playLobby, &err, resumeRun] {
                titleRoot.SetActive(false);
                titleScope.reset();
                if (resumeRun) {
                    runStart.TrySetResult(true);
                    return;
                }
                if (const Result<void> opened = playLobby->Open(); !opened.Ok()) {
                    err << "cardbattle play: the lobby cannot open: " << opened.Error << "\n";
                    runStart.TrySetResult(false);
                }
            };
            if (!prologue || autoPlay) {
                pass();
                return platform::async::Task<void>::CompletedTask();
            }
            PrologueCoverPorts cover;
            cover.Popups = &popups;
            cover.UserData = &userData;
            cover.Enter = pass;
            cover.Save = [&online]() -> platform::async::Task<void> { (void)co_await online.Sync().SaveDirtyAsync({}); };
            return PlayPrologueCoverAsync(std::move(cover));
        };
        ports.ShowFailure = [&](BootstrapResult result) {
            err << "cardbattle play: the boot ended in " << BootstrapResultName(result) << " at its " << boot.FailedStep() << " step\n";
            runStart.TrySetResult(false);
            if (request.Auto) {
                frames.RequestQuit();
                return platform::async::Task<void>::CompletedTask();
            }
            // The popups the result calls for (maintenance, blocked, the restore offer); their
            // retry is the reboot.
            return TitleFailurePopups::ShowAsync(result, boot, TitleFailurePopups::Defaults(&popups));
        };
        ports.OnTouchToStart = [opened] {
            const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - opened).count();
            log::Info("[play] touch to start " + std::to_string(static_cast<int>(ms)) + " ms after the program's start");
        };
        title.Construct(std::move(ports));
    }
    {
        auto builtTitle = TitleLifetimeScope::Build(titleRoot);
        if (!builtTitle.Ok()) {
            err << "cardbattle play: " << builtTitle.Error << "\n";
            return kExitFailure;
        }
        titleScope = std::move(builtTitle.Value);
    }
    {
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
        ports.InjectPopupsFrom = [&popups](platform::di::Container* scope) { popups.Construct(scope); };
        ports.StartRun = [&runStart] { runStart.TrySetResult(true); };
        ports.RunAvailable = [&runStart] { return !runStart.IsCompleted(); };
        playLobby.emplace(std::move(ports));
    }

    std::unique_ptr<platform::di::Container> scope;
    // Without --auto the player takes the run's cards on the card pick popup; every other
    // choice stays the bot's. Made before the run, so it outlives the run's waits on it.
    managers::AtlasManager cardAtlas;
    cardAtlas.Construct(popupDocuments);
    ingame::UICardSelect* pickPopup = nullptr;
    std::unique_ptr<ingame::GameCasePorts> picks;
    // The deck edits go to the deck viewer and the edit popup, made below with the scene.
    ingame::UICardView* editViewer = nullptr;
    ingame::UICardEditPopup* editPopup = nullptr;
    std::unique_ptr<ingame::CardEditPorts> edits;
    // The buddies' drawn cards are revealed on their popup, made below with the scene.
    ingame::UIBuddyCardView* buddyReveal = nullptr;
    std::unique_ptr<ingame::BuddyRevealFx> buddyFx;
    // Where a person's run shows the cards it obtained (made with the card faces, below).
    ingame::UICardObtain* obtainPopup = nullptr;
    const platform::assets::PrefabContext& prefabs = context;
    std::unique_ptr<PlayedRun> played;
    ingame::BattleHud* hud = nullptr;
    ingame::BattleStageView* stage = nullptr;
    ingame::HandZoneView* handView = nullptr;
    // With --verbose: where the window waits for input and what it shows then.
    std::unique_ptr<PlayInputLog> inputLog;
    run::InGameServices services;
    services.Popups = &buttonPopups;
    services.LeaveScene = leave;
    services.EnsureBoot = [&runStart]() -> platform::async::Task<bool> { co_return co_await runStart.Task(); };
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
        params.Saves = &*saves;
        params.Dungeon = &settlement.Dungeon();
        params.LobbyDungeon = &settlement.LobbyDungeon();
        params.ActiveLobbyDungeonCode = [&settlement] { return settlement.ActiveLobbyDungeonCode(); };
        params.AwaitingResult = progress.AwaitingResult;
        params.ResultIsSuccess = progress.ResultIsSuccess;
        params.ResultRewards = player::PendingRewardItem::ToList(progress.ResultRewards);
        played = runs.Prepare(params);
        if (!played->Started()) return nullptr;
        if (stage) {
            stage->Effects().BindLifetime(played->Controller().Context().Lifetime());
            stage->FollowCardPlays(played->Controller().Context().CardTable());
        }
        run::RunController& run = played->Controller();
        if (inputLog) inputLog->Follow(run);
        if (!request.Auto) {
            run::HeadlessBattleContext& context = run.Context();
            edits = std::make_unique<ingame::CardEditPorts>(*editViewer, *editPopup, context.CasePorts(), context.GameUserData(), &context,
                                                            params.Sound);
            buddyFx = std::make_unique<ingame::BuddyRevealFx>(*buddyReveal, context.CasePorts());
            picks = std::make_unique<ingame::GameCasePorts>(
                popups,
                [&, &context = context](ingame::UICardSelect& popup) {
                    popup.Construct(&popupDocuments, &cardAtlas, text);
                    popup.SetOfferSources(context.OfferSources());
                    pickPopup = &popup;
                },
                *edits, *buddyFx);
            context.SetPicker(picks.get());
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
            screens.CardObtain = obtainPopup;
            screens.CardContext = &context;
            picks->SetScreens(std::move(screens));
            context.SetRewardFx(picks.get());
        }
        auto built = InGameLifetimeScope::Build(RootLifetimeScope::GetOrCreate().Container(), scene, run);
        if (!built.Ok()) {
            log::Error(built.Error);
            return nullptr;
        }
        scope = std::move(built.Value);
        services::GameServices::Initialize(*scope);
        // The counters that subscribed before the run existed get its amounts now.
        if (auto* source = dynamic_cast<run::InGameCurrencyChangeSource*>(scope->TryResolve<profile::ICurrencyChangeSource>()))
            source->ReplayAll();
        if (hud) hud->Serve(run.Context());
        // What the card table toasts (a condition's failure, a refused turn end) shows in the hand.
        if (handView) handView->SetToasts(&run.Context().CardTablePrompt().Toasts);
        // The person answers the turn-end question; --auto never asks it.
        if (!request.Auto)
            run.Context().CardTablePrompt().Question = [&popups](platform::async::CancellationToken ct) {
                return ingame::TurnEndQuestion::AskAsync(popups, std::move(ct));
            };
        return &run;
    };
    run::InGameController& controller = scene.AddComponent<run::InGameController>(std::move(services));
    ingame::InGameSceneView& sceneView = scene.AddComponent<ingame::InGameSceneView>(controller);
    if (const std::string failed = sceneView.LoadMotions(context.load); !failed.empty()) {
        err << "cardbattle play: " << failed << "\n";
        return kExitFailure;
    }
    // A tap on an enemy's intent marker describes the move it shows.
    if (ingame::StageOverlay* overlay = sceneView.Overlay())
        overlay->Markers().SetOnTap([&popups, nextTurn = text(ingame::UIDescription::NextTurnKey).value_or(ingame::UIDescription::NextTurnKey)](
                                        ingame::BehavioralProphesy& marker) { ingame::UIDescription::OpenForMarker(popups, marker, nextTurn); });
    // The battles play their effects on the stage and shake its camera; the run decides as headless.
    stage = &scene.AddComponent<ingame::BattleStageView>(sceneView);
    stage->SetLoader(context.load);
    stage->SetTime(&runs.Time());
    // The stage placement asset: the camera's small-party shift and its world-space UI scale.
    std::optional<domain::InGameLocationConfig> location;
    if (const auto document = documents.ReadDocument(std::string("Common/") + std::string(domain::InGameLocationConfig::KEY))) {
        auto parsed = domain::InGameLocationConfig::FromJson(*document);
        if (!parsed.Ok()) {
            err << "cardbattle play: " << parsed.Error << "\n";
            return kExitFailure;
        }
        location = std::move(parsed.Value);
        stage->Camera().SetLocationConfig(&*location);
    }
    params.EffectObjects = &stage->Effects();
    params.Camera = &stage->Camera();
    hud = &scene.AddComponent<ingame::BattleHud>();
    // The floor widget's dungeon icon comes from the built "UIIcon" atlas, as the map's room icons
    // come from theirs.
    hud->SetFloorIcons(ingame::UIFloorProgress::BuiltAtlasIcons(line.Options.Package.string()));
    // The person chooses the rooms on the run map; --auto leaves the choice to the seeded bot.
    // The map button shows the run's map either way.
    const domain::RoomIconConfig roomIcons = domain::RoomIconConfig::Load(line.Options.Package / "config" / "RoomIconConfig.json");
    ingame::UIProceduralMap& runMap = ingame::UIProceduralMap::Create(world, &roomIcons);
    if (!request.Auto) params.PathChooser = &runMap;
    buttonPopups.SetMapView([&runMap](run::RunController& run, platform::async::CancellationToken ct) { return runMap.ShowViewAsync(run, ct); });
    // The person takes each room's rewards on the reward screen; --auto leaves them to the bot.
    ingame::UIBooty& rewardScreen = ingame::UIBooty::Create(world);
    if (!request.Auto)
        params.TakeRewards = [&rewardScreen](run::BootySession& session, domain::IBattleContext* context) {
            return rewardScreen.TakeAsync(session, context);
        };
    // The person buys in the shop rooms; --auto leaves them to the bot, which buys nothing.
    ingame::UIGameShop& shopScreen = ingame::UIGameShop::Create(world);
    if (!request.Auto) params.Shop = &shopScreen;
    // The hand over the battle's card table: the person's cards, the aiming arrow, the turn end.
    platform::ui::EventSystem events(world);
    const ingame::SceneCreaturePoints creaturePoints(sceneView);
    // The card faces' art from the shipped atlases.
    PackagedIcons& cardArt = *icons.Value;
    // A tap on a special card's stack that cannot generate shows the card in its popup.
    if (ingame::UISpecialStack* stacks = hud->SpecialStacks()) stacks->SetInfoPopup(&popups, &cardArt);
    // The person meets the run's first special card before the first battle; an auto-played run
    // has nobody to close it.
    if (!request.Auto)
        params.IntroduceSpecialCard = [&popups, &cardArt, stacks = hud->SpecialStacks()](domain::Card& card, platform::async::CancellationToken ct) {
            return ingame::UIInGameSpecialView::IntroduceAsync(popups, &cardArt, card, std::move(ct), stacks);
        };
    // Each battle room opens with its intro over the stage; the run does not wait on it.
    ingame::BattleIntroSpawner battleIntro([&world, &context]() -> platform::engine::GameObject* {
        platform::assets::PrefabBuild made = platform::assets::BuildPrefab(world, std::string(ingame::BattleIntroSpawner::IntroRef), context);
        for (const platform::assets::PrefabError& e : made.errors) log::Error("[play] " + e.Text());
        if (made.root)
            if (auto* canvas = made.root->GetComponent<platform::ui::Canvas>()) canvas->SetScreenSize({kReferenceWidth, kReferenceHeight});
        return made.root;
    });
    params.BattleIntro = &battleIntro;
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
    editViewer = &deckView;
    editPopup = &ingame::UICardEditPopup::Create(
        world,
        makeCardFace,
        &cardArt);
    // The cards a person's run obtains fly in here and into the draw pile.
    obtainPopup = &ingame::UICardObtain::Create(
        world,
        makeCardFace,
        &cardArt);
    buddyReveal = &ingame::UIBuddyCardView::Create(
        world,
        makeCardFace,
        &cardArt, params.Sound);
    // The deck button of a buddy's reveal: its starting deck at the player's tier, then what it
    // acquired in the run, each at the run's enhance level for it. The shown copies stay for the
    // program's life (a few cards each time), so no face outlives its card.
    std::vector<std::unique_ptr<domain::Card>> buddyDeckCards;
    buddyReveal->SetDeckViewer(&deckView, [&played, &buddyDeckCards](const domain::Buddy& buddy) {
        ingame::UIBuddyCardView::BuddyDeck deck;
        if (!played || !played->Started()) return deck;
        run::HeadlessBattleContext& run = played->Controller().Context();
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
            buddyDeckCards.push_back(card->Clone());
            deck.Cards.push_back(buddyDeckCards.back().get());
            deck.Enhances.push_back(data->Runtime().ResolveBuddyEnhance(card.get()));
        }
        return deck;
    });
    // The person plays the mystery rooms on the panel; --auto leaves them to the seeded bot.
    ingame::UIMysteryChoicePanel& mysteryPanel = ingame::UIMysteryChoicePanel::Create(world);
    if (!request.Auto)
        params.MakeMysteryView = [&mysteryPanel, &played](int32_t) {
            return mysteryPanel.OpenRoom(played && played->Started() ? &played->Controller().Context() : nullptr);
        };
    buttonPopups.SetDeckView([&deckView](run::RunController& run, platform::async::CancellationToken ct) { return deckView.ShowDeckAsync(run, ct); });
    // The run's end, once its result screens are left: with --exit the program leaves; otherwise
    // the lobby comes back with the progress the run made, and closing the window ends the program.
    bool runLeft = false;
    const auto endOfRun = [&] {
        if (runLeft) return;
        runLeft = true;
        if (request.Exit) {
            leave();
            return;
        }
        if (const Result<void> opened = playLobby->Open(); !opened.Ok()) {
            err << "cardbattle play: the lobby cannot open: " << opened.Error << "\n";
            leave();
        }
    };
    // The person answers the revive offer and leaves the result and its summary; --auto leaves
    // the run's end to the bots, as headless.
    std::optional<RunResultScreens> resultScreens;
    // An auto-played run's result is taken by the bot, which leaves it at once (deleting the save);
    // the run has ended once its result step begins, but its settlement with the server is only
    // over once the result is shown.
    std::optional<run::RecordingResultPresenter> autoResult;
    if (request.Auto) {
        autoResult.emplace([&saves] {
            if (saves) saves->Delete();
        });
        params.Results = &*autoResult;
    }
    if (!request.Auto) {
        RunResultWiring wiring;
        wiring.World = &world;
        wiring.Lookup = &lookup;
        wiring.Run = [&played]() -> run::RunController* { return played && played->Started() ? &played->Controller() : nullptr; };
        wiring.Ad = ads.get();
        wiring.Sound = &audio->Sound();
        wiring.DeleteSave = [&saves] {
            if (saves) saves->Delete();
        };
        wiring.Left = endOfRun;
        wiring.Popups = &popups;
        wiring.Preferences = &loaded->Preferences();
        wiring.Atlas = &cardAtlas;
        wiring.ShowDeck = [&deckView, &played](platform::async::CancellationToken ct) -> platform::async::Task<void> {
            if (!played || !played->Started()) co_return;
            (void)co_await deckView.ShowDeckAsync(played->Controller(), std::move(ct));
        };
        resultScreens.emplace(std::move(wiring));
        params.ReviveOffer = &resultScreens->ReviveOffer();
        params.Results = &resultScreens->Results();
    }
    ingame::AutoPlayView* autoToggle = nullptr;
    if (platform::engine::GameObject* handArea = ingame::FindPath(scene, "UIRoot/HandArea")) {
        auto& hand = handArea->AddComponent<ingame::HandZoneView>(events, makeCardFace, &cardArt);
        handView = &hand;
        hand.SetTableSource([&played]() -> battle::UICardHands* {
            return played && played->Started() ? &played->Controller().Context().CardTable() : nullptr;
        });
        hand.SetCreaturePoints(&creaturePoints);
        auto table = [&played]() -> battle::UICardHands* {
            return played && played->Started() ? &played->Controller().Context().CardTable() : nullptr;
        };
        auto& piles = handArea->AddComponent<ingame::HandPilesView>(makeCardFace, &cardArt);
        piles.SetTableSource(table);
        // The cards a person's run obtains close into the draw pile the hand shows.
        if (obtainPopup) obtainPopup->SetDrawPileTarget(piles.Button(ingame::PileKind::Draw));
        handArea->AddComponent<ingame::AutoTurnView>(hand.TurnEndButton()).SetTableSource(table);
        // Inserted cards show on the centre stage before they enter their zone; the battle waits
        // for the show as it waits for the stage's effects, and decides as headless.
        auto& insertStage = handArea->AddComponent<ingame::CardInsertStage>(makeCardFace, &cardArt);
        insertStage.SetTableSource(table);
        hand.SetInsertStage(&insertStage);
        // The person chooses the hand cards a card effect asks for; --auto leaves it to the bot.
        if (!request.Auto) handArea->AddComponent<ingame::HandSelectPanel>(makeCardFace, &cardArt).SetTableSource(table);
        // The person may hand the hero's turns to the battle's own driver and take them back.
        if (!request.Auto) {
            auto& toggle = handArea->AddComponent<ingame::AutoPlayView>([&played]() -> battle::AutoPlayController* {
                if (!played || !played->Started()) return nullptr;
                return dynamic_cast<battle::AutoPlayController*>(played->Controller().Context().AutoPlay());
            });
            toggle.Open();
            autoToggle = &toggle;
        }
    }

    if (line.Options.Verbose) inputLog = std::make_unique<PlayInputLog>(frames, PlayInputLog::Views{handView, &creaturePoints, &runMap, &popups});

    std::vector<platform::ui::Canvas*> canvases;
    platform::ui::Canvas::SortingCanvases(world, canvases);
    for (platform::ui::Canvas* canvas : canvases)
        if (canvas->IsRootCanvas()) canvas->SetScreenSize({kReferenceWidth, kReferenceHeight});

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
    // The back key is the card pick's skip while that popup is up.
    const Subscription back = window.SubscribeBack([&] {
        if (pickPopup && popups.IsOpen(ingame::UICardSelect::Key)) pickPopup->OnBackKey();
        // The run's back button is the run scene's; the lobby over it has none of its own yet.
        else if (!playLobby->IsOpen()) controller.OnClickBack();
    });
    out << "play: seed " << seed << ", in a " << request.Size.width << "x" << request.Size.height << " window"
        << (request.Auto ? ", auto-played" : "") << "\n";
    out.flush();
    // An auto-played run has ended once the bot took its result; a person's run ends when they
    // leave its summary (the result screens' wiring).
    const auto leaveAtEnd = frames.Subscribe(platform::loop::Phase::LateUpdate, [&](const FrameTime&) {
        if (!resultScreens && played && played->Started() && played->Ended() && autoResult && autoResult->Presentations() > 0) endOfRun();
    });
    // --auto passes the lobby the title leads to by itself: its start button is pressed once it
    // takes a tap. Back from the run, the lobby waits for the window to close.
    bool autoStarted = false;
    const auto autoStart = frames.Subscribe(platform::loop::Phase::LateUpdate, [&](const FrameTime&) {
        if (!request.Auto || autoStarted || runLeft) return;
        autoStarted = playLobby->PressStart();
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
        if (titleRoot.ActiveSelf()) return title.IsWaitingForTouch() ? "title touch@540,1080" : "";
        if (playLobby->IsOpen()) return playLobby->WaitLine();
        // A question over the screen (the turn end's, the result's leave) takes the taps first.
        if (openQuestion && popups.IsOpen(ui::YesNoToggleMessage::Key))
            return "question ok" + ScreenPlaceOf(ingame::FindPath(openQuestion->GetGameObject(), "Content/Ok"));
        if (openRelic && popups.IsOpen(ingame::UIRelicView::Key)) return "relic close" + ScreenPlaceOf(FindNamed(openRelic->GetGameObject(), "CloseButton"));
        if (obtainPopup && obtainPopup->Shown()) return obtainPopup->CloseInteractable() ? "obtain close" + ScreenPlaceOf(obtainPopup->CloseButton()) : "";
        if (buddyReveal && buddyReveal->Shown()) return buddyReveal->RevealDone() ? "buddy close" + ScreenPlaceOf(buddyReveal->ExitButton()) : "";
        if (openSpecial && popups.IsOpen(ingame::UIInGameSpecialView::Key))
            return "special close" + ScreenPlaceOf(openSpecial->CloseButton() ? &openSpecial->CloseButton()->GetGameObject() : nullptr);
        if (pickPopup && popups.IsOpen(ingame::UICardSelect::Key)) {
            if (!pickPopup->RowReady()) return "";
            const std::vector<ingame::SelectCard*>& cards = pickPopup->Cards();
            std::string text = "pick " + std::to_string(pickPopup->Session() ? pickPopup->Session()->CurrentPick() : 0) + " cards=" + std::to_string(cards.size());
            for (size_t i = 0; i < cards.size(); ++i) text += (i ? ";" : " at=") + std::to_string(i) + ScreenPlaceOf(&cards[i]->Slot().View()->GetGameObject());
            for (size_t i = 0; i < cards.size(); ++i)
                if (cards[i] == pickPopup->Selected()) text += " selected=" + std::to_string(i) + " select" + ScreenPlaceOf(&cards[i]->Slot().SelectButton()->GetGameObject());
            return text + " close" + ScreenPlaceOf(pickPopup->CloseButton() ? &pickPopup->CloseButton()->GetGameObject() : nullptr);
        }
        if (editPopup && editPopup->Shown())
            return std::string(editPopup->StateName()) == "Start" ? "edit select" + ScreenPlaceOf(editPopup->SelectButton()) : "edit ok" + ScreenPlaceOf(editPopup->OkButton());
        if (edits && edits->Running() && editViewer && editViewer->Shown() && editViewer->OnSelectResultCard)
            return std::string("viewer kind=") + EditKindName(*edits->Running()) + " cards=" + std::to_string(editViewer->ShownCardCount()) + " first" +
                   ScreenPlaceOf(editViewer->FaceObject(0)) + " close" + ScreenPlaceOf(editViewer->CloseButton());
        if (mysteryPanel.AwaitingTouch()) return "mystery line" + ScreenPlaceOf(&mysteryPanel.GetGameObject());
        if (mysteryPanel.AwaitingPick()) {
            std::string text = "mystery options=" + std::to_string(mysteryPanel.SlotCount()) + " at=";
            for (size_t i = 0; i < mysteryPanel.SlotCount(); ++i)
                text += (i ? ";" : "") + std::to_string(i) + (mysteryPanel.Slot(i)->IsDimmed() ? "gray" : "") + ScreenPlaceOf(&mysteryPanel.Slot(i)->GetGameObject());
            for (size_t i = 0; i < mysteryPanel.SlotCount(); ++i)
                if (mysteryPanel.Slot(i) == mysteryPanel.Selected()) text += " selected=" + std::to_string(i) + " confirm" + ScreenPlaceOf(mysteryPanel.Slot(i)->ConfirmButton());
            return text;
        }
        if (mysteryPanel.AwaitingEnd()) return "mystery leave" + ScreenPlaceOf(mysteryPanel.Slot(0) ? &mysteryPanel.Slot(0)->GetGameObject() : nullptr);
        if (resultScreens) {
            const auto waits = [](ingame::UIResultBase& r) { return r.Shown() && r.Session() && !r.Session()->Exiting(); };
            if (resultScreens->TryAgain().Shown() && resultScreens->TryAgain().Countdown() && !resultScreens->TryAgain().Countdown()->Resolved())
                return "revive continue" + ScreenPlaceOf(resultScreens->TryAgain().ContinueButton());
            if (resultScreens->Summary().Shown())
                return resultScreens->Summary().LeaveInteractable() ? "summary leave" + ScreenPlaceOf(resultScreens->Summary().LeaveButton()) : "";
            if (waits(resultScreens->Success())) return "result success exit" + ScreenPlaceOf(resultScreens->Success().ExitButton());
            if (waits(resultScreens->Fail())) return "result fail exit" + ScreenPlaceOf(resultScreens->Fail().ExitButton());
        }
        if (shopScreen.AwaitingTap() && shopScreen.Session()) {
            const run::ShopSession& shop = *shopScreen.Session();
            std::string text = "shop gold=" + std::to_string(shop.Balance()) + " cards=";
            for (size_t i = 0; i < shop.Cards().size(); ++i)
                text += (i ? ";" : "") + std::to_string(i) + (shop.Cards()[i].Bought ? "bought" : "=" + std::to_string(shop.CardPrice(i))) +
                        ScreenPlaceOf(shopScreen.CardBuyButton(i));
            return text + " leave" + ScreenPlaceOf(shopScreen.LeaveButton());
        }
        if (rewardScreen.AwaitingTap() && rewardScreen.Session()) {
            const run::BootySession& booty = *rewardScreen.Session();
            const int32_t first = booty.FirstAvailable();
            std::string text = "rewards " + std::to_string(booty.Total()) + " open=" + std::to_string(first) + " take" + ScreenPlaceOf(rewardScreen.GetButton());
            if (first >= 0) text += std::string(booty.IsSkippable(static_cast<size_t>(first)) ? " skippable" : "") + " skip" + ScreenPlaceOf(rewardScreen.SkipButton(static_cast<size_t>(first)));
            return text;
        }
        run::RunController* run = played && played->Started() ? &played->Controller() : nullptr;
        if (runMap.AwaitingChoice() && run && run->Field().Session()) {
            const domain::ProceduralMapSession& session = *run->Field().Session();
            std::string text = "map node=" + std::to_string(session.CurrentNodeId()) + " chapter=" + std::to_string(session.ChapterIndex()) + " rooms=";
            const platform::ui::Canvas* canvas = runMap.GetGameObject().GetComponent<platform::ui::Canvas>();
            const std::vector<domain::MapNode*> offered = run->GetAvailableNextNodes();
            for (size_t i = 0; i < offered.size(); ++i) {
                ingame::PathFindPoint* point = runMap.PointOf(offered[i]->Id());
                std::string at = point ? ScreenPlaceOf(&point->GetGameObject()) : "@-";
                if (point && at != "@-") {
                    // A room the map's viewport scrolled away is not on the screen.
                    const auto corners = platform::ui::RectTransform::Of(point->GetGameObject()).GetWorldCorners();
                    const Vector2 mid{(corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f};
                    const Vector2 screenAt = platform::ui::EventSystem::WorldToScreenPoint(canvas ? canvas->EventCamera() : nullptr, mid);
                    if (!platform::ui::EventSystem::RectangleContainsScreenPoint(runMap.ScrollView()->GetGameObject(), screenAt,
                                                                                 canvas ? canvas->EventCamera() : nullptr))
                        at = "@-";
                }
                text += (i ? ";" : "") + std::to_string(offered[i]->Id()) + at;
            }
            return text;
        }
        if (run && autoToggle && !autoToggle->IsAutoEnabled() && run->Sequence().CurrentState() &&
            run->Sequence().CurrentState()->Name() == "DefaultSequenceBattle")
            return "battle auto" + ScreenPlaceOf(autoToggle->Button());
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
    const bool closedInLobby = playLobby->IsOpen();
    playLobby->Close();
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
    // Closed in the lobby before any run began: nothing to tell of a run.
    if (!played && closedInLobby) {
        out << "play: the window was closed in the lobby\n";
        return 0;
    }
    if (!played || !played->Started()) {
        err << "cardbattle play: the run could not start\n";
        return kExitFailure;
    }
    if (!played->Ended()) {
        const run::GameSequenceState* step = played->Controller().Sequence().CurrentState();
        out << "play: the window was closed in " << (step ? step->Name() : "no step")
            << "; the run's last save is kept on the server (`cardbattle play --resume` continues it)\n";
        return 0;
    }
    RunSummary summary(1, out, err);
    (void)summary.Take(0, params.Seed, played->Finish(true));
    summary.Print();
    return 0;
}

}  // namespace cb::app
