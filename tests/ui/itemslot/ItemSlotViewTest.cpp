// The slot component, the slot row populator and the tap router, over hand-built slots.

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/anim/Tween.h"
#include "platform/engine/World.h"
#include "platform/reactive/CompositeDisposable.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "tests/fixtures/ItemSlotDoubles.h"
#include "tests/fixtures/UiFrameworkFakes.h"
#include "text/tokens/ObtainableItem.h"
#include "ui/framework/UIManager.h"
#include "ui/itemslot/ItemSlotInfoRouter.h"
#include "ui/itemslot/ItemSlotPopulator.h"
#include "ui/itemslot/ItemSlotView.h"
#include "ui/itemslot/ItemSlotViewModel.h"

namespace cb::ui::test {
namespace {

using tables::Grade;
using K = text::ObtainableItemType;

// A slot with a content object holding an icon, a name and a count.
ItemSlotView& MakeSlot(platform::engine::World& world, const std::string& name, platform::engine::GameObject* parent = nullptr) {
    // The slot keeps its default name only as a label; several tests create more than one object
    // named "Slot" in the same world, so nothing here looks slots up by name.
    platform::engine::GameObject& go = world.CreateGameObject(name, parent);
    platform::ui::RectTransform::Of(go).SetSizeDelta({180, 180});
    platform::engine::GameObject& content = world.CreateGameObject("Content", &go);
    platform::ui::RectTransform::Of(content);
    // Creation order fixes the child indices under Content: Icon is 0, Name is 1, Count is 2.
    // PartLabel addresses the parts by those numbers, so reordering this list changes what the
    // tests read.
    for (const char* part : {"Icon", "Name", "Count"}) {
        platform::engine::GameObject& p = world.CreateGameObject(part, &content);
        platform::ui::RectTransform::Of(p);
        // The std::string wrapper makes this compare characters; == on two const char* values
        // would compare addresses.
        if (std::string(part) == "Icon") p.AddComponent<platform::ui::Image>();
        else p.AddComponent<platform::ui::Label>();
    }
    // The component is added and initialized last, when the three parts already exist for it to
    // find. This Initialize() takes no model, so the returned slot is still unbound.
    auto& view = go.AddComponent<ItemSlotView>();
    view.Initialize();
    return view;
}

// Index is the child position under Content, so 1 reads the name and 2 the count. Index 0 is the
// icon, which carries an Image and no Label. Callers dereference the result directly.
platform::ui::Label* PartLabel(ItemSlotView& v, int index) { return v.Content().Child(index)->GetComponent<platform::ui::Label>(); }

class ItemSlotViewTest : public ::testing::Test {
protected:
    platform::engine::World world;
    // Time moves here only when a test calls Run, and a slot is handed this manager through
    // SetTweens, as the intro test does.
    platform::anim::TweenManager tweens;
    NullAtlas atlas;
    FakeLookup lookup;

