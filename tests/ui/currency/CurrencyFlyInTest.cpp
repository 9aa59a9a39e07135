// The coin flight and the plain fly-in to a registered counter, on the virtual clock.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/helpers/IRandomSource.h"
#include "platform/anim/Tween.h"
#include "platform/async/Scheduler.h"
#include "platform/engine/World.h"
#include "platform/loop/FrameLoop.h"
#include "platform/loop/VirtualClock.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "tests/fixtures/UiFrameworkFakes.h"
#include "ui/currency/CurrencyEffectPresenter.h"
#include "ui/currency/CurrencySpawn.h"
#include "ui/currency/FlyDestSlot.h"
#include "platform/ui/Label.h"

namespace cb::ui::test {
namespace {

// Always the same fraction: every coin pops out the same way.
class FixedRandom final : public core::IRandomSource {
public:
    double value = 0.5;
    double NextDouble() override { return value; }
};

// A counter: where the coins land, what it was told.
class CounterDouble final : public ICurrencyDropTarget {
public:
    explicit CounterDouble(engine::GameObject& point) : point_(point) {}
    std::vector<std::string> calls;
    int arrived = 0;
    engine::Transform* DestPoint() override { return &point_.GetTransform(); }
    void OnFlyBegin(int32_t amount, int32_t coins) override {
        calls.push_back("begin " + std::to_string(amount) + " " + std::to_string(coins));
    }
    void OnArrive() override { ++arrived; }

private:
    engine::GameObject& point_;
};

class CurrencyFlyInTest : public ::testing::Test {
protected:
    engine::World world;
    loop::FrameLoop loop{60};
    loop::VirtualClock clock{loop};
    async::CurrentSchedulerScope scope{loop.Scheduler()};
    anim::TweenManager tweens;
    Subscription ticking = tweens.AttachTo(loop);
    FixedRandom random;
    FakeAssets assets{world};
    SoundRecorder sound;
    int coinsMade = 0;

    void SetUp() override {
        anim::Tweens::Bind(&tweens);
        assets.factories["Common/CurrencySpawn"] = [this](engine::World& w, engine::GameObject* parent) {
            return &MakeCoin(w, parent).GetGameObject();
        };
    }
    void TearDown() override { anim::Tweens::Reset(); }

