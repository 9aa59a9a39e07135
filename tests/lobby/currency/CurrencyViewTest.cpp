// The lobby's currency counter, its fallback anchors and the currency box, on a virtual clock.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/helpers/IRandomSource.h"
#include "lobby/currency/CurrencyBox.h"
#include "lobby/currency/CurrencyFlyDestinationTable.h"
#include "lobby/currency/CurrencyView.h"
#include "platform/anim/Tween.h"
#include "platform/async/CompletionSource.h"
#include "platform/async/Scheduler.h"
#include "platform/base/Log.h"
#include "platform/engine/World.h"
#include "platform/loop/FrameLoop.h"
#include "platform/loop/VirtualClock.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "player/user/UserCurrencyData.h"
#include "profile/currency/Currency.h"
#include "tests/fixtures/UiFrameworkFakes.h"
#include "tests/fixtures/UserFixture.h"
#include "tests/fixtures/render/WidgetScreen.h"
#include "ui/currency/CurrencyEffectPresenter.h"
#include "ui/currency/CurrencySpawn.h"
#include "ui/itemslot/ItemSlotInfoRouter.h"

namespace cb::lobby::test {
namespace {

using namespace cb::profile::testing;
using cb::tables::CurrencyUseType;

// Balances by code with a cap and reset charge per code; subscribing answers at once.
class Balances final : public ui::ICurrencyChangeSource {
public:
    // Read through operator[], so a code that was never set starts at 0 the first time it is asked
    // for.
    std::map<std::string, int32_t> amounts;
    // A code missing here is answered with -1, which a counter takes as no value from the source.
    // That differs from a cap of 0.
    std::map<std::string, int32_t> max, reset;
    // Handlers are held by shared pointer so that each has a fixed address to be found by when it
    // is removed, and so that Change can keep one alive while calling it.
    std::map<std::string, std::vector<std::shared_ptr<Handler>>> handlers;
    // The first call happens before this method returns, so a subscriber must be ready to take a
    // value while its own Subscribe is still running. Ending the subscription removes only this
    // handler, found by address, and reaches back into this object, which must still exist then.
    Subscription Subscribe(const std::string& code, Handler handler) override {
        auto shared = std::make_shared<Handler>(std::move(handler));
        handlers[code].push_back(shared);
        (*shared)(code, amounts[code]);
        return Subscription([this, code, raw = shared.get()] { std::erase_if(handlers[code], [raw](const auto& h) { return h.get() == raw; }); });
    }
    int32_t GetEffectiveMax(const profile::Currency& c) const override { return Get(max, c); }
    int32_t GetEffectiveResetCharge(const profile::Currency& c) const override { return Get(reset, c); }
    // Stores the amount first, so a handler that subscribes again reads the new one. The loop runs
    // over a copy of the list, because a handler may add or remove subscriptions while it is being
    // called.
    void Change(const std::string& code, int32_t amount) {
        amounts[code] = amount;
        const auto copy = handlers[code];
        for (const auto& h : copy) (*h)(code, amount);
    }

private:
    static int32_t Get(const std::map<std::string, int32_t>& values, const profile::Currency& c) {
        const auto it = values.find(std::string(c.CodeName().view()));
        return it == values.end() ? -1 : it->second;
    }
};

// Writes down each call in order and leaves the targets alone. Tests compare the whole list, so an
// extra or repeated registration fails them as well as a missing one.
class Registry final : public ui::ICurrencyDropRegistry {
public:
    std::vector<std::string> calls;
    void Register(const std::string& code, ui::ICurrencyDropTarget&) override { calls.push_back("Register " + code); }
    void Unregister(const std::string& code, ui::ICurrencyDropTarget&) override { calls.push_back("Unregister " + code); }
    void RegisterFallback(const std::string& code, ui::ICurrencyDropTarget&) override { calls.push_back("RegisterFallback " + code); }
    void UnregisterFallback(const std::string& code, ui::ICurrencyDropTarget&) override { calls.push_back("UnregisterFallback " + code); }
};

// Joins icon, title and description with bars and writes a dash for a missing icon, so one string
// comparison covers the whole bubble.
class Bubble final : public ui::ISpeachView {
public:
    std::vector<std::string> shown;
    void ShowAt(const platform::ui::RectTransform*, const std::optional<text::IconRef>& icon, const std::string& title,
                const std::string& description) override {
        shown.push_back((icon ? icon->ToString() : "-") + "|" + title + "|" + description);
    }
    void Hide() override {}
};

// Placed on a button around a counter, it shows whether a tap on the counter was handed on.
class Tapped final : public platform::engine::Component, public platform::ui::IPointerClickHandler {
public:
    int taps = 0;
    void OnPointerClick(platform::ui::PointerEventData&) override { ++taps; }
};

class CurrencyViewTest : public RecordTest {
protected:
    // Daily and Weekly carry reset charges of their own, 7 and 4, which tests set against the
    // charges reported by Balances. The tween manager is bound before any counter exists, so
    // punches and count-ups run on the manager of this fixture.
    void SetUp() override {
        RecordTest::SetUp();
        tables::SpecRowSet rows;
        auto stamina = CurrencyRow(3, "Stamina", CurrencyUseType::ChargeMinute);
        auto daily = CurrencyRow(4, "Daily", CurrencyUseType::ResetDay);
        daily.ResetCharge = 7;
        auto weekly = CurrencyRow(5, "Weekly", CurrencyUseType::ResetWeek);
        weekly.ResetCharge = 4;
        auto coin = CurrencyRow(1, "Coin", CurrencyUseType::None);
        coin.Description = "Spent in the shop";
        rows.ServerItem = {coin, CurrencyRow(2, "Dia", CurrencyUseType::None), stamina, daily, weekly, CurrencyRow(6, "Ticket", CurrencyUseType::Gacha)};
        UseTables(std::move(rows));
        platform::anim::Tweens::Bind(&tweens);
        canvas = &world.CreateGameObject("Canvas");
        platform::ui::RectTransform::Of(*canvas);
        canvas->AddComponent<platform::ui::Canvas>().SetScreenSize({1080, 2160});
    }
    // The binding refers to the tweens member, so it is taken back while that member still exists.
    void TearDown() override {
        platform::anim::Tweens::Reset();
        RecordTest::TearDown();
    }
    // Without a parent the object goes directly under the canvas.
    platform::engine::GameObject& Ui(const std::string& name, platform::engine::GameObject* parent, Vector2 size = {200, 80}) {
        platform::engine::GameObject& go = world.CreateGameObject(name, parent ? parent : canvas);
        platform::ui::RectTransform::Of(go).SetSizeDelta(size);
        return go;
    }
    // The counter is built inactive so that its code, its icon and value children and the bubble
    // source are in place when it wakes. Construct then subscribes and is answered at once, so
    // label already shows the balance on return. label is shared and always belongs to the counter
    // made last.
    CurrencyView& Counter(const std::string& code, bool info = false, platform::engine::GameObject* parent = nullptr) {
        platform::engine::GameObject& go = Ui(code + "Counter", parent);
        go.SetActive(false);
        Ui("Icon", &go, {60, 60}).AddComponent<platform::ui::Image>();
        label = &Ui("Value", &go).AddComponent<platform::ui::Label>();
        auto& view = go.AddComponent<CurrencyView>();
        view.codeName = code;
        view.infoOnClick = info;
        view.SetSpeachSource([this] { return &bubble; });
        go.SetActive(true);
        view.Construct(&balances, &registry);
        return view;
    }

