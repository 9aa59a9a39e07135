// The item box over the shipped slot document: slot reuse, ladders, display previews.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "domain/card/Card.h"
#include "managers/assets/PackagedContent.h"
#include "platform/anim/Tween.h"
#include "platform/async/CompletionSource.h"
#include "platform/base/Log.h"
#include "platform/loop/VirtualClock.h"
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
#include "tests/fixtures/NamedIcons.h"
#include "tests/ui/reward/RewardScreen.h"
#include "tests/fixtures/UiFrameworkFakes.h"
#include "platform/ui/Label.h"
#include "ui/cardmini/CardMiniView.h"
#include "ui/framework/PrefabComponents.h"
#include "ui/framework/UIManager.h"
#include "ui/itemslot/ItemSlotView.h"
#include "ui/reward/ItemBox.h"
#include "ui/reward/RewardPrefabComponents.h"

namespace cb::ui::test {
namespace {

using tables::Grade;
using K = text::ObtainableItemType;

class ItemBoxTest : public ::testing::Test {
protected:
    platform::engine::World world;
    PlaceholderAtlas atlas;
    // What the screenshots draw their icons with: the atlases the build ships.
    ShippedAtlas shipped{CB_REWARD_TEST_PACKAGE};
    FakeLookup lookup;
    FakeAssets assets{world};
    SpeachRecorder bubble;
    // The world owns this component through its GameObject; the pointer is set in SetUp and must
    // not be deleted here.
    ItemBox* box = nullptr;

