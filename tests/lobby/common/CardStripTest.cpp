// The lobby's card strip, card box, count badge and price widgets.

#include <memory>
#include <tuple>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "domain/card/Card.h"
#include "ingame/card/CardView.h"
#include "ingame/card/CardViewModel.h"
#include "lobby/common/CardBox.h"
#include "lobby/common/CardStrip.h"
#include "lobby/common/CountView.h"
#include "platform/async/CompletionSource.h"
#include "platform/async/Scheduler.h"
#include "platform/base/Log.h"
#include "platform/engine/World.h"
#include "platform/loop/FrameLoop.h"
#include "platform/loop/VirtualClock.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layout.h"
#include "platform/ui/RectTransform.h"
#include "tests/fixtures/NullAtlas.h"
#include "tests/fixtures/UiFrameworkFakes.h"
#include "tests/fixtures/UserFixture.h"
#include "tests/fixtures/render/WidgetScreen.h"
#include "ui/currency/GoodsPrice.h"
#include "ingame/card/CardPrefabComponents.h"
#include "managers/assets/PackagedContent.h"
#include "platform/assets/Prefab.h"
#include "ui/framework/UIStateBinder.h"

namespace cb::lobby::test {
namespace {

using tables::CardCategory;

// The display name is the code itself, so a card's name in a test or picture can be traced
// straight to its row.
tables::CardRow Row(int32_t id, const std::string& code, CardCategory category) {
    tables::CardRow row;
    row.Id = id;
    row.CardCode = code;
    row.DisplayName = code;
    row.CardCategory = category;
    return row;
}

class CardStripTest : public profile::testing::RecordTest {
protected:
    // The base sets up first, then the tables, the face factory and the strip. The strip gets its
    // parts, its card address and its services here, so a test only has to call Set.
    void SetUp() override {
        RecordTest::SetUp();
        tables::SpecRowSet rows;
        // The ids do not follow the order in which the strip shows the categories: Hex has id 1
        // but belongs near the end, and Strike with id 6 can come first. A strip that sorted by id
        // would fail the order checks.
        rows.Card = {Row(1, "Hex", CardCategory::Curse),  Row(2, "Jab", CardCategory::Normal),  Row(3, "Nova", CardCategory::Special),
                     Row(4, "Hero1", CardCategory::Hero), Row(5, "Gleam", CardCategory::Rare),  Row(6, "Strike", CardCategory::Normal),
                     Row(7, "Feast", CardCategory::Event)};
        // Each card gets an ability row with the same id and code. A card added to the list above
        // is covered by this loop without further work.
        for (const auto& card : rows.Card) {
            tables::Card_AbilityRow ability{};
            ability.Id = card.Id;
            ability.CardCode = card.CardCode;
            ability.Cost = 1;
            rows.Card_Ability.push_back(ability);
        }
        UseTables(std::move(rows));
        // Stands in for the card prefab. The width of 200 enters the content width sums below, and
        // the Lock object has to stay the first child because a test reaches its binder through
        // Child(0). The running number in made keeps the object names apart.
        assets.factories["Lobby/CardFace"] = [this](platform::engine::World& w, platform::engine::GameObject* parent) {
            platform::engine::GameObject& go = w.CreateGameObject("Face" + std::to_string(made++), parent);
            platform::ui::RectTransform::Of(go).SetSizeDelta({200, 280});
            auto& binder = w.CreateGameObject("Lock", &go).AddComponent<ui::UIStateBinder>();
            ui::StateBinding lock, unlock;
            lock.stateName = "Lock";
            unlock.stateName = "Unlock";
            binder.SetBindings({lock, unlock});
            go.AddComponent<CardStripCell>().SetLockBinder(&binder);
            go.AddComponent<ingame::CardView>().Initialize();
            return &go;
        };
        platform::engine::GameObject& stripObject = world.CreateGameObject("Strip");
        viewport = &platform::ui::RectTransform::Of(stripObject);
        viewport->SetSizeDelta({800, 300});
        platform::engine::GameObject& contentObject = world.CreateGameObject("Content", &stripObject);
        content = &platform::ui::RectTransform::Of(contentObject);
        layout = &contentObject.AddComponent<platform::ui::HorizontalLayoutGroup>();
        // These numbers enter the expected widths. childScaleWidth makes the layout count a face
        // at its scaled width, 200 x 0.64 = 128, and the strip logs a message when the flag is
        // off.
        layout->padding.left = layout->padding.right = 10;
        layout->spacing = 8;
        layout->childScaleWidth = layout->childScaleHeight = true;
        empty = &world.CreateGameObject("Empty", &stripObject);
        strip = &stripObject.AddComponent<CardStrip>();
        strip->SetParts(viewport, content, empty);
        strip->SetCardAddress("Lobby/CardFace");
        // Each opened card is kept as code and message joined by a bar, so one list shows which
        // card opened, with what message and in which order.
        strip->Construct(&assets, &sound, &atlas, [this](domain::Card& card, int32_t, const std::string& message) {
            opened.push_back(std::string(card.CodeName()) + "|" + message);
        });
    }
    // Reads the codes from the view models in view order. It therefore reflects the faces that
    // were really built and not the entries passed to Set.
    std::vector<std::string> Shown() const {
        std::vector<std::string> codes;
        for (ingame::CardView* view : strip->Views()) codes.emplace_back(view->ViewModel()->Card().CodeName());
        return codes;
    }

