// The overlay host: one shared load per single overlay, pools that only grow, one growth at a
// time, failures that reach every waiter, and the popup service's overlay members.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/base/Log.h"
#include "platform/engine/Scene.h"
#include "platform/engine/World.h"
#include "tests/fixtures/UiFrameworkFakes.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "ui/framework/LongPressDetector.h"
#include "ui/framework/LongPressIndicator.h"
#include "ui/framework/OverlayHost.h"
#include "ui/framework/UIManager.h"

namespace cb::ui::test {
namespace {

// Members are built top to bottom, and the order matters: assets takes the world and the host
// keeps the address of assets, so both must exist before the member that uses them and go after
// it. The log capture lets a test count error lines by a piece of their text.
class OverlayHostTest : public ::testing::Test {
protected:
    platform::engine::World world;
    FakeAssets assets{world};
    OverlayHost host{&assets};
    log::LogCapture logs;
    const platform::assets::AssetReference ring{"Overlay/Ring"};
    const platform::assets::AssetReference bubble{"Overlay/Bubble"};
    // Shared by the three factories, so the number in a name is the creation order across all
    // addresses. A ring made after one bubble is "Overlay/Ring#2".
    int made = 0;

    // Each made object carries a LongPressIndicator because the tests ask the host for that
    // component type, for the bubbles too. The fixture has no factory for "Overlay/Null"; tests
    // that need a null result add their own.
    void SetUp() override {
        for (const std::string key : {"Overlay/Ring", "Overlay/Bubble", "Overlay/CardBubble"})
            assets.factories[key] = [this, key](platform::engine::World& w, platform::engine::GameObject* parent) {
                platform::engine::GameObject& go = w.CreateGameObject(key + "#" + std::to_string(++made), parent);
                go.AddComponent<LongPressIndicator>();
                return &go;
            };
    }
    // Counts how often an address was instantiated, which is how the tests tell a fresh load from
    // a kept instance. Attempts that yielded null are counted as well.
    size_t Asked(const std::string& address) const {
        return static_cast<size_t>(std::count(assets.instantiated.begin(), assets.instantiated.end(), address));
    }
};

TEST_F(OverlayHostTest, ConcurrentSingleLoadsShareOneInstanceThatSurvivesSceneChanges) {
    // The gate holds the load until Open. Without it the first call would finish inside GetAsync
    // and the second would find a kept instance instead of joining a running load.
    assets.gate.emplace();
    auto first = host.GetAsync<LongPressIndicator>(ring);
    auto second = host.GetAsync<LongPressIndicator>(ring);
    EXPECT_FALSE(first.IsCompleted());
    assets.Open();
    ASSERT_TRUE(first.IsCompletedSuccessfully());
    ASSERT_NE(first.Result(), nullptr);
    EXPECT_EQ(second.Result(), first.Result());
    EXPECT_EQ(Asked("Overlay/Ring"), 1u);
    // Persistence is checked through the flag of the instance's scene; no scene is changed here.
    EXPECT_TRUE(first.Result()->GetGameObject().GetScene().IsPersistent());
    // Later calls take the kept instance without loading.
    EXPECT_EQ(host.GetAsync<LongPressIndicator>(ring).Result(), first.Result());
    EXPECT_EQ(Asked("Overlay/Ring"), 1u);
}

// Get never waits: the call that starts the load answers null, calls during the load answer null
// without starting another, and a call after it answers the instance. Callers are expected to ask
// again later, for instance on the next frame.
TEST_F(OverlayHostTest, GetStartsTheLoadOnceAndAnswersWhenItIsDone) {
    assets.gate.emplace();
    EXPECT_EQ(host.Get<LongPressIndicator>(ring), nullptr);
    EXPECT_EQ(host.Get<LongPressIndicator>(ring), nullptr);
    EXPECT_EQ(Asked("Overlay/Ring"), 1u) << "a load in flight is not started again";
    assets.Open();
    LongPressIndicator* loaded = host.Get<LongPressIndicator>(ring);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(host.Get<LongPressIndicator>(ring), loaded);
    EXPECT_EQ(logs.Count(log::Level::Error, "not wired"), 0);
    // A default-made reference has no address. Get may be read over and over, so it answers null
    // without a log line, whereas GetAsync reports the same reference as an error.
    EXPECT_EQ(host.Get<LongPressIndicator>(platform::assets::AssetReference{}), nullptr);
    EXPECT_EQ(logs.Count(log::Level::Error, "not wired"), 0) << "Get stays silent about an unwired reference";
}

TEST_F(OverlayHostTest, AFailedLoadFailsEveryWaiterAndTheNextCallTriesAgain) {
    assets.failing.insert("Overlay/Ring");
    assets.gate.emplace();
    // This call starts the load and the next one joins it. Both must see the exception, so the
    // shared load has to pass its failure on to those who joined, and then be dropped so that the
    // same reference can be loaded once the failure is lifted.
    auto first = host.GetAsync<LongPressIndicator>(ring);
    auto joined = host.GetAsync<LongPressIndicator>(ring);
    assets.Open();
    EXPECT_THROW(first.Result(), std::runtime_error);
    EXPECT_THROW(joined.Result(), std::runtime_error) << "a joined caller must not wait for ever";
    assets.failing.clear();
    EXPECT_NE(host.GetAsync<LongPressIndicator>(ring).Result(), nullptr);
    // An instantiation that yields nothing keeps nothing either.
    assets.factories["Overlay/Null"] = [](platform::engine::World&, platform::engine::GameObject*) -> platform::engine::GameObject* { return nullptr; };
    EXPECT_EQ(host.GetAsync<LongPressIndicator>(platform::assets::AssetReference{"Overlay/Null"}).Result(), nullptr);
    EXPECT_EQ(host.GetAsync<LongPressIndicator>(platform::assets::AssetReference{"Overlay/Null"}).Result(), nullptr);
    // Two calls, two attempts: a null result is not remembered as if it were a loaded overlay.
    EXPECT_EQ(Asked("Overlay/Null"), 2u);
}

TEST_F(OverlayHostTest, PoolsGrowToTheCountAskedAndNoFurther) {
    struct Step {
        int count;
        size_t pool;
        size_t asked;
    };
    // The rows run on one host, so each starts from the pool the row before left. Going from 1 to
    // 3 adds two instances, which takes the asked total from 1 to 3; asking for 2 or for -1
    // afterwards adds and removes nothing.
    const Step steps[] = {{0, 0, 0}, {1, 1, 1}, {1, 1, 1}, {3, 3, 3}, {2, 3, 3}, {-1, 3, 3}};
    for (const Step& s : steps) {
        auto grow = host.EnsurePoolAsync(bubble, s.count);
        EXPECT_TRUE(grow.IsCompletedSuccessfully()) << s.count;
        EXPECT_EQ(host.Pool(bubble).size(), s.pool) << s.count;
        EXPECT_EQ(Asked("Overlay/Bubble"), s.asked) << s.count;
    }
    // Pooled instances come out inactive, so growing a pool shows nothing until a caller activates
    // one.
    for (auto* view : host.PoolOf<LongPressIndicator>(bubble)) EXPECT_FALSE(view->GetGameObject().ActiveSelf());
}

TEST_F(OverlayHostTest, ALargerCountWhileAGrowthRunsGetsThatGrowth) {
    assets.gate.emplace();
    auto toTwo = host.EnsurePoolAsync(bubble, 2);
    // The growth to two is still held at the gate, so this call joins it and its own count of 5 is
    // not taken up. Its task succeeds with a pool of 2, so success does not promise the size asked
    // for: a caller must check the pool and ask again if it needs more.
    auto toFive = host.EnsurePoolAsync(bubble, 5);
    EXPECT_FALSE(toFive.IsCompleted());
    assets.Open();  // the first instance; the second goes through without a gate
    EXPECT_TRUE(toTwo.IsCompletedSuccessfully());
    EXPECT_TRUE(toFive.IsCompletedSuccessfully());
    EXPECT_EQ(host.Pool(bubble).size(), 2u);
}

TEST_F(OverlayHostTest, AGrowthThatGetsNothingStopsAndSaysSo) {
    assets.factories["Overlay/Null"] = [](platform::engine::World&, platform::engine::GameObject*) -> platform::engine::GameObject* { return nullptr; };
    const platform::assets::AssetReference none{"Overlay/Null"};
    // Three instances are wanted, but the first null ends the growth: one attempt, an empty pool,
    // one error line. The task still completes successfully, so the log is where this failure
    // shows.
    EXPECT_TRUE(host.EnsurePoolAsync(none, 3).IsCompletedSuccessfully());
    EXPECT_EQ(host.Pool(none).size(), 0u);
    EXPECT_EQ(Asked("Overlay/Null"), 1u);
    EXPECT_EQ(logs.Count(log::Level::Error, "[OverlayHost] 풀 확장 실패 — 인스턴스화 반환 null (guid=Overlay/Null)"), 1);
    assets.failing.insert("Overlay/Bubble");
    auto failed = host.EnsurePoolAsync(bubble, 1);
    // A load that throws, unlike one that yields null, fails the growth's task, and the caller
    // gets the exception from Result.
    EXPECT_THROW(failed.Result(), std::runtime_error);
    assets.failing.clear();
    EXPECT_TRUE(host.EnsurePoolAsync(bubble, 1).IsCompletedSuccessfully()) << "a failed growth is not left in flight";
    EXPECT_EQ(host.Pool(bubble).size(), 1u);
}

TEST_F(OverlayHostTest, UnwiredAndUnknownReferences) {
    const platform::assets::AssetReference unwired;
    EXPECT_EQ(host.GetAsync<LongPressIndicator>(unwired).Result(), nullptr);
    EXPECT_TRUE(host.EnsurePoolAsync(unwired, 2).IsCompletedSuccessfully());
    // Addresses are compared, not contents: a reference without a pool gets the one shared empty
    // pool, so reading makes no new entry.
    EXPECT_EQ(&host.Pool(unwired), &OverlayHost::EmptyPool());
    // One line from each of the three calls above: GetAsync, EnsurePoolAsync and Pool.
    EXPECT_EQ(logs.Count(log::Level::Error, "asset reference is not wired"), 3);
    EXPECT_EQ(&host.Pool(platform::assets::AssetReference{"Overlay/Unknown"}), &OverlayHost::EmptyPool());
    // A host without an asset service can still be built; the load answers null and logs the lack.
    OverlayHost bare{nullptr};
    EXPECT_EQ(bare.GetAsync<LongPressIndicator>(ring).Result(), nullptr);
    EXPECT_EQ(logs.Count(log::Level::Error, "No asset service"), 1);
}

TEST_F(OverlayHostTest, HideAllDeactivatesEveryInstanceAndKeepsThem) {
    LongPressIndicator* single = host.GetAsync<LongPressIndicator>(ring).Result();
    ASSERT_TRUE(host.EnsurePoolAsync(bubble, 2).IsCompletedSuccessfully());
    for (auto* v : host.PoolOf<LongPressIndicator>(bubble)) v->GetGameObject().SetActive(true);
    world.Destroy(*host.Pool(bubble)[0].Get());
    // The tick gives the destruction a frame to take effect, so HideAll meets a pool in which one
    // of the two instances is gone.
    world.Tick(FrameTime{});
    host.HideAll();
    EXPECT_FALSE(single->GetGameObject().ActiveSelf());
    ASSERT_EQ(host.PoolOf<LongPressIndicator>(bubble).size(), 1u) << "the destroyed one is skipped";
    EXPECT_FALSE(host.PoolOf<LongPressIndicator>(bubble)[0]->GetGameObject().ActiveSelf());
    // Hiding does not release: Get answers the same instance at once, still inactive.
    EXPECT_EQ(host.Get<LongPressIndicator>(ring), single);
}

// Drives the overlays through UIManager, which makes its own host in Construct. The tests reach
// that one through service.Overlay(), not through the host inherited from the base fixture.
class PopupServiceOverlaysTest : public OverlayHostTest {
protected:
    UIManager service{world, assets, nullptr};
    // The references are the ring, the speech bubble and the card bubble, in that order.
    // PreloadSpeachPoolAsync grows a pool of one for the second and one for the third.
    UIOverlayConfig config{"UIOverlayConfig", ring, bubble, platform::assets::AssetReference{"Overlay/CardBubble"}};
};

TEST_F(PopupServiceOverlaysTest, TheRingLoadsOnFirstReadAndClearHidesIt) {
    EXPECT_EQ(service.LongPress(), nullptr) << "no host before the first Construct";
    EXPECT_EQ(service.PreloadLongPressAsync().Result(), nullptr);
    service.Construct(nullptr, &config);
    assets.gate.emplace();
    EXPECT_EQ(service.LongPress(), nullptr);
    assets.Open();
    LongPressIndicator* ring = service.LongPress();
    ASSERT_NE(ring, nullptr);
    EXPECT_EQ(service.PreloadLongPressAsync().Result(), ring);
    // No gate is set any more, yet this read still answers null: the call that starts a load never
    // hands out its result, even when the load finishes at once. The next read gets it.
    EXPECT_EQ(service.Speach<LongPressIndicator>(), nullptr) << "the first read starts the speech bubble's load";
    LongPressIndicator* speach = service.Speach<LongPressIndicator>();
    ASSERT_NE(speach, nullptr);
    EXPECT_NE(speach, ring) << "the speech bubble is its own overlay";
    EXPECT_EQ(service.PreloadSpeachAsync<LongPressIndicator>().Result(), speach);
    ASSERT_TRUE(service.PreloadSpeachPoolAsync().IsCompletedSuccessfully());
    EXPECT_EQ(service.Overlay()->Pool(bubble).size(), 1u);
    EXPECT_EQ(service.Overlay()->Pool(config.CardSpeachRef).size(), 1u);
    ring->GetGameObject().SetActive(true);
    service.Clear();
    EXPECT_FALSE(ring->GetGameObject().ActiveSelf());
    EXPECT_EQ(service.LongPress(), ring) << "hidden, still held";
}

TEST_F(PopupServiceOverlaysTest, AnotherConfigurationIsLoggedAndUsedButTheHostStays) {
    service.Construct(nullptr, &config);
    OverlayHost* host = service.Overlay();
    service.Construct(nullptr, &config);
    EXPECT_EQ(logs.Count(log::Level::Error, "UIOverlayConfig"), 0);
    // Ring and bubble are swapped, so this is a real change of configuration. The service logs it
    // with the old and the new name, takes the new one, and keeps the host, so what was loaded
    // before is not lost.
    UIOverlayConfig other{"OtherOverlayConfig", bubble, ring, {}};
    service.Construct(nullptr, &other);
    EXPECT_EQ(logs.Count(log::Level::Error,
                         "[UIManager] UIOverlayConfig가 씬마다 다르다: UIOverlayConfig → OtherOverlayConfig. Title/Robby/InGame "
                         "LifetimeScope에 같은 에셋을 물릴 것."),
              1);
    EXPECT_EQ(service.OverlayConfig(), &other);
    EXPECT_EQ(service.Overlay(), host);
}

TEST_F(PopupServiceOverlaysTest, ADetectorWithoutARingSourceShowsTheServicesRing) {
    service.Construct(nullptr, &config);
    LongPressIndicator* ring = service.PreloadLongPressAsync().Result();
    ASSERT_NE(ring, nullptr);
    platform::ui::EventSystem events{world};
    platform::engine::GameObject& canvas = world.CreateGameObject("Canvas");
    platform::ui::RectTransform::Of(canvas);
    canvas.AddComponent<platform::ui::Canvas>().SetScreenSize({1000, 2000});
    platform::engine::GameObject& card = world.CreateGameObject("Card", &canvas);
    platform::ui::RectTransform::Of(card).SetSizeDelta({200, 200});
    card.AddComponent<platform::ui::Image>();
    auto& detector = card.AddComponent<LongPressDetector>();
    detector.Setup(0.6f, &platform::ui::RectTransform::Of(card), {}, {}, {});
    world.Tick(FrameTime{});
    // Starts from a hidden ring, so that ActiveSelf tells whether the press showed it.
    ring->GetGameObject().SetActive(false);
    events.PointerDown(0, {500, 1000});
    EXPECT_FALSE(ring->GetGameObject().ActiveSelf()) << "no service bound: no ring";
    events.PointerUp(0, {500, 1000});
    UIServiceAccess::Bind(&service);
    events.PointerDown(0, {500, 1000});
    // Read between press and release, because the release hides the ring again.
    const bool shown = ring->GetGameObject().ActiveSelf();
    events.PointerUp(0, {500, 1000});
    const bool hidden = !ring->GetGameObject().ActiveSelf();
    // The binding is static and the service is a member of this fixture, so it must be undone
    // before the test ends or later tests would reach a destroyed service. No ASSERT may stand
    // between Bind and Reset, since a failing one returns early.
    UIServiceAccess::Reset();
    EXPECT_TRUE(shown);
    EXPECT_TRUE(hidden);
}

}  // namespace
}  // namespace cb::ui::test
