// The coin flight and the plain fly-in to a registered counter, on the virtual clock.

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/helpers/IRandomSource.h"
#include "platform/base/Log.h"
#include "platform/anim/Tween.h"
#include "platform/async/CompletionSource.h"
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
#include "ui/currency/FlyDest.h"
#include "ui/currency/FlyDestSlot.h"
#include "platform/ui/Label.h"

namespace cb::ui::test {
namespace {

// Always the same fraction: every coin pops out the same way.
class FixedRandom final : public core::IRandomSource {
public:
    // The timed checks below count on this fraction, since the length of a coin's pop-out is drawn
    // from it.
    double value = 0.5;
    double NextDouble() override { return value; }
};

// A counter: where the coins land, what it was told.
class CounterDouble final : public ICurrencyDropTarget {
public:
    // Keeps a reference, so the object must outlive the counter. Several counters may share one
    // point.
    explicit CounterDouble(platform::engine::GameObject& point) : point_(point) {}
    std::vector<std::string> calls;
    int arrived = 0;
    platform::engine::Transform* DestPoint() override { return &point_.GetTransform(); }
    // Records the gain first and then the number of coins, so "begin 50 10" is a gain of 50 flown
    // as 10 coins.
    void OnFlyBegin(int32_t amount, int32_t coins) override {
        calls.push_back("begin " + std::to_string(amount) + " " + std::to_string(coins));
    }
    void OnArrive() override { ++arrived; }

private:
    platform::engine::GameObject& point_;
};

class CurrencyFlyInTest : public ::testing::Test {
protected:
    platform::engine::World world;
    platform::loop::FrameLoop loop{60};
    platform::loop::VirtualClock clock{loop};
    // Makes the loop's scheduler the current one, so that tasks started in a test go on as the
    // clock advances.
    platform::async::CurrentSchedulerScope scope{loop.Scheduler()};
    platform::anim::TweenManager tweens;
    // Ties the tweens to the loop, so advancing the clock also moves the coins. Declared after
    // both, the subscription ends before either is destroyed.
    Subscription ticking = tweens.AttachTo(loop);
    FixedRandom random;
    FakeAssets assets{world};
    SoundRecorder sound;
    int coinsMade = 0;

    void SetUp() override {
        // MakeCoin gives a coin no tween manager of its own, so the shared binding has to be in
        // place before a coin flies.
        platform::anim::Tweens::Bind(&tweens);
        assets.factories["Common/CurrencySpawn"] = [this](platform::engine::World& w, platform::engine::GameObject* parent) {
            return &MakeCoin(w, parent).GetGameObject();
        };
    }
    // Runs before the fixture's members are destroyed, so the shared binding never points at a
    // manager that has gone.
    void TearDown() override { platform::anim::Tweens::Reset(); }