    log::LogCapture logs;
    // The order of these members matters. The clock and the scheduler scope are built from the
    // loop and assets from the world, so each must follow what it refers to, and destruction then
    // runs the other way round.
    platform::loop::FrameLoop loop{60};
    platform::loop::VirtualClock clock{loop};
    platform::async::CurrentSchedulerScope scope{loop.Scheduler()};
    platform::engine::World world;
    ui::test::FakeAssets assets{world};
    ui::test::SoundRecorder sound;
    testfixtures::NullAtlas atlas;
    platform::ui::RectTransform* viewport = nullptr;
    platform::ui::RectTransform* content = nullptr;
    platform::ui::HorizontalLayoutGroup* layout = nullptr;
    platform::engine::GameObject* empty = nullptr;
    CardStrip* strip = nullptr;
    std::vector<std::string> opened;
    int made = 0;
};

// Strike and Jab are both Normal and are passed in that order, although Jab has the lower id, so
// Strike first proves a stable sort by category. Nope has no row in the tables and takes no place
// in the strip.
TEST_F(CardStripTest, CardsSortByCategoryKeepingTheInputOrderAmongEquals) {
    strip->Set({CardStripEntry::Open("Hex"), CardStripEntry::Open("Strike"), CardStripEntry::Open("Nova"), CardStripEntry::Open("Feast"),
                CardStripEntry::Open("Hero1"), CardStripEntry::Open("Gleam"), CardStripEntry::Open("Jab"), CardStripEntry::Open("Nope")});
    EXPECT_EQ(Shown(), (std::vector<std::string>{"Strike", "Jab", "Gleam", "Hero1", "Nova", "Hex", "Feast"}));
    EXPECT_FALSE(empty->ActiveSelf());
    ASSERT_FALSE(logs.Entries().empty());
    EXPECT_NE(logs.Entries().back().Message.find("'Nope'"), std::string::npos) << "an unknown code is skipped with a warning";
    EXPECT_FLOAT_EQ(strip->Views().front()->GetGameObject().GetTransform().LocalScale().x, 0.64f);
    // 7 faces of 200 at 0.64, padding 10 and 10, spacing 8: 7 x 128 + 20 + 48.
    EXPECT_FLOAT_EQ(content->GetRect().width, 964);
    // The layout set up by the fixture is valid, so the message about ignored scales must not
    // appear. The next test provokes it.
    for (const auto& entry : logs.Entries()) EXPECT_EQ(entry.Message.find("HorizontalLayoutGroup"), std::string::npos) << entry.Message;
}

// The two faults are handled differently. A layout that ignores scales is logged but the card is
// still built, while a missing content ends Set early and leaves the earlier faces standing, which
// is why Jab is still shown and Strike never appears.
TEST_F(CardStripTest, ALayoutThatIgnoresScalesOrNoContentIsReported) {
    layout->childScaleWidth = false;
    strip->Set({CardStripEntry::Open("Jab")});
    ASSERT_EQ(Shown(), (std::vector<std::string>{"Jab"}));
    ASSERT_FALSE(logs.Entries().empty());
    EXPECT_NE(logs.Entries().front().Message.find("HorizontalLayoutGroup"), std::string::npos);
    strip->SetParts(viewport, nullptr, empty);
    strip->Set({CardStripEntry::Open("Strike")});
    EXPECT_NE(logs.Entries().back().Message.find("_content"), std::string::npos);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"Jab"})) << "without a content nothing is built";
}