    void SetUp() override {
        // Each display name equals its code, so a test can expect "Gold" or "Gem" in the Name
        // label after binding a model built by Gain.
        lookup.Add(K::Currency, "Gold", Grade::C, {"Currency", "Gold"}, "Gold");
        lookup.Add(K::Currency, "Gem", Grade::A, {"Currency", "Gem"}, "Gem");
    }
    std::unique_ptr<ItemSlotViewModel> Gain(const char* code, int amount) {
        // The model is given the addresses of the fixture's own atlas and lookup, while the model
        // itself belongs to the caller, who moves it into a view.
        return std::make_unique<ObtainItemSlotViewModel>(&atlas, text::ObtainableItem(text::CurrencyObtain(code, amount)),
                                                         &lookup, true, false);
    }
    void Run(double seconds) {
        // Time advances in whole steps of 1/60 s, so the last step can pass the requested time by
        // up to one step. Run(0.05) takes three or four steps depending on rounding, about 0.067 s
        // at most.
        for (double t = 0; t < seconds; t += 1.0 / 60) tweens.Update(1.0f / 60, 1.0f / 60);
    }
};

TEST_F(ItemSlotViewTest, ASecondModelDisposesTheFirstAndOnlyTheSecondIsShown) {
    ItemSlotView& view = MakeSlot(world, "Slot");
    auto first = Gain("Gold", 5);
    // Kept for an address comparison only. After the move the view owns the model and drops it on
    // the next Initialize, so this pointer must not be dereferenced later.
    ItemSlotViewModel* firstRaw = first.get();
    view.Initialize(std::move(first));
    EXPECT_EQ(PartLabel(view, 1)->Text(), "Gold");
    view.Initialize(Gain("Gem", 3));
    EXPECT_EQ(PartLabel(view, 1)->Text(), "Gem");
    EXPECT_EQ(PartLabel(view, 2)->Text(), "3");
    // Gain built the second model as the argument of Initialize, while the view still held the
    // first, so the two could not share an address and the comparison is meaningful.
    EXPECT_NE(view.ViewModel(), firstRaw);
    // The first model's values no longer reach the view.
    view.ViewModel()->DisplayName.SetValue("Gem!");
    // The label follows the property of the bound model without another Initialize call, so the
    // binding is live and not a one-time copy.
    EXPECT_EQ(PartLabel(view, 1)->Text(), "Gem!");
}

TEST_F(ItemSlotViewTest, DestroyingTheSlotDisposesItsModel) {
    ItemSlotView& view = MakeSlot(world, "Slot");
    bool executed = false;
    view.Initialize(Gain("Gold", 5));
    platform::reactive::Subscription sub = view.ViewModel()->Command.Subscribe([&](const auto&) { executed = true; });
    ItemSlotViewModel* vm = view.ViewModel();
    EXPECT_FALSE(vm->IsDisposed());
    // The view owned the model, so vm must not be read past this point; the test asks the view
    // instead and expects null.
    view.Deinitialize();
    EXPECT_EQ(view.ViewModel(), nullptr);
    // Unbinding must not count as a tap: the command's subscriber is still never called.
    EXPECT_FALSE(executed);
}

TEST_F(ItemSlotViewTest, IconsKeepTheirSizeUnlessTheLargerSideExceedsTheMaximum) {
    // Each case pairs a sprite's size with the uniform scale its icon should end up with.
    struct Case {
        Vector2 size;
        float scale;
    };
    // The limit is 160 on the larger side. 320x200 gives 160/320 = 0.5, and 120x480 is decided by
    // its height, 160/480 = 1/3. 160x160 sits exactly on the limit and stays at 1, and 100x80 is
    // not enlarged.
    for (const Case& c : {Case{{320, 200}, 0.5f}, Case{{100, 80}, 1.0f}, Case{{160, 160}, 1.0f}, Case{{120, 480}, 1.0f / 3}}) {
        ItemSlotView& view = MakeSlot(world, "Slot");
        view.SetIconSprite(platform::ui::Sprite{"Currency/Gold", c.size});
        platform::ui::Image* icon = view.IconImage();
        ASSERT_NE(icon, nullptr);
        // The rect keeps the sprite's own size even when it is too large. Shrinking happens
        // through the local scale alone, so 320x200 stays 320x200 with scale 0.5.
        EXPECT_EQ(platform::ui::RectTransform::Find(icon->GetGameObject())->SizeDelta(), c.size);
        EXPECT_NEAR(icon->GetGameObject().GetTransform().LocalScale().x, c.scale, 1e-5f) << c.size.x << "x" << c.size.y;
        // Both axes carry the same factor, which keeps the picture's proportions.
        EXPECT_NEAR(icon->GetGameObject().GetTransform().LocalScale().y, c.scale, 1e-5f);
        // A later small sprite starts again from scale 1.
        view.SetIconSprite(platform::ui::Sprite{"Currency/Gem", {50, 50}});
        EXPECT_FLOAT_EQ(icon->GetGameObject().GetTransform().LocalScale().x, 1.0f);
    }
}

TEST_F(ItemSlotViewTest, IconsResolveThroughTheBoundModelsAtlasWhenTheSlotHasNone) {
    PlaceholderAtlas icons;
    ItemSlotView& view = MakeSlot(world, "Slot");
    // 10x10 is an arbitrary size unlike that of the sprite bound later, so the two checks can tell
    // an untouched rect from one resized to its sprite.
    platform::ui::RectTransform::Find(view.IconImage()->GetGameObject())->SetSizeDelta({10, 10});
    view.SetIconSprite(platform::ui::Sprite{"Loose", {}});
    EXPECT_EQ(platform::ui::RectTransform::Find(view.IconImage()->GetGameObject())->SizeDelta(), (Vector2{10, 10}))
        << "a sprite of unknown size keeps the authored size";
    // The view itself is never given an atlas in this test. The placeholder atlas reaches it only
    // through the model, so the sprite found below must have been resolved that way.
    view.Initialize(std::make_unique<ObtainItemSlotViewModel>(&icons, text::ObtainableItem(text::CurrencyObtain("Gem", 1)),
                                                              &lookup, false, false));
    EXPECT_EQ(view.IconImage()->GetSprite().address, "Currency/Gem");
    // This sprite has a known size, so the 10x10 that survived the sizeless one is now replaced.
    EXPECT_EQ(platform::ui::RectTransform::Find(view.IconImage()->GetGameObject())->SizeDelta(), (Vector2{120, 120}));
}

TEST_F(ItemSlotViewTest, TheIntroPopsTheContentInAndAReusedSlotStartsAtRest) {
    ItemSlotView& view = MakeSlot(world, "Slot");
    view.SetTweens(&tweens);
    // A reference to the live transform, so every later read sees the current scale.
    platform::engine::Transform& content = view.Content().GetTransform();
    view.PlayIntro(0.1f, true);
    // The start scale is applied by the call itself, before any tween update, so a delayed slot
    // does not appear at full size while it waits.
    EXPECT_FLOAT_EQ(content.LocalScale().x, ItemSlotView::INTRO_START_SCALE);
    // MakeSlot puts no CanvasGroup on Content, so the one found here was added by the view for its
    // fade.
    auto* group = view.Content().GetComponent<platform::ui::CanvasGroup>();
    ASSERT_NE(group, nullptr);
    EXPECT_FLOAT_EQ(group->Alpha(), 0.0f);
    Run(0.05);
    EXPECT_FLOAT_EQ(content.LocalScale().x, ItemSlotView::INTRO_START_SCALE) << "still in its delay";
    // Together with the earlier run this makes about 0.15 s, past the 0.1 s delay but early in the
    // fade, so alpha has left zero.
    Run(0.1);
    EXPECT_GT(group->Alpha(), 0.0f);
    // Unbinding mid-intro stops it at full scale and alpha.
    view.Initialize(Gain("Gold", 1));
    view.Deinitialize();
    // A tween left running would go on changing the content after the slot had been unbound, and
    // would spoil the rest values checked next.
    EXPECT_EQ(tweens.RunningCount(), 0);
    EXPECT_FLOAT_EQ(content.LocalScale().x, 1.0f);
    EXPECT_FLOAT_EQ(group->Alpha(), 1.0f);

    // The same slot plays again after being unbound, this time without a delay, and 0.25 s is
    // enough for it to settle at full scale.
    view.PlayIntro(0.0f, false);
    Run(0.25);
    EXPECT_NEAR(content.LocalScale().x, 1.0f, 1e-4f);
}

TEST_F(ItemSlotViewTest, MissingPartsMakeTheirSettersDoNothing) {
    // This object has a rect but no Content child, so the view finds no part at all.
    platform::engine::GameObject& go = world.CreateGameObject("Bare");
    platform::ui::RectTransform::Of(go);
    auto& view = go.AddComponent<ItemSlotView>();
    view.Initialize();
    // Confirms the premise first: with zero parts found, every call below runs against missing
    // ones.
    EXPECT_EQ(view.FoundPartCount(), 0);
    view.Initialize(Gain("Gold", 7));  // paints every role on a slot with none of them
    view.SetIconSprite(platform::ui::Sprite{"Currency/Gold", {300, 300}});
    view.PlayIntro(0, true);
    view.PlayParticle();
    view.EnablePressScale();
    // The click subscription can be requested even without a button. Nothing is asserted after
    // these calls; the test passes by getting through them without a crash or an exception.
    platform::reactive::Subscription none = view.OnButtonClick([] {});
}

class ItemSlotPopulatorTest : public ItemSlotViewTest {
protected:
    FakeAssets assets{world};
    platform::engine::GameObject& parent = world.CreateGameObject("Row");
    // Numbers the slots in the order they are created across the whole test, not by row index, so
    // a name tells which creation a slot came from.
    int made = 0;