    // Used both directly by tests and by the asset factory. The icon must stay the first child,
    // because the flight test reads its size through Child(0).
    CurrencySpawn& MakeCoin(platform::engine::World& w, platform::engine::GameObject* parent = nullptr) {
        platform::engine::GameObject& go = w.CreateGameObject("Coin" + std::to_string(coinsMade++), parent);
        platform::ui::RectTransform::Of(go);
        platform::engine::GameObject& icon = w.CreateGameObject("Icon", &go);
        platform::ui::RectTransform::Of(icon);
        icon.AddComponent<platform::ui::Image>();
        auto& coin = go.AddComponent<CurrencySpawn>();
        coin.Initialize();
        // Set before the coin is launched, so the pop-out figures are already fixed when UISet
        // works them out.
        coin.SetRandom(&random);
        return coin;
    }
    platform::engine::GameObject& Point(const char* name, Vector3 at) {
        platform::engine::GameObject& go = world.CreateGameObject(name);
        platform::ui::RectTransform::Of(go);
        go.GetTransform().SetPosition(at);
        return go;
    }
};

TEST(CoinMathTest, PointsOnTheCircleAroundTheStart) {
    // At 90 degrees the cosine is 0 and the sine 1, so x stays at 10 and y becomes 20 + 100 = 120.
    const Vector3 p = CurrencySpawn::GetNewPoint({10, 20, 5}, 90, 100);
    EXPECT_NEAR(p.x, 10, 1e-4f);
    EXPECT_NEAR(p.y, 120, 1e-4f);
    EXPECT_NEAR(CurrencySpawn::DegreeToRadian(180), 3.14159265f, 1e-5f);
}

TEST_F(CurrencyFlyInTest, ACoinPopsOutPausesAndLandsWhereTheDestinationStood) {
    platform::engine::GameObject& dest = Point("Counter", {400, 900, 0});
    CurrencySpawn& coin = MakeCoin(world);
    coin.GetGameObject().GetTransform().SetPosition({0, 0, 0});
    int arrived = 0;
    // From here the coin runs through three stages: 0.7 s of pop-out, 0.3 s of pause and 0.45 s of
    // flight, so it lands at 1.45 s.
    coin.UISet(platform::ui::Sprite{"Currency/Gold", {64, 64}}, &dest.GetTransform(), [&] { ++arrived; });
    // Fraction 0.5: 0.7 s pop-out, at angle 180 and radius 127.5.
    EXPECT_FLOAT_EQ(coin.MidDuration(), 0.7f);
    // The start is the origin, so x is 127.5 * cos(180) = -127.5 and y is 0, within float error.
    EXPECT_NEAR(coin.MidPoint().x, -127.5f, 1e-3f);
    EXPECT_NEAR(coin.MidPoint().y, 0, 1e-3f);
    // The icon gets a size of 80 by 80, not the 64 by 64 of its sprite.
    EXPECT_EQ(platform::ui::RectTransform::Find(*coin.GetGameObject().Child(0))->SizeDelta(), (Vector2{80, 80}));
    dest.GetTransform().SetPosition({-400, -900, 0});  // the flight does not follow a moving counter
    // At 0.75 s the pop-out is over and the pause lasts until 1.0 s, so the coin must rest on its
    // middle point.
    clock.AdvanceSeconds(0.75);
    EXPECT_NEAR(coin.GetGameObject().GetTransform().Position().x, -127.5f, 1e-2f);
    // Now at 1.35 s, a tenth of a second before the landing: still flying, nothing reported.
    clock.AdvanceSeconds(0.3 + 0.3);
    EXPECT_EQ(arrived, 0);
    EXPECT_TRUE(coin.Flying());
    // The coin destroys itself on landing, so later checks go through a Ref, which turns null, and
    // not through `coin`.
    platform::engine::Ref<CurrencySpawn> alive(coin);
    // At 1.55 s the landing at 1.45 s has passed and has been reported exactly once.
    clock.AdvanceSeconds(0.2);
    EXPECT_EQ(arrived, 1);
    world.EndFrame();
    EXPECT_EQ(alive.Get(), nullptr) << "a landed coin goes away";
}

TEST_F(CurrencyFlyInTest, WithoutADestinationTheCoinLandsAfterItsPause) {
    CurrencySpawn& coin = MakeCoin(world);
    int arrived = 0;
    // A null destination drops the flight stage. The arrival comes at 0.7 + 0.3 = 1.0 s and is
    // checked at 0.95 s and 1.05 s.
    coin.UISet(platform::ui::Sprite{}, nullptr, [&] { ++arrived; });
    clock.AdvanceSeconds(0.7 + 0.3 - 0.05);
    EXPECT_EQ(arrived, 0);
    clock.AdvanceSeconds(0.1);
    EXPECT_EQ(arrived, 1);
}

class PresenterTest : public CurrencyFlyInTest {
protected:
    CurrencyEffectPresenter* presenter = nullptr;
    void SetUp() override {
        // The base goes first: it binds the tweens and registers the coin factory that the
        // presenter's effects load from.
        CurrencyFlyInTest::SetUp();
        presenter = &world.CreateGameObject("Presenter").AddComponent<CurrencyEffectPresenter>();
        presenter->Construct(&sound, &assets);
        presenter->SetRandom(&random);
    }
    // Counts how often one sound id was played since the recorder was made, so the figures grow
    // over a whole test.
    int Count(const std::string& id) const { return static_cast<int>(std::count(sound.effects.begin(), sound.effects.end(), id)); }
};

TEST_F(PresenterTest, AGainSpraysItsCoinsToTheCounterAndCompletesAfterTheFlightTime) {
    platform::engine::GameObject& point = Point("GoldCounter", {300, 800, 0});
    CounterDouble counter(point);
    presenter->Register("Gold", counter);
    // The checks that follow run before the clock moves: the counter is told, the first sound
    // plays and the coins are made within this call.
    platform::async::Task<void> effect = presenter->CurrencySpawnEffect("Gold", 50, nullptr);
    EXPECT_EQ(counter.calls, (std::vector<std::string>{"begin 50 10"}));
    EXPECT_EQ(Count("sfx_add_currency"), 1);
    ASSERT_NE(presenter->SpawnContainer(), nullptr);
    auto* layer = presenter->SpawnContainer()->GetGameObject().GetComponent<platform::ui::Canvas>();
    EXPECT_EQ(layer->SortingOrder(), UICurrencySpawn::SORTING_ORDER);
    // A gain of 50 is flown as 10 coins, each a child of the container.
    EXPECT_EQ(presenter->SpawnContainer()->GetGameObject().ChildCount(), 10);
    // The coins land at 1.45 s, but the effect runs on beyond 1.6 s and ends by 1.7 s, so its
    // completion is not the moment of the last landing.
    clock.AdvanceSeconds(1.6);
    EXPECT_FALSE(effect.IsCompleted());
    EXPECT_EQ(counter.arrived, 10) << "0.7 + 0.3 + 0.45 s: every coin has landed";
    // One sound at the start and one for each landing: 1 + 10 = 11.
    EXPECT_EQ(Count("sfx_add_currency"), 11);
    clock.AdvanceSeconds(0.1);
    EXPECT_TRUE(effect.IsCompleted());
}

TEST_F(PresenterTest, TheLastVisibleDestinationWinsAndFallbacksComeAfterPrimaries) {
    platform::engine::GameObject& oldPoint = Point("Old", {0, 0, 0});
    platform::engine::GameObject& hiddenPoint = Point("Hidden", {0, 0, 0});
    hiddenPoint.AddComponent<platform::ui::CanvasGroup>().SetAlpha(0);
    platform::engine::GameObject& fallbackPoint = Point("Fallback", {0, 0, 0});
    CounterDouble old(oldPoint), hidden(hiddenPoint), fallback(fallbackPoint);
    // Registered before the primaries on purpose: rank decides, not age, so the fallback still
    // gives way once a visible primary exists.
    presenter->RegisterFallback("Gem", fallback);
    EXPECT_EQ(presenter->ResolveDestination("Gem"), &fallback);
    presenter->Register("Gem", old);
    // The hidden counter is the newest and would win if it could be seen. The search goes back
    // past it to the older one.
    presenter->Register("Gem", hidden);
    EXPECT_EQ(presenter->ResolveDestination("Gem"), &old) << "a fully transparent counter is skipped";
    // An inactive counter is passed over like a transparent one. With both primaries out, the
    // fallback is used.
    oldPoint.SetActive(false);
    EXPECT_EQ(presenter->ResolveDestination("Gem"), &fallback);
    // Both primaries are still registered, but neither is visible, so no destination is left.
    presenter->UnregisterFallback("Gem", fallback);
    EXPECT_EQ(presenter->ResolveDestination("Gem"), nullptr);

    // Nowhere to land: done at once, nothing shown or heard.
    platform::async::Task<void> effect = presenter->CurrencySpawnEffect("Gem", 5, nullptr);
    EXPECT_TRUE(effect.IsCompleted());
    EXPECT_TRUE(sound.effects.empty());
    EXPECT_EQ(presenter->SpawnContainer(), nullptr);
    EXPECT_TRUE(presenter->CurrencySpawnEffect("", 5, nullptr).IsCompleted());
}

TEST_F(PresenterTest, ACounterThatLeavesMidFlightIsNotCalledBack) {
    platform::engine::GameObject& point = Point("GoldCounter", {300, 800, 0});
    CounterDouble counter(point);
    presenter->Register("Gold", counter);
    platform::async::Task<void> effect = presenter->CurrencySpawnEffect("Gold", 12, nullptr);
    // The coins are already on their way. Leaving the register must stop the calls to this counter
    // without stopping the effect.
    presenter->Unregister("Gold", counter);
    clock.AdvanceSeconds(2);
    // 2 s is beyond the 1.7 s a run to a counter takes, so coins that landed unheard would have
    // shown up by now.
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
        // Stored before the handlers run, so anyone who subscribes later is answered with the new
        // balance.
        balance = b;
        // Each handler is told "Gold", whatever code it subscribed with, so this call belongs in
        // tests about the Gold slot.
        for (auto& h : handlers) h("Gold", b);
    }
};

TEST_F(CurrencyFlyInTest, TwoGainsHoldTheSlotBackAndCountUpOnceAfterTheLastCoin) {
    platform::engine::GameObject& go = world.CreateGameObject("GoldSlot");
    // This is the slot's home. Setup moves it up by 300, from 100 to 400, and PlayIn brings it
    // back.
    platform::ui::RectTransform::Of(go).SetAnchoredPosition({0, 100});
    platform::engine::GameObject& value = world.CreateGameObject("Value", &go);
    platform::ui::RectTransform::Of(value);
    platform::engine::GameObject& icon = world.CreateGameObject("Icon", &go);
    platform::ui::RectTransform::Of(icon);
    auto& slot = go.AddComponent<FlyDestSlot>();
    slot.SetParts(&value.AddComponent<platform::ui::Label>(), &icon.AddComponent<platform::ui::Image>());
    BalanceSource source;
    // Set before Setup, because subscribing answers at once and that answer is the first value
    // shown.
    source.balance = 1000;
    slot.Setup("Gold", &source, platform::ui::Sprite{"Currency/Gold", {64, 64}});
    EXPECT_EQ(slot.ShownValue(), 1000);
    EXPECT_FLOAT_EQ(platform::ui::RectTransform::Find(go)->AnchoredPosition().y, 400) << "waits above home";
    slot.PlayIn();
    clock.AdvanceSeconds(0.35);
    EXPECT_FLOAT_EQ(platform::ui::RectTransform::Find(go)->AnchoredPosition().y, 100);

    // The balance changes as each gain is granted; its coins follow.
    source.SetBalance(1050);
    // No coins are awaited yet, so the text follows the balance directly.
    EXPECT_EQ(slot.ShownValue(), 1050);
    // Push takes the gain and its number of coins. The slot then shows the balance less all gains
    // still in the air: 1050 - 50 = 1000, and after the second gain 1080 - 50 - 30 = 1000.
    slot.Push(50, 2);
    source.SetBalance(1080);
    slot.Push(30, 1);
    EXPECT_EQ(slot.ShownValue(), 1000) << "both gains held back";
    // Two of the three awaited coins. Although they could cover the first gain's two, nothing is
    // counted up while a coin of either gain is missing.
    slot.OnArrive();
    slot.OnArrive();
    clock.AdvanceSeconds(0.05);
    EXPECT_EQ(slot.ShownValue(), 1000);
    EXPECT_FALSE(slot.IsSettled());
    EXPECT_NE(icon.GetTransform().LocalScale().x, 1.0f) << "each landing punches the icon";
    slot.OnArrive();  // the last coin
    // 0.2 s after the last coin the count is under way, so the value lies strictly between 1000
    // and 1080.
    clock.AdvanceSeconds(0.2);
    EXPECT_GT(slot.ShownValue(), 1000);
    EXPECT_LT(slot.ShownValue(), 1080);
    EXPECT_FALSE(slot.IsSettled());
    // Half a second after the last coin the count has ended on the full balance, with both gains
    // in one run.
    clock.AdvanceSeconds(0.3);
    EXPECT_EQ(slot.ShownValue(), 1080);
    EXPECT_TRUE(slot.IsSettled());
    source.SetBalance(1100);
    EXPECT_EQ(slot.ShownValue(), 1100) << "settled: the text follows the balance";

    slot.PlayOut();
    // The slot tells how long its own slide takes. The extra 0.05 s leaves room for frame
    // rounding.
    clock.AdvanceSeconds(slot.SlideOutDuration() + 0.05);
    EXPECT_FLOAT_EQ(platform::ui::RectTransform::Find(go)->AnchoredPosition().y, 400);
}

// The lobby's landing panel: a slot per currency above every popup, held until quiet.
class PanelTest : public PresenterTest {
protected:
    // The same key registers the factory and is given to the presenter. The presenter finds the
    // panel only if the two agree.
    static constexpr const char* PanelAddress = "Common/FlyDest";
    BalanceSource source;
    // Tells a panel that is shared or kept from one that is made again.
    int panelsMade = 0;
    // Read when the factory runs, not in SetUp, so a test can still switch it off before its first
    // gain.
    bool withTemplate = true;

