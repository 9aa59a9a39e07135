/*
 * Tests the coin count of a gain, the counter that holds gains back until their coins land, and
 * two buttons that compare a price with a balance. The button tests drive a fake balance source by
 * hand: subscribing is answered at once with the stored amount, and later changes go to the
 * handler kept for that code. The outcome is read from the button, its label and its state binder.
 * The last test covers the startup hook that clears the shared effect service.
 */
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/base/Log.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/StartupHooks.h"
#include "platform/engine/World.h"
#include "platform/ui/Label.h"
#include "ui/currency/CurrencyBtn.h"
#include "ui/currency/CurrencyCounter.h"
#include "ui/framework/UIStateBinder.h"

namespace cb::ui::test {
namespace {

TEST(CoinCountTest, FollowsTheAmountBetweenOneAndTwentyFive) {
    // The expected values fit amount / 5 in whole numbers, held between 1 and 25: 14 gives 2, 124
    // gives 24, and 125 is where the cap is reached. Zero still gives one coin.
    const std::pair<int32_t, int32_t> cases[] = {{0, 1},   {1, 1},     {9, 1},   {10, 2},  {14, 2},
                                                 {50, 10}, {124, 24},  {125, 25}, {1000, 25}};
    for (const auto& [amount, coins] : cases) EXPECT_EQ(CoinCountFor(amount), coins) << amount;
}

TEST(CurrencyCounterTest, TwoGainsCountUpOnceAfterTheLastCoin) {
    CurrencyCounter counter;
    counter.SetBalance(100);
    EXPECT_TRUE(counter.FollowsBalance());
    counter.Push(50, 2);
    counter.SetBalance(150);
    counter.Push(30, 1);
    counter.SetBalance(180);
    // The shown value is the balance less the gains still held back: 180 - (50 + 30) = 100. Three
    // coins are outstanding (2 + 1), so the first two landings return nothing and the third hands
    // over one range for both gains.
    EXPECT_EQ(counter.Shown(), 100);  // both gains held back
    EXPECT_FALSE(counter.FollowsBalance());
    EXPECT_FALSE(counter.OnArrive().has_value());
    EXPECT_FALSE(counter.OnArrive().has_value());
    const auto up = counter.OnArrive();
    ASSERT_TRUE(up.has_value());
    EXPECT_EQ(up->from, 100);
    EXPECT_EQ(up->to, 180);
    EXPECT_EQ(counter.Outstanding(), 0);
    EXPECT_FALSE(counter.Settled());
    counter.CountUpDone();
    EXPECT_TRUE(counter.Settled());
    EXPECT_FALSE(counter.OnArrive().has_value());  // a stray landing counts nothing
}

TEST(CurrencyCounterTest, APushWithoutCoinsIsIgnoredAndANewPushStopsTheCountUp) {
    CurrencyCounter counter;
    counter.SetBalance(10);
    counter.Push(5, 0);
    EXPECT_EQ(counter.Outstanding(), 0);
    EXPECT_TRUE(counter.Settled());
    counter.Push(5, 1);
    ASSERT_TRUE(counter.OnArrive().has_value());
    EXPECT_TRUE(counter.CountingUp());
    counter.Push(7, 1);
    EXPECT_FALSE(counter.CountingUp());
    // The 5 was released when its coin landed, so just the new 7 is held back: 10 - 7 = 3. The
    // balance itself stays at 10 throughout this test.
    EXPECT_EQ(counter.Shown(), 3);
}

// Keeps one handler per code, so a second subscription to the same code replaces the first, and
// ending either one removes the entry.
class FakeBalances final : public ICurrencyChangeSource {
public:
    std::map<std::string, int32_t> balances;
    std::map<std::string, ICurrencyChangeSource::Handler> handlers;
    int subscribes = 0;
    cb::Subscription Subscribe(const std::string& code, Handler handler) override {
        ++subscribes;
        handlers[code] = handler;
        // The handler runs before Subscribe returns, so a subscriber hears its first balance
        // before it holds the subscription. A code without an entry is answered with 0, because
        // operator[] adds it.
        handler(code, balances[code]);
        return cb::Subscription([this, code] { handlers.erase(code); });
    }
    void Change(const std::string& code, int32_t amount) {
        // The amount is stored even when nobody listens; the next Subscribe for the code hands it
        // out.
        balances[code] = amount;
        if (auto it = handlers.find(code); it != handlers.end()) it->second(code, amount);
    }
};

class CurrencyBtnTest : public ::testing::Test {
protected:
    template <class Btn>
    Btn& MakeButton(bool withBinder = true) {
        platform::engine::GameObject& go = world.CreateGameObject("PriceBtn");
        // The object stays inactive until the source, the label and the binder are in place, so
        // the button does not become active half wired. binder stays null when withBinder is
        // false.
        go.SetActive(false);
        label = &world.CreateGameObject("Text", &go).AddComponent<platform::ui::Label>();
        auto& btn = go.AddComponent<Btn>();
        btn.Construct(&source);
        btn.SetPriceText(label);
        if (withBinder) {
            binder = &go.AddComponent<UIStateBinder>();
            StateBinding purchasable;
            purchasable.stateName = "Purchasable";
            StateBinding insufficient;
            insufficient.stateName = "Insufficient";
            binder->SetBindings({purchasable, insufficient});
            btn.SetStateBinder(binder);
        }
        go.SetActive(true);
        return btn;
    }

