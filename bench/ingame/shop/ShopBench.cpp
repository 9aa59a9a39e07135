// The shop screen over a visit of three card and three relic offers, drawn by the one frame pass
// at 1080 x 2160 into a software surface. Items are frames.
//   ShopFrame       the run's gold changes every frame (the gold line, and the prices turning red
//                   and back), the screen syncs and is drawn.
//   ShopWorldFrame  the same frames without the picture: the screen's sync and the canvas's
//                   layout and draw list.
//   ShopIdleFrame   nothing changes: the sync and the draw; allocs_per_frame 0 once warm.
// Run: build/bench/ingame/shop/ingame_shop_bench

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bench/support/CountingAllocator.h"
#include "domain/card/Card.h"
#include "domain/card/CardAbility.h"
#include "domain/dungeon/DungeonRandom.h"
#include "domain/relic/CardOdds.h"
#include "domain/relic/DeckConfig.h"
#include "domain/relic/Relics.h"
#include "ingame/shop/UIGameShop.h"
#include "platform/base/FrameTime.h"
#include "platform/engine/World.h"
#include "platform/render/FramePass.h"
#include "platform/render/Fonts.h"
#include "platform/ui/Canvas.h"
#include "run/rooms/ShopSession.h"

namespace {

using namespace cb;

// The run as the shop reads it: its gold and a fixed relic offer.
class BenchRun final : public domain::IRunData {
public:
    std::span<domain::IRelicHooks* const> Relics() const override { return {}; }
    int64_t GetCurrencyCount(std::string_view code) const override { return code == "Gold" ? gold : 0; }
    RelicList GetAvailableRelics(const RelicList*, int32_t count, domain::DungeonRandom*) override {
        RelicList offered(relics.begin(), relics.begin() + std::min<size_t>(relics.size(), static_cast<size_t>(count)));
        return offered;
    }
    int64_t gold = 90;
    RelicList relics;
};

struct Scene {
    platform::engine::World world;
    std::unique_ptr<domain::DeckConfig> deck;
    domain::CardOdds odds{0.0f, 0.0f, 0.6f, 0.4f, 0.03f, 0.35f, -0.15f, 9, 9, 2, 5.0f};
    domain::DungeonRandom random{5};
    BenchRun run;
    std::unique_ptr<run::ShopSession> session;
    std::optional<platform::async::Task<void>> visit;
    ingame::UIGameShop* shop = nullptr;
    platform::render::Fonts fonts;
    platform::render::SurfaceFrame surface{1080, 2160, fonts, CB_PACKAGE_DIR};
    platform::render::FrameOptions options;
    FrameTime time;

    Scene() {
        domain::CardPool cards;
        for (int i = 0; i < 12; ++i) {
            tables::CardRow row;
            row.CardCode = "ShopCard" + std::to_string(i);
            row.IsCollectible = true;
            cards.push_back(std::make_shared<const domain::Card>(row));
        }
        deck = std::make_unique<domain::DeckConfig>(cards, domain::CardPool{}, std::vector<domain::DeckRoute>{});
        for (int i = 0; i < 3; ++i) {
            tables::RelicsRow row{};
            row.CodeName = "ShopRelic" + std::to_string(i);
            row.GessoPrice = 80 + 20 * i;
            run.relics.push_back(std::make_shared<domain::Relics>(std::move(row)));
        }
        run::ShopSources sources;
        sources.Offers.Deck = deck.get();
        sources.Offers.Odds = &odds;
        sources.Offers.Random = &random;
        sources.Run = &run;
        session = std::make_unique<run::ShopSession>(std::move(sources));
        session->Open();
        shop = &ingame::UIGameShop::Create(world);
        visit.emplace(shop->VisitAsync(0, *session, {}));
    }
    ~Scene() {
        // The visit ends with the screen letting go of the session.
        session->Leave();
    }
    bool Ready(benchmark::State& state) {
        if (!surface.Ok()) state.SkipWithError(surface.Error().c_str());
        if (shop->CardCount() != 3 || shop->RelicCount() != 3) state.SkipWithError("the shop does not show three and three offers");
        return surface.Ok() && shop->CardCount() == 3 && shop->RelicCount() == 3;
    }
    void Tick() {
        ++time.FrameCount;
        time.Time += 1.0 / 60.0;
        time.UnscaledTime = time.Time;
        time.DeltaTime = time.UnscaledDeltaTime = 1.0f / 60.0f;
        world.SetTime(time);
        // The screen's own frame work; the walk over a whole world tick is the engine's.
        shop->Sync();
    }
    void Frame() {
        Tick();
        surface.Draw(world, options);
    }
};

void BM_ShopFrame(benchmark::State& state) {
    Scene scene;
    if (!scene.Ready(state)) return;
    scene.Frame();  // warms the textures, the glyphs and the labels' layout
    int k = 0;
    for (auto _ : state) {
        scene.run.gold = (k++ % 2) ? 40 : 400;
        scene.Frame();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

void BM_ShopWorldFrame(benchmark::State& state) {
    Scene scene;
    if (!scene.Ready(state)) return;
    scene.Frame();
    platform::ui::Canvas& canvas = *scene.shop->GetGameObject().GetComponent<platform::ui::Canvas>();
    int k = 0;
    int64_t rebuilt = 0;
    for (auto _ : state) {
        scene.run.gold = (k++ % 2) ? 40 : 400;
        scene.Tick();
        if (canvas.Frame()) ++rebuilt;
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
    // Every frame changed texts: each must have rebuilt the draw list.
    state.counters["rebuilt"] = static_cast<double>(rebuilt) / static_cast<double>(state.iterations());
    state.counters["draw_commands"] = static_cast<double>(canvas.DrawList().size());
}

void BM_ShopIdleFrame(benchmark::State& state) {
    Scene scene;
    if (!scene.Ready(state)) return;
    bench::ReportFrameAllocations(state, [&] { scene.Frame(); }, 3);
}

}  // namespace

BENCHMARK(BM_ShopFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShopWorldFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShopIdleFrame)->Unit(benchmark::kMillisecond);