    void SetUp() override {
        // Prepares the coins, the sound and the presenter, which the last two lines of this method
        // then turn towards the panel.
        PresenterTest::SetUp();
        assets.factories[PanelAddress] = [this](platform::engine::World& w, platform::engine::GameObject* parent) {
            ++panelsMade;
            platform::engine::GameObject& go = w.CreateGameObject("FlyDest", parent);
            platform::ui::RectTransform::Of(go).SetSizeDelta({1080, 2160});
            platform::engine::GameObject& root = w.CreateGameObject("Slots", &go);
            platform::ui::RectTransform::Of(root).SetSizeDelta({1080, 2160});
            auto& panel = go.AddComponent<FlyDest>();
            panel.SetSlotRoot(platform::ui::RectTransform::Find(root));
            // Leaves the panel with a slot root but no template, the state in which it cannot make
            // slots.
            if (!withTemplate) return &go;
            platform::engine::GameObject& slot = w.CreateGameObject("SlotTemplate", &root);
            platform::ui::RectTransform& rt = platform::ui::RectTransform::Of(slot);
            rt.SetAnchors({0.5f, 1}, {0.5f, 1});
            rt.SetSizeDelta({300, 100});
            // With the anchors at the top centre, y = -100 is the slot's home, the place a
            // returning slot must reach again.
            rt.SetAnchoredPosition({0, -100});
            platform::engine::GameObject& value = w.CreateGameObject("Value", &slot);
            platform::ui::RectTransform::Of(value);
            platform::engine::GameObject& icon = w.CreateGameObject("Icon", &slot);
            platform::ui::RectTransform::Of(icon).SetAnchoredPosition({-100, 0});
            auto& s = slot.AddComponent<FlyDestSlot>();
            s.SetParts(&value.AddComponent<platform::ui::Label>(), &icon.AddComponent<platform::ui::Image>());
            // The template is only a pattern for the slots, so it stays inactive and is not shown
            // itself.
            slot.SetActive(false);
            panel.SetSlotTemplate(&s);
            return &go;
        };
        presenter->SetFlyDestAddress(PanelAddress);
        presenter->SetChangeSource(&source);
    }
    // Advances frame by frame until the condition holds; false when it did not within the time.
    // waited: the time it took.
    bool AdvanceUntil(const std::function<bool()>& done, double maxSeconds, double* waited = nullptr) {
        double t = 0;
        // The condition is tested before each step, so one that already holds costs no time. Time
        // moves in steps of 1/60 s, which is why the measured waits are compared with a tolerance
        // of 0.05 s.
        for (; t < maxSeconds && !done(); t += 1.0 / 60) clock.AdvanceSeconds(1.0 / 60);
        if (waited) *waited = t;
        // Asked once more, since the last step may have met the condition just as the time ran
        // out.
        return done();
    }
};

TEST_F(PanelTest, AGainLandsOnThePanelSlotThatCountsUpHoldsAndLeaves) {
    platform::engine::GameObject& point = Point("GoldCounter", {300, 800, 0});
    CounterDouble counter(point);
    // The counter gets no coins here, but it must be registered: a currency without one brings up
    // no panel.
    presenter->Register("Gold", counter);
    source.balance = 1050;  // the gain is already granted
    platform::async::Task<void> effect = presenter->CurrencySpawnEffect("Gold", 50, nullptr);
    EXPECT_TRUE(counter.calls.empty()) << "the panel takes the coins, not the counter";
    EXPECT_EQ(Count(CurrencyEffectPresenter::FlySound), 1);
    FlyDest* panel = presenter->Panel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->GetGameObject().GetComponent<platform::ui::Canvas>()->SortingOrder(), FlyDest::SORTING_ORDER);
    FlyDestSlot* slot = panel->SlotFor("Gold");
    ASSERT_NE(slot, nullptr);
    // The balance already holds the gain, so the slot takes it off again: 1050 - 50 = 1000.
    EXPECT_EQ(slot->ShownValue(), 1000) << "the gain is held back while its coins fly";
    EXPECT_FALSE(panel->IsIdle());

