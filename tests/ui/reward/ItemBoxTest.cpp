// The item box over the shipped slot document: slot reuse, ladders, display previews.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "managers/assets/PackagedContent.h"
#include "platform/assets/Prefab.h"
#include "platform/engine/World.h"
#include "platform/render/Fonts.h"
#include "platform/render/Screenshot.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "support/SourceTree.h"
#include "tests/fixtures/render/Golden.h"
#include "tests/fixtures/ItemSlotDoubles.h"
#include "tests/fixtures/UiFrameworkFakes.h"
#include "platform/ui/Label.h"
#include "ui/cardmini/CardMiniView.h"
#include "ui/framework/PrefabComponents.h"
#include "ui/itemslot/ItemSlotView.h"
#include "ui/reward/ItemBox.h"
#include "ui/reward/RewardPrefabComponents.h"

namespace cb::ui::test {
namespace {

using tables::Grade;
using K = text::ObtainableItemType;

class ItemBoxTest : public ::testing::Test {
protected:
    engine::World world;
    PlaceholderAtlas atlas;
    FakeLookup lookup;
    FakeAssets assets{world};
    SpeachRecorder bubble;
    ItemBox* box = nullptr;

    void SetUp() override {
        ASSERT_EQ(RegisterUiPrefabComponents(), std::vector<std::string>{});
        ASSERT_EQ(RegisterRewardPrefabComponents(), std::vector<std::string>{});
        static const managers::PackagedContent content(testsupport::SourcePath("content"));
        assets.factories["Common/CardMini"] = [](engine::World& w, engine::GameObject* parent) {
            return assets::BuildPrefab(w, "Common/CardMini",
                                       assets::PrefabContext{[](const std::string& a) { return content.ReadDocument(a); }, nullptr}, parent)
                .root;
        };
        assets.factories["Common/ItemSlot"] = [](engine::World& w, engine::GameObject* parent) {
            return assets::BuildPrefab(w, "Common/ItemSlot",
                                       assets::PrefabContext{[](const std::string& a) { return content.ReadDocument(a); }, nullptr}, parent)
                .root;
        };
        lookup.Add(K::Currency, "Gold", Grade::C, {"Currency", "Gold"}, "Gold");
        lookup.Add(K::Currency, "Gem", Grade::A, {"Currency", "Gem"}, "Gem");
        lookup.AddCurrency("Gold", "골드", "");
        engine::GameObject& go = world.CreateGameObject("Box");
        RectTransform::Of(go).SetSizeDelta({1000, 300});
        box = &go.AddComponent<ItemBox>();
        box->Construct(&assets, &atlas, {nullptr, &bubble, &lookup});
    }
    static text::ObtainableItem Gold(int n) { return text::ObtainableItem(text::CurrencyObtain("Gold", n)); }
    static text::ObtainableItem Gem(int n) { return text::ObtainableItem(text::CurrencyObtain("Gem", n)); }
    static bool Shows(ItemSlotView* v, const char* part) {
        for (int i = 0; i < v->Content().ChildCount(); ++i)
            if (v->Content().Child(i)->Name() == part) return v->Content().Child(i)->ActiveSelf();
        return false;
    }
};

TEST_F(ItemBoxTest, TheShippedSmallCardCellFindsItsPartsAndStartsUnmarked) {
    engine::GameObject* root = assets.factories.at("Common/CardMini")(world, nullptr);
    ASSERT_NE(root, nullptr);
    auto* cell = root->GetComponent<CardMiniView>();
    ASSERT_NE(cell, nullptr);
    cell->Initialize();
    ASSERT_NE(cell->IconImage(), nullptr);
    ASSERT_NE(cell->CountText(), nullptr);
    EXPECT_FALSE(cell->CountText()->GetGameObject().ActiveSelf());
    cell->SetCount(4);
    EXPECT_EQ(cell->CountText()->Text(), "4");
    for (const char* mark : {"Dimmed", "Check"}) {
        engine::GameObject* part = nullptr;
        for (int c = 0; c < root->ChildCount(); ++c)
            if (root->Child(c)->Name() == mark) part = root->Child(c);
        ASSERT_NE(part, nullptr) << mark;
        EXPECT_FALSE(part->ActiveSelf()) << mark;
        cell->SetChecked(true);
        EXPECT_TRUE(part->ActiveSelf()) << mark;
        cell->SetChecked(false);
    }
}

TEST_F(ItemBoxTest, ARefreshKeepsTheSlotsThatStillFitAndDropsTheRest) {
    box->slotSize = 0.8f;
    box->Set({Gold(1), Gem(2), Gold(3)}, true, false, false);
    const std::vector<ItemSlotView*> first = box->Views();
    ASSERT_EQ(first.size(), 3u);
    EXPECT_FLOAT_EQ(first[0]->GetGameObject().GetTransform().LocalScale().x, 0.8f);
    box->Set({Gem(5), Gold(6)}, true, true, false);
    const std::vector<ItemSlotView*> second = box->Views();
    ASSERT_EQ(second.size(), 2u);
    EXPECT_EQ(second[0], first[0]);
    EXPECT_EQ(second[1], first[1]);
    EXPECT_EQ(assets.destroyed.size(), 1u);
    EXPECT_TRUE(Shows(second[0], "Check")) << "every kept slot is applied again";
    EXPECT_EQ(box->Items().size(), 2u);
}

TEST_F(ItemBoxTest, AClaimableRungClaimsAndTheOthersShowTheirItem) {
    int claims = 0;
    box->SetLadder({{Gold(10), RewardSlotState::Locked}, {Gem(20), RewardSlotState::Claimable}, {Gold(30), RewardSlotState::Claimed}},
                   [&] { ++claims; });
    const std::vector<ItemSlotView*> v = box->Views();
    ASSERT_EQ(v.size(), 3u);
    EXPECT_TRUE(Shows(v[0], "Lock"));
    EXPECT_TRUE(Shows(v[1], "Reddot"));
    EXPECT_TRUE(Shows(v[2], "Check"));
    v[1]->ViewModel()->Command.Execute();
    EXPECT_EQ(claims, 1);
    v[0]->ViewModel()->Command.Execute();
    v[2]->ViewModel()->Command.Execute();
    EXPECT_EQ(claims, 1);
    EXPECT_EQ(bubble.shown, (std::vector<std::string>{"Currency/Gold|골드|", "Currency/Gold|골드|"}));
}

TEST_F(ItemBoxTest, ADisplayEntryWithATitleShowsItsBubbleAndOneWithNeitherNothing) {
    box->SetDisplay({{{"Icons", "Chest"}, Grade::S, "상자", "무엇이 나올까", true, ""}, {{"Icons", "Blank"}, Grade::C, "", "", false, ""}});
    const std::vector<ItemSlotView*> v = box->Views();
    ASSERT_EQ(v.size(), 2u);
    v[0]->ViewModel()->Command.Execute();
    v[1]->ViewModel()->Command.Execute();
    EXPECT_EQ(bubble.shown, (std::vector<std::string>{"Icons/Chest|상자|무엇이 나올까"}));
}

// A fund's reward track: locked, claimable, claimed and in-progress rungs.
TEST_F(ItemBoxTest, ScreenshotOfALadder) {
    constexpr int W = 540, H = 270;
    engine::GameObject& screen = world.CreateGameObject("Screen");
    RectTransform::Of(screen);
    Canvas& canvas = screen.AddComponent<Canvas>();
    CanvasScaler& scaler = screen.AddComponent<CanvasScaler>();
    scaler.SetMode(CanvasScaler::ScaleMode::ScaleWithScreenSize);
    scaler.SetReferenceResolution({1080, 540});
    canvas.SetScreenSize({W, H});
    box->GetGameObject().SetParent(&screen);
    engine::GameObject& row = world.CreateGameObject("Row", &box->GetGameObject());
    RectTransform::Of(row);
    box->SetContent(&row);
    box->SetLadder({{Gold(100), RewardSlotState::Claimed}, {Gem(20), RewardSlotState::Claimable},
                    {Gold(300), RewardSlotState::InProgress}, {Gem(50), RewardSlotState::Locked}},
                   [] {});
    const std::vector<ItemSlotView*> v = box->Views();
    for (size_t i = 0; i < v.size(); ++i)
        RectTransform::Find(v[i]->GetGameObject())->SetAnchoredPosition({-300.0f + 200.0f * static_cast<float>(i), 0});
    render::Fonts fonts;
    render::RenderOptions o;
    o.width = W;
    o.height = H;
    o.contentDir = testsupport::SourcePath("content");
    EXPECT_EQ(render::test::CheckGolden(render::RenderToPixels(world, fonts, o).pixels, "item_box_ladder", 24, 0.002,
                                        "tests/ui/reward/golden"),
              "");
}

}  // namespace
}  // namespace cb::ui::test