    log::LogCapture logs;
    platform::loop::FrameLoop loop{60};
    platform::loop::VirtualClock clock{loop};
    platform::async::CurrentSchedulerScope scope{loop.Scheduler()};
    platform::anim::TweenManager tweens;
    // Ties the tweens to the frame loop, so advancing the clock also advances the animations. It
    // has to follow both loop and tweens and is released before either of them.
    Subscription ticking = tweens.AttachTo(loop);
    // These three are declared before the world and so outlive it. Counters destroyed with the
    // world can still unsubscribe and unregister.
    Balances balances;
    Registry registry;
    Bubble bubble;
    platform::engine::World world;
    platform::ui::EventSystem events{world};
    platform::engine::GameObject* canvas = nullptr;
    platform::ui::Label* label = nullptr;
};

TEST_F(CurrencyViewTest, TwoFlyInsHoldTheValueBackUntilTheirLastCoinThenCountUpToTheLatestValue) {
    balances.amounts["Coin"] = 100;
    CurrencyView& view = Counter("Coin");
    EXPECT_EQ(label->Text(), "100");
    EXPECT_EQ(registry.calls, (std::vector<std::string>{"Register Coin"}));
    // Both grants land in the record before their coins fly.
    balances.Change("Coin", 110);
    view.OnFlyBegin(10, 2);
    balances.Change("Coin", 130);
    view.OnFlyBegin(20, 4);
    EXPECT_EQ(label->Text(), "100");
    view.OnFlyBegin(5, 0);
    EXPECT_EQ(view.Outstanding(), 30) << "no coins: nothing announced";
    platform::engine::Transform& own = view.GetGameObject().GetTransform();
    // Five of the six coins land here. A landing starts a punch on the counter's scale but does
    // not release part of the amount, so the text stays at 100 until the last coin.
    for (int coin = 0; coin < 5; ++coin) {
        view.OnArrive();
        clock.AdvanceSeconds(0.05);
        EXPECT_NE(own.LocalScale().x, 1.0f) << "each coin punches";
        EXPECT_EQ(label->Text(), "100");
    }
    balances.Change("Coin", 135);  // a value reported while coins fly ends the count-up
    EXPECT_EQ(label->Text(), "100");
    // The sixth coin starts the count-up from 100 to 135, the newest balance and not the 130 known
    // when the coins set off. It is under way after 0.2 s and finished after 0.5 s, and the
    // counter is settled only then.
    view.OnArrive();
    EXPECT_FALSE(view.IsFlySettled());
    clock.AdvanceSeconds(0.2);
    const int mid = std::stoi(label->Text());
    EXPECT_GT(mid, 100);
    EXPECT_LT(mid, 135);
    clock.AdvanceSeconds(0.3);
    EXPECT_EQ(label->Text(), "135");
    EXPECT_TRUE(view.IsFlySettled());
    EXPECT_FLOAT_EQ(own.LocalScale().x, 1.0f);
    balances.Change("Coin", 140);
    EXPECT_EQ(label->Text(), "140") << "settled: the value follows at once";
}

TEST_F(CurrencyViewTest, ACountUpWithoutDurationShowsTheEndAtOnceAndDisablingForgetsCoinsInFlight) {
    balances.amounts["Coin"] = 40;
    CurrencyView& view = Counter("Coin");
    // A duration of zero must not wait for a frame or divide by the time. The 25 is display only:
    // the fly-in that follows works from the balance of 40 and shows 40 - 10 = 30.
    view.Animate(0, 25, 0);
    EXPECT_EQ(label->Text(), "25");
    view.OnFlyBegin(10, 3);
    EXPECT_EQ(label->Text(), "30");
    // Disabling ends the registration and the subscription and drops the three coins still
    // expected. Otherwise the counter would come back waiting for coins that may never land.
    view.GetGameObject().SetActive(false);
    EXPECT_EQ(registry.calls, (std::vector<std::string>{"Register Coin", "Unregister Coin"}));
    EXPECT_EQ(view.Pending(), 0);
    EXPECT_FALSE(view.Subscribed());
    view.GetGameObject().SetActive(true);
    EXPECT_EQ(label->Text(), "40") << "subscribed again, answered at once";
    // No coin is pending any more, so this landing must neither take the number below zero nor
    // start a count-up.
    view.OnArrive();  // a coin of the forgotten fly-in only punches
    EXPECT_TRUE(view.IsFlySettled());
    EXPECT_EQ(label->Text(), "40");
}

TEST_F(CurrencyViewTest, RefillingCurrenciesShowTheirCapOrResetChargeAfterASlash) {
    balances.reset["Daily"] = 5;
    balances.max["Stamina"] = 30;
    // Daily takes the 5 from the source over its own 7, while Weekly has no entry there and falls
    // back to its own 4. Coin and Ticket are neither charged nor reset and show no slash, and a
    // code without a table row is shown the same way.
    const struct {
        const char* Code;
        int32_t Held;
        const char* Text;
    } rows[] = {
        {"Daily", 3, "3/5"},      // the source's effective reset charge
        {"Weekly", 2, "2/4"},     // no charge from the source: the currency's own
        {"Stamina", 12, "12/30"},
        {"Coin", 1234567, "1234567"},  // no grouping
        {"Ticket", 9, "9"},
        {"Nope", 8, "8"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Code);
        // The balance has to be set before the counter is made, since the counter reads it when it
        // subscribes.
        balances.amounts[row.Code] = row.Held;
        Counter(row.Code);
        EXPECT_EQ(label->Text(), row.Text);
    }
    // A cap has no fallback like the one for reset charges. Stamina is still a charging currency
    // here, yet it shows the bare number.
    balances.max.clear();
    EXPECT_EQ(Counter("Stamina").FormatValue(12), "12") << "no cap from the source: the plain value";
}

TEST_F(CurrencyViewTest, ATapShowsTheInfoBubbleOrPressesTheButtonAroundTheCounter) {
    platform::engine::GameObject& button = Ui("Button", nullptr, {400, 200});
    button.AddComponent<platform::ui::Image>();
    Tapped& pressed = button.AddComponent<Tapped>();
    CurrencyView& plain = Counter("Coin", false, &button);
    // Counter puts an image on the icon child but none on the counter itself, so this one is added
    // by hand. The counter with the bubble below has to provide its own.
    plain.GetGameObject().AddComponent<platform::ui::Image>();
    platform::ui::PointerEventData e;
    plain.OnPointerClick(e);
    EXPECT_EQ(pressed.taps, 1) << "a counter without the bubble passes the tap on";
    EXPECT_TRUE(bubble.shown.empty());

    CurrencyView& info = Counter("Coin", true, &button);
    EXPECT_NE(info.GetGameObject().GetComponent<platform::ui::Image>(), nullptr) << "made tappable";
    // The bubble takes the tap, so the button around the counter does not count a second one.
    info.OnPointerClick(e);
    EXPECT_EQ(pressed.taps, 1);
    EXPECT_EQ(bubble.shown, (std::vector<std::string>{"Currency/Coin|Coin|Spent in the shop"}));

    CurrencyView& unknown = Counter("Nope", true, &button);
    unknown.OnPointerClick(e);
    EXPECT_EQ(pressed.taps, 2) << "an unknown currency has no bubble to show";
}

TEST_F(CurrencyViewTest, OnlyValidAnchorsAreRegisteredAndAnAnchorPunchesOnALanding) {
    platform::engine::GameObject& tableObject = Ui("Table", nullptr);
    tableObject.SetActive(false);
    platform::engine::GameObject& anchor = Ui("GemAnchor", nullptr);
    auto& table = tableObject.AddComponent<CurrencyFlyDestinationTable>();
    // The reference is used again after two more AddEntry calls, so the table has to keep entries
    // at a fixed address while it grows.
    auto& gem = table.AddEntry("Gem", &anchor.GetTransform());
    table.AddEntry("", &anchor.GetTransform());
    // An entry without an anchor would give coins no place to fly to, so it does not reach the
    // registry.
    table.AddEntry("Coin", nullptr);
    tableObject.SetActive(true);
    table.Construct(&registry);
    EXPECT_EQ(registry.calls, (std::vector<std::string>{"RegisterFallback Gem"}));
    EXPECT_EQ(gem.DestPoint(), &anchor.GetTransform());
    // A landing on an anchor punches the anchor's own scale. It is off 1 after 0.1 s and has to be
    // back at 1 after 0.4 s, so repeated landings do not leave it enlarged.
    gem.OnArrive();
    clock.AdvanceSeconds(0.1);
    EXPECT_NE(anchor.GetTransform().LocalScale().x, 1.0f);
    clock.AdvanceSeconds(0.3);
    EXPECT_FLOAT_EQ(anchor.GetTransform().LocalScale().x, 1.0f);
    // Only what was registered is taken back: the rejected entries cause no unregister call
    // either.
    tableObject.SetActive(false);
    EXPECT_EQ(registry.calls, (std::vector<std::string>{"RegisterFallback Gem", "UnregisterFallback Gem"}));
}

class CurrencyBoxTest : public CurrencyViewTest {
protected:
    // The factory counts the cells it makes in made, which is how a test tells a reused cell from
    // a new one. The box gets its cell address before Construct, and every cell it needs comes
    // through this factory.
    void SetUp() override {
        CurrencyViewTest::SetUp();
        assets.factories["Lobby/CurrencyCell"] = [this](platform::engine::World& w, platform::engine::GameObject* parent) {
            platform::engine::GameObject& go = w.CreateGameObject("Cell" + std::to_string(made++), parent);
            platform::ui::RectTransform::Of(go).SetSizeDelta({160, 60});
            platform::engine::GameObject& value = w.CreateGameObject("Value", &go);
            platform::ui::RectTransform::Of(value).SetSizeDelta({160, 60});
            // The inline currency sprites come from the shipped rich-text atlas.
            value.AddComponent<platform::ui::Label>().SetSpriteSet("Common/TextSprite");
            go.AddComponent<CurrencyCell>();
            return &go;
        };
        box = &Ui("Box", nullptr, {600, 80}).AddComponent<CurrencyBox>();
        box->SetCellAddress("Lobby/CurrencyCell");
        box->Construct(&assets, &data);
    }
    // Cells that are no longer needed are hidden and kept for reuse, so inactive ones are left out
    // here.
    std::vector<std::string> Texts() {
        std::vector<std::string> texts;
        for (CurrencyCell* cell : box->Cells())
            if (cell->GetGameObject().ActiveSelf()) texts.push_back(cell->ValueText()->Text());
        return texts;
    }