// Three faces need 3 x 128 + 20 + 16 = 420, less than the viewport, so 800 is used. Six need 768 +
// 20 + 40 = 828 and exceed it. No faces must not turn the spacing count negative, and the result
// is again 800.
TEST_F(CardStripTest, TheContentIsNeverNarrowerThanTheViewport) {
    const struct {
        int N;
        float Width;
    } rows[] = {{3, 800}, {6, 828}, {0, 800}};
    for (const auto& row : rows) EXPECT_FLOAT_EQ(CardStrip::ContentWidth(800, 200, 0.64f, row.N, 10, 10, 8), row.Width) << row.N;
    EXPECT_FLOAT_EQ(CardStrip::ContentWidth(800, 0, 0.64f, 6, 10, 10, 8), 800) << "faces without width need nothing";
    strip->Set({CardStripEntry::Open("Jab")});
    EXPECT_FLOAT_EQ(content->GetRect().width, 800);
}

TEST_F(CardStripTest, LockedEntriesAreDimmedMarkedAndOpenWithTheirMessage) {
    // The fields are the code, whether the card is open, and the message for a locked one. Sorting
    // moves Strike ahead of Gleam, so index 1 below is the open card even though it was passed
    // last.
    strip->Set({{"Jab", false, std::string("Clear chapter 2")}, {"Gleam", false, std::nullopt}, CardStripEntry::Open("Strike")});
    ASSERT_EQ(Shown(), (std::vector<std::string>{"Jab", "Strike", "Gleam"}));
    const auto lockState = [&](size_t i) {
        return *strip->Views()[i]->GetGameObject().Child(0)->GetComponent<ui::UIStateBinder>()->CurrentState();
    };
    EXPECT_EQ(lockState(0), "Lock");
    EXPECT_EQ(lockState(1), "Unlock");
    EXPECT_EQ(strip->Views()[0]->ViewModel()->EnableState.Value(), ingame::CardEnableState::Off);
    EXPECT_EQ(strip->Views()[1]->ViewModel()->EnableState.Value(), ingame::CardEnableState::On);
    // Tapping a locked card still opens it and plays the click sound. The message is what differs,
    // and a locked entry without one arrives with an empty message just like an open card.
    for (size_t i = 0; i < 3; ++i) strip->Tap(i);
    EXPECT_EQ(opened, (std::vector<std::string>{"Jab|Clear chapter 2", "Strike|", "Gleam|"}));
    EXPECT_EQ(sound.effects, (std::vector<std::string>{"sfx_card_click", "sfx_card_click", "sfx_card_click"}));

    // The drag is still in progress when the tap comes, as it is when a finger lifts over a card
    // after scrolling. The count stays at the three cards opened above.
    platform::ui::PointerEventData e;
    strip->OnBeginDrag(e);
    strip->Tap(0);
    strip->OnEndDrag(e);
    EXPECT_EQ(opened.size(), 3u) << "a tap at the end of a drag opens nothing";
}

