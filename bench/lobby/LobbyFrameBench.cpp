// The lobby's Main page as `play` opens it after the title (lobby::RobbyScreen with its Main tab,
// the campaign map with three milestones and the tab bar, the header's three counters) over the
// shipped tables and a player on the third floor of the campaign's first chapter, entered and
// settled. Items are frames; each frame is one frame of the loop (the lobby's tweens, its
// components' updates, its awaits) on 1/60 s.
//   LobbyWorldFrame  our own work of a frame without the picture: the coin balance changes every
//                    frame (its header counter counts to it), the loop's frame and the sorting
//                    canvases' layout and draw lists.
//   LobbyFrame       the same frames drawn by the one frame pass at 1080 x 2160 into a software
//                    surface.
//   LobbyIdleFrame   nothing changes: the frame and the draw; allocs_per_frame 0 once warm.
// Run: build/bench/lobby/lobby_bench

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/LifetimeScopes.h"
#include "app/LogLanguage.h"
#include "app/PlayLobby.h"
#include "app/RunSession.h"
#include "app/ShippedTables.h"
#include "bench/support/CountingAllocator.h"
#include "catalog/lookup/SpecManager.h"
#include "managers/userdata/UserDataManager.h"
#include "platform/base/Log.h"
#include "platform/engine/Engine.h"
#include "platform/engine/World.h"
#include "platform/loop/FrameLoop.h"
#include "platform/render/FramePass.h"
#include "platform/render/Fonts.h"
#include "platform/ui/Canvas.h"
#include "player/user/UserCampaignData.h"
#include "player/user/UserCurrencyData.h"
#include "services/contracts/RunServices.h"

namespace {

using namespace cb;

constexpr const char* kLobbyBenchCampaign = "Campaign_01";

// The milestones' claims: none is made while the lobby stands idle.
class LobbyBenchProgress final : public services::IProgressService {
public:
    platform::async::Task<services::ClaimChapterRewardsResponse> ClaimChapterRewards(services::ClaimChapterRewardsRequest) override { co_return {}; }
    platform::async::Task<services::RecordHighestRowResponse> RecordHighestRow(services::RecordHighestRowRequest) override { co_return {}; }
};

// The shipped tables opened in a data folder of their own, removed again at the end.
struct LobbyBenchData {
    std::filesystem::path folder;
    std::unique_ptr<app::ShippedTables> tables;
    std::optional<app::RunInputs> inputs;
    std::string error;

    LobbyBenchData() {
        const log::LogCapture quiet;
        std::string pattern = (std::filesystem::temp_directory_path() / "cb-lobby-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            error = "no temporary folder";
            return;
        }
        folder = pattern;
        app::ProgramOptions options;
        options.Package = CB_PACKAGE_DIR;
        options.Data = folder;
        std::ostringstream err;
        int code = 0;
        tables = app::ShippedTables::Open(options, err, code);
        if (tables) inputs = app::LoadRunInputs(*tables->Service().Lookup(), options.Package, err);
        if (!inputs) error = "the shipped run data did not load: " + err.str();
        app::RegisterRunBehaviors();
    }
    ~LobbyBenchData() {
        inputs.reset();
        tables.reset();
        if (!folder.empty()) std::filesystem::remove_all(folder);
    }
};

struct LobbyScene {
    LobbyBenchData data;
    log::Sink quiet;
    std::unique_ptr<app::LogLanguage> language;
    std::unique_ptr<app::RunWorld> runs;
    managers::UserDataManager records;
    platform::engine::World world;
    std::optional<platform::engine::Engine> engine;
    LobbyBenchProgress progress;
    std::optional<app::PlayLobby> lobby;
    std::vector<platform::ui::Canvas*> canvases;
    platform::render::Fonts fonts;
    platform::render::SurfaceFrame surface{1080, 2160, fonts, CB_PACKAGE_DIR};
    platform::render::FrameOptions options;
    double now = 0;
    int changes = 0;
    std::string error;