    // Coins aim at the icon's place once the slot is home.
    clock.AdvanceSeconds(0.35);
    platform::engine::Transform* dest = panel->DestPointFor("Gold");
    ASSERT_NE(dest, nullptr);
    // The coins aim at a separate anchor object for the currency, not at the slot's icon. The
    // positions compared below must therefore agree once the slot has slid in.
    EXPECT_EQ(dest->GetGameObject().Name(), "Anchor_Gold");
    const Vector3 icon = slot->LandingPoint().Position();
    EXPECT_NEAR(dest->Position().x, icon.x, 1e-3f);
    EXPECT_NEAR(dest->Position().y, icon.y, 1e-3f);

    clock.AdvanceSeconds(1.35);  // 1.7 s: every coin landed, the flight time is over
    // Only the ten landings. The start plays FlySound instead, so the figure is 10 and not the 11
    // of a plain counter.
    EXPECT_EQ(Count("sfx_add_currency"), 10);
    EXPECT_EQ(panel->ActiveFlights(), 0);
    EXPECT_FALSE(effect.IsCompleted()) << "the effect lasts until the panel has gone quiet";
    // The last coin only starts the count. The panel is settled when that count has ended.
    ASSERT_TRUE(AdvanceUntil([&] { return panel->IsSettled(); }, 1));
    EXPECT_EQ(slot->ShownValue(), 1050);
    double held = 0, leaving = 0;
    // Read now because the slot is destroyed after sliding out, and `slot` must not be followed
    // after that.
    const float slideOut = slot->SlideOutDuration();
    // Measured from the moment the panel settled, so `held` is the quiet time alone, without
    // flight or count.
    ASSERT_TRUE(AdvanceUntil([&] { return panel->IsExiting(); }, 1, &held));
    EXPECT_NEAR(held, panel->holdSeconds, 0.05) << "quiet for the hold time before the slots leave";
    EXPECT_EQ(panel->SlotFor("Gold"), slot);
    ASSERT_TRUE(AdvanceUntil([&] { return effect.IsCompleted(); }, 1, &leaving));
    EXPECT_NEAR(leaving, slideOut, 0.05);
    EXPECT_EQ(panel->SlotFor("Gold"), nullptr) << "the slot went after sliding out";
    EXPECT_TRUE(panel->IsIdle());
    EXPECT_FALSE(panel->IsExiting());
    // The coins went to the panel from first to last, so the registered counter heard of no
    // landing.
    EXPECT_EQ(counter.arrived, 0);
}