    void SetUp() override {
        // Registration runs again for every test in the process, and each time it must report an
        // empty list. A failed assertion here stops the test before its body.
        ASSERT_EQ(RegisterUiPrefabComponents(), std::vector<std::string>{});
        ASSERT_EQ(RegisterRewardPrefabComponents(), std::vector<std::string>{});
        // Static, so the packaged content is opened once and shared by all tests, and the
        // factories below can use it without capturing anything.
        static const managers::PackagedContent content(testsupport::SourcePath("content"));
        // The cell is built from the shipped document and not by hand, so a renamed or missing
        // part in that document fails these tests.
        assets.factories["Common/CardMini"] = [](platform::engine::World& w, platform::engine::GameObject* parent) {
            return platform::assets::BuildPrefab(w, "Common/CardMini",
                                       platform::assets::PrefabContext{[](const std::string& a) { return content.ReadDocument(a); }, nullptr}, parent)
                .root;
        };
        assets.factories["Common/ItemSlot"] = [](platform::engine::World& w, platform::engine::GameObject* parent) {
            return platform::assets::BuildPrefab(w, "Common/ItemSlot",
                                       platform::assets::PrefabContext{[](const std::string& a) { return content.ReadDocument(a); }, nullptr}, parent)
                .root;
        };
        lookup.Add(K::Currency, "Gold", Grade::C, {"Currency", "Gold"}, "Gold");
        lookup.Add(K::Currency, "Gem", Grade::A, {"Currency", "Gem"}, "Gem");
        lookup.Add(K::Currency, "Dia", Grade::A, {"Currency", "Dia"}, "Dia");
        // Only Gold gets a currency row with a name, so it is the one currency here whose tap can
        // show a bubble. Its description is empty, which leaves a trailing bar in the recorded
        // text.
        lookup.AddCurrency("Gold", "골드", "");
        // This name is part of the warning text that one of the card tests matches exactly.
        platform::engine::GameObject& go = world.CreateGameObject("Box");
        platform::ui::RectTransform::Of(go).SetSizeDelta({1000, 300});
        box = &go.AddComponent<ItemBox>();
        // The first context entry, the popup manager, is null here; ItemBoxCardTest constructs the
        // box again with a real one.
        box->Construct(&assets, &atlas, {nullptr, &bubble, &lookup});
    }
    static text::ObtainableItem Gold(int n) { return text::ObtainableItem(text::CurrencyObtain("Gold", n)); }
    static text::ObtainableItem Gem(int n) { return text::ObtainableItem(text::CurrencyObtain("Gem", n)); }
    static text::ObtainableItem Dia(int n) { return text::ObtainableItem(text::CurrencyObtain("Dia", n)); }
    // Half of the 1080x540 layout size on each side.
    static constexpr int ScreenW = 540, ScreenH = 270;
    // The box on a half-size screen, its slots in a row below it.
    void PutOnScreen() {
        platform::engine::GameObject& screen = MakeScreen(world, {1080, 540}, {ScreenW, ScreenH});
        box->GetGameObject().SetParent(&screen);
        // Gives the slots a parent of their own, apart from the box. The screenshot tests call
        // this before they fill the box, so the slots are built under the row.
        platform::engine::GameObject& row = world.CreateGameObject("Row", &box->GetGameObject());
        platform::ui::RectTransform::Of(row);
        box->SetContent(&row);
    }
    // Spreads the slots 200 apart and draws the screen against the golden ("" when it matches).
    std::string CheckScreen(const std::string& golden) {
        // Four slots land at -300, -100, 100 and 300, centred on the row. The positions are set by
        // hand, so the picture does not depend on a layout pass.
        const std::vector<ItemBox::Slot>& slots = box->Slots();
        for (size_t i = 0; i < slots.size(); ++i)
            platform::ui::RectTransform::Find(*slots[i].Go)->SetAnchoredPosition({-300.0f + 200.0f * static_cast<float>(i), 0});
        return CheckRewardGolden(world, ScreenW, ScreenH, golden, RewardIcons::Shipped);
    }
    static bool Shows(ItemSlotView* v, const char* part) {
        // Looks at direct children of Content and reads the part's own active flag, not its
        // parents'. A part that does not exist also gives false, so only a true result proves
        // something about it.
        for (int i = 0; i < v->Content().ChildCount(); ++i)
            if (v->Content().Child(i)->Name() == part) return v->Content().Child(i)->ActiveSelf();
        return false;
    }
};

TEST_F(ItemBoxTest, TheShippedSmallCardCellFindsItsPartsAndStartsUnmarked) {
    // Calls the factory directly, without a box. at() throws if the address was never registered,
    // where operator[] would quietly insert an empty factory.
    platform::engine::GameObject* root = assets.factories.at("Common/CardMini")(world, nullptr);
    ASSERT_NE(root, nullptr);
    auto* cell = root->GetComponent<CardMiniView>();
    ASSERT_NE(cell, nullptr);
    cell->Initialize();
    ASSERT_NE(cell->IconImage(), nullptr);
    ASSERT_NE(cell->CountText(), nullptr);
    // The count stays hidden until the cell is given something to count.
    EXPECT_FALSE(cell->CountText()->GetGameObject().ActiveSelf());
    cell->SetCount(4);
    EXPECT_EQ(cell->CountText()->Text(), "4");
    for (const char* mark : {"Dimmed", "Check"}) {
        platform::engine::GameObject* part = nullptr;
        // The marks are found by name among the root's direct children, so moving them deeper in
        // the document would break this test.
        for (int c = 0; c < root->ChildCount(); ++c)
            if (root->Child(c)->Name() == mark) part = root->Child(c);
        ASSERT_NE(part, nullptr) << mark;
        EXPECT_FALSE(part->ActiveSelf()) << mark;
        // One call drives both marks, Dimmed and Check, together.
        cell->SetChecked(true);
        EXPECT_TRUE(part->ActiveSelf()) << mark;
        // Reset before the next pass; otherwise Check would already be active when its starting
        // state is tested.
        cell->SetChecked(false);
    }
}

TEST_F(ItemBoxTest, ARefreshKeepsTheSlotsThatStillFitAndDropsTheRest) {
    // Set before the items, because the box scales its slots while it builds them.
    box->slotSize = 0.8f;
    box->Set({Gold(1), Gem(2), Gold(3)}, true, false, false);
    const std::vector<ItemSlotView*> first = box->Views();
    ASSERT_EQ(first.size(), 3u);
    EXPECT_FLOAT_EQ(first[0]->GetGameObject().GetTransform().LocalScale().x, 0.8f);
    // Position 0 goes from Gold to Gem and position 1 from Gem to Gold, yet both slots are kept:
    // reuse goes by position and not by item. The second flag, now true, turns on the check mark.
    box->Set({Gem(5), Gold(6)}, true, true, false);
    const std::vector<ItemSlotView*> second = box->Views();
    ASSERT_EQ(second.size(), 2u);
    EXPECT_EQ(second[0], first[0]);
    EXPECT_EQ(second[1], first[1]);
    // Three slots shrink to two, so exactly the last one is destroyed.
    EXPECT_EQ(assets.destroyed.size(), 1u);
    EXPECT_TRUE(Shows(second[0], "Check")) << "every kept slot is applied again";
    EXPECT_EQ(box->Items().size(), 2u);
}

TEST_F(ItemBoxTest, AClaimableRungClaimsAndTheOthersShowTheirItem) {
    int claims = 0;
    // All rungs share one claim callback, so the counter shows how many taps were taken as claims,
    // whichever rung they came from.
    box->SetLadder({{Gold(10), RewardSlotState::Locked}, {Gem(20), RewardSlotState::Claimable}, {Gold(30), RewardSlotState::Claimed}},
                   [&] { ++claims; });
    const std::vector<ItemSlotView*> v = box->Views();
    ASSERT_EQ(v.size(), 3u);
    EXPECT_TRUE(Shows(v[0], "Lock"));
    EXPECT_TRUE(Shows(v[1], "Reddot"));
    EXPECT_TRUE(Shows(v[2], "Check"));
    // The claimable rung is tapped first and alone, so the count of 1 belongs to it.
    v[1]->ViewModel()->Command.Execute();
    EXPECT_EQ(claims, 1);
    v[0]->ViewModel()->Command.Execute();
    v[2]->ViewModel()->Command.Execute();
    // Tapping the locked and the claimed rung leaves the counter unchanged; those taps go to the
    // item's bubble.
    EXPECT_EQ(claims, 1);
    // Two entries, one for each Gold rung that cannot be claimed. The claim itself added none.
    EXPECT_EQ(bubble.shown, (std::vector<std::string>{"Currency/Gold|골드|", "Currency/Gold|골드|"}));
}

TEST_F(ItemBoxTest, ADisplayEntryWithATitleShowsItsBubbleAndOneWithNeitherNothing) {
    // The first entry has a title and a description, the second has neither, so only the first has
    // anything to put in a bubble.
    box->SetDisplay({{{"Icons", "Chest"}, Grade::S, "상자", "무엇이 나올까", true, ""}, {{"Icons", "Blank"}, Grade::C, "", "", false, ""}});
    const std::vector<ItemSlotView*> v = box->Views();
    ASSERT_EQ(v.size(), 2u);
    v[0]->ViewModel()->Command.Execute();
    v[1]->ViewModel()->Command.Execute();
    EXPECT_EQ(bubble.shown, (std::vector<std::string>{"Icons/Chest|상자|무엇이 나올까"}));
}

// A fund's reward track: locked, claimable, claimed and in-progress rungs.
TEST_F(ItemBoxTest, ScreenshotOfALadder) {
    // Constructed again to swap the placeholder atlas for the shipped one. This has to come before
    // the slots are built, since they take their icons from the box's atlas.
    box->Construct(&assets, &shipped, {nullptr, &bubble, &lookup});
    PutOnScreen();
    box->SetLadder({{Gold(100), RewardSlotState::Claimed}, {Dia(20), RewardSlotState::Claimable},
                    {Gold(300), RewardSlotState::InProgress}, {Dia(50), RewardSlotState::Locked}},
                   [] {});
    EXPECT_EQ(CheckScreen("item_box_ladder"), "");
}

// Card items shown by the small card cell beside item slots.
class ItemBoxCardTest : public ItemBoxTest {
protected:
    testfixtures::NamedIconsScope icons;
    platform::loop::FrameLoop loop{60};
    platform::loop::VirtualClock clock{loop};
    // Makes the loop's scheduler the current one, so delays and continuations run when the virtual
    // clock advances and not in real time. The loop is declared earlier because the clock and this
    // scope depend on it.
    platform::async::CurrentSchedulerScope scope{loop.Scheduler()};
    platform::anim::TweenManager tweens;
    // Ticks the tweens from the same loop, so advancing the clock moves delays and animations
    // together.
    platform::reactive::Subscription ticking = tweens.AttachTo(loop);
    UIManager popups{world, assets, [](std::string) -> platform::async::Task<bool> { co_return true; }};
    // Declared before the subscription that writes to it, so it outlives that subscription when
    // the fixture is destroyed.
    std::vector<std::string> opened;
    platform::reactive::Subscription openedSub = popups.PopupOpened().Subscribe([this](UIPopup& p) { opened.push_back(p.GetGameObject().Name()); });