    ui::test::FakeAssets assets{world};
    player::UserCurrencyData data;
    CurrencyBox* box = nullptr;
    int made = 0;
};

TEST_F(CurrencyBoxTest, CellsShowTheHeldAmountNotTheCostAndAreReused) {
    data.Internal_SetCurrency(Lookup().CurrencyObject("Coin").get(), 250);
    // The numbers passed are costs and do not appear in the texts. Coin shows the 250 held
    // although 1000 is asked, and a code unknown to the tables gets a cell with 0.
    box->Set({{"Coin", 1000}, {"Nope", 5}});
    EXPECT_EQ(Texts(), (std::vector<std::string>{"<sprite name=Coin>250", "<sprite name=Nope>0"}));
    box->Set({{"Daily", 1}});  // a daily reset is topped up to its charge at the first read
    EXPECT_EQ(Texts(), (std::vector<std::string>{"<sprite name=Daily>7"}));
    EXPECT_EQ(made, 2) << "the first cell was reused, the second hidden";
}

TEST_F(CurrencyBoxTest, ANewerFillSupersedesARunningOneWhichDestroysTheCellItWaitedFor) {
    // Both fills start while cell creation is held at the gate. When it opens, the first fill
    // finds it has been replaced and destroys its cell instead of adding it, which would otherwise
    // show Coin twice.
    assets.gate.emplace();
    box->Set({{"Coin", 1}});
    box->Set({{"Coin", 1}, {"Daily", 1}});
    platform::async::CompletionSource<void> open = *assets.gate;
    // Cleared before the waiting fills are released, so the second cell of the newer fill is not
    // held up by a gate.
    assets.gate.reset();
    open.TrySetResult();
    clock.AdvanceSeconds(0.1);
    world.EndFrame();
    EXPECT_EQ(assets.destroyed.size(), 1u) << "the older fill's cell";
    EXPECT_EQ(Texts(), (std::vector<std::string>{"<sprite name=Coin>0", "<sprite name=Daily>7"}));
}

}  // namespace
}  // namespace cb::lobby::test