TEST_F(PanelTest, ThePanelServesOnlyAScreenWithACounterAndAPanelAddress) {
    struct Case {
        bool address;
        bool counter;
        bool panel;
    };
    // Taking away either the counter or the address leaves no panel. Without the counter there is
    // no destination at all; without the address the coins go to the counter itself.
    for (const Case c : {Case{true, true, true}, Case{true, false, false}, Case{false, true, false}}) {
        platform::engine::GameObject& point = Point("Counter", {0, 0, 0});
        CounterDouble counter(point);
        // A new presenter for each case, so that no panel, address or counter carries over from
        // the one before.
        CurrencyEffectPresenter& fresh = world.CreateGameObject("Fresh").AddComponent<CurrencyEffectPresenter>();
        fresh.Construct(&sound, &assets);
        fresh.SetRandom(&random);
        fresh.SetChangeSource(&source);
        if (c.address) fresh.SetFlyDestAddress(PanelAddress);
        if (c.counter) fresh.Register("Gem", counter);
        platform::async::Task<void> effect = fresh.CurrencySpawnEffect("Gem", 20, nullptr);
        EXPECT_EQ(fresh.Panel() != nullptr, c.panel) << c.address << c.counter;
        // The counter is told of a flight only in the third case. In the first the panel takes the
        // coins, and in the second the counter was never registered.
        EXPECT_EQ(counter.calls.size(), c.counter && !c.panel ? 1u : 0u) << c.address << c.counter;
        // Long enough for the slowest case, where the effect also waits for the panel to count,
        // hold and slide out.
        clock.AdvanceSeconds(4);
        EXPECT_TRUE(effect.IsCompleted());
        // The presenter was given a reference to `counter`, which ends with this pass, so the
        // presenter has to go first.
        world.Destroy(fresh.GetGameObject());
        clock.AdvanceSeconds(0.1);
    }
}