    LobbyScene() {
        quiet = log::SetSink([](log::Level, std::string_view) {});
        if (!data.error.empty()) {
            error = data.error;
            return;
        }
        catalog::SpecLookup& lookup = *data.tables->Service().Lookup();
        std::ostringstream languageErrors;
        language = app::LogLanguage::Bind(*data.tables, "en", languageErrors);
        runs = std::make_unique<app::RunWorld>(lookup, *data.inputs);
        if (!language || !runs->PrimeChapterGraphs()) {
            error = "the language or the campaign's chapter maps do not load: " + languageErrors.str();
            return;
        }
        engine.emplace(runs->Frames(), world);
        records.Initialize();
        auto& currency = records.Get<player::UserCurrencyData>();
        currency.Internal_SetCurrency(lookup.CurrencyObject("Stamina").get(), 25);
        currency.Internal_SetCurrency(lookup.CurrencyObject("Coin").get(), 1280);
        currency.Internal_SetCurrency(lookup.CurrencyObject("Dia").get(), 340);
        // Of the first chapter's milestones the first is claimed, the second is ready.
        auto& campaign = records.Get<player::UserCampaignData>();
        campaign.Internal_UpdateHighestChapter(kLobbyBenchCampaign, 0);
        campaign.Internal_UpdateHighestRow(kLobbyBenchCampaign, 0, 3);
        records.Get<player::UserCampaignRewardData>().Internal_Claim(kLobbyBenchCampaign, 0);
        app::RootLifetimeScope::ResetStatics();
        app::PlayLobbyPorts ports;
        ports.World = &world;
        ports.Frames = &runs->Frames();
        ports.UserData = &records;
        ports.Progress = &progress;
        lobby.emplace(std::move(ports));
        if (Result<void> opened = lobby->Open(); !opened.Ok()) {
            error = opened.Error;
            return;
        }
        platform::ui::Canvas::SortingCanvases(world, canvases);
        for (platform::ui::Canvas* canvas : canvases)
            if (canvas->IsRootCanvas()) canvas->SetScreenSize({1080, 2160});
        for (int i = 0; i < 600 && !lobby->WaitsForStart(); ++i) Tick();
        if (!lobby->WaitsForStart()) error = "the lobby did not enter";
        // The tab bar's layout and the counters settle.
        for (int i = 0; i < 120; ++i) Tick();
        canvases.clear();
        platform::ui::Canvas::SortingCanvases(world, canvases);
    }
    ~LobbyScene() {
        // What the lobby still awaits (its currency tick) ends before the visit goes.
        if (runs) runs->Frames().Scheduler().Shutdown();
        lobby.reset();
        app::RootLifetimeScope::ResetStatics();
        language.reset();
        (void)log::SetSink(std::move(quiet));
    }
    bool Ready(benchmark::State& state) {
        if (error.empty() && !surface.Ok()) error = surface.Error();
        if (!error.empty()) state.SkipWithError(error.c_str());
        return error.empty();
    }
    // The coin balance moves between two amounts, as a grant or a purchase moves it.
    void ChangeCoins() {
        catalog::SpecLookup& lookup = *data.tables->Service().Lookup();
        records.Get<player::UserCurrencyData>().Internal_SetCurrency(lookup.CurrencyObject("Coin").get(), (changes++ % 2) ? 1280 : 1350);
    }
    void Tick() {
        now += 1.0 / 60.0;
        (void)runs->Frames().RunFrame(1.0 / 60.0, now);
    }
    // The frame without the picture (the loop's frame lays the canvases out already; what is
    // left is done here, as the draw would).
    void WorldFrame() {
        Tick();
        for (platform::ui::Canvas* canvas : canvases) (void)canvas->Frame();
    }
    uint64_t Rebuilds() const {
        uint64_t total = 0;
        for (const platform::ui::Canvas* canvas : canvases) total += canvas->Generation();
        return total;
    }
    void Frame() {
        Tick();
        surface.Draw(world, options);
    }
};

void BM_LobbyWorldFrame(benchmark::State& state) {
    LobbyScene scene;
    if (!scene.Ready(state)) return;
    scene.Frame();  // warms the textures, the glyphs and the labels' layout
    const uint64_t before = scene.Rebuilds();
    for (auto _ : state) {
        scene.ChangeCoins();
        scene.WorldFrame();
    }
    const uint64_t rebuilt = scene.Rebuilds() - before;
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
    size_t commands = 0;
    for (platform::ui::Canvas* canvas : scene.canvases) commands += canvas->DrawList().size();
    state.counters["canvases"] = static_cast<double>(scene.canvases.size());
    // Every frame changed a text: the draw list must have been rebuilt each frame.
    state.counters["rebuilt"] = static_cast<double>(rebuilt) / static_cast<double>(state.iterations());
    state.counters["draw_commands"] = static_cast<double>(commands);
}

void BM_LobbyFrame(benchmark::State& state) {
    LobbyScene scene;
    if (!scene.Ready(state)) return;
    scene.Frame();
    for (auto _ : state) {
        scene.ChangeCoins();
        scene.Frame();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

void BM_LobbyIdleFrame(benchmark::State& state) {
    LobbyScene scene;
    if (!scene.Ready(state)) return;
    bench::ReportFrameAllocations(state, [&] { scene.Frame(); }, 3);
}

}  // namespace

BENCHMARK(BM_LobbyWorldFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LobbyFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LobbyIdleFrame)->Unit(benchmark::kMillisecond);