namespace cb::lobby::test {
namespace {

TEST_F(CurrencyBoxTest, TheHeaderCountersAndACurrencyBoxOnScreen) {
    // Shipped currency codes, drawn from the built content: every icon is the shipped one.
    testfixtures::WidgetScreen screen(world, 720, 360);
    balances.amounts = {{"Coin", 1234}, {"Dia", 85}, {"Stamina", 12}};
    // Only Stamina has a cap, so it is the one counter in the picture with a slash, 12/30.
    balances.max["Stamina"] = 30;
    const char* codes[] = {"Coin", "Dia", "Stamina"};
    std::vector<platform::ui::Image*> icons;
    for (int i = 0; i < 3; ++i) {
        platform::engine::GameObject& go =
            screen.Box(std::string(codes[i]) + "Counter", nullptr, {-230.0f + 230.0f * static_cast<float>(i), 110}, {210, 70}, platform::ui::Color{0, 0, 0, 0.45f});
        // Inactive until the icon, the value text and the code are there, for the same reason as
        // in Counter.
        go.SetActive(false);
        icons.push_back(&screen.Box("Icon", &go, {-70, 0}, {56, 56}).AddComponent<platform::ui::Image>());
        screen.Text("Value", &go, {30, 0}, {130, 56}, 30);
        auto& view = go.AddComponent<CurrencyView>();
        view.codeName = codes[i];
        go.SetActive(true);
        view.Construct(&balances, &registry);
    }
    // The counter names the sprite where the currency atlas ships it.
    EXPECT_EQ(icons[0]->GetSprite().address, "Common/Currency/Coin");
    EXPECT_EQ(icons[2]->GetSprite().address, "Common/Currency/Stamina");
    data.Internal_SetCurrency(Lookup().CurrencyObject("Coin").get(), 250);
    data.Internal_SetCurrency(Lookup().CurrencyObject("Dia").get(), 40);
    platform::engine::GameObject& row = screen.Box("Cost", nullptr, {0, -60}, {600, 80}, platform::ui::Color{1, 1, 1, 0.08f});
    // The box from SetUp sits under the fixture's canvas. It is pointed at this row before Set, so
    // the cells are created where the picture shows them.
    box->SetParent(&row);
    box->Set({{"Coin", 1000}, {"Dia", 1}});
    ASSERT_EQ(box->Cells().size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        auto& rect = platform::ui::RectTransform::Of(box->Cells()[i]->GetGameObject());
        // The test adds no layout to the row, so it places the two cells itself, at -120 and 120.
        rect.SetAnchoredPosition({-120.0f + 240.0f * static_cast<float>(i), 0});
        box->Cells()[i]->ValueText()->SetFontSize(30);
    }
    EXPECT_EQ(screen.CheckShipped("currency_counters_and_box", "tests/lobby/currency/golden", CB_CURRENCY_TEST_PACKAGE), "");
}

}  // namespace
}  // namespace cb::lobby::test