    void SetUp() override {
        ItemBoxTest::SetUp();
        // Publishes a fixture member through a global binding, which TearDown has to undo.
        platform::anim::Tweens::Bind(&tweens);
        tables::CardRow row;
        row.Id = 7;
        row.CardCode = "Strike";
        row.CardCategory = tables::CardCategory::Rare;
        // Strike is the only card the lookup knows; a card item with another code finds no card.
        lookup.cards["Strike"] = std::make_shared<domain::Card>(std::move(row));
        assets.factories[std::string("Common/") + ItemSlotInfoRouter::CardViewKey] = [](platform::engine::World& w, platform::engine::GameObject* p) {
            platform::engine::GameObject& go = w.CreateGameObject(ItemSlotInfoRouter::CardViewKey, p);
            platform::ui::RectTransform::Of(go);
            go.AddComponent<UIPopup>();
            return &go;
        };
        // The box is constructed again, now with a popup manager, so a tap on a card has somewhere
        // to open its view.
        box->Construct(&assets, &atlas, {&popups, &bubble, &lookup});
        box->SetCardSlotAddress("Common/CardMini");
    }
    // Runs before the fixture's members are destroyed, so the global binding never points at a
    // dead tween manager.
    void TearDown() override { platform::anim::Tweens::Reset(); }
    static text::ObtainableItem Card(const char* code, int n) { return text::ObtainableItem::FromCard(code, n); }
    std::vector<ItemBox::SlotKind> Kinds() const {
        std::vector<ItemBox::SlotKind> kinds;
        for (const ItemBox::Slot& s : box->Slots()) kinds.push_back(s.Kind);
        return kinds;
    }
};

using SK = ItemBox::SlotKind;

TEST_F(ItemBoxCardTest, AMixedBoxShowsCardsAsCardCellsInSlotOrder) {
    // Must exist before the box is filled, or warnings logged during the build would be missed.
    log::LogCapture capture;
    box->slotSize = 0.8f;
    // "Ghost" names no card: it stays an item slot.
    box->Set({Gold(1), Card("Strike", 3), Gem(2), Card("Ghost", 1)}, true, true, false);
    ASSERT_EQ(Kinds(), (std::vector<SK>{SK::Item, SK::Card, SK::Item, SK::Item}));
    const std::vector<ItemBox::Slot>& slots = box->Slots();
    for (size_t i = 0; i < slots.size(); ++i) {
        // Sibling order equals slot order, even though cards and items are built from different
        // prefabs.
        EXPECT_EQ(slots[i].Go->SiblingIndex(), static_cast<int>(i));
        // A slot fills exactly one of its two pointers, and Kind says which. Code that handles
        // slots must look at Kind before using either.
        EXPECT_EQ(slots[i].Item != nullptr, slots[i].Kind == SK::Item) << i;
        EXPECT_EQ(slots[i].Card != nullptr, slots[i].Kind == SK::Card) << i;
    }
    // Views() stays parallel to Slots() and holds null where a card sits, so callers cannot assume
    // that every entry is a view.
    EXPECT_EQ(box->Views()[1], nullptr) << "a card slot has no item view";
    CardMiniView& cell = *slots[1].Card;
    ASSERT_NE(cell.Card(), nullptr);
    EXPECT_EQ(std::string(cell.Card()->CodeName()), "Strike");
    EXPECT_EQ(cell.CountText()->Text(), "3");
    EXPECT_TRUE(cell.CountText()->GetGameObject().ActiveSelf());
    EXPECT_TRUE(cell.SuppressCardView);
    // The shipped cell is 200 high: scaled to the item slot's 195 times the slot size.
    const Vector3 scale = slots[1].Go->GetTransform().LocalScale();
    // 0.8 * 195 / 200 = 0.78, so the 200-high cell ends up as tall as a 195-high item slot scaled
    // by 0.8.
    EXPECT_FLOAT_EQ(scale.x, 0.8f * 195 / 200);
    EXPECT_FLOAT_EQ(scale.y, scale.x);
    // The fitted scale applies to x and y only; an item slot scales z as well, as the next check
    // shows.
    EXPECT_FLOAT_EQ(scale.z, 1);
    EXPECT_FLOAT_EQ(slots[0].Go->GetTransform().LocalScale().z, 0.8f);
    EXPECT_EQ(capture.Count(log::Level::Warning, "_cardSlotRef"), 0);
}

TEST_F(ItemBoxCardTest, ARefreshReusesSlotsByKindAndReplacesTheOthers) {
    box->Set({Card("Strike", 1), Gold(1), Gem(1)}, false, false, false);
    // Copied on purpose: the refresh changes the box's own list, and the old pointers are needed
    // for comparison afterwards.
    const std::vector<ItemBox::Slot> first = box->Slots();
    // The name is taken now because the refresh destroys this object; later its address is
    // compared but never followed.
    const std::string replaced = first[1].Go->Name();
    assets.destroyed.clear();
    // Positions 0 and 2 keep their kind and position 1 turns from item to card, so only the middle
    // slot has to be rebuilt.
    box->Set({Card("Strike", 2), Card("Strike", 5), Gem(9)}, false, false, false);
    ASSERT_EQ(Kinds(), (std::vector<SK>{SK::Card, SK::Card, SK::Item}));
    const std::vector<ItemBox::Slot>& second = box->Slots();
    EXPECT_EQ(second[0].Go, first[0].Go);
    EXPECT_NE(second[1].Go, first[1].Go);
    EXPECT_EQ(second[2].Go, first[2].Go);
    // One destroyed object, the old middle slot. A box that rebuilt the whole row would list
    // three.
    EXPECT_EQ(assets.destroyed, std::vector<std::string>{replaced});
    EXPECT_EQ(second[0].Card->CountText()->GetGameObject().ActiveSelf(), true) << "a kept card cell is applied again";
    // The replacement takes the place of the slot it replaces and is not left at the end of the
    // row.
    EXPECT_EQ(second[1].Go->SiblingIndex(), 1);
}

TEST_F(ItemBoxCardTest, WithoutACardCellAddressCardsAreItemSlotsAndTheWarningIsLoggedOnce) {
    log::LogCapture capture;
    box->SetCardSlotAddress("");
    box->Set({Card("Strike", 1), Gold(1)}, false, false, false);
    // A second build with a card in it, at another position, gives the warning a second chance to
    // appear.
    box->Set({Gold(1), Card("Strike", 2)}, false, false, false);
    EXPECT_EQ(Kinds(), (std::vector<SK>{SK::Item, SK::Item}));
    // One entry after two builds shows that the warning is not repeated on each refresh. The match
    // is on the full text, including the object's name.
    EXPECT_EQ(capture.Count(log::Level::Warning, "[ItemBox] Box: _cardSlotRef 미배선 — 카드 항목을 ItemSlot로 표시한다."), 1);
}

TEST_F(ItemBoxCardTest, ACardCellOpensTheCardViewOnlyWhenTheBoxGivesInformation) {
    for (const bool info : {false, true}) {
        opened.clear();
        popups.CloseAllPopup();
        // Set before the items are applied, because the cells are configured during Set.
        box->infoOnClick = info;
        box->Set({Gold(1), Card("Strike", 1)}, false, false, false);
        // Fetched again on each pass, after Set, since a refresh may replace the slots.
        CardMiniView& cell = *box->Slots()[1].Card;
        int clicks = 0;
        // Assigned anew on each pass because it captures that pass's own counter by reference.
        cell.OnClicked = [&](const domain::Card&) { ++clicks; };
        cell.OnButtonClick();
        // The click hook fires in both modes; infoOnClick decides only whether the card view opens
        // as well.
        EXPECT_EQ(clicks, 1) << info;
        EXPECT_EQ(opened, info ? std::vector<std::string>{ItemSlotInfoRouter::CardViewKey} : std::vector<std::string>{}) << info;
    }
}

TEST_F(ItemBoxCardTest, TheRevealShowsItemsAndCardsOneByOne) {
    // With a slot size of 1, the card cell's final scale is simply 195 / 200 = 0.975.
    box->slotSize = 1;
    auto reveal = box->SetRevealAsync({Gold(1), Card("Strike", 2), Gem(3)}, false, false, 0.1);
    // Reads the box's current slots on each call, so the same lambda gives a fresh snapshot after
    // every clock step.
    auto shown = [&] {
        std::vector<bool> out;
        for (const ItemBox::Slot& s : box->Slots()) out.push_back(s.Go->ActiveSelf());
        return out;
    };
    // All three slots already exist before the clock moves; the reveal works by activating them,
    // starting with the first at once.
    EXPECT_EQ(shown(), (std::vector<bool>{true, false, false}));
    // At 0.15 s one interval of 0.1 s has passed and the second has not, so the card is visible
    // and the last item still waits.
    clock.AdvanceSeconds(0.15);
    EXPECT_EQ(shown(), (std::vector<bool>{true, true, false}));
    // The card cell pops in from 0.8 of its fitted scale.
    EXPECT_LT(box->Slots()[1].Go->GetTransform().LocalScale().x, 195.0f / 200);
    // 0.65 s in total: enough for the last slot to appear and for the pop animations to finish,
    // which lets the card's scale be checked against its final value.
    clock.AdvanceSeconds(0.5);
    EXPECT_EQ(shown(), (std::vector<bool>{true, true, true}));
    EXPECT_NEAR(box->Slots()[1].Go->GetTransform().LocalScale().x, 195.0f / 200, 1e-4f);
    EXPECT_TRUE(reveal.IsCompleted());
}

// Card cells beside item slots, as a quest reward list shows them.
TEST_F(ItemBoxCardTest, ScreenshotOfCardsAmongItems) {
    box->Construct(&assets, &shipped, {&popups, &bubble, &lookup});
    // Follows the same order as SetUp: construct first, then name the card cell's address.
    box->SetCardSlotAddress("Common/CardMini");
    PutOnScreen();
    box->Set({Gold(100), Card("Strike", 2), Dia(20), Card("Strike", 1)}, true, false, false);
    EXPECT_EQ(CheckScreen("item_box_cards_and_items"), "");
}

// A newer build overtakes one still waiting for its card cell: the late cell is destroyed and
// the newer build owns the row.
TEST_F(ItemBoxCardTest, AnOvertakenBuildDestroysItsLateSlotAndLeavesTheRowToTheNewer) {
    assets.gate.emplace();
    // A copy of the completion source that shares its state, so the waiting builds can still be
    // released after the gate itself has been removed.
    platform::async::CompletionSource<void> release = *assets.gate;
    auto older = box->BuildItemsAsync({Card("Strike", 1), Gold(1)}, false, false, false, {});
    auto newer = box->BuildItemsAsync({Gem(1)}, false, false, false, {});
    // Removed before the release, so an instantiation requested from here on would not wait. Only
    // the builds already started are held back.
    assets.gate.reset();
    release.TrySetResult();
    // Lets the resumed builds run on the loop's scheduler.
    clock.AdvanceSeconds(0.05);
    ASSERT_TRUE(older.IsCompleted());
    ASSERT_TRUE(newer.IsCompleted());
    // The older build reports that it was overtaken, so its caller must not treat the row as its
    // own.
    EXPECT_FALSE(older.Result());
    EXPECT_TRUE(newer.Result());
    EXPECT_EQ(Kinds(), (std::vector<SK>{SK::Item}));
    // Just two instantiations: the older build's card cell and the newer build's item slot. The
    // older one stopped before asking for the slot of its Gold item.
    EXPECT_EQ(assets.instantiated, (std::vector<std::string>{"Common/CardMini", "Common/ItemSlot"}));
    EXPECT_EQ(assets.destroyed, std::vector<std::string>{"CardMini"});
}

}  // namespace
}  // namespace cb::ui::test