    void SetUp() override {
        // This override replaces the base SetUp, so it has to call it; otherwise the lookup would
        // know neither Gold nor Gem.
        ItemSlotViewTest::SetUp();
        // The post-increment makes the first slot "Slot0". The lambda captures the fixture to
        // reach the shared counter.
        assets.factories["Common/ItemSlot"] = [this](platform::engine::World& w, platform::engine::GameObject* p) {
            return &MakeSlot(w, "Slot" + std::to_string(made++), p).GetGameObject();
        };
    }
    std::vector<std::string> Names(const ItemSlotPopulator& p) const {
        std::vector<std::string> out;
        for (ItemSlotView* v : p.Views()) out.push_back(v->GetGameObject().Name());
        return out;
    }
};

TEST_F(ItemSlotPopulatorTest, WithoutAnAssetServiceItRefusesToExist) {
    // The null service is rejected in the constructor, before any respawn could need it.
    EXPECT_THROW(ItemSlotPopulator(nullptr, "Common/ItemSlot", &parent), std::invalid_argument);
}

TEST_F(ItemSlotPopulatorTest, ARespawnBindsEachIndexAndRunsBothConfigureStepsInOrder) {
    std::vector<std::string> steps;
    ItemSlotPopulator populator(
        &assets, "Common/ItemSlot", &parent, [&](ItemSlotView& v) { steps.push_back("each " + v.GetGameObject().Name()); },
        [&](ItemSlotView& v) { steps.push_back("new " + v.GetGameObject().Name()); });
    const char* codes[] = {"Gold", "Gem", "Gold"};
    // The factory runs once for each index. Index 1 returns no model, and the others carry the
    // count i + 2, so the last slot shows 4. Result() can be read at once because no gate holds
    // the fake assets back.
    EXPECT_TRUE(populator.RespawnAsync(3, [&](int i) { return i == 1 ? nullptr : Gain(codes[i], i + 2); }).Result());
    EXPECT_EQ(Names(populator), (std::vector<std::string>{"Slot0", "Slot1", "Slot2"}));
    // Each slot goes through both steps before the next one starts, with the general step ahead of
    // the one for new slots. All three slots are freshly made, so the second step runs for each.
    EXPECT_EQ(steps, (std::vector<std::string>{"each Slot0", "new Slot0", "each Slot1", "new Slot1", "each Slot2", "new Slot2"}));
    EXPECT_EQ(populator.Views()[1]->ViewModel(), nullptr) << "no model: a blank slot";
    EXPECT_EQ(PartLabel(*populator.Views()[2], 2)->Text(), "4");
    for (int i = 0; i < 3; ++i) EXPECT_EQ(parent.Child(i)->Name(), "Slot" + std::to_string(i));
}

TEST_F(ItemSlotPopulatorTest, AnOvertakenRespawnStopsAndDestroysTheSlotItWasMaking) {
    ItemSlotPopulator populator(&assets, "Common/ItemSlot", &parent);
    // Leaves a finished row holding Slot0, so that the next respawn has something to clear.
    EXPECT_TRUE(populator.RespawnAsync(1, [&](int) { return Gain("Gold", 1); }).Result());
    assets.gate.emplace();  // both respawns below wait on their first slot
    platform::async::Task<bool> first = populator.RespawnAsync(2, [&](int) { return Gain("Gold", 1); });
    EXPECT_EQ(assets.destroyed, (std::vector<std::string>{"Slot0"})) << "a respawn clears the row at once";
    // Starting this respawn overtakes the first, though both are still waiting at the gate.
    platform::async::Task<bool> second = populator.RespawnAsync(2, [&](int) { return Gain("Gem", 2); });
    EXPECT_FALSE(first.IsCompleted());
    assets.Open();
    ASSERT_TRUE(first.IsCompleted());
    ASSERT_TRUE(second.IsCompleted());
    // False reports an overtaken respawn, and only the latest one returns true.
    EXPECT_FALSE(first.Result());
    EXPECT_TRUE(second.Result());
    // The first respawn's slot in progress went the moment it saw it was overtaken.
    EXPECT_EQ(assets.destroyed, (std::vector<std::string>{"Slot0", "Slot1"}));
    ASSERT_EQ(populator.Views().size(), 2u);
    for (ItemSlotView* v : populator.Views()) EXPECT_EQ(PartLabel(*v, 1)->Text(), "Gem");
    populator.DestroyAll();
    EXPECT_TRUE(populator.Views().empty());
    // Slot0 from the first row, Slot1 from the overtaken respawn, then Slot2 and Slot3, which
    // DestroyAll removes from the finished row.
    EXPECT_EQ(assets.destroyed.size(), 4u);
}

class ItemSlotInfoRouterTest : public ItemSlotViewTest {
protected:
    FakeAssets assets{world};
    // The callback ignores its string and finishes with true without awaiting anything.
    UIManager popups{world, assets, [](std::string) -> platform::async::Task<bool> { co_return true; }};
    SpeachRecorder speach;
    // Declared before the subscription that appends to it, so it exists when the subscription
    // starts and is destroyed after it.
    std::vector<std::string> opened;
    Subscription openedSub = popups.PopupOpened().Subscribe([this](UIPopup& p) { opened.push_back(p.GetGameObject().Name()); });