    FakeBalances source;  // outlives the world, whose buttons unsubscribe when destroyed
    platform::engine::World world;
    platform::ui::Label* label = nullptr;
    UIStateBinder* binder = nullptr;
};

TEST_F(CurrencyBtnTest, BuildTextOfBothButtons) {
    // BuildText works from its arguments, so bare buttons without an object or a source will do.
    // An empty code leaves the price alone even on the balance button. The colour marks a balance
    // below the price: 299 of 300 has it, 300 of 300 does not.
    CurrencyBtn plain;
    CurrencyBalanceBtn balance;
    struct Case {
        const CurrencyBtn* btn;
        std::string code;
        int32_t price, held;
        std::string text;
    };
    const Case cases[] = {
        {&plain, "", 300, 0, "300"},
        {&plain, "Gem", 300, 0, "<sprite name=Gem>300"},
        {&balance, "", 300, 10, "300"},
        {&balance, "Gem", 300, 1200, "<sprite name=Gem>1200/300"},
        {&balance, "Gem", 300, 300, "<sprite name=Gem>300/300"},
        {&balance, "Gem", 300, 299, "<sprite name=Gem><color=#F8544CFF>299</color>/300"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.btn->BuildText(c.code, c.price, c.held), c.text);
}

TEST_F(CurrencyBtnTest, FollowsTheBalanceOfItsCodeWhileEnabled) {
    source.balances["Gold"] = 100;
    auto& btn = MakeButton<CurrencyBtn>();
    btn.Set("Gold", 150);
    EXPECT_FALSE(btn.IsPurchasable());
    EXPECT_EQ(binder->CurrentState(), std::optional<std::string>("Insufficient"));
    EXPECT_EQ(label->Text(), "<sprite name=Gold>150");

    source.Change("Gold", 150);
    EXPECT_TRUE(btn.IsPurchasable());
    EXPECT_EQ(binder->CurrentState(), std::optional<std::string>("Purchasable"));

    btn.Set("Gold", 200);  // same code: evaluated again with the known balance
    EXPECT_FALSE(btn.IsPurchasable());
    EXPECT_EQ(source.subscribes, 1);

    btn.SetEnabled(false);
    source.Change("Gold", 500);
    EXPECT_FALSE(btn.IsPurchasable());
    btn.SetEnabled(true);  // subscribing answers with the balance at once
    EXPECT_TRUE(btn.IsPurchasable());
}

TEST_F(CurrencyBtnTest, ANewCodeForgetsTheOldBalance) {
    source.balances["Gold"] = 1000;
    auto& btn = MakeButton<CurrencyBalanceBtn>();
    btn.Set("Gold", 10);
    EXPECT_EQ(label->Text(), "<sprite name=Gold>1000/10");
    // Gem has no stored balance, so subscribing answers 0. Had the 1000 of Gold been kept, the
    // button would count as purchasable.
    btn.Set("Gem", 10);
    EXPECT_EQ(source.handlers.count("Gold"), 0u);
    EXPECT_FALSE(btn.IsPurchasable());
    EXPECT_EQ(label->Text(), "<sprite name=Gem><color=#F8544CFF>0</color>/10");
    source.Change("Gold", 5);  // the old code no longer reaches the button
    source.Change("Gem", 10);
    EXPECT_TRUE(btn.IsPurchasable());
}

TEST_F(CurrencyBtnTest, AMissingStateBinderIsReportedOnce) {
    log::LogCapture capture;
    auto& btn = MakeButton<CurrencyBtn>(/*withBinder=*/false);
    btn.Set("Gold", 1);
    btn.Set("Gold", 2);
    EXPECT_EQ(capture.Count(log::Level::Warning, "[CurrencyBtn] UIStateBinder 미배선"), 1);
    btn.Set("", 5);
    EXPECT_FALSE(btn.HasData());
    EXPECT_EQ(label->Text(), "5");
}

class CountingEffect final : public ICurrencyEffectService {
public:
    platform::async::Task<void> CurrencySpawnEffect(std::string, int32_t, platform::engine::Transform*) override { co_return; }
};

TEST(CurrencyEffectContextTest, TheStartupHookClearsTheCurrentService) {
    CountingEffect effect;
    // The service is held in shared state, so without the hook's reset the pointer to this local
    // effect would outlive the test.
    CurrencyEffectContext::SetCurrent(&effect);
    EXPECT_EQ(CurrencyEffectContext::Current(), &effect);
    platform::engine::World world;
    CurrencyEffectContext::InstallStartupHook(world);
    world.Hooks().Run(platform::engine::StartupStage::SubsystemRegistration, world);
    EXPECT_EQ(CurrencyEffectContext::Current(), nullptr);
}

}  // namespace
}  // namespace cb::ui::test