TEST_F(CardStripTest, ANewerSetSupersedesARunningBuildAndAnAllUnknownListShowsTheEmptyNotice) {
    // While the gate is set, face creation waits on it. Both Set calls below are therefore still
    // unfinished when the second one replaces the first.
    assets.gate.emplace();
    strip->Set({CardStripEntry::Open("Jab")});
    strip->Set({CardStripEntry::Open("Strike"), CardStripEntry::Open("Gleam")});
    // The gate is copied and cleared before it is completed. The copy releases the builds already
    // waiting, and a face requested afterwards finds no gate.
    platform::async::CompletionSource<void> open = *assets.gate;
    assets.gate.reset();
    open.TrySetResult();
    clock.AdvanceSeconds(0.1);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"Strike", "Gleam"}));
    EXPECT_EQ(assets.destroyed.size(), 1u) << "the older build destroyed the face it waited for";
    // An unknown code is skipped, so this list ends up empty like one with no entries. The two
    // faces on show are destroyed, which brings the count from 1 to 3.
    strip->Set({CardStripEntry::Open("Nope")});
    EXPECT_TRUE(Shown().empty());
    EXPECT_TRUE(empty->ActiveSelf());
    EXPECT_EQ(assets.destroyed.size(), 3u);
}

TEST_F(CardStripTest, TheCardBoxRaisesTheTappedCard) {
    auto& box = world.CreateGameObject("Box").AddComponent<CardBox>();
    box.SetCardAddress("Lobby/CardFace");
    box.Construct(&assets, &atlas);
    // The box receives plain pointers to these clones while jab and hex keep ownership, so both
    // have to live as long as the box shows them.
    auto jab = Lookup().CardObject("Jab")->Clone();
    auto hex = Lookup().CardObject("Hex")->Clone();
    std::vector<std::string> tapped;
    Subscription s = box.OnCardClick.Subscribe([&](domain::Card& card) { tapped.emplace_back(card.CodeName()); });
    box.Set({jab.get(), hex.get()});
    ASSERT_EQ(box.Views().size(), 2u);
    // The box shows its cards at 0.6, while the strip uses 0.64. The two scales are separate
    // values, and changing one does not call for changing the other.
    EXPECT_FLOAT_EQ(box.Views()[0]->GetGameObject().GetTransform().LocalScale().x, 0.6f);
    box.Views()[1]->OnClick().OnNext({});
    EXPECT_EQ(tapped, (std::vector<std::string>{"Hex"}));
    box.Set({});
    EXPECT_TRUE(box.Views().empty());
}

TEST_F(CardStripTest, TheCountBadgeHidesAtZeroUnlessToldNotTo) {
    // With hiding on, zero and negative counts both hide the badge. With it off they are written
    // as they are, so -1 is shown as -1. Count() returns the number that was set in either case,
    // without clamping.
    const struct {
        bool HideWhenZero;
        int32_t Count;
        bool Visible;
        const char* Text;
    } rows[] = {{true, 3, true, "3"}, {true, 0, false, ""}, {true, -1, false, ""}, {false, 0, true, "0"}, {false, -1, true, "-1"}};
    for (const auto& row : rows) {
        platform::engine::GameObject& go = world.CreateGameObject("Badge");
        auto& label = world.CreateGameObject("Count", &go).AddComponent<platform::ui::Label>();
        // The badge is given no label. It has to find the one on its child object by itself, so
        // the child is created before the component.
        auto& badge = go.AddComponent<CountView>();
        badge.hideWhenZero = row.HideWhenZero;
        badge.SetCount(row.Count);
        EXPECT_EQ(go.ActiveSelf(), row.Visible) << row.Count;
        EXPECT_EQ(label.Text(), row.Text) << row.Count;
        EXPECT_EQ(badge.Count(), row.Count);
        // A text of its own brings back a badge that a zero count had hidden, whatever
        // hideWhenZero says.
        badge.SetText("NEW");
        EXPECT_TRUE(go.ActiveSelf());
        EXPECT_EQ(label.Text(), "NEW");
    }
}

}  // namespace
}  // namespace cb::lobby::test