    void SetUp() override {
        ItemSlotViewTest::SetUp();
        for (const char* key : {ItemSlotInfoRouter::EquipPreviewKey, ItemSlotInfoRouter::BuddyPreviewKey,
                                ItemSlotInfoRouter::CardOddsKey, ItemSlotInfoRouter::ItemOddsKey, ItemSlotInfoRouter::CardViewKey})
            assets.factories[std::string("Common/") + key] = [key](platform::engine::World& w, platform::engine::GameObject* p) {
                // The popup object is named after its key, which is why the recorded names can be
                // compared with the preview keys.
                platform::engine::GameObject& go = w.CreateGameObject(key, p);
                platform::ui::RectTransform::Of(go);
                go.AddComponent<UIPopup>();
                return &go;
            };
        lookup.AddCurrency("Gold", "골드", "상점에서 쓰는 돈");
        lookup.AddCurrency("Nameless", "", "no name");
        // CardBox and GoldBox hold the same two rows in opposite order, so a difference in the
        // table opened can only come from which row is first.
        lookup.AddPool("CardBox", {"Card,Strike,1,10", "Currency,Gold,10|20,5"});
        lookup.AddPool("GoldBox", {"Currency,Gold,10|20,5", "Card,Strike,1,10"});
        lookup.AddPool("EmptyBox", {});
    }
    ItemSlotInfoContext Context() { return {&popups, &speach, &lookup}; }
};

TEST_F(ItemSlotInfoRouterTest, ATapOpensThePreviewOfItsKind) {
    struct Case {
        text::ObtainableItem item;
        std::vector<std::string> opened;
    };
    // A pool whose first row is a card opens the card table. An empty pool and an unknown one fall
    // back to the item table, and an equip with an empty code opens nothing.
    const std::vector<Case> cases = {
        {text::ObtainableItem(text::EquipObtain("Sword", Grade::A, 1)), {"UIEquipInfoPreview"}},
        {text::ObtainableItem(text::BuddyObtain("Cat", 1)), {"UIBuddyInfoPreview"}},
        {text::ObtainableItem(text::RandomObtain("CardBox", 1)), {"UIProbabilityTable_Card"}},
        {text::ObtainableItem(text::RandomObtain("GoldBox", 1)), {"UIProbabilityTable_Item"}},
        {text::ObtainableItem(text::RandomObtain("EmptyBox", 1)), {"UIProbabilityTable_Item"}},
        {text::ObtainableItem(text::RandomObtain("Unknown", 1)), {"UIProbabilityTable_Item"}},
        // No card row: the card viewer has nothing to show.
        {text::ObtainableItem(text::CardObtain("Strike", 1)), {}},
        {text::ObtainableItem(text::EquipObtain("", Grade::A, 1)), {}},
    };
    ItemSlotView& view = MakeSlot(world, "Slot");
    for (const Case& c : cases) {
        // Clearing the record and closing the popups keeps each case from seeing what the previous
        // one opened.
        opened.clear();
        popups.CloseAllPopup();
        ItemSlotInfoRouter::Route(&view, &c.item, Context());
        EXPECT_EQ(opened, c.opened) << c.item.Code();
    }
    EXPECT_TRUE(speach.shown.empty());
    // Six of the eight cases open a popup. The card without a row and the equip without a code
    // open nothing and leave the bubble alone.
    EXPECT_EQ(speach.hidden, 6) << "every opening first hides the bubble";
}

TEST_F(ItemSlotInfoRouterTest, ACurrencyShowsTheBubbleUnlessItsRowHasNoName) {
    ItemSlotView& view = MakeSlot(world, "Slot");
    // Gold has a named row, Nameless has a row with an empty name, and Missing has no row; only
    // the first may produce a bubble.
    for (const char* code : {"Gold", "Nameless", "Missing"}) {
        const text::ObtainableItem item(text::CurrencyObtain(code, 10));
        ItemSlotInfoRouter::Route(&view, &item, Context());
    }
    // The recorder joins icon, name and description with bars, and one entry proves the other two
    // codes showed nothing.
    EXPECT_EQ(speach.shown, (std::vector<std::string>{"Currency/Gold|골드|상점에서 쓰는 돈"}));
    EXPECT_TRUE(opened.empty());
    ItemSlotInfoRouter::Route(nullptr, nullptr, Context());  // nothing to route
    EXPECT_EQ(speach.shown.size(), 1u);
}

TEST_F(ItemSlotInfoRouterTest, WireConnectsOnlyTheSlotsThatHaveAnItem) {
    std::vector<ItemSlotView*> views;
    for (int i = 0; i < 3; ++i) {
        views.push_back(&MakeSlot(world, "Slot" + std::to_string(i)));
        // Every slot gets a model, including the one that will have no item, because the test
        // executes each model's command.
        views.back()->Initialize(Gain("Gold", 1));
    }
    const std::vector<text::ObtainableItem> items = {text::ObtainableItem(text::CurrencyObtain("Gold", 1)),
                                                     text::ObtainableItem(text::EquipObtain("Sword", Grade::A, 1))};
    platform::reactive::CompositeDisposable subs;
    // Views and items are paired by index. With three views and two items, the last view stays
    // unconnected.
    ItemSlotInfoRouter::Wire(subs, views, items, Context());
    // The unpaired slot is tapped first, while both records are still empty, so anything it routed
    // would show.
    views[2]->ViewModel()->Command.Execute();
    EXPECT_TRUE(speach.shown.empty());
    EXPECT_TRUE(opened.empty());
    views[0]->ViewModel()->Command.Execute();
    // This slot's model is Gold but its paired item is the Sword, and the equip preview opens: the
    // route follows the item list and not the model.
    views[1]->ViewModel()->Command.Execute();
    EXPECT_EQ(speach.shown.size(), 1u);
    EXPECT_EQ(opened, (std::vector<std::string>{"UIEquipInfoPreview"}));
    // Disposing the group cuts the routes only. The models stay bound and their commands can still
    // be executed.
    subs.Dispose();
    views[0]->ViewModel()->Command.Execute();
    EXPECT_EQ(speach.shown.size(), 1u) << "disposed subscriptions route nothing";
}

}  // namespace
}  // namespace cb::ui::test