    CurrencySpawn& MakeCoin(engine::World& w, engine::GameObject* parent = nullptr) {
        engine::GameObject& go = w.CreateGameObject("Coin" + std::to_string(coinsMade++), parent);
        RectTransform::Of(go);
        engine::GameObject& icon = w.CreateGameObject("Icon", &go);
        RectTransform::Of(icon);
        icon.AddComponent<Image>();
        auto& coin = go.AddComponent<CurrencySpawn>();
        coin.Initialize();
        coin.SetRandom(&random);
        return coin;
    }
    engine::GameObject& Point(const char* name, Vector3 at) {
        engine::GameObject& go = world.CreateGameObject(name);
        RectTransform::Of(go);
        go.GetTransform().SetPosition(at);
        return go;
    }
};

TEST(CoinMathTest, PointsOnTheCircleAroundTheStart) {
    const Vector3 p = CurrencySpawn::GetNewPoint({10, 20, 5}, 90, 100);
    EXPECT_NEAR(p.x, 10, 1e-4f);
    EXPECT_NEAR(p.y, 120, 1e-4f);
    EXPECT_NEAR(CurrencySpawn::DegreeToRadian(180), 3.14159265f, 1e-5f);
}

TEST_F(CurrencyFlyInTest, ACoinPopsOutPausesAndLandsWhereTheDestinationStood) {
    engine::GameObject& dest = Point("Counter", {400, 900, 0});
    CurrencySpawn& coin = MakeCoin(world);
    coin.GetGameObject().GetTransform().SetPosition({0, 0, 0});
    int arrived = 0;
    coin.UISet(Sprite{"Currency/Gold", {64, 64}}, &dest.GetTransform(), [&] { ++arrived; });
    // Fraction 0.5: 0.7 s pop-out, at angle 180 and radius 127.5.
    EXPECT_FLOAT_EQ(coin.MidDuration(), 0.7f);
    EXPECT_NEAR(coin.MidPoint().x, -127.5f, 1e-3f);
    EXPECT_NEAR(coin.MidPoint().y, 0, 1e-3f);
    EXPECT_EQ(RectTransform::Find(*coin.GetGameObject().Child(0))->SizeDelta(), (Vector2{80, 80}));
    dest.GetTransform().SetPosition({-400, -900, 0});  // the flight does not follow a moving counter
    clock.AdvanceSeconds(0.75);
    EXPECT_NEAR(coin.GetGameObject().GetTransform().Position().x, -127.5f, 1e-2f);
    clock.AdvanceSeconds(0.3 + 0.3);
    EXPECT_EQ(arrived, 0);
    EXPECT_TRUE(coin.Flying());
    engine::Ref<CurrencySpawn> alive(coin);
    clock.AdvanceSeconds(0.2);
    EXPECT_EQ(arrived, 1);
    world.EndFrame();
    EXPECT_EQ(alive.Get(), nullptr) << "a landed coin goes away";
}

TEST_F(CurrencyFlyInTest, WithoutADestinationTheCoinLandsAfterItsPause) {
    CurrencySpawn& coin = MakeCoin(world);
    int arrived = 0;
    coin.UISet(Sprite{}, nullptr, [&] { ++arrived; });
    clock.AdvanceSeconds(0.7 + 0.3 - 0.05);
    EXPECT_EQ(arrived, 0);
    clock.AdvanceSeconds(0.1);
    EXPECT_EQ(arrived, 1);
}

class PresenterTest : public CurrencyFlyInTest {
protected:
    CurrencyEffectPresenter* presenter = nullptr;
    void SetUp() override {
        CurrencyFlyInTest::SetUp();
        presenter = &world.CreateGameObject("Presenter").AddComponent<CurrencyEffectPresenter>();
        presenter->Construct(&sound, &assets);
        presenter->SetRandom(&random);
    }
    int Count(const std::string& id) const { return static_cast<int>(std::count(sound.effects.begin(), sound.effects.end(), id)); }
};

TEST_F(PresenterTest, AGainSpraysItsCoinsToTheCounterAndCompletesAfterTheFlightTime) {
    engine::GameObject& point = Point("GoldCounter", {300, 800, 0});
    CounterDouble counter(point);
    presenter->Register("Gold", counter);
    async::Task<void> effect = presenter->CurrencySpawnEffect("Gold", 50, nullptr);
    EXPECT_EQ(counter.calls, (std::vector<std::string>{"begin 50 10"}));
    EXPECT_EQ(Count("sfx_add_currency"), 1);
    ASSERT_NE(presenter->SpawnContainer(), nullptr);
    auto* layer = presenter->SpawnContainer()->GetGameObject().GetComponent<Canvas>();
    EXPECT_EQ(layer->SortingOrder(), UICurrencySpawn::SORTING_ORDER);
    EXPECT_EQ(presenter->SpawnContainer()->GetGameObject().ChildCount(), 10);
    clock.AdvanceSeconds(1.6);
    EXPECT_FALSE(effect.IsCompleted());
    EXPECT_EQ(counter.arrived, 10) << "0.7 + 0.3 + 0.45 s: every coin has landed";
    EXPECT_EQ(Count("sfx_add_currency"), 11);
    clock.AdvanceSeconds(0.1);
    EXPECT_TRUE(effect.IsCompleted());
}

TEST_F(PresenterTest, TheLastVisibleDestinationWinsAndFallbacksComeAfterPrimaries) {
    engine::GameObject& oldPoint = Point("Old", {0, 0, 0});
    engine::GameObject& hiddenPoint = Point("Hidden", {0, 0, 0});
    hiddenPoint.AddComponent<CanvasGroup>().SetAlpha(0);
    engine::GameObject& fallbackPoint = Point("Fallback", {0, 0, 0});
    CounterDouble old(oldPoint), hidden(hiddenPoint), fallback(fallbackPoint);
    presenter->RegisterFallback("Gem", fallback);
    EXPECT_EQ(presenter->ResolveDestination("Gem"), &fallback);
    presenter->Register("Gem", old);
    presenter->Register("Gem", hidden);
    EXPECT_EQ(presenter->ResolveDestination("Gem"), &old) << "a fully transparent counter is skipped";
    oldPoint.SetActive(false);
    EXPECT_EQ(presenter->ResolveDestination("Gem"), &fallback);
    presenter->UnregisterFallback("Gem", fallback);
    EXPECT_EQ(presenter->ResolveDestination("Gem"), nullptr);

    // Nowhere to land: done at once, nothing shown or heard.
    async::Task<void> effect = presenter->CurrencySpawnEffect("Gem", 5, nullptr);
    EXPECT_TRUE(effect.IsCompleted());
    EXPECT_TRUE(sound.effects.empty());
    EXPECT_EQ(presenter->SpawnContainer(), nullptr);
    EXPECT_TRUE(presenter->CurrencySpawnEffect("", 5, nullptr).IsCompleted());
}

TEST_F(PresenterTest, ACounterThatLeavesMidFlightIsNotCalledBack) {
    engine::GameObject& point = Point("GoldCounter", {300, 800, 0});
    CounterDouble counter(point);
    presenter->Register("Gold", counter);
    async::Task<void> effect = presenter->CurrencySpawnEffect("Gold", 12, nullptr);
    presenter->Unregister("Gold", counter);
    clock.AdvanceSeconds(2);
    EXPECT_TRUE(effect.IsCompleted());
    EXPECT_EQ(counter.arrived, 0);
}

// One balance per currency; subscribing answers at once, SetBalance tells every subscriber.
class BalanceSource final : public ICurrencyChangeSource {
public:
    int32_t balance = 0;
    std::vector<Handler> handlers;
    Subscription Subscribe(const std::string& code, Handler handler) override {
        handler(code, balance);
        handlers.push_back(std::move(handler));
        return Subscription([] {});
    }
    void SetBalance(int32_t b) {
        balance = b;
        for (auto& h : handlers) h("Gold", b);
    }
};

TEST_F(CurrencyFlyInTest, TwoGainsHoldTheSlotBackAndCountUpOnceAfterTheLastCoin) {
    engine::GameObject& go = world.CreateGameObject("GoldSlot");
    RectTransform::Of(go).SetAnchoredPosition({0, 100});
    engine::GameObject& value = world.CreateGameObject("Value", &go);
    RectTransform::Of(value);
    engine::GameObject& icon = world.CreateGameObject("Icon", &go);
    RectTransform::Of(icon);
    auto& slot = go.AddComponent<FlyDestSlot>();
    slot.SetParts(&value.AddComponent<Label>(), &icon.AddComponent<Image>());
    BalanceSource source;
    source.balance = 1000;
    slot.Setup("Gold", &source, Sprite{"Currency/Gold", {64, 64}});
    EXPECT_EQ(slot.ShownValue(), 1000);
    EXPECT_FLOAT_EQ(RectTransform::Find(go)->AnchoredPosition().y, 400) << "waits above home";
    slot.PlayIn();
    clock.AdvanceSeconds(0.35);
    EXPECT_FLOAT_EQ(RectTransform::Find(go)->AnchoredPosition().y, 100);

    // The balance changes as each gain is granted; its coins follow.
    source.SetBalance(1050);
    EXPECT_EQ(slot.ShownValue(), 1050);
    slot.Push(50, 2);
    source.SetBalance(1080);
    slot.Push(30, 1);
    EXPECT_EQ(slot.ShownValue(), 1000) << "both gains held back";
    slot.OnArrive();
    slot.OnArrive();
    clock.AdvanceSeconds(0.05);
    EXPECT_EQ(slot.ShownValue(), 1000);
    EXPECT_FALSE(slot.IsSettled());
    EXPECT_NE(icon.GetTransform().LocalScale().x, 1.0f) << "each landing punches the icon";
    slot.OnArrive();  // the last coin
    clock.AdvanceSeconds(0.2);
    EXPECT_GT(slot.ShownValue(), 1000);
    EXPECT_LT(slot.ShownValue(), 1080);
    EXPECT_FALSE(slot.IsSettled());
    clock.AdvanceSeconds(0.3);
    EXPECT_EQ(slot.ShownValue(), 1080);
    EXPECT_TRUE(slot.IsSettled());
    source.SetBalance(1100);
    EXPECT_EQ(slot.ShownValue(), 1100) << "settled: the text follows the balance";

    slot.PlayOut();
    clock.AdvanceSeconds(slot.SlideOutDuration() + 0.05);
    EXPECT_FLOAT_EQ(RectTransform::Find(go)->AnchoredPosition().y, 400);
}

}  // namespace
}  // namespace cb::ui::test