namespace cb::lobby::test {
namespace {

TEST_F(CardStripTest, AStripWithALockedCardABadgeAndAPriceButtonOnScreen) {
    // The card prefab is built from packaged content, so its component types have to be registered
    // before the factory below runs. An empty result means registration reported nothing.
    ASSERT_TRUE(ingame::RegisterCardPrefabComponents().empty());
    tables::SpecRowSet rows;
    rows.ServerItem = {profile::testing::CurrencyRow(1, "Gem", tables::CurrencyUseType::None)};
    // Costs follow the ids, so the three cards carry the costs 1, 2 and 3 and can be told apart in
    // the picture. These tables replace the ones from SetUp and add Gem for the price button.
    for (const auto& [id, code, category] : {std::tuple{1, "Jab", CardCategory::Normal}, std::tuple{2, "Gleam", CardCategory::Rare},
                                             std::tuple{3, "Hex", CardCategory::Curse}}) {
        rows.Card.push_back(Row(id, code, category));
        tables::Card_AbilityRow ability{};
        ability.Id = id;
        ability.CardCode = code;
        ability.Cost = id;
        rows.Card_Ability.push_back(ability);
    }
    UseTables(std::move(rows));
    managers::PackagedContent content{testsupport::SourcePath("content")};
    // Replaces the simple face from SetUp under the same address, so the strip builds the real
    // card prefab. The lambda refers to the local content, which hides the fixture member of that
    // name and must outlive each face request.
    assets.factories["Lobby/CardFace"] = [&content](platform::engine::World& w, platform::engine::GameObject* parent) {
        const auto read = [&content](const std::string& address) { return content.ReadDocument(address); };
        return platform::assets::BuildPrefab(w, "Common/CardView", platform::assets::PrefabContext{read, nullptr}, parent).root;
    };
    testfixtures::WidgetScreen screen(world, 720, 480);
    platform::engine::GameObject& viewportObject = screen.Box("Strip", nullptr, {0, 80}, {680, 300}, platform::ui::Color{1, 1, 1, 0.06f});
    platform::engine::GameObject& contentObject = screen.Box("Content", &viewportObject, {0, 0}, {680, 300});
    auto& row = contentObject.AddComponent<platform::ui::HorizontalLayoutGroup>();
    row.padding.left = row.padding.right = 10;
    row.padding.top = 10;
    row.spacing = 8;
    // Without forced expansion the cards keep their own scaled width instead of being spread over
    // the 680 units of the row.
    row.childForceExpandWidth = row.childForceExpandHeight = false;
    row.childScaleWidth = row.childScaleHeight = true;
    auto& shown = viewportObject.AddComponent<CardStrip>();
    shown.SetParts(&platform::ui::RectTransform::Of(viewportObject), &platform::ui::RectTransform::Of(contentObject), nullptr);
    shown.SetCardAddress("Lobby/CardFace");
    // No open callback is passed, because this test taps no card. The strip also has no empty
    // notice, and with three known cards it never needs one.
    shown.Construct(&assets, &sound, &atlas, {});
    shown.Set({{"Hex", true, std::nullopt}, {"Gleam", false, std::string("Clear chapter 2")}, CardStripEntry::Open("Jab")});
    ASSERT_EQ(shown.Views().size(), 3u);
    // Lays the cards out now, so the picture does not depend on a later frame to move them into
    // place.
    platform::ui::LayoutRebuilder::ForceRebuildLayoutImmediate(contentObject);

    platform::engine::GameObject& badge = screen.Box("Badge", nullptr, {-240, -160}, {64, 64}, platform::ui::Color{0.85f, 0.2f, 0.2f, 1});
    screen.Text("Count", &badge, {0, 0}, {64, 64}, 34).SetAlignment(platform::ui::TextAnchor::MiddleCenter);
    badge.AddComponent<CountView>().SetCount(3);

    platform::engine::GameObject& button = screen.Box("PriceButton", nullptr, {120, -160}, {300, 100}, platform::ui::Color{0.25f, 0.55f, 0.3f, 1});
    // The button stays inactive while its price, image and count are put together. When it is
    // activated, its components find a complete tree.
    button.SetActive(false);
    platform::engine::GameObject& price = screen.Box("Price", &button, {0, 0}, {260, 80});
    screen.Box("Image", &price, {-70, 0}, {60, 60}).AddComponent<platform::ui::Image>();
    screen.Text("Count", &price, {40, 0}, {140, 60}, 34);
    price.AddComponent<ui::GoodsPrice>();
    auto& buy = button.AddComponent<ui::PriceButton>();
    button.SetActive(true);
    buy.UISet(text::CurrencyValue("Gem", 300));
    EXPECT_EQ(screen.Check("card_strip_badge_price", "tests/lobby/common/golden"), "");
}

}  // namespace
}  // namespace cb::lobby::test