TEST_F(PanelTest, AGainWhileTheSlotsSlideOutBringsTheSlotBackAndKeepsIt) {
    platform::engine::GameObject& point = Point("GoldCounter", {300, 800, 0});
    CounterDouble counter(point);
    presenter->Register("Gold", counter);
    source.balance = 1010;
    platform::async::Task<void> first = presenter->CurrencySpawnEffect("Gold", 10, nullptr);
    FlyDest* panel = presenter->Panel();
    ASSERT_NE(panel, nullptr);
    FlyDestSlot* slot = panel->SlotFor("Gold");
    // Stops as soon as the slots begin to leave, so the second gain meets the slot in the middle
    // of its slide.
    ASSERT_TRUE(AdvanceUntil([&] { return panel->IsExiting(); }, 4));
    // The slot showed 1010 after the first gain. With 1030 in the balance and 20 in the air it
    // must stay at 1030 - 20 = 1010.
    source.SetBalance(1030);
    platform::async::Task<void> second = presenter->CurrencySpawnEffect("Gold", 20, nullptr);
    EXPECT_EQ(panel->SlotFor("Gold"), slot) << "the leaving slot is reused";
    EXPECT_EQ(slot->ShownValue(), 1010);
    // Waits as long as the broken-off slide would have needed. If its removal were still pending,
    // the slot would be gone by now.
    clock.AdvanceSeconds(slot->SlideOutDuration() + 0.05);
    EXPECT_EQ(panel->SlotFor("Gold"), slot) << "a slot with coins in flight stays";
    EXPECT_FALSE(panel->IsIdle());
    EXPECT_NEAR(platform::ui::RectTransform::Find(slot->GetGameObject())->AnchoredPosition().y, -100, 1e-3f) << "slid back home";
    ASSERT_TRUE(AdvanceUntil([&] { return panel->IsSettled(); }, 3));
    EXPECT_EQ(slot->ShownValue(), 1030) << "counted up once, after the second gain's coins";
    // Both tasks are awaited before the last check, because the slot leaves only after the second
    // gain has been counted, held and slid out.
    ASSERT_TRUE(AdvanceUntil([&] { return first.IsCompleted() && second.IsCompleted(); }, 5));
    EXPECT_EQ(panel->SlotFor("Gold"), nullptr);
}