namespace cb::lobby::test {
namespace {

// A constant in place of random numbers gives the coins the same flight on each run, so the times
// checked below hold.
class HalfRandom final : public core::IRandomSource {
public:
    double NextDouble() override { return 0.5; }
};

TEST_F(CurrencyViewTest, AGainFliesIntoTheCounterThroughTheScenesPresenter) {
    ui::test::FakeAssets assets{world};
    ui::test::SoundRecorder sound;
    HalfRandom random;
    // The factory and both SetRandom calls share one source, which has to outlive the coins that
    // point to it.
    assets.factories["Common/CurrencySpawn"] = [&random](platform::engine::World& w, platform::engine::GameObject* parent) {
        platform::engine::GameObject& go = w.CreateGameObject("Coin", parent);
        platform::ui::RectTransform::Of(go);
        platform::engine::GameObject& icon = w.CreateGameObject("Icon", &go);
        platform::ui::RectTransform::Of(icon);
        icon.AddComponent<platform::ui::Image>();
        auto& coin = go.AddComponent<ui::CurrencySpawn>();
        coin.Initialize();
        coin.SetRandom(&random);
        return &go;
    };
    auto& presenter = world.CreateGameObject("Presenter").AddComponent<ui::CurrencyEffectPresenter>();
    presenter.Construct(&sound, &assets);
    presenter.SetRandom(&random);

    balances.amounts["Coin"] = 100;
    CurrencyView& view = Counter("Coin");
    // Counter has already registered the view with the recording registry. This second Construct
    // moves it to the presenter, which can then find it as the destination for Coin.
    view.Construct(&balances, &presenter);  // the scene's registry is its presenter
    EXPECT_EQ(presenter.ResolveDestination("Coin"), &view);
    balances.Change("Coin", 150);  // the grant lands in the record first
    // The 50 are sent as 10 coins. The text drops from 150 back to 100 as soon as the effect
    // starts, before any frame has run.
    platform::async::Task<void> effect = presenter.CurrencySpawnEffect("Coin", 50, nullptr);
    EXPECT_EQ(label->Text(), "100") << "the gain is held back while its 10 coins fly";
    EXPECT_EQ(view.Pending(), 10);
    clock.AdvanceSeconds(1.0);
    EXPECT_EQ(label->Text(), "100") << "coins are still in flight";
    // All coins are down 1.6 s after the start, but the text still has to count up from 100. The
    // further 0.5 s lets that finish, and only then are the value and the settled state checked.
    clock.AdvanceSeconds(0.6);
    EXPECT_EQ(view.Pending(), 0) << "every coin has landed";
    clock.AdvanceSeconds(0.5);
    EXPECT_TRUE(effect.IsCompleted());
    EXPECT_EQ(label->Text(), "150");
    EXPECT_TRUE(view.IsFlySettled());
    view.GetGameObject().SetActive(false);
    EXPECT_EQ(presenter.ResolveDestination("Coin"), nullptr) << "a disabled counter is no destination";
}

}  // namespace
}  // namespace cb::lobby::test