TEST_F(PanelTest, APanelDestroyedMidRunEndsTheEffectAndALaterGainMakesANewOne) {
    platform::engine::GameObject& point = Point("Counter", {0, 0, 0});
    CounterDouble counter(point);
    presenter->Register("Gold", counter);
    platform::async::Task<void> effect = presenter->CurrencySpawnEffect("Gold", 10, nullptr);
    ASSERT_NE(presenter->Panel(), nullptr);
    // With no flight left, the effect is waiting for the panel alone. That is the wait the
    // destruction has to end.
    ASSERT_TRUE(AdvanceUntil([&] { return presenter->Panel()->ActiveFlights() == 0; }, 3));
    world.Destroy(presenter->Panel()->GetGameObject());
    world.EndFrame();
    // A few frames, in which the waiting effect can find its panel gone and complete.
    clock.AdvanceSeconds(0.1);
    EXPECT_TRUE(effect.IsCompleted());
    EXPECT_EQ(presenter->Panel(), nullptr);
    platform::async::Task<void> again = presenter->CurrencySpawnEffect("Gold", 10, nullptr);
    // The destroyed panel is not used again: one for the first gain and one for this, 2 in all.
    EXPECT_EQ(panelsMade, 2);
    ASSERT_TRUE(AdvanceUntil([&] { return again.IsCompleted(); }, 4));
}

TEST_F(PanelTest, TwoGainsAtOnceShareOnePanel) {
    platform::engine::GameObject& point = Point("Counter", {0, 0, 0});
    CounterDouble gold(point), gem(point);
    presenter->Register("Gold", gold);
    presenter->Register("Gem", gem);
    // Holds back the loading, so the second gain arrives while the first is still waiting for the
    // panel.
    assets.gate.emplace();
    // The copy is what completes the wait, as the optional itself is emptied before the release.
    platform::async::CompletionSource<void> release = *assets.gate;
    platform::async::Task<void> a = presenter->CurrencySpawnEffect("Gold", 10, nullptr);
    platform::async::Task<void> b = presenter->CurrencySpawnEffect("Gem", 10, nullptr);
    // Emptied first, so loads that begin after the release find no gate.
    assets.gate.reset();
    release.TrySetResult();
    clock.AdvanceSeconds(0.1);
    // Both gains waited for the same panel. A load for each would have made 2.
    EXPECT_EQ(panelsMade, 1);
    ASSERT_NE(presenter->Panel(), nullptr);
    // One panel carries a slot for each currency, side by side.
    EXPECT_NE(presenter->Panel()->SlotFor("Gold"), nullptr);
    EXPECT_NE(presenter->Panel()->SlotFor("Gem"), nullptr);
    ASSERT_TRUE(AdvanceUntil([&] { return a.IsCompleted() && b.IsCompleted(); }, 5));
}

TEST_F(PanelTest, WithoutASlotTemplateThePanelLogsAndTheCoinsLandOnItsRoot) {
    log::LogCapture capture;
    // Must come before the gain, which is what makes the factory run.
    withTemplate = false;
    platform::engine::GameObject& point = Point("Counter", {0, 0, 0});
    CounterDouble counter(point);
    presenter->Register("Gold", counter);
    platform::async::Task<void> effect = presenter->CurrencySpawnEffect("Gold", 5, nullptr);
    ASSERT_NE(presenter->Panel(), nullptr);
    EXPECT_EQ(capture.Count(log::Level::Error, "[FlyDest] 슬롯 템플릿 미배선 — 착지 슬롯을 만들 수 없습니다."), 1);
    // With no slot to aim at, the destination falls back to the slot root, so the coins still have
    // a place to land and the effect can finish.
    EXPECT_EQ(presenter->Panel()->DestPointFor("Gold")->GetGameObject().Name(), "Slots");
    ASSERT_TRUE(AdvanceUntil([&] { return effect.IsCompleted(); }, 4));
    // The missing slot leaves nothing pending: the panel is as idle as after a normal run.
    EXPECT_TRUE(presenter->Panel()->IsIdle());
}

TEST_F(PanelTest, APanelWithoutABalanceSourceSaysSoWhenItMakesASlot) {
    log::LogCapture capture;
    // Takes back the source that SetUp gave the presenter, before the first gain makes the panel.
    presenter->SetChangeSource(nullptr);
    platform::engine::GameObject& point = Point("Counter", {0, 0, 0});
    CounterDouble counter(point);
    presenter->Register("Gold", counter);
    platform::async::Task<void> effect = presenter->CurrencySpawnEffect("Gold", 5, nullptr);
    ASSERT_NE(presenter->Panel(), nullptr);
    // The slot is made even so. Only the balance it would follow is absent.
    EXPECT_NE(presenter->Panel()->SlotFor("Gold"), nullptr);
    EXPECT_EQ(capture.Count(log::Level::Error, "[FlyDest] No currency change source"), 1);
    // The effect must still end by itself, so a run that never hears a balance cannot leave its
    // caller waiting.
    ASSERT_TRUE(AdvanceUntil([&] { return effect.IsCompleted(); }, 4));
}

}  // namespace
}  // namespace cb::ui::test
